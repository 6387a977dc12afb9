// Groups of registry values: rectangles as four numbers, fonts as one LOGFONTW record.
#pragma once
#include "settings/regkey.h"

// Reads prefix + "L", "T", "R", "B" into left, top, right, bottom; a missing value leaves its
// field as it was. Non-zero when all four were read.
ZELVN_API int RegGetRect(RegKey& key, RECT* rect, const wchar_t* prefix);
// Writes the four values. Non-zero when all four were written.
ZELVN_API int RegPutRect(RegKey& key, RECT* rect, const wchar_t* prefix);
// A value of exactly sizeof(LOGFONTW) bytes is read into font (allocated when null); anything
// else frees font and sets it null. Non-zero when a font was read.
ZELVN_API int RegGetLogFont(RegKey& key, const wchar_t* name, LOGFONTW*& font);
// A null font deletes the value; otherwise the record is written as REG_BINARY.
ZELVN_API int RegPutLogFont(RegKey& key, const wchar_t* name, LOGFONTW* font);
// Allocates a zeroed font record when font is null; returns font.
ZELVN_API LOGFONTW* RegNewLogFont(LOGFONTW*& font);
// Frees the record and sets font null.
ZELVN_API void RegDelLogFont(LOGFONTW*& font);
