// Character helpers shared by the path and command-line code of the library (not exported).
#pragma once
#include <windows.h>
#include <wchar.h>

namespace pathchars {

inline bool IsSep(wchar_t c) { return c == L'\\' || c == L'/'; }
inline bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
inline bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
// The system's upper-casing of one character.
inline wchar_t Up(wchar_t c) { return (wchar_t)(ULONG_PTR)CharUpperW((LPWSTR)(ULONG_PTR)c); }
inline bool SameChar(wchar_t a, wchar_t b) { return a == b || Up(a) == Up(b); }
inline bool SamePathChar(wchar_t a, wchar_t b) { return (IsSep(a) && IsSep(b)) || SameChar(a, b); }
inline bool HasDrive(const wchar_t* p) { return p && IsLetter(p[0]) && p[1] == L':'; }
inline bool IsUncStart(const wchar_t* p) { return p && IsSep(p[0]) && IsSep(p[1]); }

// Copies at most cap - 1 characters and terminates; true when nothing was cut.
inline bool Copy(wchar_t* out, size_t cap, const wchar_t* in, size_t len = (size_t)-1)
{
    if (!out || cap == 0)
        return false;
    if (!in)
        in = L"";
    size_t n = 0;
    while (n < len && in[n] && n + 1 < cap) {
        out[n] = in[n];
        ++n;
    }
    out[n] = 0;
    return n == len || in[n] == 0;
}

// Appends at most what fits cap characters; true when nothing was cut.
inline bool Append(wchar_t* out, size_t cap, const wchar_t* in, size_t len = (size_t)-1)
{
    size_t have = wcsnlen(out, cap);
    if (have >= cap)
        return false;
    return Copy(out + have, cap - have, in, len);
}

inline bool IEqual(const wchar_t* a, const wchar_t* b)
{
    for (;; ++a, ++b) {
        if (!SameChar(*a, *b))
            return false;
        if (!*a)
            return true;
    }
}

} // namespace pathchars
