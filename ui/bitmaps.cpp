#include "ui/bitmaps.h"
#include <new>

namespace {

// The largest picture the DIB header can describe: its size in bytes must fit biSizeImage, and
// the library keeps it within what a signed 32-bit count of bytes can hold.
const unsigned long long kMaxDibBytes = 0x7FFFFFFF;

// A 32-bit uncompressed format of width by lines; topDown puts the first row in memory at the top.
// False, with the last error set, when the sizes cannot describe a picture.
bool DescribeDib(BITMAPINFO& bi, int width, int lines, bool topDown)
{
    if (width <= 0 || lines <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    unsigned long long bytes = static_cast<unsigned long long>(width) * static_cast<unsigned long long>(lines);
    if (bytes > kMaxDibBytes / sizeof(GDI_BGR)) {
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
        return false;
    }
    ZeroMemory(&bi, sizeof(bi));
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = topDown ? -lines : lines;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    bi.bmiHeader.biSizeImage = static_cast<DWORD>(bytes * sizeof(GDI_BGR));
    return true;
}

} // namespace

SIZE GetBitmapSize(HBITMAP bitmap)
{
    BITMAP bm = {};
    SIZE s = { 0, 0 };
    if (bitmap && GetObjectW(bitmap, sizeof(bm), &bm) == sizeof(bm)) {
        s.cx = bm.bmWidth;
        s.cy = bm.bmHeight;
    }
    return s;
}

GDI_BGR* GetDibBits(HDC dc, int width, int lines)
{
    if (!dc)
        return nullptr;
    HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
    if (!bitmap)
        return nullptr;
    BITMAPINFO bi;
    if (!DescribeDib(bi, width, lines, true))
        return nullptr;
    GDI_BGR* pixels = new (std::nothrow) GDI_BGR[static_cast<size_t>(width) * static_cast<size_t>(lines)];
    if (!pixels) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (!GetDIBits(dc, bitmap, 0, static_cast<UINT>(lines), pixels, &bi, DIB_RGB_COLORS)) {
        delete[] pixels;
        return nullptr;
    }
    return pixels;
}

int RotateMemoryDC(HDC target, RECT* rect, HDC source)
{
    if (!rect)
        return 0;
    int w = abs(rect->right - rect->left), h = abs(rect->bottom - rect->top);
    BITMAPINFO bi;
    if (!DescribeDib(bi, w, h, false))
        return 0;
    HDC mem = CreateCompatibleDC(source);
    if (!mem)
        return 0;
    HBITMAP bitmap = CreateCompatibleBitmap(source, w, h);
    if (!bitmap) {
        DeleteDC(mem);
        return 0;
    }
    HGDIOBJ old = SelectObject(mem, bitmap);
    GDI_BGR* from = GetDibBits(source, h, w);
    GDI_BGR* to = from ? GetDibBits(mem, w, h) : nullptr;
    int ok = 0;
    if (from && to) {
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j)
                to[static_cast<size_t>(i) * w + j] = from[static_cast<size_t>(j) * h + i];
        // A bottom-up write: the first row in memory becomes the bottom row, which with the
        // transposition above turns the picture counter-clockwise.
        SetDIBits(mem, bitmap, 0, static_cast<UINT>(h), to, &bi, DIB_RGB_COLORS);
        BitBlt(target, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, mem, 0, 0,
               SRCCOPY);
        ok = 1;
    }
    delete[] from;
    delete[] to;
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    return ok;
}

HPEN CreateDottedPen(COLORREF colour)
{
    LOGBRUSH lb = { BS_SOLID, colour, 0 };
    return ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
}

HPEN CreateSolidPen(COLORREF colour)
{
    return CreatePen(PS_SOLID, 0, colour);
}

HPEN CreateDashedPen(COLORREF colour)
{
    return CreatePen(PS_DOT, 0, colour);
}
