// Bitmap sizes, pixel access to a memory context's bitmap, a quarter-turn, and pens.
#pragma once
#include "foundation/api.h"
#include "ui/colors.h"

// Width and height of a bitmap; (0, 0) for a handle that is not a bitmap.
ZELVN_API SIZE GetBitmapSize(HBITMAP bitmap);
// The pixels of the bitmap selected into dc, width by lines, top row first, in a new array that
// the caller releases with delete[]. Null for a null context, one without a bitmap, a width or
// height not above 0, a size beyond 2 GB (last error ERROR_ARITHMETIC_OVERFLOW), or a failed read.
ZELVN_API GDI_BGR* GetDibBits(HDC dc, int width, int lines);
// Draws the picture of source (rect's height wide, rect's width tall) into rect of target, turned a
// quarter-turn counter-clockwise. 1 on success; 0 with the target untouched.
ZELVN_API int RotateMemoryDC(HDC target, RECT* rect, HDC source);

// Pens for the caller to delete: every other pixel, solid and dotted (PS_DOT), all one pixel wide.
ZELVN_API HPEN CreateDottedPen(COLORREF colour);
ZELVN_API HPEN CreateSolidPen(COLORREF colour);
ZELVN_API HPEN CreateDashedPen(COLORREF colour);
