#!/usr/bin/env python3
"""Writes strip.bmp: three 16x16 images side by side (red, green, blue), the top-left pixel of each magenta."""
import struct, os
W, H = 48, 16
colours = [(255, 0, 0), (0, 160, 0), (0, 0, 255)]
rows = []
for y in range(H - 1, -1, -1):          # bottom-up
    row = b""
    for x in range(W):
        r, g, b = (255, 0, 255) if (x % 16 == 0 and y == 0) else colours[x // 16]
        row += bytes((b, g, r))
    rows.append(row)                    # 48 * 3 = 144 bytes: already a multiple of 4
data = b"".join(rows)
info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "strip.bmp"), "wb").write(head + info + data)
