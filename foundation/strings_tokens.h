// Tokens: runs of delimiter characters separate tokens and never make empty ones.
#pragma once
#include "foundation/api.h"

// Re-entrant: a non-null text starts a new scan. Writes a NUL over the delimiter that ends the
// token and points context past it (null at the end); null when no token is left.
ZELVN_API wchar_t* StrTokEx(wchar_t* text, const wchar_t* delims, wchar_t*& context);
// The index-th token (0-based) of the first 255 characters of text, in a static buffer of 256
// characters shared by every caller and thread; null when there is none or index is negative.
ZELVN_API const wchar_t* GetToken(const wchar_t* text, const wchar_t* delims, int index);
ZELVN_API int GetTokenCount(const wchar_t* text, const wchar_t* delims);
