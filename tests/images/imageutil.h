// Shared by the picture tests: fixtures, reference pixels and 32-bit drawing surfaces.
#pragma once
#include "zelvn64.h"
#include <string>
#include <vector>

namespace it {

std::wstring Fixture(const char* name);     // full Windows path of a fixture file
std::string FixtureBytes(const char* name);

// A binary netpbm file (P5 or P6, maxval 255) as 8-bit samples, 1 or 3 a pixel.
struct Pnm {
    int width = 0, height = 0, channels = 0;
    std::vector<unsigned char> samples;
    bool Read(const char* fixtureName);
};

// A 32-bit top-down DIB selected into a memory DC (96 dpi), filled with one colour.
class Surface {
public:
    Surface(int width, int height, COLORREF fill);
    ~Surface();
    HDC Dc() const { return dc; }
    COLORREF At(int x, int y) const;      // as RGB()
    int Width() const { return width; }
    int Height() const { return height; }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
private:
    int width, height;
    HDC dc;
    HBITMAP dib, old;
    unsigned char* bits;
};

// A 24-bit BMP of the given size, every pixel of one colour except the top-left one (white).
std::string MakeBmp(int width, int height, COLORREF colour);
// A placeable metafile, drawn with GDI: width x height logical units at 96 per inch, the left half
// red and the right half blue.
std::string MakeWmf(int width, int height);

} // namespace it
