// libFuzzer entry for one of the library's own decoders, chosen by FUZZ_DECODER at compile time.
#include "images/rawimage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RawImage image;
    RawImageInit(&image);
    if (FUZZ_DECODER(data, size, &image)) {
        // Every pixel the decoder claims must be there.
        unsigned sum = 0;
        const size_t n = (size_t)image.width * image.height * 4;
        for (size_t i = 0; i < n; i += 61)
            sum += image.pixels[i];
        sum += image.pixels[n - 1];
        if (sum == 0xFFFFFFFFu)
            image.hasAlpha = 2;
    }
    RawImageFree(&image);
    return 0;
}
