/*
 * Owns a memory device context with a 32-bit DIB section selected into it, so GDI calls made on
 * Dc() draw into memory whose pixels At and Set read and write directly as 0x00RRGGBB words. The
 * constructor builds the section and the context and fills every pixel; the destructor puts the
 * old object back before deleting the bitmap and the context.
 */
#include "canvas.h"

namespace zt {

Canvas::Canvas(int width, int height, COLORREF fill) : w(width), h(height), bits(nullptr)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height makes the rows top-down, so pixel (x, y) is the word at bits[y * w + x].
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<DWORD*>(p);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Set(x, y, fill);
}

Canvas::~Canvas()
{
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

COLORREF Canvas::At(int x, int y) const
{
    GdiFlush();
    // For example, the word 0x00123456 becomes RGB(0x12, 0x34, 0x56).
    DWORD v = bits[y * w + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

void Canvas::Set(int x, int y, COLORREF c)
{
    GdiFlush();
    bits[y * w + x] = (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c);
}

} // namespace zt
