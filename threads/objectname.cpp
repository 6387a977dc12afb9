/*
 * Builds a kernel object name into a fixed buffer, checking the whole length first so a cut name
 * is never written.
 */
#include "threads/objectname.h"
#include "foundation/format.h"
#include <wchar.h>

int BuildObjectName(wchar_t* out, unsigned size, const wchar_t* ns, const wchar_t* middle, const wchar_t* name)
{
    if (!out || !size)
        return 0;
    out[0] = 0;
    if (!middle)
        middle = L"";
    // The 1 counts the backslash. need must stay below size to leave room for the terminator.
    size_t need = (ns ? wcslen(ns) + 1 : 0) + wcslen(middle) + (name ? wcslen(name) : 0);
    if (need >= size) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    if (ns)
        FormatStr(out, size, L"%s\\%s%s", ns, middle, name ? name : L"");
    else
        FormatStr(out, size, L"%s%s", middle, name ? name : L"");
    return 1;
}
