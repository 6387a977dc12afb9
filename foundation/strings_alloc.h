// Owned heap strings (malloc'd; the owner frees them with free).
#pragma once
#include "foundation/api.h"

// Frees p (first zeroing len + 1 characters when wipe is set) and sets len to 0; then, when text is
// not null, p becomes an exact copy (an empty text gives an empty copy) and len its length.
// Returns 0 only when the copy cannot be allocated.
ZELVN_API int StrAllocCopy(wchar_t*& p, unsigned& len, const wchar_t* text, int wipe = 0);
// Frees p; a null or empty text leaves it null, otherwise p becomes an exact copy.
ZELVN_API int StrRealloc(wchar_t*& p, const wchar_t* text);
