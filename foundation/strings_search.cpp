/*
 * Scans wide strings for characters, prefixes and list entries, and counts characters and lines.
 * Every function returns a value for null input without reading it. Prefixes compare case-blind by
 * ASCII only, and list entries by the system's per-character mapping.
 */
#include "foundation/strings_search.h"
#include "foundation/strings_edit.h"
#include <wchar.h>

namespace {

wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? (wchar_t)(c + 32) : c; }

// Case-blind equality through the system's case mapping, one character at a time (no linguistic rules).
bool SameNoCase(const wchar_t* a, const wchar_t* b)
{
    for (;; ++a, ++b) {
        // Characters equal as stored skip the mapping. The terminator is checked after comparing,
        // so a shorter string differs at the other's extra character.
        if (*a != *b && CharToUpper((unsigned short)*a) != CharToUpper((unsigned short)*b))
            return false;
        if (!*a)
            return true;
    }
}

} // namespace

int FindChar(const wchar_t* text, wchar_t ch)
{
    if (!text)
        return -1;
    for (int i = 0; text[i]; ++i)
        if (text[i] == ch)
            return i;
    return -1;
}

int StrCharCount(const wchar_t* text, wchar_t ch)
{
    int n = 0;
    if (text)
        for (; *text; ++text)
            n += *text == ch;
    return n;
}

int StrCountChars(const wchar_t* text, const wchar_t* set)
{
    int n = 0;
    if (text && set)
        for (; *text; ++text)
            n += wcschr(set, *text) != nullptr;
    return n;
}

int IsNumStr(const wchar_t* text)
{
    if (!text || !*text)
        return 0;
    for (; *text; ++text)
        if (*text < L'0' || *text > L'9')
            return 0;
    return 1;
}

int StrStartsWith(const wchar_t* text, const wchar_t* prefix, int ignoreCase)
{
    if (!prefix)
        return 1;
    if (!text)
        return 0;
    // An empty prefix matches only a non-empty text: "" against "a" gives 1, and against "" gives
    // 0.
    if (!*prefix)
        return *text != 0;
    for (; *prefix; ++prefix, ++text) {
        if (!*text)
            return 0;
        if (ignoreCase ? AsciiLower(*text) != AsciiLower(*prefix) : *text != *prefix)
            return 0;
    }
    return 1;
}

int StrFindInList(const wchar_t* list, const wchar_t* text, int ignoreCase)
{
    if (!list || !text)
        return -1;
    int index = 0;
    // Each step jumps past an entry and its terminator, and the empty entry at the double NUL ends
    // the walk; the list "a","b" gives indexes 0 and 1.
    for (const wchar_t* p = list; *p; p += wcslen(p) + 1, ++index) {
        if (ignoreCase ? SameNoCase(p, text) : wcscmp(p, text) == 0)
            return index;
    }
    return -1;
}

int GetLineCount(const wchar_t* text, unsigned n)
{
    if (!text || !*text)
        return 0;
    int lines = 1;
    // Only line feeds count, so "a\r\nb" is two lines, and a trailing line feed adds an empty last
    // line.
    for (unsigned i = 0; i < n && text[i]; ++i)
        lines += text[i] == L'\n';
    return lines;
}

int IsMemSetTo(const void* data, unsigned char b, unsigned n)
{
    if (!data || !n)
        return 0;
    const unsigned char* p = (const unsigned char*)data;
    for (unsigned i = 0; i < n; ++i)
        if (p[i] != b)
            return 0;
    return 1;
}
