// Editing, searching, tokens, hexadecimal, owned strings and formatting helpers.
#include "testutil.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// StrTrimW edits in place, so the input is first copied into a 64-character buffer whose size
// wcscpy_s takes from the array. The result is copied out before buf goes away.
std::wstring Trim(const wchar_t* s)
{
    wchar_t buf[64];
    wcscpy_s(buf, s);
    return StrTrimW(buf);
}
} // namespace

TEST(StringEdit, Trim)
{
    EXPECT_EQ(L"", Trim(L"   "));
    EXPECT_EQ(L"a b", Trim(L" a b "));
    EXPECT_EQ(L"", Trim(L""));
    // Tab, CR, LF and space are stripped from both ends in any mix.
    EXPECT_EQ(L"x", Trim(L"\t\r\n x\n\r\t "));
    EXPECT_EQ(L"x\x00A0", Trim(L"x\x00A0"));   // only the four white characters
    wchar_t buf[8] = L" ab ";
    // TrimStr trims in place and returns the same buffer, and null passes through as null.
    EXPECT_EQ(buf, TrimStr(buf));
    EXPECT_STREQ(L"ab", buf);
    EXPECT_EQ(nullptr, TrimStr(nullptr));
}

TEST(StringEdit, CaseCapitalRot13)
{
    EXPECT_EQ(L'a', CharToLower((unsigned short)L'A'));
    EXPECT_EQ(0x00C9, CharToUpper((unsigned short)0x00E9));   // the system's mapping, beyond ASCII
    EXPECT_EQ(0x0416, CharToUpper((unsigned short)0x0436));
    wchar_t c[] = L"q";
    // The pointer forms convert the character in place.
    CharToUpper(c);
    EXPECT_STREQ(L"Q", c);
    CharToLower(c);
    EXPECT_STREQ(L"q", c);
    wchar_t s[] = L"Mixed \x00C9t\x00E9 \x0416";
    EXPECT_STREQ(L"mixed \x00E9t\x00E9 \x0436", StrToLower(s));
    EXPECT_STREQ(L"MIXED \x00C9T\x00C9 \x0416", StrToUpper(s));
    wchar_t cap[] = L"(abc def\tgHI  9lives x";
    // A letter is raised when it follows any non-letter, including '(', a tab and a digit as in
    // 9Lives. Other letters keep their case, as GHI shows.
    EXPECT_STREQ(L"(Abc Def\tGHI  9Lives X", StrCapitalizeAll(cap));
    wchar_t rot[] = L"Hello, World! \x00E9z";
    EXPECT_STREQ(L"Uryyb, Jbeyq! \x00E9m", StrRot13(rot));
    // ROT13 moves only ASCII letters, so e-acute stays, and a second pass restores the text.
    EXPECT_STREQ(L"Hello, World! \x00E9z", StrRot13(rot));
}

TEST(StringEdit, EraseAndPrintable)
{
    wchar_t secret[8] = L"pa55wd";
    // The size is in characters, so all 8 are zeroed, including index 7 past the terminator.
    StrErase(secret, 8);
    EXPECT_TRUE(IsMemSetTo(secret, 0, sizeof secret));
    wchar_t bin[6] = {L'a', 1, 31, 127, 128, 0};
    // Codes below 32 and code 127 become '.', while 128 is kept.
    MakeStrPrintable(bin, 6);   // the terminator among the n characters is replaced too
    EXPECT_EQ(std::wstring(L"a...\x0080."), std::wstring(bin, 6));
    unsigned char be[] = {0, 'A', 0x04, 0x16, 'x'};
    // Each pair of bytes is swapped, and the odd fifth byte stays put.
    ReverseUnicodeBytes(be, 5);
    EXPECT_EQ(0, memcmp(be, "A\0\x16\x04x", 5));
}

TEST(StringSearch, FindCountStartsWith)
{
    // Returns the index of the first match, or -1 when the character is absent or the text is
    // null.
    EXPECT_EQ(2, FindChar(L"abcabc", L'c'));
    EXPECT_EQ(-1, FindChar(L"abc", L'z'));
    EXPECT_EQ(-1, FindChar(nullptr, L'z'));
    EXPECT_EQ(3, StrCharCount(L"a\\b\\c\\", L'\\'));
    // Counts every character that appears anywhere in the set, so '.', ',' and ';' count while 'x'
    // matches nothing here.
    EXPECT_EQ(3, StrCountChars(L"a.b,c;d", L".,;x"));
    EXPECT_EQ(4, StrCountChars(L"a.b,c;d.", L".,;x"));
    EXPECT_EQ(0, StrCountChars(L"abc", L""));
    EXPECT_TRUE(IsNumStr(L"0123"));
    EXPECT_FALSE(IsNumStr(L""));
    EXPECT_FALSE(IsNumStr(nullptr));
    EXPECT_FALSE(IsNumStr(L"12a"));
    // Only digits are accepted, at least one of them, and a sign is rejected.
    EXPECT_FALSE(IsNumStr(L"-1"));

    // A null prefix matches anything, even the empty string, yet an empty prefix fails on the
    // empty string.
    EXPECT_TRUE(StrStartsWith(L"abc", nullptr, 0));
    EXPECT_TRUE(StrStartsWith(L"", nullptr, 0));
    EXPECT_TRUE(StrStartsWith(L"abc", L"", 0));
    EXPECT_FALSE(StrStartsWith(L"", L"", 0));
    EXPECT_TRUE(StrStartsWith(L"abc", L"ab", 0));
    EXPECT_FALSE(StrStartsWith(L"abc", L"AB", 0));
    // A nonzero third argument ignores ASCII case, and a prefix longer than the text fails.
    EXPECT_TRUE(StrStartsWith(L"abc", L"AB", 1));
    EXPECT_FALSE(StrStartsWith(L"ab", L"abc", 1));
    EXPECT_FALSE(StrStartsWith(L"\x00E9t\x00E9", L"\x00C9", 1));   // ASCII case only
    EXPECT_TRUE(StrStartsWith(L"abc", L"abc", 0));
}

TEST(StringSearch, FindInList)
{
    // Entries are NUL-separated and the list ends with an empty entry. The literal's own
    // terminator adds one more NUL.
    const wchar_t list[] = L"a\0B\0\0";
    // The result is the matching entry's index, and a nonzero third argument ignores case.
    EXPECT_EQ(1, StrFindInList(list, L"b", 1));
    EXPECT_EQ(-1, StrFindInList(list, L"b", 0));
    EXPECT_EQ(1, StrFindInList(list, L"B", 0));
    EXPECT_EQ(0, StrFindInList(list, L"A", 1));
    EXPECT_EQ(-1, StrFindInList(L"\0", L"", 0));   // the empty list; an empty entry never matches
    EXPECT_EQ(-1, StrFindInList(L"x\0\0", L"", 0));
    // Entries must match whole, so 'a' does not find 'ab'.
    EXPECT_EQ(-1, StrFindInList(L"ab\0\0", L"a", 1));
    // Unlike StrStartsWith, the case-insensitive comparison here also folds e-acute, so entry 2 is
    // found.
    EXPECT_EQ(2, StrFindInList(L"x\0y\0\x00C9t\x00E9\0\0", L"\x00E9T\x00C9", 1));
}

TEST(StringSearch, LinesAndMemory)
{
    EXPECT_EQ(0, GetLineCount(L"", 10));
    EXPECT_EQ(1, GetLineCount(L"one", 10));
    EXPECT_EQ(3, GetLineCount(L"a\nb\nc", 100));
    // The second argument limits how many characters are scanned. A limit of 3 covers 'a',
    // newline, 'b', which is two lines.
    EXPECT_EQ(2, GetLineCount(L"a\nb\nc", 3));
    // A trailing line break starts a counted second line even though that line is empty.
    EXPECT_EQ(2, GetLineCount(L"a\r\n", 3));
    // With a limit of 0, a non-empty text still counts as one line.
    EXPECT_EQ(1, GetLineCount(L"a\nb", 0));
    unsigned char m[4] = {7, 7, 7, 7};
    EXPECT_TRUE(IsMemSetTo(m, 7, 4));
    EXPECT_FALSE(IsMemSetTo(m, 0, 4));
    // Zero length and a null pointer both give false.
    EXPECT_FALSE(IsMemSetTo(m, 7, 0));
    EXPECT_FALSE(IsMemSetTo(nullptr, 0, 4));
    m[3] = 0;
    EXPECT_FALSE(IsMemSetTo(m, 7, 4));
    // Only the first n bytes are compared.
    EXPECT_TRUE(IsMemSetTo(m, 7, 3));
}

TEST(Tokens, RunsOfDelimitersMakeNoEmptyTokens)
{
    // Indexes are zero-based, and the two commas act as one delimiter, so token 1 is 'b'.
    EXPECT_STREQ(L"b", GetToken(L"a,,b", L",", 1));
    EXPECT_EQ(nullptr, GetToken(L"a,,b", L",", 2));
    EXPECT_EQ(nullptr, GetToken(L"a,,b", L",", -1));
    EXPECT_EQ(2, GetTokenCount(L"a,,b", L","));
    EXPECT_EQ(0, GetTokenCount(L",;,", L",;"));
    EXPECT_EQ(0, GetTokenCount(L"", L","));
    EXPECT_EQ(3, GetTokenCount(L" one;two ;three; ", L" ;"));
    EXPECT_STREQ(L"three", GetToken(L" one;two ;three; ", L" ;", 2));
    // With no delimiters, the whole text is token 0.
    EXPECT_STREQ(L"whole", GetToken(L"whole", L"", 0));
    // Only the first 255 characters are looked at.
    std::wstring longText(253, L'x');
    longText += L",yz";
    // Of 253 'x' followed by ',', 'y' and 'z', only positions 0 to 254 are seen, so the 'z' at 255
    // is dropped.
    EXPECT_STREQ(L"y", GetToken(longText.c_str(), L",", 1));
    std::wstring big(300, L'q');
    // A 300-character token is likewise cut to 255 characters.
    EXPECT_EQ(255u, wcslen(GetToken(big.c_str(), L",", 0)));
}

TEST(Tokens, StrTokExIsReentrant)
{
    wchar_t outer[] = L"a=1;b=2";
    wchar_t* c1 = nullptr;
    std::vector<std::wstring> seen;
    // Each loop keeps its own context pointer, so the inner tokenizing leaves the outer one
    // undisturbed.
    for (wchar_t* t = StrTokEx(outer, L";", c1); t; t = StrTokEx(nullptr, L";", c1)) {
        wchar_t* c2 = nullptr;
        for (wchar_t* u = StrTokEx(t, L"=", c2); u; u = StrTokEx(nullptr, L"=", c2))
            seen.push_back(u);
    }
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"1", L"b", L"2"}), seen);
    wchar_t text[] = L",,x,,";
    wchar_t* ctx = nullptr;
    wchar_t* t = StrTokEx(text, L",", ctx);
    EXPECT_STREQ(L"x", t);
    EXPECT_EQ(text + 4, ctx);   // past the delimiter that ended the token
    // Only delimiters remain after 'x', so no token is found and the context becomes null.
    EXPECT_EQ(nullptr, StrTokEx(nullptr, L",", ctx));
    EXPECT_EQ(nullptr, ctx);
    wchar_t last[] = L"end";
    EXPECT_STREQ(L"end", StrTokEx(last, L",", ctx));
    // A token that ends at the terminator sets the context to null at once.
    EXPECT_EQ(nullptr, ctx);
}

TEST(Hex, EncodeDecode)
{
    const unsigned char data[] = {0x00, 0x1F, 0xA0, 0xFF};
    char a[9];
    // The returned count excludes the terminator, and the digits are uppercase.
    EXPECT_EQ(8u, BinToHex(a, 9, data, 4));
    EXPECT_STREQ("001FA0FF", a);
    wchar_t w[9];
    BinToHex(w, 9, data, 4);
    EXPECT_STREQ(L"001FA0FF", w);
    wchar_t small[6] = L"#####";
    // A size of 6 leaves 5 characters, room for two pairs only.
    EXPECT_EQ(4u, BinToHex(small, 6, data, 4));   // whole pairs only
    EXPECT_STREQ(L"001F", small);
    EXPECT_EQ(0u, BinToHex(small, 1, data, 4));
    EXPECT_STREQ(L"", small);

    EXPECT_EQ(10, HexToCode(L'a'));
    EXPECT_EQ(15, HexToCode(L'F'));
    // A character that is not a hex digit counts as 0.
    EXPECT_EQ(0, HexToCode(L'g'));
    EXPECT_EQ(0xA0, HexToChar(L"a0"));
    // The first digit is the high nibble, so a single digit gives 0x10 and 'xe' gives 0x0E.
    EXPECT_EQ(0x10, HexToChar(L"1"));
    EXPECT_EQ(0x0E, HexToChar(L"xe"));

    // A null output only measures. An odd digit count rounds up, with the last digit becoming a
    // high nibble, so 'A' gives 0xA0.
    EXPECT_EQ(1u, HexToBin(nullptr, L"1"));
    unsigned char b[4] = {};
    EXPECT_EQ(1u, HexToBin(b, L"1"));
    EXPECT_EQ(0x10, b[0]);
    EXPECT_EQ(3u, HexToBin(nullptr, L"001fA"));
    EXPECT_EQ(3u, HexToBin(b, L"001fA"));
    EXPECT_EQ(0x00, b[0]);
    EXPECT_EQ(0x1F, b[1]);
    EXPECT_EQ(0xA0, b[2]);
    EXPECT_EQ(0u, HexToBin(b, L""));
}

TEST(Hex, TextThroughAnsi)
{
    wchar_t out[600];
    // The text is converted to the ANSI code page and its bytes are written as hex, with 1 for
    // success.
    EXPECT_EQ(1, StrToHex(out, 600, L"AB"));
    EXPECT_STREQ(L"4142", out);
    // An empty text returns 0 yet still writes 00.
    EXPECT_EQ(0, StrToHex(out, 600, L""));
    EXPECT_STREQ(L"00", out);
    EXPECT_EQ(1, StrToHex(out, 600, L"caf\x00E9"));   // ANSI is 1252 here
    // The exact bytes are checked only under code page 1252, where e-acute is 0xE9. Otherwise the
    // line compares out with itself.
    EXPECT_STREQ(GetACP() == 1252 ? L"636166E9" : out, out);
    std::wstring big(300, L'z');
    EXPECT_EQ(1, StrToHex(out, 600, big.c_str()));
    // 300 characters are cut to 260 bytes, which is 520 hex digits.
    EXPECT_EQ(520u, wcslen(out));   // at most 260 bytes
    EXPECT_EQ(1, StrToHex(out, 5, L"ABC"));
    // A size of 5 holds two pairs, so ABC loses its C.
    EXPECT_STREQ(L"4142", out);

    wchar_t text[16];
    EXPECT_EQ(1, HexToStr(text, 16, L"4142"));
    EXPECT_STREQ(L"AB", text);
    EXPECT_EQ(1, HexToStr(text, 16, L"00"));
    EXPECT_STREQ(L"", text);
    EXPECT_EQ(1, HexToStr(text, 16, L"41004200"));   // the text ends at the first NUL byte
    EXPECT_STREQ(L"A", text);
    // The size is honoured.
    wchar_t tiny[4] = {L'#', L'#', L'#', L'#'};
    // A size of 3 takes two characters and the terminator, and tiny[3] is never written.
    EXPECT_EQ(1, HexToStr(tiny, 3, L"414243444546"));
    EXPECT_STREQ(L"AB", tiny);
    EXPECT_EQ(L'#', tiny[3]);
    // Round trip through ANSI.
    EXPECT_EQ(1, StrToHex(out, 600, L"Zelvane 8.0"));
    EXPECT_EQ(1, HexToStr(text, 16, out));
    EXPECT_STREQ(L"Zelvane 8.0", text);
}

TEST(OwnedStrings, AllocCopyAndRealloc)
{
    wchar_t* p = nullptr;
    unsigned len = 99;
    // The length is set to the copied character count, replacing the 99.
    EXPECT_TRUE(StrAllocCopy(p, len, L"hello", 0));
    EXPECT_STREQ(L"hello", p);
    EXPECT_EQ(5u, len);
    EXPECT_TRUE(StrAllocCopy(p, len, L"", 1));
    ASSERT_NE(nullptr, p);   // an empty copy, not null
    EXPECT_STREQ(L"", p);
    EXPECT_EQ(0u, len);
    // Copying from its own text ends with the same content.
    EXPECT_TRUE(StrAllocCopy(p, len, p, 1));   // from its own text
    EXPECT_STREQ(L"", p);
    // A null source leaves p null and len 0.
    EXPECT_TRUE(StrAllocCopy(p, len, nullptr, 0));
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(0u, len);

    wchar_t* r = nullptr;
    EXPECT_TRUE(StrRealloc(r, L"x"));
    EXPECT_STREQ(L"x", r);
    // Unlike StrAllocCopy with 1, an empty string leaves null here.
    EXPECT_TRUE(StrRealloc(r, L""));
    EXPECT_EQ(nullptr, r);
    EXPECT_TRUE(StrRealloc(r, L"y"));
    EXPECT_TRUE(StrRealloc(r, nullptr));
    EXPECT_EQ(nullptr, r);
}

TEST(Formatting, TextRemaining)
{
    // Below 60 only seconds are shown, below 3600 minutes and seconds, and from 3600 on hours and
    // minutes with the seconds dropped. So 3725 is 1 h 2 m 5 s and reads 1 hour(s) 2 minutes,
    // while 90061 reads 25 h 1 m because hours are not grouped into days.
    struct Case {
        unsigned s;
        int longForm;
        const wchar_t* text;
    } cases[] = {
        {1, 1, L"1 seconds"},           {59, 0, L"59 s"},          {60, 1, L"1 minute(s) 0 seconds"},
        {61, 0, L"1 m 1 s"},            {3599, 0, L"59 m 59 s"},   {3600, 1, L"1 hour(s) 0 minutes"},
        {3725, 1, L"1 hour(s) 2 minutes"}, {90061, 0, L"25 h 1 m"},
    };
    wchar_t out[64];
    for (auto& c : cases) {
        EXPECT_EQ(1, GetTextRemaining(c.s, out, 64, c.longForm));
        EXPECT_STREQ(c.text, out) << c.s;
    }
    out[0] = L'x';
    // Zero seconds returns 0 and leaves an empty string in place of the 'x'.
    EXPECT_EQ(0, GetTextRemaining(0, out, 64, 1));
    EXPECT_STREQ(L"", out);
    // A size of 6 keeps the first 5 characters of the long form.
    EXPECT_EQ(1, GetTextRemaining(3725, out, 6, 1));
    EXPECT_STREQ(L"1 hou", out);
}
