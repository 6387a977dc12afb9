/*
 * In-place helpers on the Win32 RECT, POINT and SIZE structures: setting, moving, growing,
 * centering, comparing and transposing, plus conversion of a whole rectangle between screen and
 * client coordinates.
 */
#include "ui/rects.h"

namespace {

void Swap(LONG& a, LONG& b)
{
    LONG t = a;
    a = b;
    b = t;
}

} // namespace

void RectCopy(RECT& to, RECT& from)
{
    to = from;
}

void RectSet(RECT& r, int left, int top, int right, int bottom)
{
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
}

void RectShift(RECT& r, int dx, int dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

void RectInflate(RECT& r, int dx, int dy)
{
    r.left -= dx;
    r.top -= dy;
    r.right += dx;
    r.bottom += dy;
}

void DeflateRect(RECT* r, int dx, int dy)
{
    InflateRect(r, -dx, -dy);
}

void RectCenter(RECT& r, RECT& within)
{
    // Example: width 100 within 0..301 gives left (301 - 100) / 2 = 100, right 200; a wider r gets
    // a negative offset, e.g. within 0..50 gives left -25.
    LONG w = r.right - r.left, h = r.bottom - r.top;
    r.left = within.left + (within.right - within.left - w) / 2;
    r.top = within.top + (within.bottom - within.top - h) / 2;
    r.right = r.left + w;
    r.bottom = r.top + h;
}

void RectUnion(RECT& out, RECT& a, RECT& b)
{
    // Built in a local so out may be the same object as a or b.
    RECT u;
    u.left = a.left < b.left ? a.left : b.left;
    u.top = a.top < b.top ? a.top : b.top;
    u.right = a.right > b.right ? a.right : b.right;
    u.bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
    out = u;
}

int IsRectDifferent(RECT& a, RECT& b)
{
    return a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom;
}

int IsRectEmpty(RECT& r)
{
    // Unlike the system IsRectEmpty, a rectangle 0 wide but 10 high is not empty here.
    return r.left == r.right && r.top == r.bottom;
}

int RectHasPoint(RECT& r, POINT& p)
{
    // Half-open: the left and top edges are inside, the right and bottom edges are not.
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

int RectHasRect(RECT& outer, RECT& inner)
{
    return outer.left <= inner.left && inner.right < outer.right && outer.top <= inner.top &&
           inner.bottom < outer.bottom;
}

// A RECT is laid out as two POINTs, top-left then bottom-right, so each corner is converted as a
// point; ClientToScreen works the same way.
void ScreenToClient(HWND wnd, RECT* r)
{
    ::ScreenToClient(wnd, reinterpret_cast<POINT*>(&r->left));
    ::ScreenToClient(wnd, reinterpret_cast<POINT*>(&r->right));
}

void ClientToScreen(HWND wnd, RECT* r)
{
    ::ClientToScreen(wnd, reinterpret_cast<POINT*>(&r->left));
    ::ClientToScreen(wnd, reinterpret_cast<POINT*>(&r->right));
}

void TwistRect(RECT* r)
{
    // Turns left 10, right 2 into left 2, right 10, and the reverse.
    Swap(r->left, r->right);
    Swap(r->top, r->bottom);
}

void FlipRect(RECT* r)
{
    // Exchanges the axes: left 1, top 2, right 3, bottom 4 becomes 2, 1, 4, 3.
    Swap(r->left, r->top);
    Swap(r->right, r->bottom);
}

void FlipSize(SIZE* s)
{
    Swap(s->cx, s->cy);
}
