// The text scanner of ini files: a position and an end (length 0: up to the terminator).
#pragma once
#include "foundation/api.h"

class ZELVN_API Parser {
public:
    Parser(const wchar_t* text, unsigned length);
    int NotEnd() const;
    wchar_t GetCurrentChar() const;
    int IsWhite() const;
    int IsCR() const;
    int SkipWhite();
    void SkipCR();
    void SkipLine();
    void SkipChar();
    void SkipWhiteLines();
    int MustBe(wchar_t ch);
    int IsOneOf(const wchar_t* set) const;
    void CharCopy(wchar_t*& out);

    const wchar_t* pos;
    const wchar_t* end;
};
