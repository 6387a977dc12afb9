// Shortening texts with "..." in the middle.
#include "zelvn64.h"
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

TEST(FitText, ShortensToTheShareOfItsLength)
{
    const wchar_t* t = L"abcdefghij";
    struct { int total, fit; const wchar_t* want; } cases[] = {
        { 10, 5, L"a...j" },        // n 5: one leading, "...", one trailing
        { 10, 6, L"a...ij" },
        { 10, 7, L"ab...ij" },
        { 10, 9, L"abc...hij" },
        { 100, 50, L"a...j" },
        { 10, 4, L"" },             // n 2 to 4: no room for a leading character
        { 10, 2, L"" },
        { 10, 1, L"a" },            // target 1: one character
        { 30, 1, L"" },             // n 0: empty
        { 10, 0, L"" },
        { 10, -3, L"" },
        { 0, -1, L"" },             // no total to divide by
    };
    for (auto& c : cases)
        EXPECT_EQ(std::wstring(c.want), FitText(t, c.total, c.fit)) << c.total << "/" << c.fit;
}

TEST(FitText, FittingTextComesBackItself)
{
    const wchar_t* t = L"100%s done %d";
    EXPECT_EQ(t, FitText(t, 10, 10));
    EXPECT_EQ(t, FitText(t, 10, 20));
    EXPECT_EQ(std::wstring(L"10... %d"), FitText(t, 13, 8));   // text is never a format
    EXPECT_EQ(std::wstring(L""), FitText(nullptr, 10, 5));
}

TEST(FitText, LongResultIsCutToTheBuffer)
{
    std::wstring big(5000, L'x');
    big[0] = L'<';
    big[4999] = L'>';
    std::wstring r = FitText(big.c_str(), 2, 1);
    ASSERT_EQ(1023u, r.size());
    EXPECT_EQ(L'<', r.front());
    EXPECT_EQ(L'>', r.back());
    EXPECT_NE(std::wstring::npos, r.find(L"..."));
}

TEST(FitText, EachThreadHasItsOwnResult)
{
    const wchar_t* mine = FitText(L"abcdefghij", 10, 5);
    std::wstring theirs;
    std::thread([&] { theirs = FitText(L"0123456789", 10, 7); }).join();
    EXPECT_EQ(std::wstring(L"a...j"), mine);
    EXPECT_EQ(std::wstring(L"01...89"), theirs);
}

} // namespace
