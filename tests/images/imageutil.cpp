/*
 * Gives the picture tests their inputs and a drawing target: fixture paths and bytes, netpbm
 * reference pixels, a 32-bit GDI surface, and BMP and placeable metafile files built in memory. A
 * Surface creates a memory DC and a DIB section, selects the DIB in and fills it. At reads the
 * DIB's bits directly, and the destructor puts the DC's first bitmap back before deleting the DIB
 * and the DC.
 */
#include "imageutil.h"
#include "testutil.h"
#include <string.h>

namespace it {

std::wstring Fixture(const char* name)
{
    // IMAGES_FIXTURES is a forward-slash path turned into a Z: path, so "/f" and "a.png" give
    // "Z:\f\a.png".
    std::string p = std::string("Z:") + IMAGES_FIXTURES + "/" + name;
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return zt::Widen(p);
}

std::string FixtureBytes(const char* name) { return zt::ReadFileBytes(Fixture(name)); }

// Reads the magic, then three decimal numbers (width, height, maximum) separated by white space,
// skipping '#' comments to the end of the line. Only a maximum of 255 is accepted, and any bytes
// after width * height * channels samples are ignored.
bool Pnm::Read(const char* fixtureName)
{
    std::string b = FixtureBytes(fixtureName);
    if (b.size() < 3 || b[0] != 'P' || (b[1] != '5' && b[1] != '6'))
        return false;
    channels = b[1] == '6' ? 3 : 1;
    size_t pos = 2;
    int values[3], n = 0;
    while (n < 3 && pos < b.size()) {
        while (pos < b.size() && (b[pos] == ' ' || b[pos] == '\n' || b[pos] == '\r' || b[pos] == '\t'))
            ++pos;
        if (pos < b.size() && b[pos] == '#') {
            while (pos < b.size() && b[pos] != '\n')
                ++pos;
            continue;
        }
        int v = 0;
        while (pos < b.size() && b[pos] >= '0' && b[pos] <= '9')
            v = v * 10 + (b[pos++] - '0');
        values[n++] = v;
    }
    ++pos;   // the single white space before the samples
    width = values[0];
    height = values[1];
    if (values[2] != 255 || b.size() - pos < (size_t)width * height * channels)
        return false;
    samples.assign(b.begin() + pos, b.begin() + pos + (size_t)width * height * channels);
    return true;
}

Surface::Surface(int width, int height, COLORREF fill) : width(width), height(height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so At can index row y from the start of bits.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    void* p = nullptr;
    dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = (unsigned char*)p;
    // The DC's first bitmap is kept so the destructor can select it back, since a bitmap still
    // selected into a DC cannot be deleted.
    old = (HBITMAP)SelectObject(dc, dib);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT r = {0, 0, width, height};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

Surface::~Surface()
{
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
}

COLORREF Surface::At(int x, int y) const
{
    // GDI may batch drawing; flushing makes it reach the bits before they are read.
    GdiFlush();
    const unsigned char* p = bits + ((size_t)y * width + x) * 4;
    // The DIB holds each pixel as blue, green, red, unused.
    return RGB(p[2], p[1], p[0]);
}

std::string MakeBmp(int width, int height, COLORREF colour)
{
    // Rows are padded to a multiple of four bytes: width 5 gives 15 bytes, padded to 16.
    const int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + stride * height;
    ih.biSize = sizeof(ih);
    ih.biWidth = width;
    ih.biHeight = height;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    std::string s((const char*)&fh, sizeof(fh));
    s.append((const char*)&ih, sizeof(ih));
    // A positive height is bottom-up, so the bottom row is written first; pixel (0, 0) is the
    // top-left one and is the white pixel.
    for (int y = height - 1; y >= 0; --y) {
        std::string row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            COLORREF c = (x == 0 && y == 0) ? RGB(255, 255, 255) : colour;
            row[x * 3] = (char)GetBValue(c);
            row[x * 3 + 1] = (char)GetGValue(c);
            row[x * 3 + 2] = (char)GetRValue(c);
        }
        s += row;
    }
    return s;
}

std::string MakeWmf(int width, int height)
{
    HDC dc = CreateMetaFileW(nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, width, height, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, red);
    Rectangle(dc, 0, 0, width / 2 + 1, height + 1);
    SelectObject(dc, blue);
    Rectangle(dc, width / 2, 0, width + 1, height + 1);
    SelectObject(dc, oldBrush);
    SelectObject(dc, pen);
    HMETAFILE mf = CloseMetaFile(dc);
    DeleteObject(red);
    DeleteObject(blue);
    // The first call only asks for the size; the second copies that many bytes.
    UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
    std::string body(size, '\0');
    GetMetaFileBitsEx(mf, size, &body[0]);
    DeleteMetaFile(mf);
    // The placeable header: key, handle, bounding box, units per inch, reserved, checksum.
    WORD h[11] = {0xCDD7, 0x9AC6, 0, 0, 0, (WORD)width, (WORD)height, 96, 0, 0, 0};
    // The checksum is the XOR of the ten words before it.
    for (int i = 0; i < 10; ++i)
        h[10] ^= h[i];
    return std::string((const char*)h, sizeof(h)) + body;
}

} // namespace it
