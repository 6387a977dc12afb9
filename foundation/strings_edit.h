// Case and in-place editing.
#pragma once
#include "foundation/api.h"

ZELVN_API unsigned short CharToLower(unsigned short ch);   // through the system's case mapping
ZELVN_API unsigned short CharToUpper(unsigned short ch);
ZELVN_API void CharToLower(wchar_t* p);                    // one character in place
ZELVN_API void CharToUpper(wchar_t* p);
ZELVN_API wchar_t* StrToLower(wchar_t* s);
ZELVN_API wchar_t* StrToUpper(wchar_t* s);
// Upper-cases the first ASCII letter of every blank-separated word; other letters keep their case.
ZELVN_API wchar_t* StrCapitalizeAll(wchar_t* s);
// Removes leading and trailing white characters in place, moving the rest to the start.
ZELVN_API wchar_t* StrTrimW(wchar_t* s);
ZELVN_API wchar_t* TrimStr(wchar_t* s);                    // accepts null
// Zeroes n characters in a way the compiler cannot drop (for secrets).
ZELVN_API void StrErase(wchar_t* buf, unsigned n);
// Every code below 32, and 127, among the first n characters becomes ".".
ZELVN_API void MakeStrPrintable(wchar_t* buf, unsigned n);
ZELVN_API wchar_t* StrRot13(wchar_t* s);
// Swaps the two bytes of each 16-bit unit (big-endian to little-endian text); an odd last byte stays.
ZELVN_API void ReverseUnicodeBytes(unsigned char* data, unsigned long bytes);
