// Wireless bitmaps of type 0: one bit per pixel, 1 white, rows padded to whole bytes. No platform
// codec reads them.
#include "images/rawimage.h"
#include <string.h>

namespace {

// A multi-byte integer: seven bits a byte, the high bit set on every byte but the last. Values that
// need more than four bytes are refused (no picture side reaches 2^28).
int ReadUintvar(const uint8_t*& p, const uint8_t* end, uint32_t* value)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        if (p >= end)
            return 0;
        uint8_t c = *p++;
        v = (v << 7) | (c & 0x7F);
        if (!(c & 0x80)) {
            *value = v;
            return 1;
        }
    }
    return 0;
}

// The header: type 0, a fixed header byte without extension headers, width and height.
int ReadHeader(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height, size_t* offset)
{
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    uint32_t type;
    if (!ReadUintvar(p, end, &type) || type != 0 || p >= end || *p++ != 0)
        return 0;
    if (!ReadUintvar(p, end, width) || !ReadUintvar(p, end, height) || !*width || !*height)
        return 0;
    if ((uint64_t)*width * *height > kRawImageMaxPixels)
        return 0;
    *offset = (size_t)(p - data);
    uint64_t need = (uint64_t)(*width + 7) / 8 * *height;
    return size - *offset >= need;
}

} // namespace

int LooksLikeWbmp(const uint8_t* data, size_t size)
{
    uint32_t width, height;
    size_t offset;
    return ReadHeader(data, size, &width, &height, &offset);
}

int DecodeWbmp(const uint8_t* data, size_t size, RawImage* image)
{
    RawImageFree(image);
    uint32_t width, height;
    size_t offset;
    if (!ReadHeader(data, size, &width, &height, &offset) || !RawImageAlloc(image, width, height))
        return 0;
    const size_t stride = (width + 7) / 8;
    static const uint8_t black[4] = {0, 0, 0, 255}, white[4] = {255, 255, 255, 255};
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = data + offset + y * stride;
        uint8_t* d = image->pixels + (size_t)y * width * 4;
        for (uint32_t x = 0; x < width; ++x, d += 4)
            memcpy(d, (row[x >> 3] >> (7 - (x & 7))) & 1 ? white : black, 4);
    }
    return 1;
}
