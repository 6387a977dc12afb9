#include "files/filter.h"
#include <stdlib.h>
#include <wchar.h>

static wchar_t* CopyList(const wchar_t* s) { return s && s[0] ? _wcsdup(s) : nullptr; }

Filter::Filter() : separators(nullptr), include(nullptr), exclude(nullptr) {}
Filter::Filter(const wchar_t* inc, const wchar_t* exc, const wchar_t* sep)
    : separators(sep), include(CopyList(inc)), exclude(CopyList(exc)) {}
Filter::~Filter()
{
    free(include);
    free(exclude);
}

int Filter::MatchCore(const wchar_t* mask, const wchar_t* name)
{
    if (!*mask)
        return !*name;
    if (*mask == L'*')
        return MatchCore(mask + 1, name) || (*name && MatchCore(mask, name + 1));
    if (!*name)
        return 0;
    return CharUpperW((wchar_t*)(ULONG_PTR)*mask) == CharUpperW((wchar_t*)(ULONG_PTR)*name) && MatchCore(mask + 1, name + 1);
}

int Filter::MatchWithSep(const wchar_t* masks, const wchar_t* name) const
{
    if (!separators || !separators[0])
        return MatchCore(masks, name);
    wchar_t buf[260];
    wcsncpy(buf, masks, 259);
    buf[259] = 0;
    for (wchar_t* p = buf; *p;) {
        wchar_t* e = p + wcscspn(p, separators);
        wchar_t c = *e;
        *e = 0;
        if (*p && MatchCore(p, name))
            return 1;
        if (!c)
            break;
        p = e + 1;
    }
    return 0;
}

int Filter::Match(const wchar_t* name) const
{
    if (exclude && MatchWithSep(exclude, name))
        return 0;
    return !include || MatchWithSep(include, name);
}
