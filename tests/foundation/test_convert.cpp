// Code-page conversions and the conversion buffer. The expected bytes follow the process's code
// pages; ctest runs this group a second time under a Cyrillic locale (1251/866).
#include "testutil.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>

namespace {

struct PageCase {
    UINT cp;
    const wchar_t* wide;
    const char* narrow;
};
// One letter outside ASCII per code page, and its byte there.
const PageCase kPages[] = {
    {1252, L"caf\x00E9", "caf\xE9"},
    {1251, L"\x0416\x0443\x043A", "\xC6\xF3\xEA"},
    {437, L"caf\x00E9", "caf\x82"},
    {850, L"caf\x00E9", "caf\x82"},
    {866, L"\x0416\x0443\x043A", "\x86\xE3\xAA"},
};

const PageCase* Find(UINT cp)
{
    for (auto& p : kPages)
        if (p.cp == cp)
            return &p;
    return nullptr;
}

} // namespace

TEST(CodePages, RunsUnderTheExpectedCodePages)
{
    const char* want = getenv("ZELVN_EXPECT_ACP");
    if (want)
        EXPECT_EQ((UINT)atoi(want), GetACP());
    ASSERT_NE(nullptr, Find(GetACP())) << GetACP();
    ASSERT_NE(nullptr, Find(GetOEMCP())) << GetOEMCP();
}

TEST(CodePages, AnsiAndOemBothWays)
{
    const PageCase* ansi = Find(GetACP());
    const PageCase* oem = Find(GetOEMCP());
    ASSERT_TRUE(ansi && oem);
    char n[16];
    wchar_t w[16];
    int a = (int)strlen(ansi->narrow) + 1, o = (int)strlen(oem->narrow) + 1;
    EXPECT_EQ(a, wc2mbANSI(ansi->wide, n, 16));
    EXPECT_STREQ(ansi->narrow, n);
    EXPECT_EQ(a, mb2wcANSI(ansi->narrow, w, 16));
    EXPECT_STREQ(ansi->wide, w);
    EXPECT_EQ(o, wc2mbOEM(oem->wide, n, 16));
    EXPECT_STREQ(oem->narrow, n);
    EXPECT_EQ(o, mb2wcOEM(oem->narrow, w, 16));
    EXPECT_STREQ(oem->wide, w);
}

TEST(CodePages, Utf8BothWaysAndInvalidInput)
{
    char n[32];
    wchar_t w[16];
    const wchar_t* text = L"\x00E9\x0416\x20AC\xD83D\xDE00";   // 2, 2, 3 and 4 bytes
    EXPECT_EQ(12, wc2utf8(text, n, 32));
    EXPECT_STREQ("\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80", n);
    EXPECT_EQ(6, utf82wc(n, w, 16));
    EXPECT_STREQ(text, w);
    SetLastError(0);
    EXPECT_EQ(0, utf82wc("a\xC3(", w, 16));
    EXPECT_EQ((DWORD)ERROR_NO_UNICODE_TRANSLATION, GetLastError());
    EXPECT_EQ(0, wc2utf8(L"a\xD800z", n, 32));   // unpaired surrogate
    EXPECT_EQ((DWORD)ERROR_NO_UNICODE_TRANSLATION, GetLastError());
}

TEST(CodePages, TooSmallFailsAndLeavesAnEmptyString)
{
    char n[4] = "xyz";
    SetLastError(0);
    EXPECT_EQ(0, wc2mbANSI(L"four", n, 4));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_STREQ("", n);
    wchar_t w[4] = L"xyz";
    EXPECT_EQ(0, utf82wc("four", w, 4));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_STREQ(L"", w);
    EXPECT_EQ(4, utf82wc("abc", w, 4));   // exactly fits
    EXPECT_EQ(6, wc2utf8(L"\x20AC" L"ab", nullptr, 0));   // size 0 measures
}

TEST(CodePages, NarrowLengthStopsAt32767)
{
    EXPECT_EQ(3u, wcslen("abc"));
    EXPECT_EQ(0u, wcslen(""));
    EXPECT_EQ(0u, wcslen((const char*)nullptr));
    std::string big(40000, 'a');
    EXPECT_EQ(32767u, wcslen(big.c_str()));
}

TEST(Cvt, WideToAnsiAndBack)
{
    const PageCase* ansi = Find(GetACP());
    ASSERT_TRUE(ansi);
    CVT cvt;
    wchar_t same[] = L"w";
    EXPECT_EQ(same, cvt.T_W(same));
    EXPECT_STREQ(ansi->narrow, cvt.T_CA(ansi->wide));
    // A narrow callee fills the block; the result comes back as wide text.
    char* block = cvt.A_T();
    strcpy(block, ansi->narrow);
    wchar_t w[MAX_PATH];
    EXPECT_STREQ(ansi->wide, cvt.A_T(w));
}

TEST(Cvt, CapacityCutsOnWholeCharacters)
{
    CVT cvt(4);
    EXPECT_STREQ("abcd", cvt.T_CA(L"abcdefgh"));   // at most n bytes
    wchar_t w[4];
    strcpy(cvt.A_T(), "abcdefgh");   // the block has room for n + 1 wide characters
    EXPECT_STREQ(L"abc", cvt.A_T(w));   // n characters with the terminator
    // Wide text put into the block by a wide callee, read back as ANSI.
    CVT wide(4);
    wcscpy((wchar_t*)wide.A_T(), L"wxyz");
    char n[4];
    EXPECT_STREQ("wxy", wide.T_A(n));
    // An unfilled, unterminated block never reads past its end.
    CVT raw(3);
    memset(raw.A_T(), 'q', 8);
    wchar_t r[3];
    EXPECT_STREQ(L"qq", raw.A_T(r));
}

TEST(Cvt, Utf8CutNeverSplitsACharacter)
{
    char out[6];
    EXPECT_EQ(5, WideToNarrowCut(CP_UTF8, L"ab\x20AC", -1, out, 6));
    EXPECT_STREQ("ab\xE2\x82\xAC", out);
    EXPECT_EQ(2, WideToNarrowCut(CP_UTF8, L"ab\x20AC", -1, out, 5));
    EXPECT_STREQ("ab", out);
    EXPECT_EQ(1, WideToNarrowCut(CP_UTF8, L"a\xD83D\xDE00", -1, out, 5));
    EXPECT_STREQ("a", out);
    wchar_t w[3];
    EXPECT_EQ(1, NarrowToWideCut(CP_UTF8, "a\xF0\x9F\x98\x80", -1, w, 3));   // no half pair
    EXPECT_STREQ(L"a", w);
}
