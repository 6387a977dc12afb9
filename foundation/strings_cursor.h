// Character and pointer steps, and the counting writers.
// A counting writer takes a cursor and a running count: with a null cursor nothing is written and
// only the count grows (the measuring pass); the caller allocates count + 1 characters, resets the
// count and writes again with the cursor at the buffer. Every character appended, terminators
// included, adds one to the count.
#pragma once
#include "foundation/api.h"

ZELVN_API wchar_t CharAt(const wchar_t* p);
ZELVN_API wchar_t* IncPsz(wchar_t*& p);                    // advances p, returns the new position
ZELVN_API const wchar_t* IncPsz(const wchar_t*& p);
ZELVN_API wchar_t* PszInc(wchar_t*& p);                    // advances p, returns the old position
ZELVN_API const wchar_t* PszInc(const wchar_t*& p);
ZELVN_API wchar_t* DecPsz(const wchar_t* start, wchar_t*& p);   // back one character unless at start
ZELVN_API const wchar_t* DecPsz(const wchar_t* start, const wchar_t*& p);
// Copies one character and advances both; 0 when the character copied was the terminator.
ZELVN_API int CharCopy(wchar_t*& dst, const wchar_t*& src);
// Writes ch and advances when dst is not null.
ZELVN_API void CharAdd(wchar_t*& dst, wchar_t ch);
// Copies through the terminator and leaves both pointers past it.
ZELVN_API void StrCopy(wchar_t*& dst, const wchar_t*& src);

// Counting writers. A null text counts as empty.
ZELVN_API void StrCopy(wchar_t*& dst, const wchar_t* src, unsigned& count);     // without terminator
ZELVN_API void CopyStr(wchar_t*& dst, const wchar_t* text, unsigned& count);    // without terminator
ZELVN_API void CopyStrZ(wchar_t*& dst, const wchar_t* text, unsigned& count);   // with terminator
ZELVN_API void CharAdd(wchar_t*& dst, wchar_t ch, unsigned& count);
