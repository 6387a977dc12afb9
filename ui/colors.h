// Colour arithmetic and filled or outlined rectangles.
#pragma once
#include "foundation/api.h"

// A colour in the COLORREF layout, also readable as its four bytes.
union ZELVN_API COLORRGB {
    COLORREF value;
    struct {
        BYTE red;
        BYTE green;
        BYTE blue;
        BYTE unused;
    } rgb;

    int GetLuminosity() const;
    void PaintRect(HDC dc, int x, int y, int cx, int cy) const;
    // Doubles each channel keeping the low eight bits (200 wraps to 144); the unused byte stays.
    void MakeBright();
    // Halves each channel, rounding down.
    void MakeDark();
};

// One pixel of a 32-bit uncompressed DIB, in memory order.
struct GDI_BGR {
    BYTE blue;
    BYTE green;
    BYTE red;
    BYTE reserved;
};

// HLS lightness on a 0 to 240 scale.
ZELVN_API int GetLuminosity(COLORREF colour);
// Scales the channels so that the largest becomes 255. Black, which has nothing to scale, stays black.
ZELVN_API COLORREF MakeColorBright(COLORREF colour);
ZELVN_API void PaintRect(HDC dc, RECT* r, COLORREF colour);
ZELVN_API void PaintRect(HDC dc, int x, int y, int cx, int cy, COLORREF colour);
// A one-pixel outline whose corners are (x, y) and (x + cx - 1, y + cy - 1).
ZELVN_API void DrawRect(HDC dc, int x, int y, int cx, int cy, COLORREF colour);
