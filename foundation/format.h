// The one bounded wide formatter of the library.
#pragma once
#include "foundation/api.h"
#include <stdarg.h>

// Formats with the Windows meaning of %s (wide text in a wide format) into out, cap characters
// including the terminator. The result is always terminated and cut at cap - 1 characters.
// Returns the number of characters written, or -1 when out is null, cap is 0 or the format is bad.
ZELVN_API int FormatStr(wchar_t* out, size_t cap, const wchar_t* fmt, ...);
ZELVN_API int FormatStrV(wchar_t* out, size_t cap, const wchar_t* fmt, va_list args);
