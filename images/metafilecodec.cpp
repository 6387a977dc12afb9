// Windows metafiles: the OLE picture loader reads them, GDI plays them into a DIB.
#include "images/codecs.h"
#include <olectl.h>
#include <shlwapi.h>
#include <string.h>

// Takes HIMETRIC extents (hundredths of a millimetre, 2540 to the inch) and gives them as pixels,
// using their magnitude whatever their sign; for example, 5080 at 96 dots per inch gives
// MulDiv(5080, 96, 2540) = 192.
SIZE HimetricToPixels(long cx, long cy, int dpiX, int dpiY)
{
    SIZE s = {MulDiv(cx < 0 ? -cx : cx, dpiX, 2540), MulDiv(cy < 0 ? -cy : cy, dpiY, 2540)};
    return s;
}

int MetafileDecode(const BYTE* data, DWORD size, RawImage* image)
{
    // Freeing first means every early return below leaves image empty.
    RawImageFree(image);
    // The OLE loader wants a placeable header (key 9AC6CDD7) or an enhanced metafile.
    const int placeable = size >= 40 && !memcmp(data, "\xD7\xCD\xC6\x9A", 4);
    const int enhanced = size >= 88 && data[0] == 1 && !memcmp(data + 40, " EMF", 4);
    if (!placeable && !enhanced)
        return 0;
    IStream* stream = SHCreateMemStream(data, size);
    if (!stream)
        return 0;
    IPicture* picture = nullptr;
    // Only the picture is used after this call, so the stream is released straight away.
    HRESULT hr = OleLoadPicture(stream, (LONG)size, FALSE, IID_IPicture, (void**)&picture);
    stream->Release();
    if (FAILED(hr) || !picture)
        return 0;
    int ok = 0;
    short type = 0;
    long hmWidth = 0, hmHeight = 0;
    if (SUCCEEDED(picture->get_Type(&type)) && (type == PICTYPE_METAFILE || type == PICTYPE_ENHMETAFILE) &&
        SUCCEEDED(picture->get_Width(&hmWidth)) && SUCCEEDED(picture->get_Height(&hmHeight))) {
        // The metafile is played at a fixed 96 dots per inch, whatever the screen's setting.
        SIZE px = HimetricToPixels(hmWidth, hmHeight, 96, 96);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = px.cx;
        // A negative height asks for a top-down DIB, the same row order as RawImage.
        info.bmiHeader.biHeight = -px.cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP dib = nullptr;
        if (dc && px.cx > 0 && px.cy > 0 && (uint64_t)px.cx * px.cy <= kRawImageMaxPixels)
            dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (dib && bits) {
            HGDIOBJ old = SelectObject(dc, dib);
            // A white background means areas the metafile never paints come out white, not
            // undefined.
            memset(bits, 0xFF, (size_t)px.cx * px.cy * 4);
            // Starting the source at y = hmHeight with a height of -hmHeight turns the upward
            // HIMETRIC axis into downward device rows, so the picture comes out upright.
            if (SUCCEEDED(picture->Render(dc, 0, 0, px.cx, px.cy, 0, hmHeight, hmWidth, -hmHeight, nullptr)) &&
                RawImageAlloc(image, (uint32_t)px.cx, (uint32_t)px.cy)) {
                // GDI may batch drawing; flushing makes sure the DIB holds the rendered pixels
                // before they are copied.
                GdiFlush();
                memcpy(image->pixels, bits, (size_t)px.cx * px.cy * 4);
                // GDI leaves the fourth byte as it found it or clears it: the played picture is opaque.
                for (size_t i = 0, n = (size_t)px.cx * px.cy; i < n; ++i)
                    image->pixels[i * 4 + 3] = 255;
                ok = 1;
            }
            // The original bitmap goes back into the DC before the DIB is deleted, because GDI
            // does not delete a bitmap that is still selected.
            SelectObject(dc, old);
        }
        if (dib)
            DeleteObject(dib);
        if (dc)
            DeleteDC(dc);
    }
    picture->Release();
    return ok;
}
