// A memory context drawing into a 32-bit top-down DIB section whose pixels the test reads directly.
#pragma once
#include "zelvn64.h"

namespace zt {

class Canvas {
public:
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255));
    ~Canvas();
    HDC Dc() const { return dc; }
    HBITMAP Bitmap() const { return bitmap; }
    int Width() const { return w; }
    int Height() const { return h; }
    // The pixel as a COLORREF, read from the section's memory after GdiFlush.
    COLORREF At(int x, int y) const;
    void Set(int x, int y, COLORREF c);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
private:
    int w, h;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    DWORD* bits;
};

} // namespace zt
