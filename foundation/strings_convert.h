// Code-page conversions at the edges where narrow text is needed.
// Each converts a whole NUL-terminated source, terminator included, and returns the number of
// units written including the terminator, or 0 on failure (buffer too small, invalid input) with
// the last error set; a failed conversion leaves an empty string in the buffer.
#pragma once
#include "foundation/api.h"

ZELVN_API int mb2wcANSI(const char* src, wchar_t* out, int cch);
ZELVN_API int wc2mbANSI(const wchar_t* src, char* out, int cb);
ZELVN_API int mb2wcOEM(const char* src, wchar_t* out, int cch);
ZELVN_API int wc2mbOEM(const wchar_t* src, char* out, int cb);
// UTF-8 that is not well formed (and UTF-16 with unpaired surrogates) fails with ERROR_NO_UNICODE_TRANSLATION.
ZELVN_API int utf82wc(const char* src, wchar_t* out, int cch);
ZELVN_API int wc2utf8(const wchar_t* src, char* out, int cb);

// The length of a narrow string, counting at most 32767 bytes.
ZELVN_API unsigned wcslen(const char* s);

// Converts as much of src as fits in cb - 1 bytes, on whole characters, and terminates.
// Returns the bytes written without the terminator. src may hold srcLen units (-1: up to its NUL).
ZELVN_API int WideToNarrowCut(UINT codePage, const wchar_t* src, int srcLen, char* out, int cb);
// Converts as much of src as fits in cch - 1 wide units, without splitting a surrogate pair, and
// terminates. Returns the units written without the terminator.
ZELVN_API int NarrowToWideCut(UINT codePage, const char* src, int srcLen, wchar_t* out, int cch);
