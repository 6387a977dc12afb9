/*
 * Colour helpers that read a COLORREF's channels. Lightness and brightening use the largest and
 * smallest channels, each painter makes and deletes its own brush or pen, and COLORRGB forwards to
 * them or shifts its bytes.
 */
#include "ui/colors.h"

namespace {

int Largest(int r, int g, int b)
{
    int m = r > g ? r : g;
    return m > b ? m : b;
}

int Smallest(int r, int g, int b)
{
    int m = r < g ? r : g;
    return m < b ? m : b;
}

} // namespace

int GetLuminosity(COLORREF colour)
{
    int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    int hi = Largest(r, g, b), lo = Smallest(r, g, b);
    // Adding 255, half of 510, rounds to nearest: pure red gives (255 + 0) * 240 + 255 = 61455,
    // and 61455 / 510 = 120.
    return ((hi + lo) * 240 + 255) / 510;
}

COLORREF MakeColorBright(COLORREF colour)
{
    int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    int hi = Largest(r, g, b);
    if (hi == 0)
        return RGB(0, 0, 0);
    // RGB(100, 50, 0) becomes (255, 127, 0), each channel multiplied by 255 and divided by 100 in
    // integers.
    return RGB(r * 255 / hi, g * 255 / hi, b * 255 / hi);
}

void PaintRect(HDC dc, RECT* r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush)
        return;
    FillRect(dc, r, brush);
    DeleteObject(brush);
}

void PaintRect(HDC dc, int x, int y, int cx, int cy, COLORREF colour)
{
    RECT r = { x, y, x + cx, y + cy };
    PaintRect(dc, &r, colour);
}

void DrawRect(HDC dc, int x, int y, int cx, int cy, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 0, colour);
    if (!pen)
        return;
    HGDIOBJ old = SelectObject(dc, pen);
    // The - 1 keeps the outline inside the cx by cy area that PaintRect would fill.
    int right = x + cx - 1, bottom = y + cy - 1;
    MoveToEx(dc, x, y, nullptr);
    LineTo(dc, right, y);
    LineTo(dc, right, bottom);
    LineTo(dc, x, bottom);
    LineTo(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(pen);
}

int COLORRGB::GetLuminosity() const
{
    return ::GetLuminosity(value);
}

void COLORRGB::PaintRect(HDC dc, int x, int y, int cx, int cy) const
{
    ::PaintRect(dc, x, y, cx, cy, value);
}

void COLORRGB::MakeBright()
{
    rgb.red = BYTE(rgb.red << 1);
    rgb.green = BYTE(rgb.green << 1);
    rgb.blue = BYTE(rgb.blue << 1);
}

void COLORRGB::MakeDark()
{
    rgb.red >>= 1;
    rgb.green >>= 1;
    rgb.blue >>= 1;
}
