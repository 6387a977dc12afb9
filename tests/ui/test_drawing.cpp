// Colour and rectangle arithmetic, pixels drawn into memory contexts and read back, pens and bitmaps.
#include "canvas.h"
#include <gtest/gtest.h>
#include <memory>

namespace {

// Pixels that no drawing touched are expected to read as this white.
const COLORREF kWhite = RGB(255, 255, 255);

struct LumCase { COLORREF c; int lum; };

TEST(Colors, LuminosityAndBrightening)
{
    // The expected values fit (max + min) × 240 / 510, rounded. Red gives 255 × 240 / 510 = 120,
    // and RGB(10, 200, 30) gives 210 × 240 / 510 ≈ 98.8, so 99.
    const LumCase lum[] = {
        { RGB(255, 255, 255), 240 }, { RGB(0, 0, 0), 0 }, { RGB(255, 0, 0), 120 }, { RGB(128, 128, 128), 120 },
        { RGB(0, 0, 1), 0 }, { RGB(10, 200, 30), 99 },
    };
    for (const LumCase& c : lum) {
        EXPECT_EQ(c.lum, GetLuminosity(c.c)) << std::hex << c.c;
        COLORRGB v;
        v.value = c.c;
        EXPECT_EQ(c.lum, v.GetLuminosity());
    }
    // Each channel is scaled so the largest becomes 255, with truncation. For 10, 20, 40 the
    // factor is 255 / 40, giving 63.75 → 63 and 127.5 → 127. Black stays black.
    const COLORREF bright[][2] = {
        { RGB(0, 64, 128), RGB(0, 127, 255) }, { RGB(10, 20, 40), RGB(63, 127, 255) },
        { RGB(0, 0, 0), RGB(0, 0, 0) }, { RGB(3, 3, 3), RGB(255, 255, 255) },
        { 0xFF000080, RGB(255, 0, 0) },   // the unused byte does not survive
    };
    for (auto& b : bright)
        EXPECT_EQ(b[1], MakeColorBright(b[0])) << std::hex << b[0];
}

TEST(Colors, ChannelBytesDoubleWithWrapAndHalve)
{
    COLORRGB v;
    // The 0x7F top byte checks that the unused byte of the union is kept by MakeBright.
    v.value = RGB(200, 100, 0) | 0x7F000000;
    EXPECT_EQ(200, v.rgb.red);
    EXPECT_EQ(100, v.rgb.green);
    // Each colour byte is doubled and wraps at 256. Red 200 becomes 400 − 256 = 144, green 100
    // becomes 200, and blue 0 stays 0.
    v.MakeBright();
    EXPECT_EQ(144, v.rgb.red);
    EXPECT_EQ(200, v.rgb.green);
    EXPECT_EQ(0, v.rgb.blue);
    EXPECT_EQ(0x7F, v.rgb.unused);
    v.value = RGB(201, 1, 255);
    // Halving truncates: 201 → 100, 1 → 0, 255 → 127.
    v.MakeDark();
    EXPECT_EQ(RGB(100, 0, 127), v.value);
}

TEST(Drawing, PaintRectFillsExactlyTheRectangle)
{
    zt::Canvas cv(8, 8);
    // The arguments are left, top, width and height, so the fill covers x 1 to 3 and y 2 to 5, as
    // the loop's condition expects.
    PaintRect(cv.Dc(), 1, 2, 3, 4, RGB(10, 20, 30));
    COLORRGB v;
    v.value = RGB(200, 0, 0);
    // The member form paints with the union's colour. Width and height 1 colour just the single
    // pixel 6,6.
    v.PaintRect(cv.Dc(), 6, 6, 1, 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            COLORREF want = (x >= 1 && x < 4 && y >= 2 && y < 6) ? RGB(10, 20, 30) : kWhite;
            if (x == 6 && y == 6)
                want = RGB(200, 0, 0);
            EXPECT_EQ(want, cv.At(x, y)) << x << "," << y;
        }
    // The pen and brush of the context are left as they were.
    EXPECT_EQ(GetStockObject(BLACK_PEN), GetCurrentObject(cv.Dc(), OBJ_PEN));
}

TEST(Drawing, DrawRectSetsTheBorderAndLeavesTheCentre)
{
    zt::Canvas cv(6, 6);
    // A 3x3 outline from 1,1 covers x and y 1 to 3 and leaves only the centre pixel 2,2 unpainted.
    DrawRect(cv.Dc(), 1, 1, 3, 3, RGB(0, 0, 255));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            bool border = x >= 1 && x <= 3 && y >= 1 && y <= 3 && !(x == 2 && y == 2);
            EXPECT_EQ(border ? RGB(0, 0, 255) : kWhite, cv.At(x, y)) << x << "," << y;
        }
    EXPECT_EQ(GetStockObject(BLACK_PEN), GetCurrentObject(cv.Dc(), OBJ_PEN));
}

TEST(Drawing, GetDibBitsReadsTopRowFirst)
{
    zt::Canvas cv(3, 2);
    cv.Set(0, 0, RGB(1, 2, 3));
    cv.Set(2, 1, RGB(250, 128, 7));
    // The returned array is owned by the caller, hence unique_ptr with array delete.
    std::unique_ptr<GDI_BGR[]> px(GetDibBits(cv.Dc(), 3, 2));
    ASSERT_TRUE(px);
    EXPECT_EQ(3, px[0].blue);
    EXPECT_EQ(2, px[0].green);
    EXPECT_EQ(1, px[0].red);
    // Index is y × width + x, so pixel 2,1 is 1 × 3 + 2 = 5. Top-down order puts row 0 first.
    EXPECT_EQ(7, px[5].blue);
    EXPECT_EQ(128, px[5].green);
    EXPECT_EQ(250, px[5].red);
    // Index 1 is pixel 1,0, which was never set, so it is white.
    EXPECT_EQ(255, px[1].red);
}

TEST(Drawing, GetDibBitsRefusesBadAndHugeSizes)
{
    zt::Canvas cv(2, 2);
    EXPECT_EQ(nullptr, GetDibBits(nullptr, 2, 2));
    // Zero or negative sizes fail with ERROR_INVALID_PARAMETER. Sizes whose byte count (width ×
    // height × 4) reaches 2 GB fail with ERROR_ARITHMETIC_OVERFLOW, for example 0x20000000 × 1 × 4
    // = 2^31.
    struct { int w, h; DWORD err; } bad[] = {
        { 0, 2, ERROR_INVALID_PARAMETER }, { 2, 0, ERROR_INVALID_PARAMETER }, { -2, 2, ERROR_INVALID_PARAMETER },
        { 2, -5, ERROR_INVALID_PARAMETER },
        { 0x7FFFFFFF, 0x7FFFFFFF, ERROR_ARITHMETIC_OVERFLOW },   // width x lines x 4 wraps 64 bits' worth
        { 65536, 65536, ERROR_ARITHMETIC_OVERFLOW },             // 16 GB: wraps a 32-bit byte count to 0
        { 0x20000000, 1, ERROR_ARITHMETIC_OVERFLOW },            // exactly 2 GB
        { 1, 0x20000000, ERROR_ARITHMETIC_OVERFLOW },
    };
    for (auto& b : bad) {
        // The last error is cleared first, so a code left over from an earlier call cannot satisfy
        // the check.
        SetLastError(0);
        EXPECT_EQ(nullptr, GetDibBits(cv.Dc(), b.w, b.h)) << b.w << "x" << b.h;
        EXPECT_EQ(b.err, GetLastError()) << b.w << "x" << b.h;
    }
}

TEST(Drawing, RotateMemoryDCTurnsCounterClockwise)
{
    // Source 2 wide, 3 high with rows (a b), (c d), (e f); target rectangle 3 wide, 2 high.
    const COLORREF a = RGB(10, 0, 0), b = RGB(20, 0, 0), c = RGB(30, 0, 0), d = RGB(40, 0, 0),
                   e = RGB(50, 0, 0), f = RGB(60, 0, 0);
    zt::Canvas src(2, 3);
    src.Set(0, 0, a); src.Set(1, 0, b);
    src.Set(0, 1, c); src.Set(1, 1, d);
    src.Set(0, 2, e); src.Set(1, 2, f);
    zt::Canvas dst(5, 4);
    RECT r = { 1, 1, 4, 3 };
    // The 3-wide, 2-high target at 1,1 takes the source's right column top to bottom (b, d, f) as
    // its top row, and the left column (a, c, e) as its bottom row. A return of 1 means success.
    ASSERT_EQ(1, RotateMemoryDC(dst.Dc(), &r, src.Dc()));
    const COLORREF top[] = { b, d, f }, bottom[] = { a, c, e };
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(top[x], dst.At(1 + x, 1)) << x;
        EXPECT_EQ(bottom[x], dst.At(1 + x, 2)) << x;
    }
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(kWhite, dst.At(x, 0));
        EXPECT_EQ(kWhite, dst.At(x, 3));
    }
}

TEST(Drawing, RotateMemoryDCFailsCleanlyAndLeavesTheTarget)
{
    zt::Canvas src(2, 2, RGB(0, 0, 0));
    zt::Canvas dst(4, 4);
    // The empty rectangle has width 0, and the huge one is 2^30 on each side. Neither may change a
    // pixel of the target, nor may a null rectangle.
    RECT empty = { 1, 1, 1, 3 }, huge = { 0, 0, 0x40000000, 0x40000000 };
    EXPECT_EQ(0, RotateMemoryDC(dst.Dc(), &empty, src.Dc()));
    EXPECT_EQ(0, RotateMemoryDC(dst.Dc(), &huge, src.Dc()));
    EXPECT_EQ(0, RotateMemoryDC(dst.Dc(), nullptr, src.Dc()));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(kWhite, dst.At(x, y));
}

TEST(Drawing, PensAndBitmapSizes)
{
    zt::Canvas cv(12, 3);
    HPEN dotted = CreateDottedPen(RGB(0, 128, 0));
    ASSERT_NE(nullptr, dotted);
    HGDIOBJ old = SelectObject(cv.Dc(), dotted);
    MoveToEx(cv.Dc(), 0, 1, nullptr);
    LineTo(cv.Dc(), 12, 1);
    SelectObject(cv.Dc(), old);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(x % 2 == 0 ? RGB(0, 128, 0) : kWhite, cv.At(x, 1)) << x;
    DeleteObject(dotted);

    // Both pens are expected to have width 0 and the given colour. The one named dashed is
    // expected to report PS_DOT.
    struct { HPEN pen; UINT style; } pens[] = {
        { CreateSolidPen(RGB(1, 2, 3)), PS_SOLID }, { CreateDashedPen(RGB(1, 2, 3)), PS_DOT },
    };
    for (auto& p : pens) {
        LOGPEN lp = {};
        ASSERT_EQ(int(sizeof(lp)), GetObjectW(p.pen, sizeof(lp), &lp));
        EXPECT_EQ(p.style, lp.lopnStyle);
        EXPECT_EQ(0, lp.lopnWidth.x);
        EXPECT_EQ(RGB(1, 2, 3), lp.lopnColor);
        DeleteObject(p.pen);
    }

    HBITMAP bm = CreateBitmap(7, 5, 1, 32, nullptr);
    SIZE s = GetBitmapSize(bm);
    EXPECT_EQ(7, s.cx);
    EXPECT_EQ(5, s.cy);
    DeleteObject(bm);
    HBRUSH brush = CreateSolidBrush(0);
    // A brush is not a bitmap, so the size comes back as 0,0.
    s = GetBitmapSize(reinterpret_cast<HBITMAP>(brush));
    EXPECT_EQ(0, s.cx);
    EXPECT_EQ(0, s.cy);
    DeleteObject(brush);
}

// ---- Rectangles ----

bool Same(const RECT& r, int l, int t, int rt, int b)
{
    return r.left == l && r.top == t && r.right == rt && r.bottom == b;
}

TEST(Rects, ArithmeticInPlace)
{
    RECT r, o;
    RectSet(r, 1, 2, 3, 4);
    EXPECT_TRUE(Same(r, 1, 2, 3, 4));
    RectCopy(o, r);
    EXPECT_FALSE(IsRectDifferent(o, r));
    // (1,2,3,4) shifted by 10,−1 gives (11,1,13,3).
    RectShift(r, 10, -1);
    EXPECT_TRUE(Same(r, 11, 1, 13, 3));
    EXPECT_TRUE(IsRectDifferent(o, r));
    // Inflating by 2,3 gives (9,−2,15,6). DeflateRect then undoes it exactly.
    RectInflate(r, 2, 3);
    EXPECT_TRUE(Same(r, 9, -2, 15, 6));
    DeflateRect(&r, 2, 3);
    EXPECT_TRUE(Same(r, 11, 1, 13, 3));

    RECT c = { 0, 0, 10, 10 }, within = { 0, 0, 25, 25 };
    // The offset is (25 − 10) / 2 = 7 on each axis, giving (7,7,17,17).
    RectCenter(c, within);
    EXPECT_TRUE(Same(c, 7, 7, 17, 17));
    RECT big = { 0, 0, 30, 30 };
    RectCenter(big, within);   // larger than within: halves round toward zero
    EXPECT_TRUE(Same(big, -2, -2, 28, 28));

    RECT zero = { 0, 0, 0, 0 }, five = { 5, 5, 10, 10 }, u;
    // The all-zero rectangle is not skipped as empty: its 0,0 corner widens the result to
    // (0,0,10,10).
    RectUnion(u, zero, five);
    EXPECT_TRUE(Same(u, 0, 0, 10, 10));
    RectUnion(five, five, zero);   // out may be an input
    EXPECT_TRUE(Same(five, 0, 0, 10, 10));

    RECT t = { 1, 2, 3, 4 };
    // TwistRect swaps the top-left corner with the bottom-right: (1,2,3,4) becomes (3,4,1,2).
    TwistRect(&t);
    EXPECT_TRUE(Same(t, 3, 4, 1, 2));
    // FlipRect swaps x and y within each corner: (3,4,1,2) becomes (4,3,2,1).
    FlipRect(&t);
    EXPECT_TRUE(Same(t, 4, 3, 2, 1));
    SIZE s = { 5, 9 };
    FlipSize(&s);
    EXPECT_EQ(9, s.cx);
    EXPECT_EQ(5, s.cy);
}

TEST(Rects, EmptinessAndContainment)
{
    // Only a rectangle with both width and height zero counts as empty. A zero width or height
    // alone does not.
    struct { RECT r; int empty; } empties[] = {
        { { 0, 0, 0, 5 }, 0 }, { { 3, 4, 3, 4 }, 1 }, { { 0, 0, 5, 0 }, 0 }, { { 0, 0, 1, 1 }, 0 },
    };
    for (auto& e : empties)
        EXPECT_EQ(e.empty, IsRectEmpty(e.r)) << e.r.left << "," << e.r.top << "," << e.r.right << "," << e.r.bottom;

    RECT r = { 0, 0, 10, 10 };
    // The right and bottom edges are exclusive: 10 is outside a 0-to-10 rectangle, while 0 and 9
    // are inside.
    struct { POINT p; int in; } pts[] = {
        { { 0, 0 }, 1 }, { { 9, 9 }, 1 }, { { 10, 5 }, 0 }, { { 5, 10 }, 0 }, { { -1, 5 }, 0 },
    };
    for (auto& p : pts)
        EXPECT_EQ(p.in, RectHasPoint(r, p.p)) << p.p.x << "," << p.p.y;

    // An inner right or bottom edge equal to the outer one fails, since 10 lies outside. Equal
    // left and top edges pass, and −1 fails.
    struct { RECT inner; int in; } rects[] = {
        { { 0, 0, 10, 10 }, 0 }, { { 0, 0, 9, 9 }, 1 }, { { 1, 1, 10, 5 }, 0 }, { { -1, 1, 5, 5 }, 0 },
    };
    for (auto& c : rects)
        EXPECT_EQ(c.in, RectHasRect(r, c.inner));
}

TEST(Rects, ScreenAndClientCoordinates)
{
    // A frameless pop-up's client area starts at its window position, so client 0,0 maps to screen
    // 100,50.
    HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 100, 50, 60, 40, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(nullptr, w);
    RECT r = { 0, 0, 60, 40 };
    ClientToScreen(w, &r);
    EXPECT_TRUE(Same(r, 100, 50, 160, 90));
    ScreenToClient(w, &r);
    EXPECT_TRUE(Same(r, 0, 0, 60, 40));
    DestroyWindow(w);
}

} // namespace
