// Pixel buffers of the library's own decoders.
#include "images/rawimage.h"
#include <stdlib.h>

// transIndex -1 means no palette entry is drawn transparent.
void RawImageInit(RawImage* image)
{
    image->width = 0;
    image->height = 0;
    image->pixels = nullptr;
    image->hasAlpha = 0;
    image->transIndex = -1;
}

int RawImageAlloc(RawImage* image, uint32_t width, uint32_t height)
{
    // Freeing first means a refused or failed allocation leaves image empty.
    RawImageFree(image);
    if (width == 0 || height == 0 || (uint64_t)width * height > kRawImageMaxPixels)
        return 0;
    uint64_t bytes = (uint64_t)width * height * 4;
    if (bytes > (uint64_t)SIZE_MAX)
        return 0;
    image->pixels = (uint8_t*)malloc((size_t)bytes);
    if (!image->pixels)
        return 0;
    image->width = width;
    image->height = height;
    return 1;
}

void RawImageFree(RawImage* image)
{
    // The image must have been initialised before this, because its pixels pointer is freed. An
    // empty image frees null, which does nothing.
    free(image->pixels);
    RawImageInit(image);
}
