/*
 * Wraps the system code-page conversions. Six fixed-page functions convert a whole NUL-terminated
 * string through ToWide or ToNarrow, which empty the output on failure. The two Cut functions
 * convert only what fits a buffer, stopping on a whole character instead of failing. The narrow
 * wcslen overload stops counting at 32767 bytes.
 */
#include "foundation/strings_convert.h"
#include <stdlib.h>
#include <string.h>

namespace {

// The system may leave part of the text without a terminator when it fails.
int ToWide(UINT cp, DWORD flags, const char* src, wchar_t* out, int cch)
{
    // A length of -1 makes the system convert the terminator too, so the returned count includes
    // it.
    int n = MultiByteToWideChar(cp, flags, src, -1, out, cch);
    if (!n && out && cch > 0) {
        DWORD e = GetLastError();
        out[0] = 0;
        SetLastError(e);
    }
    return n;
}

int ToNarrow(UINT cp, DWORD flags, const wchar_t* src, char* out, int cb)
{
    int n = WideCharToMultiByte(cp, flags, src, -1, out, cb, nullptr, nullptr);
    if (!n && out && cb > 0) {
        DWORD e = GetLastError();
        out[0] = 0;
        SetLastError(e);
    }
    return n;
}

} // namespace

int mb2wcANSI(const char* src, wchar_t* out, int cch) { return ToWide(CP_ACP, 0, src, out, cch); }
int wc2mbANSI(const wchar_t* src, char* out, int cb) { return ToNarrow(CP_ACP, 0, src, out, cb); }
int mb2wcOEM(const char* src, wchar_t* out, int cch) { return ToWide(CP_OEMCP, 0, src, out, cch); }
int wc2mbOEM(const wchar_t* src, char* out, int cb) { return ToNarrow(CP_OEMCP, 0, src, out, cb); }
int utf82wc(const char* src, wchar_t* out, int cch) { return ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, src, out, cch); }
int wc2utf8(const wchar_t* src, char* out, int cb) { return ToNarrow(CP_UTF8, WC_ERR_INVALID_CHARS, src, out, cb); }

unsigned wcslen(const char* s)
{
    if (!s)
        return 0;
    unsigned n = 0;
    while (n < 32767 && s[n])
        ++n;
    return n;
}

int WideToNarrowCut(UINT cp, const wchar_t* src, int srcLen, char* out, int cb)
{
    if (!out || cb <= 0)
        return 0;
    out[0] = 0;
    if (!src)
        return 0;
    if (srcLen < 0)
        srcLen = (int)::wcslen(src);
    // Fast path: the whole text fits.
    int need = srcLen ? WideCharToMultiByte(cp, 0, src, srcLen, nullptr, 0, nullptr, nullptr) : 0;
    // Asking without an output buffer returns the bytes the whole text needs, with no terminator
    // because srcLen is explicit. need < cb therefore means it fits with room left for the NUL.
    if (need < cb) {
        int n = srcLen ? WideCharToMultiByte(cp, 0, src, srcLen, out, cb - 1, nullptr, nullptr) : 0;
        out[n] = 0;
        return n;
    }
    // Character by character (a surrogate pair is one character) until the next would not fit.
    int used = 0;
    for (int i = 0; i < srcLen;) {
        // A high surrogate followed by its low half is converted as one unit, so a pair is never
        // split; an unpaired surrogate goes alone.
        int step = (IS_HIGH_SURROGATE(src[i]) && i + 1 < srcLen && IS_LOW_SURROGATE(src[i + 1])) ? 2 : 1;
        char tmp[16];
        int n = WideCharToMultiByte(cp, 0, src + i, step, tmp, sizeof tmp, nullptr, nullptr);
        // Stops at the first character that fails or would pass cb - 1. For example, with cb 5 and
        // 2-byte characters, the totals go 2, 4, then 6 > 4, so 4 bytes are kept.
        if (n <= 0 || used + n > cb - 1)
            break;
        memcpy(out + used, tmp, n);
        used += n;
        i += step;
    }
    out[used] = 0;
    return used;
}

int NarrowToWideCut(UINT cp, const char* src, int srcLen, wchar_t* out, int cch)
{
    if (!out || cch <= 0)
        return 0;
    out[0] = 0;
    if (!src)
        return 0;
    if (srcLen < 0)
        srcLen = (int)strlen(src);
    if (!srcLen)
        return 0;
    int need = MultiByteToWideChar(cp, 0, src, srcLen, nullptr, 0);
    if (need <= 0)
        return 0;
    if (need < cch) {
        int n = MultiByteToWideChar(cp, 0, src, srcLen, out, cch - 1);
        out[n > 0 ? n : 0] = 0;
        return n > 0 ? n : 0;
    }
    wchar_t* tmp = (wchar_t*)malloc(need * sizeof(wchar_t));
    if (!tmp)
        return 0;
    MultiByteToWideChar(cp, 0, src, srcLen, tmp, need);
    int n = cch - 1;
    // If the cut falls inside a surrogate pair, the high half is dropped too. For example, cch 4
    // allows 3 units, and a high surrogate at index 2 trims the result to 2.
    if (n > 0 && IS_HIGH_SURROGATE(tmp[n - 1]))
        --n;
    memcpy(out, tmp, n * sizeof(wchar_t));
    out[n] = 0;
    free(tmp);
    return n;
}
