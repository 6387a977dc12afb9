// Bit-mask helpers.
#pragma once
#include "foundation/api.h"

ZELVN_API int CountBits(unsigned long value);   // set bits among the low 32

// Sets (on non-zero) or clears the bits of mask.
ZELVN_API void SetBitsBool(int& value, int mask, int on);
ZELVN_API void SetBitsBool(unsigned& value, unsigned mask, int on);
ZELVN_API void SetBitsBool(long& value, long mask, int on);
ZELVN_API void SetBitsBool(unsigned long& value, unsigned long mask, int on);
ZELVN_API void SetBitsBool(__int64& value, __int64 mask, int on);
ZELVN_API void SetBitsBool(unsigned __int64& value, unsigned __int64 mask, int on);

// Replaces the bits under mask by those of bits.
ZELVN_API void SetBitsMask(int& value, int mask, int bits);
ZELVN_API void SetBitsMask(unsigned& value, unsigned mask, unsigned bits);
ZELVN_API void SetBitsMask(long& value, long mask, long bits);
ZELVN_API void SetBitsMask(unsigned long& value, unsigned long mask, unsigned long bits);
ZELVN_API void SetBitsMask(__int64& value, __int64 mask, __int64 bits);
ZELVN_API void SetBitsMask(unsigned __int64& value, unsigned __int64 mask, unsigned __int64 bits);
