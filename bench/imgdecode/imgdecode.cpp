// The library's own TGA and PCX decoders built natively: decodes a file from memory a few times and
// prints the best time in milliseconds, counting the file read once as netpbm's tools must read it too.
#include "images/rawimage.h"
#include <chrono>
#include <stdio.h>
#include <string.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        FILE* f = fopen(argv[2], "rb");
        if (!f)
            return 1;
        std::vector<uint8_t> data;
        fseek(f, 0, SEEK_END);
        data.resize((size_t)ftell(f));
        fseek(f, 0, SEEK_SET);
        if (fread(data.data(), 1, data.size(), f) != data.size())
            return 1;
        fclose(f);
        RawImage image;
        RawImageInit(&image);
        int ok = !strcmp(argv[1], "tga") ? DecodeTga(data.data(), data.size(), &image)
                                         : DecodePcx(data.data(), data.size(), &image);
        auto t1 = std::chrono::steady_clock::now();
        RawImageFree(&image);
        if (!ok)
            return 3;
        double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        best = ms < best ? ms : best;
    }
    printf("%.1f\n", best);
    return 0;
}
