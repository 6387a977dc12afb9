// The binary record format: little-endian items without alignment or padding.
//   string         unsigned 16-bit character count n, then n UTF-16 units (no terminator)
//   unsigned int   32-bit value
//   binary block   unsigned 16-bit byte count n, then n bytes
// Store functions write at the cursor and advance it, or only return the size when the cursor is null.
// Strings and blocks that loads hand out are allocated with malloc; the caller frees them with free.
#pragma once
#include "foundation/api.h"

// A string longer than 65535 characters is recorded as its first 65535 (the count field's limit).
ZELVN_API unsigned StoreStr(const wchar_t* text, unsigned char*& cursor);
ZELVN_API unsigned StoreUInt(unsigned value, unsigned char*& cursor);
ZELVN_API unsigned StoreBin(const unsigned char* data, unsigned short n, unsigned char*& cursor);

// For records this process wrote itself: the counts are trusted.
// LoadStr returns 2 + 2n (text null for n = 0), LoadUInt 4, LoadBin n (the data length; the cursor
// moves by 2 + n; data null for n = 0).
ZELVN_API unsigned LoadStr(wchar_t*& text, const unsigned char*& cursor);
ZELVN_API unsigned LoadStr(wchar_t*& text, unsigned char*& cursor);
ZELVN_API unsigned LoadUInt(unsigned& value, const unsigned char*& cursor);
ZELVN_API unsigned LoadUInt(unsigned& value, unsigned char*& cursor);
ZELVN_API unsigned LoadBin(unsigned char*& data, const unsigned char*& cursor);
ZELVN_API unsigned LoadBin(unsigned char*& data, unsigned char*& cursor);

// For records read from outside (registry values, files): nothing is read at or beyond end.
// The results are those of the forms above. A record too short for its item, or whose count runs
// past end, fails: 0 with ERROR_INVALID_DATA, the output null (or 0), the cursor unmoved.
// LoadBin of an empty block also returns 0: it then sets the last error to ERROR_SUCCESS.
ZELVN_API unsigned LoadStr(wchar_t*& text, const unsigned char*& cursor, const unsigned char* end);
ZELVN_API unsigned LoadUInt(unsigned& value, const unsigned char*& cursor, const unsigned char* end);
ZELVN_API unsigned LoadBin(unsigned char*& data, const unsigned char*& cursor, const unsigned char* end);
ZELVN_API unsigned LoadStr(wchar_t*& text, unsigned char*& cursor, const unsigned char* end);
ZELVN_API unsigned LoadUInt(unsigned& value, unsigned char*& cursor, const unsigned char* end);
ZELVN_API unsigned LoadBin(unsigned char*& data, unsigned char*& cursor, const unsigned char* end);
