// ZSoft PCX: 1-bit images of one to four planes, packed 2- and 4-bit images, 8-bit images with the
// 256-colour palette at the end, and 24- and 32-bit images as three or four 8-bit planes; run-length
// encoded or raw. No platform codec reads PCX.
#include "images/rawimage.h"
#include <stdlib.h>
#include <string.h>

namespace {

inline uint16_t Le16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

// Scan lines in order, each bytesPerLine * planes bytes. A run may go on into the next line (some
// writers do that) but no run writes past the line it fills, and nothing reads past `end`.
struct LineReader {
    const uint8_t* p;
    const uint8_t* end;
    int rle;
    unsigned runLeft = 0;
    uint8_t runValue = 0;

    int Fill(uint8_t* line, size_t length)
    {
        size_t i = 0;
        if (!rle) {
            if ((size_t)(end - p) < length)
                return 0;
            memcpy(line, p, length);
            p += length;
            return 1;
        }
        while (i < length) {
            if (runLeft) {
                size_t n = runLeft < length - i ? runLeft : length - i;
                memset(line + i, runValue, n);
                i += n;
                runLeft -= (unsigned)n;
                continue;
            }
            if (p >= end)
                return 0;
            uint8_t c = *p++;
            if ((c & 0xC0) == 0xC0) {
                if (p >= end)
                    return 0;
                runLeft = c & 0x3F;
                runValue = *p++;
            } else {
                line[i++] = c;
            }
        }
        return 1;
    }
};

} // namespace

int LooksLikePcx(const uint8_t* data, size_t size)
{
    if (size < 128 || data[0] != 0x0A || data[1] > 5 || data[2] > 1)
        return 0;
    unsigned bits = data[3], planes = data[65];
    switch (bits) {
    case 1:
        return planes >= 1 && planes <= 4;
    case 2:
    case 4:
        return planes == 1;
    case 8:
        return planes == 1 || planes == 3 || planes == 4;
    default:
        return 0;
    }
}

int DecodePcx(const uint8_t* data, size_t size, RawImage* image)
{
    RawImageFree(image);
    if (!LooksLikePcx(data, size))
        return 0;
    const unsigned bits = data[3], planes = data[65], bytesPerLine = Le16(data + 66);
    const unsigned xmin = Le16(data + 4), ymin = Le16(data + 6), xmax = Le16(data + 8), ymax = Le16(data + 10);
    if (xmax < xmin || ymax < ymin)
        return 0;
    const uint32_t width = xmax - xmin + 1, height = ymax - ymin + 1;
    // A line must hold the picture's width; a shorter one would make the unpacking below read
    // bytes that belong to the next plane.
    if (bytesPerLine == 0 || (uint64_t)bytesPerLine * 8 < (uint64_t)width * bits)
        return 0;
    uint64_t pixels = (uint64_t)width * height;
    if (pixels > kRawImageMaxPixels)
        return 0;

    // The 256-colour palette: 0x0C and 768 bytes at the very end, after the pixel data.
    const uint8_t* end = data + size;
    const uint8_t* palette256 = nullptr;
    if (bits == 8 && planes == 1) {
        if (size < 128 + 769 || data[size - 769] != 0x0C)
            return 0;
        palette256 = data + size - 768;
        end = data + size - 769;
    }
    // Enough data for every line: raw lines in full, encoded ones at least two bytes per 63.
    const uint64_t lineBytes = (uint64_t)bytesPerLine * planes;
    const uint64_t total = lineBytes * height;
    const uint64_t available = (uint64_t)(end - (data + 128));
    if (data[2] ? (total + 62) / 63 > available : total > available)
        return 0;
    if (!RawImageAlloc(image, width, height))
        return 0;
    uint8_t* line = (uint8_t*)malloc((size_t)lineBytes);
    if (!line) {
        RawImageFree(image);
        return 0;
    }

    // The header's 16-colour palette as blue, green, red, alpha. A one-plane 1-bit image whose header
    // palette does not tell its two colours apart is black and white.
    uint8_t colours[256 * 4];
    if (palette256) {
        for (unsigned i = 0; i < 256; ++i) {
            colours[i * 4] = palette256[i * 3 + 2];
            colours[i * 4 + 1] = palette256[i * 3 + 1];
            colours[i * 4 + 2] = palette256[i * 3];
            colours[i * 4 + 3] = 255;
        }
    } else {
        const uint8_t* h = data + 16;
        for (unsigned i = 0; i < 16; ++i) {
            colours[i * 4] = h[i * 3 + 2];
            colours[i * 4 + 1] = h[i * 3 + 1];
            colours[i * 4 + 2] = h[i * 3];
            colours[i * 4 + 3] = 255;
        }
        if (bits == 1 && planes == 1 && !memcmp(h, h + 3, 3)) {
            memset(colours, 0, 3);
            memset(colours + 4, 255, 3);
        }
    }

    LineReader reader{data + 128, end, data[2]};
    int ok = 1;
    for (uint32_t y = 0; y < height && ok; ++y) {
        if (!reader.Fill(line, (size_t)lineBytes)) {
            ok = 0;
            break;
        }
        uint8_t* d = image->pixels + (size_t)y * width * 4;
        if (bits == 8 && planes >= 3) {
            const uint8_t *r = line, *g = line + bytesPerLine, *b = line + 2 * bytesPerLine;
            const uint8_t* a = planes == 4 ? line + 3 * bytesPerLine : nullptr;
            if (a) {
                for (uint32_t x = 0; x < width; ++x, d += 4) {
                    d[0] = b[x];
                    d[1] = g[x];
                    d[2] = r[x];
                    d[3] = a[x];
                }
            } else {
                for (uint32_t x = 0; x < width; ++x, d += 4) {
                    d[0] = b[x];
                    d[1] = g[x];
                    d[2] = r[x];
                    d[3] = 255;
                }
            }
        } else if (bits == 8) {
            for (uint32_t x = 0; x < width; ++x, d += 4)
                memcpy(d, colours + line[x] * 4, 4);
        } else if (bits == 1) {
            // Plane i gives bit i of a 16-colour index.
            for (uint32_t x = 0; x < width; ++x, d += 4) {
                unsigned index = 0, shift = 7 - (x & 7);
                for (unsigned plane = 0; plane < planes; ++plane)
                    index |= ((line[plane * bytesPerLine + (x >> 3)] >> shift) & 1) << plane;
                memcpy(d, colours + index * 4, 4);
            }
        } else {
            // Packed 2- or 4-bit indices, the leftmost pixel in the high bits.
            const unsigned perByte = 8 / bits, mask = (1u << bits) - 1;
            for (uint32_t x = 0; x < width; ++x, d += 4) {
                unsigned shift = (perByte - 1 - x % perByte) * bits;
                unsigned index = (line[x / perByte] >> shift) & mask;
                memcpy(d, colours + index * 4, 4);
            }
        }
    }
    free(line);
    if (!ok) {
        RawImageFree(image);
        return 0;
    }
    if (bits == 8 && planes == 4)
        image->hasAlpha = 1;
    return 1;
}
