// Include and exclude mask lists; the star is the only wildcard.
#pragma once
#include "foundation/api.h"

class ZELVN_API Filter {
public:
    Filter();
    // separators: characters that split a list into masks; the caller's constant, not copied.
    Filter(const wchar_t* include, const wchar_t* exclude, const wchar_t* separators = nullptr);
    Filter(const Filter& other);
    Filter& operator=(const Filter& other);
    ~Filter();

    // An empty string stores no list.
    void SetFilters(const wchar_t* include, const wchar_t* exclude);
    // Each list cut to capacity characters (terminator included), or "" when there is none.
    void GetFilters(wchar_t* includeOut, wchar_t* excludeOut, unsigned capacity) const;
    void Reset();
    int Match(const wchar_t* name) const;
    int IsEmpty() const;

protected:
    int MatchWithSep(const wchar_t* masks, const wchar_t* name) const;
    static int MatchCore(const wchar_t* mask, const wchar_t* name);
    static int MatchOkay(const wchar_t* rest);

    const wchar_t* separators;
    wchar_t* include;
    wchar_t* exclude;
};

// Bits 0-15 of the flag word include objects of the caller's kinds, bits 16-31 exclude them.
class ZELVN_API ShellObjFilter {
public:
    ShellObjFilter();
    ~ShellObjFilter();
    void Reset();
    int GetFlag(int flag) const;
    void SetFlag(int flag, int on);
    int IsEmptyFlags() const;
    int IsEmptyFilters() const;
    int IsEmpty() const;
    int Match(const wchar_t* name, int objectFlags) const;

    Filter filter;   // separators ";"
    int Flags;
};
