// The wide functions of wide.h. Case is folded as the C locale of the platform's runtime does
// it: A-Z only.
#include "wide.h"

namespace {
// Folds only ASCII A-Z by adding 32; every other character compares as it is.
wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? (wchar_t)(c + 32) : c; }
}

extern "C" {

size_t zw_wcslen(const wchar_t* s)
{
    const wchar_t* p = s;
    while (*p)
        ++p;
    return (size_t)(p - s);
}

wchar_t* zw_wcschr(const wchar_t* s, wchar_t c)
{
    // The match is tested before the end, so searching for 0 returns the terminator's address.
    for (;; ++s) {
        if (*s == c)
            return const_cast<wchar_t*>(s);
        if (!*s)
            return nullptr;
    }
}

wchar_t* zw_wmemchr(const wchar_t* s, wchar_t c, size_t n)
{
    for (; n; --n, ++s)
        if (*s == c)
            return const_cast<wchar_t*>(s);
    return nullptr;
}

int zw_wmemcmp(const wchar_t* a, const wchar_t* b, size_t n)
{
    for (; n; --n, ++a, ++b)
        if (*a != *b)
            return *a < *b ? -1 : 1;
    return 0;
}

wchar_t* zw_wmemcpy(wchar_t* d, const wchar_t* s, size_t n)
{
    // n counts characters, scaled to bytes for memcpy.
    memcpy(d, s, n * sizeof(wchar_t));
    return d;
}

int zw_wcsncmp(const wchar_t* a, const wchar_t* b, size_t n)
{
    // Stops at the first difference, or at a terminator both strings share, or after n characters.
    for (; n; --n, ++a, ++b) {
        if (*a != *b)
            return *a < *b ? -1 : 1;
        if (!*a)
            return 0;
    }
    return 0;
}

// A count of (size_t)-1 lets only the terminator end the comparison.
int zw_wcscmp(const wchar_t* a, const wchar_t* b) { return zw_wcsncmp(a, b, (size_t)-1); }

int zw_wcsnicmp(const wchar_t* a, const wchar_t* b, size_t n)
{
    for (; n; --n, ++a, ++b) {
        // Both characters are lowered before comparing, so '_' sorts before 'A' here even though
        // its code is higher.
        wchar_t x = Lower(*a), y = Lower(*b);
        if (x != y)
            return x < y ? -1 : 1;
        if (!x)
            return 0;
    }
    return 0;
}

int zw_wcsicmp(const wchar_t* a, const wchar_t* b) { return zw_wcsnicmp(a, b, (size_t)-1); }

} // extern "C"
