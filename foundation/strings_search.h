// Searching and counting.
#pragma once
#include "foundation/api.h"

ZELVN_API int FindChar(const wchar_t* text, wchar_t ch);              // index of the first ch, or -1
ZELVN_API int StrCharCount(const wchar_t* text, wchar_t ch);
ZELVN_API int StrCountChars(const wchar_t* text, const wchar_t* set);  // characters of text found in set
ZELVN_API int IsNumStr(const wchar_t* text);                           // not null, not empty, only digits
// Non-zero when prefix is null; an empty prefix matches exactly a non-empty text; otherwise the
// first length-of-prefix characters compare, without regard to ASCII case when ignoreCase is set.
ZELVN_API int StrStartsWith(const wchar_t* text, const wchar_t* prefix, int ignoreCase = 0);
// The index of the first entry of a double-NUL-terminated list equal to text, or -1.
ZELVN_API int StrFindInList(const wchar_t* list, const wchar_t* text, int ignoreCase = 0);
// 0 for empty text, else 1 plus the line feeds among the first n characters.
ZELVN_API int GetLineCount(const wchar_t* text, unsigned n);
ZELVN_API int IsMemSetTo(const void* data, unsigned char b, unsigned n);
