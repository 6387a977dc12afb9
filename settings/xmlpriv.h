// Internal helpers shared by the XML sources; not part of the library's interface.
#pragma once
#include <wchar.h>
#include <stdlib.h>
#include <string.h>

namespace xmlpriv {

// A heap copy of n characters plus terminator (null text gives null).
inline wchar_t* Dup(const wchar_t* s, size_t n)
{
    wchar_t* d = (wchar_t*)malloc((n + 1) * sizeof(wchar_t));
    if (d) {
        memcpy(d, s, n * sizeof(wchar_t));
        d[n] = 0;
    }
    return d;
}

inline wchar_t* Dup(const wchar_t* s) { return s ? Dup(s, wcslen(s)) : nullptr; }

inline void Replace(wchar_t*& field, const wchar_t* s)
{
    wchar_t* d = Dup(s);
    free(field);
    field = d;
}

} // namespace xmlpriv
