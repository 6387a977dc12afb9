// Hexadecimal: upper-case digits on output, either case on input; a character that is not a hex
// digit counts as 0.
#pragma once
#include "foundation/api.h"

// Two digits per byte and a terminator; out needs 2n + 1 units, smaller buffers get whole pairs.
// Returns the digits written.
ZELVN_API unsigned BinToHex(char* out, unsigned size, const unsigned char* data, unsigned n);
ZELVN_API unsigned BinToHex(wchar_t* out, unsigned size, const unsigned char* data, unsigned n);
ZELVN_API int HexToCode(wchar_t ch);
// The byte of the two digits at p; a terminator as second digit counts as 0.
ZELVN_API unsigned char HexToChar(const wchar_t* p);
// Decodes pairs into out (null: only counts) and returns the bytes; an odd last digit d gives d * 16.
ZELVN_API unsigned HexToBin(unsigned char* out, const wchar_t* hex);
// text as ANSI (at most 260 bytes, whole characters) hex-encoded into out; empty text gives "00"
// and returns 0, otherwise 1.
ZELVN_API int StrToHex(wchar_t* out, unsigned size, const wchar_t* text);
// The pairs decoded to bytes, read as ANSI text up to the first NUL, converted into out (size
// characters with the terminator); returns 1.
ZELVN_API int HexToStr(wchar_t* out, unsigned size, const wchar_t* hex);
