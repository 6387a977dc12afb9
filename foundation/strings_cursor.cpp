/*
 * Moves wide-character pointers one unit at a time and writes through them. The counting writers
 * accept a null destination, so the same calls can first measure text and then fill a buffer.
 */
#include "foundation/strings_cursor.h"

wchar_t CharAt(const wchar_t* p) { return *p; }

wchar_t* IncPsz(wchar_t*& p) { return ++p; }
const wchar_t* IncPsz(const wchar_t*& p) { return ++p; }
wchar_t* PszInc(wchar_t*& p) { return p++; }
const wchar_t* PszInc(const wchar_t*& p) { return p++; }

wchar_t* DecPsz(const wchar_t* start, wchar_t*& p)
{
    if (p > start)
        --p;
    return p;
}

const wchar_t* DecPsz(const wchar_t* start, const wchar_t*& p)
{
    if (p > start)
        --p;
    return p;
}

int CharCopy(wchar_t*& dst, const wchar_t*& src)
{
    wchar_t c = *src++;
    *dst++ = c;
    return c != 0;
}

void CharAdd(wchar_t*& dst, wchar_t ch)
{
    if (dst)
        *dst++ = ch;
}

void StrCopy(wchar_t*& dst, const wchar_t*& src)
{
    // The assignment inside the test copies the terminator before the loop ends, which leaves both
    // pointers one past it.
    while ((*dst++ = *src++) != 0) {
    }
}

void StrCopy(wchar_t*& dst, const wchar_t* src, unsigned& count)
{
    if (!src)
        return;
    for (; *src; ++src) {
        if (dst)
            *dst++ = *src;
        ++count;
    }
}

void CopyStr(wchar_t*& dst, const wchar_t* text, unsigned& count) { StrCopy(dst, text, count); }

void CopyStrZ(wchar_t*& dst, const wchar_t* text, unsigned& count)
{
    StrCopy(dst, text, count);
    // The terminator is counted as well, so a measuring pass over "ab" ends with count 3.
    CharAdd(dst, 0, count);
}

void CharAdd(wchar_t*& dst, wchar_t ch, unsigned& count)
{
    if (dst)
        *dst++ = ch;
    ++count;
}
