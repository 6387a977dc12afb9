// Decoded pixels shared by the library's own decoders. Free of Win32 so that the decoders also build
// natively (fuzzing, benchmarks against native tools).
#pragma once
#include <stddef.h>
#include <stdint.h>

// 32-bit pixels in memory order blue, green, red, alpha; rows top-down, width * 4 bytes each.
struct RawImage {
    uint32_t width;
    uint32_t height;
    uint8_t* pixels;    // malloc'ed; null when empty
    int hasAlpha;       // the file carried an alpha channel
    int transIndex;     // palette entry drawn transparent, or -1
};

// The largest picture a decoder accepts, counted in pixels: anything larger is refused before any
// allocation, whatever the header claims.
const uint64_t kRawImageMaxPixels = 16384ull * 16384ull;

void RawImageInit(RawImage* image);
// Refuses empty sizes and sizes above kRawImageMaxPixels; the pixels are left uninitialised.
int RawImageAlloc(RawImage* image, uint32_t width, uint32_t height);
void RawImageFree(RawImage* image);

// Each decoder returns non-zero with the picture in image (which it frees first), or 0 with image
// empty when the data is not a well-formed file of its format. They never read outside data[0, size).
int DecodeTga(const uint8_t* data, size_t size, RawImage* image);
int DecodePcx(const uint8_t* data, size_t size, RawImage* image);
int DecodeWbmp(const uint8_t* data, size_t size, RawImage* image);

// Cheap checks of a header, for recognising a format that has no signature.
int LooksLikeTga(const uint8_t* data, size_t size);
int LooksLikePcx(const uint8_t* data, size_t size);
int LooksLikeWbmp(const uint8_t* data, size_t size);
