/*
 * Scans a wide text forward between pos and end, where a zero character also stops it; the ini
 * reader steers it with these checks and skips.
 */
#include "settings/iniparser.h"
#include <wchar.h>

// A null text scans as empty, and a length of 0 takes the text up to its terminator.
Parser::Parser(const wchar_t* text, unsigned length) : pos(text ? text : L""), end(nullptr)
{
    end = length ? pos + length : pos + wcslen(pos);
}

int Parser::NotEnd() const { return pos < end && *pos != 0; }
wchar_t Parser::GetCurrentChar() const { return NotEnd() ? *pos : 0; }

int Parser::IsWhite() const
{
    wchar_t c = GetCurrentChar();
    return c == L' ' || c == L'\t';
}

int Parser::IsCR() const
{
    wchar_t c = GetCurrentChar();
    // A lone '\r' is not a line break, so it stays inside values.
    return c == L'\n' || (c == L'\r' && pos + 1 < end && pos[1] == L'\n');
}

int Parser::SkipWhite()
{
    while (IsWhite())
        ++pos;
    return NotEnd();
}

void Parser::SkipCR()
{
    if (GetCurrentChar() == L'\r')
        ++pos;
    if (GetCurrentChar() == L'\n')
        ++pos;
}

void Parser::SkipLine()
{
    while (NotEnd() && !IsCR())
        ++pos;
    SkipCR();
}

void Parser::SkipChar()
{
    if (NotEnd())
        ++pos;
}

// Leaves pos at the first non-blank character of the next non-empty line, or at the end.
void Parser::SkipWhiteLines()
{
    for (;;) {
        SkipWhite();
        if (!IsCR())
            return;
        SkipCR();
    }
}

int Parser::MustBe(wchar_t ch)
{
    if (NotEnd() && *pos == ch) {
        ++pos;
        return 1;
    }
    return 0;
}

int Parser::IsOneOf(const wchar_t* set) const
{
    wchar_t c = GetCurrentChar();
    return c && set && wcschr(set, c) != nullptr;
}

void Parser::CharCopy(wchar_t*& out)
{
    if (NotEnd())
        *out++ = *pos++;
}
