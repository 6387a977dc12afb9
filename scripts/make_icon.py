#!/usr/bin/env python3
"""Draws the product icon (a turtle-green two-pane window) as resources/zelvn.ico, 16 and 32 pixels."""
import struct, sys, os

def image(size):
    px = []
    for y in range(size):
        row = []
        for x in range(size):
            m = size // 16
            edge = x < m or x >= size - m or y < m or y >= size - m
            title = y < 4 * m
            split = abs(x - size // 2) < max(1, m // 2)
            if edge or split:
                c = (0x20, 0x50, 0x30, 255)
            elif title:
                c = (0x3c, 0x9a, 0x5a, 255)
            else:
                c = (0xf4, 0xf8, 0xf0, 255)
            row.append(c)
        px.append(row)
    # BMP bottom-up BGRA plus an all-zero AND mask
    data = bytearray()
    for row in reversed(px):
        for r, g, b, a in row:
            data += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    data += bytes(mask_row * size)
    hdr = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(data), 0, 0, 0, 0)
    return hdr + bytes(data)

def main(out):
    sizes = [16, 32]
    imgs = [image(s) for s in sizes]
    head = struct.pack('<HHH', 0, 1, len(sizes))
    off = 6 + 16 * len(sizes)
    dirs = b''
    for s, im in zip(sizes, imgs):
        dirs += struct.pack('<BBBBHHII', s, s, 0, 0, 1, 32, len(im), off)
        off += len(im)
    with open(out, 'wb') as f:
        f.write(head + dirs + b''.join(imgs))

if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'resources', 'zelvn.ico'))
