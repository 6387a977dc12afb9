/*
 * Matches file names against mask lists in which a star stands for any run of characters and every
 * other character matches itself regardless of case. Filter owns copies of an include and an
 * exclude list and borrows its separator string. ShellObjFilter adds object flags that can accept
 * or reject a name before the lists are consulted.
 */
#include "files/filter.h"
#include <wchar.h>
#include <new>

namespace {

const int kMaskListChars = 259;   // longer lists are matched on their first 259 characters

inline wchar_t Upper(wchar_t c)
{
    // ASCII needs no call into user32; CharUpperW maps it the same way in every locale.
    if (c < 0x80)
        return (c >= L'a' && c <= L'z') ? (wchar_t)(c - 32) : c;
    // CharUpperW treats an argument whose high word is zero as a single character and returns it
    // converted.
    return (wchar_t)(ULONG_PTR)CharUpperW((LPWSTR)(ULONG_PTR)c);
}

wchar_t* Dup(const wchar_t* s)
{
    // Null and empty lists both become nullptr, so an empty list means no list.
    if (!s || !*s)
        return nullptr;
    size_t n = wcslen(s) + 1;
    wchar_t* d = new (std::nothrow) wchar_t[n];
    if (d)
        wmemcpy(d, s, n);
    return d;
}

void CopyCut(wchar_t* out, const wchar_t* s, unsigned capacity)
{
    if (!out || capacity == 0)
        return;
    size_t n = s ? wcslen(s) : 0;
    if (n > capacity - 1)
        n = capacity - 1;
    if (n)
        wmemcpy(out, s, n);
    out[n] = 0;
}

// The mask is the range [m, me); the name is terminated.
bool Core(const wchar_t* m, const wchar_t* me, const wchar_t* n)
{
    // An empty mask matches only an empty name.
    if (m == me)
        return *n == 0;
    for (;;) {
        while (m == me || *m != L'*') {
            if (!*n)
                return m == me;
            if (m == me || Upper(*m) != Upper(*n))
                return false;
            ++m;
            ++n;
        }
        // at a star
        if (!*n)
            return m + 1 == me || m[1] == L'*';
        // A trailing star takes whatever is left of the name.
        if (m + 1 == me)
            return true;
        // Example: *.TXT against read.me.txt tries the character after the star, '.', at each dot
        // of the name; TXT fails against me.txt after the first and matches after the second.
        wchar_t c = Upper(m[1]);
        const wchar_t* rest = m + 2;
        for (const wchar_t* p = n; *p; ++p) {
            if ((Upper(*p) == c || *p == L'*') && Core(rest, me, p + 1))
                return true;
        }
        return c == L'*';
    }
}

} // namespace

Filter::Filter() : separators(nullptr), include(nullptr), exclude(nullptr) {}

Filter::Filter(const wchar_t* inc, const wchar_t* exc, const wchar_t* sep)
    : separators(sep), include(Dup(inc)), exclude(Dup(exc))
{
}

// The separator string is shared, not copied; only the lists are duplicated.
Filter::Filter(const Filter& o) : separators(o.separators), include(Dup(o.include)), exclude(Dup(o.exclude)) {}

Filter& Filter::operator=(const Filter& o)
{
    if (this != &o) {
        separators = o.separators;
        SetFilters(o.include, o.exclude);
    }
    return *this;
}

Filter::~Filter() { Reset(); }

void Filter::SetFilters(const wchar_t* inc, const wchar_t* exc)
{
    // Copy first: the arguments may be our own lists.
    wchar_t* i = Dup(inc);
    wchar_t* e = Dup(exc);
    Reset();
    include = i;
    exclude = e;
}

void Filter::GetFilters(wchar_t* incOut, wchar_t* excOut, unsigned capacity) const
{
    CopyCut(incOut, include, capacity);
    CopyCut(excOut, exclude, capacity);
}

void Filter::Reset()
{
    delete[] include;
    delete[] exclude;
    include = exclude = nullptr;
}

int Filter::IsEmpty() const { return !include && !exclude; }

int Filter::Match(const wchar_t* name) const
{
    // A null or empty name passes; exclusion wins over inclusion, and with no include list
    // everything not excluded passes.
    if (!name || !*name)
        return 1;
    if (exclude && MatchWithSep(exclude, name))
        return 0;
    if (include)
        return MatchWithSep(include, name);
    return 1;
}

int Filter::MatchWithSep(const wchar_t* masks, const wchar_t* name) const
{
    if (!masks)
        return 0;
    // Without separators the whole list is one mask.
    if (!separators || !*separators)
        return Core(masks, masks + wcslen(masks), name);
    // Split in place of a copy: pieces are ranges of the first 259 characters.
    const wchar_t* end = masks;
    while (*end && end - masks < kMaskListChars)
        ++end;
    const wchar_t* p = masks;
    while (p < end) {
        const wchar_t* q = p;
        while (q < end && !wcschr(separators, *q))
            ++q;
        // Empty pieces between adjacent separators are skipped; the first matching piece decides.
        if (q > p && Core(p, q, name))
            return 1;
        p = q + 1;
    }
    return 0;
}

int Filter::MatchCore(const wchar_t* mask, const wchar_t* name)
{
    if (!mask)
        mask = L"";
    if (!name)
        name = L"";
    return Core(mask, mask + wcslen(mask), name);
}

// True when what is left of a mask is nothing or starts with a star.
int Filter::MatchOkay(const wchar_t* rest) { return !rest || !*rest || *rest == L'*'; }

// Its lists are split at semicolons.
ShellObjFilter::ShellObjFilter() : filter(nullptr, nullptr, L";"), Flags(0) {}

ShellObjFilter::~ShellObjFilter() {}

void ShellObjFilter::Reset()
{
    Flags = 0;
    filter.Reset();
}

int ShellObjFilter::GetFlag(int flag) const { return (Flags & flag) != 0; }

void ShellObjFilter::SetFlag(int flag, int on)
{
    if (on)
        Flags |= flag;
    else
        Flags &= ~flag;
}

int ShellObjFilter::IsEmptyFlags() const { return Flags == 0; }
int ShellObjFilter::IsEmptyFilters() const { return filter.IsEmpty(); }
int ShellObjFilter::IsEmpty() const { return IsEmptyFlags() && IsEmptyFilters(); }

int ShellObjFilter::Match(const wchar_t* name, int objectFlags) const
{
    // A flag shared in the high 16 bits rejects, one shared in the low 16 accepts without a name
    // test; only with neither does the name filter decide.
    if ((unsigned)(objectFlags & Flags) & 0xFFFF0000u)
        return 0;
    if ((objectFlags & Flags) & 0xFFFF)
        return 1;
    return filter.Match(name);
}
