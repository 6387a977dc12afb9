// Thin wrappers over the system's colour and font choosers, and printing a text on one page.
#pragma once
#include "foundation/api.h"

// Opens at colour (0x0FFFFFFF counts as black); without custom colours the full chooser stays closed.
// Stores the choice and returns non-zero when the user confirms; colour is untouched otherwise.
ZELVN_API BOOL MyChooseColor(HWND owner, COLORREF& colour, DWORD flags, COLORREF* customColours);
// Starts from and writes into font.
ZELVN_API BOOL MyChooseFont(HWND owner, LOGFONTW* font, DWORD flags);
// Asks for a printer and prints text on one page, margins in tenths of an inch; text beyond the page
// is cut off. The fifth argument is not used. 1 when printed; 0 when cancelled or failed.
ZELVN_API int PrintText(HWND owner, const wchar_t* documentName, const wchar_t* text, int fixedFont, int,
                        int left, int top, int right, int bottom);
