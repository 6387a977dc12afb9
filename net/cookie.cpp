/*
 * Reads and writes one named cookie of one address in WinINet's store. The object borrows url and
 * name and owns a ready-made expiry suffix: SetExpirationDays formats "; expires=…" into expires,
 * and Write appends that suffix to the value before InternetSetCookieW, so an empty suffix leaves
 * a session cookie. Read fetches the address's cookie text and, through FindValue, narrows it to
 * the named cookie's value. Encode and Decode are static wrappers over InternetCanonicalizeUrlW
 * and use no object state.
 */
#include "net/cookie.h"
#include "foundation/format.h"
#include <wininet.h>
#include <stdarg.h>
#include <stdlib.h>
#include <wchar.h>

namespace {

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// The value of the cookie called name in WinINet's "a=1; b=2" text: the name counts only as a
// whole (at the start or after "; ") followed by "=".
const wchar_t* FindValue(const wchar_t* text, const wchar_t* name, const wchar_t** end)
{
    size_t len = wcslen(name);
    // An empty name never matches.
    if (!len)
        return nullptr;
    // Resuming one past each hit retries later matches. Example: with name "a", "xa=1; a=2" first
    // hits after 'x' and is skipped, then hits after "; " and yields "2".
    for (const wchar_t* p = text; (p = wcsstr(p, name)) != nullptr; ++p) {
        if (p != text && !(p - text >= 2 && p[-2] == L';' && p[-1] == L' '))
            continue;
        const wchar_t* q = p + len;
        while (IsBlank(*q))
            ++q;
        // A longer name sharing the prefix, such as "ab=1" for name "a", is not a match.
        if (*q != L'=')
            continue;
        ++q;
        while (IsBlank(*q))
            ++q;
        const wchar_t* e = q;
        // The value runs to the next ';' or the end of the text; blanks before that ';' stay in
        // it.
        while (*e && *e != L';')
            ++e;
        *end = e;
        return q;
    }
    return nullptr;
}

} // namespace

Cookie::Cookie() : url(nullptr), name(nullptr)
{
    // An empty suffix adds no expiry, so written cookies last only for the session.
    expires[0] = 0;
}

Cookie::Cookie(const wchar_t* url, const wchar_t* name) : url(url), name(name)
{
    expires[0] = 0;
}

void Cookie::SetURL(const wchar_t* u)
{
    url = u;
}

void Cookie::SetName(const wchar_t* n)
{
    name = n;
}

void Cookie::SetExpirationDays(DWORD days)
{
    static const wchar_t* const kDays[] = { L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat" };
    // (wMonth + 11) % 12 maps months 1 to 12 onto indexes 0 to 11: 1 gives 0, "Jan", and 12 gives
    // 11, "Dec".
    static const wchar_t* const kMonths[] = { L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                              L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec" };
    FILETIME ft;
    // FILETIME counts 100-nanosecond ticks, so one day adds 24 × 3600 × 10,000,000 =
    // 864,000,000,000.
    GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    t.QuadPart += (unsigned long long)days * 24ull * 3600ull * 10000000ull;   // fits: days < 2^32
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(&ft, &st) || st.wYear > 9999) {
        // Past what a cookie date can say: the last moment it can.
        st = SYSTEMTIME{ 9999, 12, 5, 31, 23, 59, 59, 0 };
    }
    // WinINet reads "expires=" only without blanks around the "=": with them the cookie never expires.
    FormatStr(expires, 64, L"; expires=%s, %02d-%s-%04d %02d:%02d:%02d GMT", kDays[st.wDayOfWeek % 7], st.wDay,
              kMonths[(st.wMonth + 11) % 12], st.wYear, st.wHour, st.wMinute, st.wSecond);
}

int Cookie::Write(const wchar_t* value, unsigned maxLen)
{
    // Room for maxLen + 64 characters and a terminator; the loop copies at most cap − 1
    // characters, and a null value gives an empty one. Example: maxLen 10 gives cap 75, so a
    // longer value is cut to 74 characters and any non-empty expiry then fails to fit.
    size_t cap = (size_t)maxLen + 65;
    wchar_t* text = (wchar_t*)malloc(cap * sizeof(wchar_t));
    if (!text) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    size_t len = 0;
    for (const wchar_t* p = value; p && *p && len + 1 < cap; ++p)
        text[len++] = *p;
    // Copying extra + 1 takes the suffix's terminator along.
    size_t extra = wcslen(expires);
    if (len + extra + 1 > cap) {
        free(text);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    wmemcpy(text + len, expires, extra + 1);
    BOOL ok = InternetSetCookieW(url, name, text);
    // WinINet's error is saved across free so the caller still sees it.
    DWORD err = GetLastError();
    free(text);
    SetLastError(err);
    return ok ? 1 : 0;
}

int Cookie::WriteFmt(const wchar_t* fmt, unsigned maxLen, ...)
{
    size_t cap = (size_t)maxLen + 65;
    wchar_t* text = (wchar_t*)malloc(cap * sizeof(wchar_t));
    if (!text) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    va_list ap;
    va_start(ap, maxLen);
    // A negative result counts as failure; Write then cuts the formatted text by the same maxLen.
    int n = FormatStrV(text, cap, fmt, ap);
    va_end(ap);
    int ok = n >= 0 ? Write(text, maxLen) : 0;
    free(text);
    return ok;
}

unsigned Cookie::Read(wchar_t* buffer, unsigned size)
{
    // The buffer holds an empty text when the read fails.
    if (buffer && size)
        buffer[0] = 0;
    // In: the buffer's size; out: the size WinINet reports.
    DWORD n = size;
    if (!InternetGetCookieW(url, name, buffer, &n))
        return GetLastError() == ERROR_NO_MORE_ITEMS ? 0 : n;
    if (buffer && size && name) {
        // Forcing a terminator at the last slot keeps FindValue's scans inside the buffer.
        buffer[size - 1] = 0;
        const wchar_t* end = nullptr;
        const wchar_t* value = FindValue(buffer, name, &end);
        // When name is not found, the buffer keeps the whole cookie text; n stays the full text's
        // size, not the value's.
        if (value) {
            size_t len = end - value;
            // wmemmove, because the value lies inside the same buffer.
            wmemmove(buffer, value, len);
            buffer[len] = 0;
        }
    }
    return n;
}

int Cookie::Encode(wchar_t* out, unsigned size, const wchar_t* text)
{
    DWORD n = size;
    return InternetCanonicalizeUrlW(text, out, &n, 0);
}

int Cookie::Decode(wchar_t* out, unsigned size, const wchar_t* text)
{
    DWORD n = size;
    return InternetCanonicalizeUrlW(text, out, &n, ICU_DECODE | ICU_NO_ENCODE);
}
