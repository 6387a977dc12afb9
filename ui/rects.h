// Rectangle and size arithmetic on the system's RECT and SIZE, in place on the first argument.
#pragma once
#include "foundation/api.h"

ZELVN_API void RectCopy(RECT& to, RECT& from);
ZELVN_API void RectSet(RECT& r, int left, int top, int right, int bottom);
ZELVN_API void RectShift(RECT& r, int dx, int dy);
ZELVN_API void RectInflate(RECT& r, int dx, int dy);
ZELVN_API void DeflateRect(RECT* r, int dx, int dy);
// Moves r, keeping its size, to the middle of within (halves rounded toward zero).
ZELVN_API void RectCenter(RECT& r, RECT& within);
// Bounding rectangle of a and b; an empty rectangle counts like any other.
ZELVN_API void RectUnion(RECT& out, RECT& a, RECT& b);
ZELVN_API int IsRectDifferent(RECT& a, RECT& b);
// Non-zero only when both the width and the height are zero.
ZELVN_API int IsRectEmpty(RECT& r);
ZELVN_API int RectHasPoint(RECT& r, POINT& p);
// Strict on the right and bottom edges: a rectangle does not contain its equal.
ZELVN_API int RectHasRect(RECT& outer, RECT& inner);
ZELVN_API void ScreenToClient(HWND wnd, RECT* r);
ZELVN_API void ClientToScreen(HWND wnd, RECT* r);
ZELVN_API void TwistRect(RECT* r);   // left with right, top with bottom
ZELVN_API void FlipRect(RECT* r);    // x and y trade places
ZELVN_API void FlipSize(SIZE* s);
