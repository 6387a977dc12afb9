// zelvtool picture: converts a picture of any of the kit's ten formats to a BMP, optionally turned a
// quarter turn and fitted into a box.
#include "zelvtool.h"
#include <stdlib.h>
#include <wchar.h>

using namespace zelvtool;

namespace {

int Usage()
{
    Err(L"usage: zelvtool picture FILE OUT.bmp [--rotate left|right] [--fit W H]\n");
    return 2;
}

// The picture drawn into a DIB of the rectangle's size, taken back as a kit image.
bool Fit(CxImage& image, int boxWidth, int boxHeight)
{
    RECT fit = {0, 0, boxWidth, boxHeight};
    // A memory DC that holds the DIB only while the picture is drawn into it.
    HDC screen = CreateCompatibleDC(nullptr);
    if (!screen)
        return false;
    // Shrunk to fit keeping its proportions; a picture that fits keeps its size.
    SIZE size = {(LONG)image.GetWidth(), (LONG)image.GetHeight()};
    if (size.cx > boxWidth || size.cy > boxHeight) {
        // The proportions are compared by cross-multiplying in 64 bits so large sizes cannot
        // overflow. For example, 400x200 in a 100x100 box gives 100*400 = 40000, which is not
        // below 100*200 = 20000, so the height becomes MulDiv(100, 200, 400) = 50 and the result
        // is 100x50.
        if ((LONGLONG)boxHeight * size.cx < (LONGLONG)boxWidth * size.cy)
            fit.right = MulDiv(boxHeight, size.cx, size.cy);
        else
            fit.bottom = MulDiv(boxWidth, size.cy, size.cx);
    } else {
        fit.right = size.cx;
        fit.bottom = size.cy;
    }
    // A very thin picture can round a side down to 0, so each side is kept at least 1 pixel.
    if (fit.right < 1)
        fit.right = 1;
    if (fit.bottom < 1)
        fit.bottom = 1;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = fit.right;
    // The negative height makes the DIB top-down, so the first row in bits is the picture's top
    // row.
    info.bmiHeader.biHeight = -fit.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (dib && bits) {
        HGDIOBJ old = SelectObject(screen, dib);
        RECT all = {0, 0, fit.right, fit.bottom};
        // The DIB is filled white first, so any transparent part of the picture ends up on white.
        FillRect(screen, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        ok = iPicture::DrawCxImage(&image, screen, all) != 0;
        // GdiFlush makes sure GDI has finished drawing before the bits are read.
        GdiFlush();
        SelectObject(screen, old);
        CxImage fitted;
        // The stride is width*4 because rows of 32-bit pixels need no padding.
        ok = ok && fitted.CreateFromArray((const BYTE*)bits, fit.right, fit.bottom, 32, fit.right * 4, false);
        if (ok) {
            // Any alpha channel the copy took from the 32-bit pixels is dropped, leaving the white
            // background.
            fitted.AlphaDelete();
            // The caller's image is replaced only on success; on any failure it stays as loaded.
            image = fitted;
        }
    }
    if (dib)
        DeleteObject(dib);
    DeleteDC(screen);
    return ok;
}

// The input is argv[1], the output argv[2], and options start at argv[3], where the last repeat of
// an option wins. An option missing its values, such as "--fit 10" at the end, falls through to
// usage.
int Picture(int argc, wchar_t** argv)
{
    if (argc < 3)
        return Usage();
    int rotate = 0, boxWidth = 0, boxHeight = 0;
    for (int i = 3; i < argc; ++i) {
        if (!wcscmp(argv[i], L"--rotate") && i + 1 < argc) {
            ++i;
            if (!wcscmp(argv[i], L"left"))
                rotate = -1;
            else if (!wcscmp(argv[i], L"right"))
                rotate = 1;
            else
                return Usage();
        } else if (!wcscmp(argv[i], L"--fit") && i + 2 < argc) {
            // _wtoi gives 0 for text that is not a number, and the check below rejects that.
            boxWidth = _wtoi(argv[i + 1]);
            boxHeight = _wtoi(argv[i + 2]);
            i += 2;
            if (boxWidth <= 0 || boxHeight <= 0)
                return Usage();
        } else {
            return Usage();
        }
    }
    CxImage image;
    if (!image.Load(argv[1], CXIMAGE_FORMAT_UNKNOWN)) {
        Err(L"zelvtool picture: %s is not a picture of a known format\n", argv[1]);
        return 1;
    }
    // The type is read before the transforms, since Fit swaps in a new image built from raw
    // pixels.
    const DWORD type = image.GetType();
    // The rotation runs before the fit, so the box applies to the turned picture: 400x200 turned
    // right becomes 200x400 before it is fitted.
    if ((rotate > 0 && !image.RotateRight()) || (rotate < 0 && !image.RotateLeft()) ||
        (boxWidth && !Fit(image, boxWidth, boxHeight))) {
        Err(L"zelvtool picture: cannot transform %s\n", argv[1]);
        return 1;
    }
    if (!image.Save(argv[2], CXIMAGE_FORMAT_BMP)) {
        // GetLastError is read right after the failed Save.
        Err(L"zelvtool picture: cannot write %s (error %lu)\n", argv[2], GetLastError());
        return 1;
    }
    Out(L"%s: format %lu, %lu x %lu written to %s\n", argv[1], type, image.GetWidth(), image.GetHeight(), argv[2]);
    return 0;
}

} // namespace

ZELVTOOL_COMMAND(cmdPicture, L"picture",
                 L"picture FILE OUT.bmp [--rotate left|right] [--fit W H]  converts a picture to a BMP", Picture);
