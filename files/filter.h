// Include and exclude mask lists; the star is the only wildcard.
#pragma once
#include "foundation/api.h"

class ZELVN_API Filter {
public:
    Filter();
    // separators: characters that split a list into masks; the caller's constant, not copied.
    Filter(const wchar_t* include, const wchar_t* exclude, const wchar_t* separators = nullptr);
    ~Filter();
    int Match(const wchar_t* name) const;

protected:
    int MatchWithSep(const wchar_t* masks, const wchar_t* name) const;
    static int MatchCore(const wchar_t* mask, const wchar_t* name);

    const wchar_t* separators;
    wchar_t* include;
    wchar_t* exclude;
private:
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;
};
