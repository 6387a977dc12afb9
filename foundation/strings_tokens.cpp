/*
 * Splits wide strings into tokens separated by runs of delimiter characters. StrTokEx cuts tokens
 * in place and keeps its position in a context held by the caller. GetToken runs StrTokEx over a
 * copy of at most 255 characters to fetch one token by index. GetTokenCount counts tokens without
 * writing.
 */
#include "foundation/strings_tokens.h"
#include <string.h>
#include <wchar.h>

namespace {

// A NUL is never a delimiter, so every scan stops at the terminator; a null delims makes the whole
// text one token.
bool IsDelim(wchar_t c, const wchar_t* delims) { return c && delims && wcschr(delims, c); }

wchar_t g_token[256];

} // namespace

wchar_t* StrTokEx(wchar_t* text, const wchar_t* delims, wchar_t*& context)
{
    wchar_t* p = text ? text : context;
    if (!p) {
        context = nullptr;
        return nullptr;
    }
    while (IsDelim(*p, delims))
        ++p;
    if (!*p) {
        context = nullptr;
        return nullptr;
    }
    wchar_t* token = p;
    while (*p && !IsDelim(*p, delims))
        ++p;
    if (*p) {
        *p = 0;
        context = p + 1;
    } else {
        context = nullptr;
    }
    return token;
}

const wchar_t* GetToken(const wchar_t* text, const wchar_t* delims, int index)
{
    if (!text || index < 0)
        return nullptr;
    wchar_t work[256];
    size_t len = wcsnlen(text, 255);
    memcpy(work, text, len * sizeof(wchar_t));
    work[len] = 0;
    wchar_t* context = nullptr;
    wchar_t* t = StrTokEx(work, delims, context);
    // Runs of delimiters are skipped, so index 2 of "a,,b,c" with "," is "c".
    for (int i = 0; t && i < index; ++i)
        t = StrTokEx(nullptr, delims, context);
    if (!t)
        return nullptr;
    memcpy(g_token, t, (wcslen(t) + 1) * sizeof(wchar_t));
    return g_token;
}

int GetTokenCount(const wchar_t* text, const wchar_t* delims)
{
    if (!text)
        return 0;
    int n = 0;
    const wchar_t* p = text;
    while (*p) {
        while (IsDelim(*p, delims))
            ++p;
        if (!*p)
            break;
        ++n;
        while (*p && !IsDelim(*p, delims))
            ++p;
    }
    return n;
}
