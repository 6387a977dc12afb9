/*
 * Produces user-visible text with the library formatter. One function appends a formatted resource
 * string to existing text; the other renders a duration given in seconds.
 */
#include "foundation/strings_format.h"
#include "foundation/format.h"
#include "foundation/resstr.h"
#include <wchar.h>

int StrAppendTextFmt(wchar_t* out, unsigned size, int id, ...)
{
    if (!out || !size)
        return 0;
    if (!id) {
        out[0] = 0;
        return 1;
    }
    ResStr fmt(id);
    wchar_t text[1024];
    va_list ap;
    va_start(ap, id);
    int n = FormatStrV(text, 1024, fmt, ap);
    va_end(ap);
    if (n < 0)
        return 0;
    size_t len = wcsnlen(out, size);
    // When no room is left past the current text (at most a terminator fits), nothing is appended,
    // yet the call still returns 1.
    if (len >= size - 1)
        return 1;
    FormatStr(out + len, size - len, L"%s", text);
    return 1;
}

int GetTextRemaining(unsigned seconds, wchar_t* out, unsigned size, int longForm)
{
    if (!out || !size)
        return 0;
    out[0] = 0;
    if (!seconds)
        return 0;
    // From one hour up, the seconds are dropped and the minutes are taken modulo 60; for example,
    // 3725 gives "1 h 2 m".
    if (seconds < 60)
        FormatStr(out, size, longForm ? L"%u seconds" : L"%u s", seconds);
    else if (seconds < 3600)
        FormatStr(out, size, longForm ? L"%u minute(s) %u seconds" : L"%u m %u s", seconds / 60, seconds % 60);
    else
        FormatStr(out, size, longForm ? L"%u hour(s) %u minutes" : L"%u h %u m", seconds / 3600, seconds / 60 % 60);
    return 1;
}
