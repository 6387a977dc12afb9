/*
 * Edits wide strings in place and returns the same pointer. Case changes go through CharLowerBuffW
 * and CharUpperBuffW, while capitalizing, rot13 and trimming use only the ASCII rules of
 * strings_chars.
 */
#include "foundation/strings_edit.h"
#include "foundation/strings_chars.h"
#include <string.h>
#include <wchar.h>

unsigned short CharToLower(unsigned short ch)
{
    wchar_t c = ch;
    CharLowerBuffW(&c, 1);
    return c;
}

unsigned short CharToUpper(unsigned short ch)
{
    wchar_t c = ch;
    CharUpperBuffW(&c, 1);
    return c;
}

void CharToLower(wchar_t* p)
{
    if (p)
        CharLowerBuffW(p, 1);
}

void CharToUpper(wchar_t* p)
{
    if (p)
        CharUpperBuffW(p, 1);
}

wchar_t* StrToLower(wchar_t* s)
{
    if (s)
        CharLowerBuffW(s, (DWORD)wcslen(s));
    return s;
}

wchar_t* StrToUpper(wchar_t* s)
{
    if (s)
        CharUpperBuffW(s, (DWORD)wcslen(s));
    return s;
}

wchar_t* StrCapitalizeAll(wchar_t* s)
{
    if (!s)
        return s;
    wchar_t* p = s;
    while (*p) {
        // Non-letters are skipped, so a word's first letter is found even after punctuation: "(abc
        // def" becomes "(Abc Def".
        while (*p && !IsAlphaChar(*p))
            ++p;
        if (!*p)
            break;
        if (*p >= L'a' && *p <= L'z')
            *p = (wchar_t)(*p - L'a' + L'A');
        while (*p && !IsWhiteChar(*p))
            ++p;
        while (*p && IsWhiteChar(*p))
            ++p;
    }
    return s;
}

wchar_t* StrTrimW(wchar_t* s)
{
    wchar_t* p = s;
    while (IsWhiteChar(*p))
        ++p;
    // The text, terminator included, is moved to the start, so the caller's pointer still
    // addresses the trimmed text.
    if (p != s)
        memmove(s, p, (wcslen(p) + 1) * sizeof(wchar_t));
    size_t n = wcslen(s);
    while (n > 0 && IsWhiteChar(s[n - 1]))
        s[--n] = 0;
    return s;
}

wchar_t* TrimStr(wchar_t* s) { return s ? StrTrimW(s) : s; }

void StrErase(wchar_t* buf, unsigned n)
{
    if (buf && n)
        SecureZeroMemory(buf, (size_t)n * sizeof(wchar_t));
}

void MakeStrPrintable(wchar_t* buf, unsigned n)
{
    if (!buf)
        return;
    for (unsigned i = 0; i < n; ++i)
        if (buf[i] < 32 || buf[i] == 127)
            buf[i] = L'.';
}

wchar_t* StrRot13(wchar_t* s)
{
    if (!s)
        return s;
    for (wchar_t* p = s; *p; ++p) {
        // Rotating by 13 within 26 letters makes the function its own inverse: 'a' becomes 'n' and
        // 'z' becomes 'm'.
        if (*p >= L'a' && *p <= L'z')
            *p = (wchar_t)(L'a' + (*p - L'a' + 13) % 26);
        else if (*p >= L'A' && *p <= L'Z')
            *p = (wchar_t)(L'A' + (*p - L'A' + 13) % 26);
    }
    return s;
}

void ReverseUnicodeBytes(unsigned char* data, unsigned long bytes)
{
    if (!data)
        return;
    // The test i + 1 < bytes leaves an odd final byte untouched; with 5 bytes, pairs 0-1 and 2-3
    // are swapped.
    for (unsigned long i = 0; i + 1 < bytes; i += 2) {
        unsigned char t = data[i];
        data[i] = data[i + 1];
        data[i + 1] = t;
    }
}
