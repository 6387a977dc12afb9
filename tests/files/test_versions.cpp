// Version resources read as numbers and texts.
#include "testutil.h"
#include <gtest/gtest.h>

namespace {

// Path of the module GetLibraryInstance returns, read into a MAX_PATH buffer.
std::wstring LibraryPath()
{
    wchar_t p[MAX_PATH];
    GetModuleFileNameW(GetLibraryInstance(), p, MAX_PATH);
    return p;
}

} // namespace

TEST(Versions, ReadFromTheLibraryItself)
{
    VS_FIXEDFILEINFO info = {};
    // The 64-bit version puts dwFileVersionMS in the high half and dwFileVersionLS in the low
    // half; each half holds two 16-bit parts, which the text below shows as 8.0.0.1375.
    EXPECT_EQ(0x000800000000055FULL, GetFileVersion(LibraryPath().c_str(), &info));
    EXPECT_EQ(0xFEEF04BDu, info.dwSignature);
    EXPECT_EQ(0x00080000u, info.dwFileVersionMS);
    EXPECT_EQ(0x0000055Fu, info.dwFileVersionLS);
    EXPECT_EQ(0x000800000000055FULL, GetFileVersion(LibraryPath().c_str()));
    wchar_t text[64];
    EXPECT_TRUE(GetFileVersionStr(text, 64, LibraryPath().c_str()));
    EXPECT_STREQ(L"8.0.0.1375", text);
    // Parsing the text gives back the same number.
    EXPECT_EQ(GetFileVersion(LibraryPath().c_str()), ParseFileVersionStr(text));
}

TEST(Versions, FilesWithoutVersions)
{
    zt::TempDir dir(L"ver");
    std::wstring plain = dir.File(L"plain.dll");
    ASSERT_TRUE(zt::WriteFileBytes(plain, "MZ not really a program"));
    VS_FIXEDFILEINFO info;
    // A byte pattern that shows whether any failing call wrote to info.
    memset(&info, 0xAB, sizeof(info));
    for (const std::wstring& p : { plain, dir.File(L"missing.dll"), dir.Path(), std::wstring() }) {
        SCOPED_TRACE(p);
        EXPECT_EQ(0u, GetFileVersion(p.c_str(), &info));
        wchar_t text[32];
        EXPECT_TRUE(GetFileVersionStr(text, 32, p.c_str()));
        EXPECT_STREQ(L"0.0.0.0", text);
    }
    EXPECT_EQ(0xABABABABu, info.dwSignature);   // untouched
}

TEST(Versions, TextsAndNumbers)
{
    wchar_t text[64] = L"1.2.3.4";
    // Parsing writes terminators over the dots, so each case below copies its text into the buffer
    // afresh.
    EXPECT_EQ(0x0001000200030004ULL, ParseFileVersionStr(text));
    EXPECT_EQ(0, text[1]);   // split at its dots
    EXPECT_STREQ(L"1", text);
    // Fewer than four parts fill the low fields: "5.10" gives 5 and 10 as the two lowest parts,
    // "7" is the lowest part alone, and the empty part in "1..2" reads as 0.
    struct { const wchar_t* in; ULONGLONG v; } parse[] = {
        { L"5.10", 0x5000AULL }, { L"65535.65535.65535.65535", ~0ULL }, { L"7", 7 }, { L"", 0 }, { L"1..2", 0x100000002ULL },
    };
    for (auto& c : parse) {
        wcscpy(text, c.in);
        EXPECT_EQ(c.v, ParseFileVersionStr(text)) << c.in;
    }
    EXPECT_TRUE(GetFileVersionStr(text, 64, 0x0001000200030004ULL));
    EXPECT_STREQ(L"1.2.3.4", text);
    EXPECT_TRUE(GetFileVersionStr(text, 64, ~0ULL));
    EXPECT_STREQ(L"65535.65535.65535.65535", text);
    // The size counts the terminator: 7 characters and the terminator need 8, and at 7 the call
    // fails, leaving the text cut to 6 characters.
    EXPECT_TRUE(GetFileVersionStr(text, 8, 0x0001000200030004ULL));
    EXPECT_FALSE(GetFileVersionStr(text, 7, 0x0001000200030004ULL));
    EXPECT_STREQ(L"1.2.3.", text);

    // At most the first three parts are kept; shorter texts come back whole.
    struct { const wchar_t *in, *out; } strip[] = {
        { L"5.10.2.117", L"5.10.2" }, { L"5.10", L"5.10" }, { L"5.10.2", L"5.10.2" }, { L"1.2.3.4.5", L"1.2.3" }, { L"", L"" },
    };
    for (auto& c : strip) {
        EXPECT_TRUE(StripBuildNumberIfAny(text, 64, c.in));
        EXPECT_STREQ(c.out, text) << c.in;
    }
    // "5.10.2" needs 7 with its terminator; at 6 the call fails with "5.10." in the buffer.
    EXPECT_TRUE(StripBuildNumberIfAny(text, 7, L"5.10.2.117"));
    EXPECT_FALSE(StripBuildNumberIfAny(text, 6, L"5.10.2.117"));
    EXPECT_STREQ(L"5.10.", text);
}
