// Whole-file text in the four formats.
#include "filesutil.h"
#include <gtest/gtest.h>
#include <string>

TEST(OvFileText, BytesOfEachFormat)
{
    zt::TempDir d(L"tx");
    std::wstring p = d.File(L"t.txt");
    // Each format begins with its byte-order mark, if any, followed by the text: UTF-16
    // little-endian, UTF-16 big-endian, or UTF-8. ANSI has no mark.
    struct { int fmt; std::string bytes; } cases[] = {
        {TextFmtAnsi, "abc"},
        {TextFmtUnicode, std::string("\xFF\xFE" "a\0b\0c\0", 8)},
        {TextFmtUnicodeBE, std::string("\xFE\xFF\0a\0b\0c", 8)},
        {TextFmtUtf8, "\xEF\xBB\xBF" "abc"},
    };
    for (auto& c : cases) {
        // The old file is longer than any new content, so a write that does not truncate would
        // leave 'z' bytes behind.
        zt::WriteFileBytes(p, std::string(100, 'z'));   // a longer old file is cut
        EXPECT_TRUE(OvFile::WriteText(p.c_str(), L"abc", c.fmt)) << c.fmt;
        // A successful write leaves the last error at 0.
        EXPECT_EQ(0u, GetLastError());
        EXPECT_EQ(c.bytes, zt::ReadFileBytes(p)) << c.fmt;
    }
}

TEST(OvFileText, RoundTripsInAllFormats)
{
    zt::TempDir d(L"tx");
    std::wstring p = d.File(L"t.txt");
    // ANSI (cp1252 here) keeps what its code page has; the others keep everything, surrogates included.
    const wchar_t* wide = L"Gr\x00fc\x00df\x0065 \x20ac \x5555 \xD83D\xDE00 line\r\nend";
    // The same text without the characters that cp1252 cannot hold.
    const wchar_t* ansi = L"Gr\x00fc\x00df\x0065 \x20ac line\r\nend";
    struct { int fmt; const wchar_t* text; int size; } cases[] = {
        {TextFmtUnicode, wide, 0}, {TextFmtUnicodeBE, wide, 0}, {TextFmtUtf8, wide, 0}, {TextFmtAnsi, ansi, 0},
        {TextFmtUnicode, L"", 0}, {TextFmtUtf8, L"", 0},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(OvFile::WriteText(p.c_str(), c.text, c.fmt));
        wchar_t* back = OvFile::ReadText(p.c_str());
        ASSERT_NE(nullptr, back) << c.fmt;
        EXPECT_STREQ(c.text, back) << c.fmt;
        OvFile::FreeText(back);
        wchar_t buf[64];
        // GetText fills the caller's buffer, and the 64 characters here hold every case whole.
        int r = OvFile::GetText(p.c_str(), buf, 64);
        EXPECT_NE(0, r);
        EXPECT_STREQ(c.text, buf);
    }
}

TEST(OvFileText, SizesAndReturnValues)
{
    zt::TempDir d(L"tx");
    std::wstring p = d.File(L"t.txt");
    zt::WriteFileBytes(p, "");
    SetLastError(0);
    EXPECT_EQ(0, OvFile::GetTextSize(p.c_str()));
    // An empty file reports size 0 with ERROR_EMPTY; ReadText gives null and GetText fails.
    EXPECT_EQ((DWORD)ERROR_EMPTY, GetLastError());
    EXPECT_EQ(nullptr, OvFile::ReadText(p.c_str()));
    wchar_t buf[16];
    EXPECT_FALSE(OvFile::GetText(p.c_str(), buf, 16));
    EXPECT_EQ((DWORD)ERROR_EMPTY, GetLastError());

    zt::WriteFileBytes(p, "A");
    // The size counts characters plus the terminator: "A" gives 2.
    EXPECT_EQ(2, OvFile::GetTextSize(p.c_str()));
    EXPECT_EQ(3, OvFile::GetText(p.c_str(), buf, 16));   // one character, its terminator, plus one
    EXPECT_STREQ(L"A", buf);

    zt::WriteFileBytes(p, std::string("\xFF\xFEx\0y\0", 6));
    // Two UTF-16 characters after the mark give 3, and GetText also returns 3 here.
    EXPECT_EQ(3, OvFile::GetTextSize(p.c_str()));
    EXPECT_EQ(3, OvFile::GetText(p.c_str(), buf, 16));
    // A buffer of 2 holds "x" and its terminator, yet the return stays 3, the full length needed.
    EXPECT_EQ(3, OvFile::GetText(p.c_str(), buf, 2));   // cut to the buffer
    EXPECT_STREQ(L"x", buf);

    zt::WriteFileBytes(p, "hello");
    EXPECT_EQ(6, OvFile::GetTextSize(p.c_str()));
    // "hello" has size 6 and GetText returns 7. A buffer of 3 receives "he".
    EXPECT_EQ(7, OvFile::GetText(p.c_str(), buf, 3));
    EXPECT_STREQ(L"he", buf);

    EXPECT_EQ(0, OvFile::GetTextSize(d.File(L"none").c_str()));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_EQ(nullptr, OvFile::ReadText(d.File(L"none").c_str()));
    EXPECT_EQ(nullptr, OvFile::ReadText(d.Path().c_str()));   // a folder given as a file
    EXPECT_NE(0u, GetLastError());
}

TEST(OvFileText, MarksAndBrokenText)
{
    zt::TempDir d(L"tx");
    std::wstring p = d.File(L"t.txt");
    // EF BB without BF is no mark: the whole file is ANSI text, marks included.
    zt::WriteFileBytes(p, "\xEF\xBB" "A");
    wchar_t* t = OvFile::ReadText(p.c_str());
    ASSERT_NE(nullptr, t);
    EXPECT_STREQ(L"\x00EF\x00BB" L"A", t);
    OvFile::FreeText(t);
    // UTF-8 without a mark reads as ANSI.
    zt::WriteFileBytes(p, "\xC3\xA9");
    t = OvFile::ReadText(p.c_str());
    ASSERT_NE(nullptr, t);
    EXPECT_STREQ(L"\x00C3\x00A9", t);
    OvFile::FreeText(t);
    // A mark alone is empty text.
    zt::WriteFileBytes(p, "\xFE\xFF");
    t = OvFile::ReadText(p.c_str());
    ASSERT_NE(nullptr, t);
    EXPECT_STREQ(L"", t);
    OvFile::FreeText(t);

    // UTF-16 of odd length: a clear failure, the file untouched.
    for (const std::string& odd : {std::string("\xFF\xFE" "a\0b", 5), std::string("\xFE\xFF\0a\0", 5),
                                   std::string("\xFF\xFE\x41", 3)}) {
        zt::WriteFileBytes(p, odd);
        SetLastError(0);
        EXPECT_EQ(nullptr, OvFile::ReadText(p.c_str()));
        EXPECT_EQ((DWORD)ERROR_INVALID_DATA, GetLastError());
        // The buffer starts as "guard" and must come back empty after the failure.
        wchar_t buf[8] = L"guard";
        EXPECT_FALSE(OvFile::GetText(p.c_str(), buf, 8));
        EXPECT_EQ((DWORD)ERROR_INVALID_DATA, GetLastError());
        EXPECT_STREQ(L"", buf);
        EXPECT_EQ(odd, zt::ReadFileBytes(p));
    }
}

TEST(OvFileText, FailedWritesLoseNothing)
{
    zt::TempDir d(L"tx");
    std::wstring p = d.File(L"keep.txt");
    zt::WriteFileBytes(p, "precious");
    // Format values -1, 4 and 99 are all refused with ERROR_INVALID_PARAMETER, and the file keeps
    // its old bytes.
    for (int bad : {-1, 4, 99}) {
        SetLastError(0);
        EXPECT_FALSE(OvFile::WriteText(p.c_str(), L"new", bad));
        EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
        EXPECT_EQ("precious", zt::ReadFileBytes(p));
    }
    // A missing folder gives ERROR_PATH_NOT_FOUND, and a folder given as the file gives
    // ERROR_ACCESS_DENIED.
    EXPECT_FALSE(OvFile::WriteText(d.File(L"missing\\x.txt").c_str(), L"x", TextFmtUtf8));
    EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, GetLastError());
    EXPECT_FALSE(OvFile::WriteText(d.Path().c_str(), L"x", TextFmtUtf8));   // a folder
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    {
        CoreFile lock(p.c_str(), 0);   // a second handle without write sharing
        ASSERT_TRUE(lock.IsReady());
        EXPECT_FALSE(OvFile::WriteText(p.c_str(), L"x", TextFmtUnicode));
        // The write fails with a sharing violation before it touches the file, which still reads
        // "precious" afterwards.
        EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, GetLastError());
    }
    EXPECT_EQ("precious", zt::ReadFileBytes(p));
    {
        // A locked file cannot be read either, and stays.
        CoreFile lock(p.c_str(), 1);
        EXPECT_EQ(nullptr, OvFile::ReadText(p.c_str()));
        EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, GetLastError());
    }
    EXPECT_EQ("precious", zt::ReadFileBytes(p));
}
