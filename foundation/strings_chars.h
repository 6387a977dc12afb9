// Character classes and drive numbers.
#pragma once
#include "foundation/api.h"

ZELVN_API int IsSep(wchar_t ch);              // "\" and "/"
ZELVN_API int IsWhiteChar(wchar_t ch);        // tab, line feed, carriage return, blank
ZELVN_API int IsAlphaChar(wchar_t ch);        // ASCII letters
ZELVN_API int IsNumChar(wchar_t ch);          // 0-9
ZELVN_API int IsAlphaNumChar(wchar_t ch);
ZELVN_API int IsHexChar(wchar_t ch);
ZELVN_API int IsPunctuationChar(wchar_t ch);
ZELVN_API int IsMiscChar(wchar_t ch);
ZELVN_API int IsPrintableChar(wchar_t ch);    // 32 and up, except 127
ZELVN_API int IsMiscVK(unsigned vk);          // numeric-pad operators and punctuation keys

ZELVN_API int IsValidDrive(int d);            // 0-25
ZELVN_API int IsFloppyDrive(int d);           // 0 and 1
ZELVN_API wchar_t GetDriveLetter(int d);      // A for 0, B for 1, ...
