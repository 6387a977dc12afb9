/*
 * Replaces an owner's malloc'd wide string with a fresh copy. Both functions copy before freeing
 * the old buffer, so the source may point into it. They return 0 only when a needed copy could not
 * be allocated.
 */
#include "foundation/strings_alloc.h"
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

wchar_t* Copy(const wchar_t* text, size_t len)
{
    wchar_t* p = (wchar_t*)malloc((len + 1) * sizeof(wchar_t));
    if (p)
        memcpy(p, text, (len + 1) * sizeof(wchar_t));
    else
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

} // namespace

int StrAllocCopy(wchar_t*& p, unsigned& len, const wchar_t* text, int wipe)
{
    // text may point into p: copy before freeing.
    wchar_t* copy = nullptr;
    size_t n = 0;
    if (text) {
        n = wcslen(text);
        copy = Copy(text, n);
    }
    if (p) {
        if (wipe)
            SecureZeroMemory(p, ((size_t)len + 1) * sizeof(wchar_t));
        free(p);
    }
    p = copy;
    len = copy ? (unsigned)n : 0;
    // If the copy failed, p and len have already been reset to null and 0.
    return !text || copy;
}

int StrRealloc(wchar_t*& p, const wchar_t* text)
{
    wchar_t* copy = nullptr;
    if (text && *text)
        copy = Copy(text, wcslen(text));
    free(p);
    p = copy;
    return !(text && *text) || copy;
}
