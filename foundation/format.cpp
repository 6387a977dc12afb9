#include "foundation/format.h"
#include <wchar.h>
#include <strsafe.h>

// MinGW's own wide printf family reads %s as narrow text; StringCchVPrintfW goes to msvcrt's
// _vsnwprintf, which keeps the Windows meaning, and adds the terminator that _vsnwprintf
// leaves out when it cuts.
int FormatStrV(wchar_t* out, size_t cap, const wchar_t* fmt, va_list args)
{
    if (!out || cap == 0)
        return -1;
    if (!fmt) {
        out[0] = 0;
        return -1;
    }
    if (cap > STRSAFE_MAX_CCH)
        cap = STRSAFE_MAX_CCH;
    HRESULT hr = StringCchVPrintfW(out, cap, fmt, args);
    if (SUCCEEDED(hr) || hr == STRSAFE_E_INSUFFICIENT_BUFFER)
        return (int)wcslen(out);
    out[0] = 0;
    return -1;
}

int FormatStr(wchar_t* out, size_t cap, const wchar_t* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = FormatStrV(out, cap, fmt, ap);
    va_end(ap);
    return n;
}
