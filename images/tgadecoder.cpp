// Truevision TGA: colour-mapped (1, 9), true-colour (2, 10) and grey (3, 11) images, raw or run-length
// encoded, 8, 15, 16, 24 and 32 bits, with either origin. Wine's TGA codec gets colour-mapped files
// wrong and Windows has none, so the library reads them itself.
#include "images/rawimage.h"
#include <new>
#include <string.h>

namespace {

inline uint16_t Le16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

inline uint8_t Expand5(unsigned v) { return (uint8_t)((v << 3) | (v >> 2)); }

// One source pixel of `bytes` bytes as blue, green, red, alpha in memory order.
inline uint32_t ToBgra(const uint8_t* s, unsigned bytes)
{
    uint32_t v;
    switch (bytes) {
    case 1:
        return s[0] * 0x010101u | 0xFF000000u;
    case 2: {
        unsigned w = Le16(s);
        v = Expand5(w & 31) | Expand5((w >> 5) & 31) << 8 | Expand5((w >> 10) & 31) << 16 | 0xFF000000u;
        break;
    }
    case 3:
        v = s[0] | s[1] << 8 | s[2] << 16 | 0xFF000000u;
        break;
    default:
        v = s[0] | s[1] << 8 | s[2] << 16 | (uint32_t)s[3] << 24;
        break;
    }
    return v;
}

inline void Store(uint8_t* d, uint32_t v)
{
    // Memory order blue, green, red, alpha whatever the host's byte order.
    d[0] = (uint8_t)v;
    d[1] = (uint8_t)(v >> 8);
    d[2] = (uint8_t)(v >> 16);
    d[3] = (uint8_t)(v >> 24);
}

// Places pixels in file order (rows from the origin's edge) into the top-down image.
struct RowWriter {
    RawImage* image;
    uint32_t row = 0, left;   // left: pixels still to come in the current row
    int bottomUp, rightToLeft;
    uint8_t* dest = nullptr;
    ptrdiff_t step = 4;

    RowWriter(RawImage* image, int bottomUp, int rightToLeft)
        : image(image), left(image->width), bottomUp(bottomUp), rightToLeft(rightToLeft)
    {
        StartRow();
    }
    void StartRow()
    {
        uint32_t y = bottomUp ? image->height - 1 - row : row;
        dest = image->pixels + (size_t)y * image->width * 4;
        if (rightToLeft) {
            dest += (size_t)(image->width - 1) * 4;
            step = -4;
        }
        left = image->width;
    }
    // count pixels of one value; the caller never passes the image's end.
    void Fill(uint32_t v, uint64_t count)
    {
        while (count) {
            uint32_t n = count < left ? (uint32_t)count : left;
            for (uint32_t i = 0; i < n; ++i, dest += step)
                Store(dest, v);
            count -= n;
            left -= n;
            if (!left && ++row < image->height)
                StartRow();
        }
    }
    void Put(uint32_t v)
    {
        Store(dest, v);
        dest += step;
        if (!--left && ++row < image->height)
            StartRow();
    }
};

} // namespace

int LooksLikeTga(const uint8_t* data, size_t size)
{
    if (size < 18)
        return 0;
    uint8_t cmapType = data[1], type = data[2], depth = data[16];
    if (cmapType > 1)
        return 0;
    switch (type & ~8) {
    case 1:
        return cmapType == 1 && (depth == 8 || depth == 16);
    case 2:
        return depth == 15 || depth == 16 || depth == 24 || depth == 32;
    case 3:
        return depth == 8;
    default:
        return 0;
    }
}

int DecodeTga(const uint8_t* data, size_t size, RawImage* image)
{
    RawImageFree(image);
    if (!LooksLikeTga(data, size))
        return 0;
    const unsigned idLength = data[0], type = data[2], kind = type & ~8u;
    const int rle = (type & 8) != 0;
    const unsigned cmapFirst = Le16(data + 3), cmapLength = Le16(data + 5), cmapBits = data[7];
    const uint32_t width = Le16(data + 12), height = Le16(data + 14);
    const unsigned depth = data[16], descriptor = data[17];
    const unsigned bytes = (depth + 7) / 8;

    size_t pos = 18 + idLength;
    // The colour map, present in any file that says so, is read only by colour-mapped images.
    int mapped = 0;
    unsigned mapBytes = 0;
    if (data[1] == 1) {
        if (cmapBits != 15 && cmapBits != 16 && cmapBits != 24 && cmapBits != 32)
            return 0;
        mapBytes = (cmapBits + 7) / 8;
        size_t length = (size_t)cmapLength * mapBytes;
        if (pos > size || size - pos < length)
            return 0;
        mapped = kind == 1;
        pos += length;
    }
    if (pos > size || (kind == 1 && (!mapped || cmapLength == 0)))
        return 0;
    const uint8_t* mapData = data + 18 + idLength;

    // Refuse a header whose size the data cannot back before allocating anything: a raw image holds
    // every pixel, a run-length one at least one packet per 128 pixels.
    uint64_t pixels = (uint64_t)width * height;
    if (width == 0 || height == 0 || pixels > kRawImageMaxPixels)
        return 0;
    uint64_t least = rle ? (pixels + 127) / 128 * (1 + bytes) : pixels * bytes;
    if (size - pos < least)
        return 0;
    if (!RawImageAlloc(image, width, height))
        return 0;

    // Colour map as blue, green, red, alpha, indexed from cmapFirst.
    uint32_t* colours = nullptr;
    if (mapped) {
        colours = new (std::nothrow) uint32_t[cmapLength];
        if (!colours) {
            RawImageFree(image);
            return 0;
        }
        for (unsigned i = 0; i < cmapLength; ++i)
            colours[i] = ToBgra(mapData + (size_t)i * mapBytes, mapBytes);
    }

    RowWriter out(image, !(descriptor & 0x20), (descriptor & 0x10) != 0);
    const uint8_t* p = data + pos;
    const uint8_t* end = data + size;
    int ok = 1;
    // Converts one source pixel; a colour index outside the map fails the file.
    auto convert = [&](const uint8_t* s, uint32_t* v) -> int {
        if (!colours) {
            *v = ToBgra(s, bytes);
            return 1;
        }
        unsigned index = bytes == 1 ? s[0] : Le16(s);
        if (index < cmapFirst || index - cmapFirst >= cmapLength)
            return 0;
        *v = colours[index - cmapFirst];
        return 1;
    };
    uint32_t v;
    if (!rle) {
        for (uint64_t i = 0; i < pixels && ok; ++i, p += bytes)
            if ((ok = convert(p, &v)) != 0)
                out.Put(v);
    } else {
        uint64_t done = 0;
        while (done < pixels && ok) {
            if (p >= end) {
                ok = 0;
                break;
            }
            unsigned header = *p++, count = (header & 0x7F) + 1;
            // A packet may run on into the next row but never past the image.
            if (count > pixels - done) {
                ok = 0;
                break;
            }
            if (header & 0x80) {
                if ((size_t)(end - p) < bytes || !convert(p, &v)) {
                    ok = 0;
                    break;
                }
                p += bytes;
                out.Fill(v, count);
            } else {
                if ((size_t)(end - p) < (size_t)count * bytes) {
                    ok = 0;
                    break;
                }
                for (unsigned i = 0; i < count && ok; ++i, p += bytes)
                    if ((ok = convert(p, &v)) != 0)
                        out.Put(v);
            }
            done += count;
        }
    }
    const unsigned sourceBits = colours ? cmapBits : depth;
    delete[] colours;
    if (!ok) {
        RawImageFree(image);
        return 0;
    }
    // 32-bit pixels and colour maps carry alpha; a file whose alpha is all zero (writers that leave
    // the attribute bits unset) is shown opaque rather than invisible.
    if (sourceBits == 32) {
        size_t n = (size_t)pixels;
        int anyVisible = 0;
        for (size_t i = 0; i < n && !anyVisible; ++i)
            anyVisible = image->pixels[i * 4 + 3] != 0;
        if (anyVisible)
            image->hasAlpha = 1;
        else
            for (size_t i = 0; i < n; ++i)
                image->pixels[i * 4 + 3] = 255;
    }
    return 1;
}
