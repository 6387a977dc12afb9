// Resource strings by positive and negative numbers, formatted strings and embedded files.
// The program has its own string table (strings.rc): positive numbers name it while its
// AppInstance is current, negative numbers always name the library's strings.
#include "testutil.h"
#include <gtest/gtest.h>
#include <string>

namespace {

HINSTANCE Exe() { return GetModuleHandleW(nullptr); }

std::wstring Direct(HINSTANCE m, UINT id)
{
    wchar_t buf[2048];
    int n = LoadStringW(m, id, buf, 2048);
    return n > 0 ? std::wstring(buf, n) : std::wstring();
}

// A string number the library itself holds, or 0 when its string table is still empty.
int AnyLibraryString()
{
    struct Found {
        int id = 0;
    } found;
    EnumResourceNamesW(GetLibraryInstance(), RT_STRING, [](HMODULE m, LPCWSTR, LPWSTR name, LONG_PTR p) -> BOOL {
        if (!IS_INTRESOURCE(name))
            return TRUE;
        int first = ((int)(ULONG_PTR)name - 1) * 16;
        for (int id = first; id < first + 16; ++id) {
            wchar_t b[4];
            if (id && LoadStringW(m, id, b, 4) > 0) {
                ((Found*)p)->id = id;
                return FALSE;
            }
        }
        return TRUE;
    }, (LONG_PTR)&found);
    return found.id;
}

std::wstring Fmt(int id, HINSTANCE m, ...)
{
    va_list ap;
    va_start(ap, m);
    ResStrFmt f(id, m, ap);
    va_end(ap);
    return (const wchar_t*)f;
}

} // namespace

TEST(ResStr, ZeroIsEmptyAndNeverNull)
{
    ResStr s(0);
    EXPECT_TRUE(s.IsEmpty());
    const wchar_t* text = s;
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ(L"", text);
    ResStr missing(4321, Exe());
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_STREQ(L"", (const wchar_t*)missing);
}

TEST(ResStr, PositiveNumbersFollowTheCurrentApplication)
{
    // No application registered: the library's string 5 (not the program's).
    EXPECT_EQ(Direct(GetLibraryInstance(), 5), std::wstring(ResStr(5)));
    {
        AppInstance app(Exe(), L"ResTest");
        EXPECT_STREQ(L"Test string five", ResStr(5));
        EXPECT_EQ(Direct(GetLibraryInstance(), 5), std::wstring(ResStr(-5)));
        EXPECT_NE(std::wstring(L"Test string five"), std::wstring(ResStr(-5)));
    }
    EXPECT_NE(std::wstring(L"Test string five"), std::wstring(ResStr(5)));
    // With a module given, a negative number is still made positive.
    EXPECT_STREQ(L"Test string five", ResStr(-5, Exe()));
    EXPECT_STREQ(L"Test string five", ResStr(5, Exe()));
}

TEST(ResStr, NegativeNumbersNameTheLibrary)
{
    int id = AnyLibraryString();
    if (!id)
        GTEST_SKIP() << "the library holds no strings yet";
    AppInstance app(Exe(), L"ResTest");
    EXPECT_EQ(Direct(GetLibraryInstance(), id), std::wstring(ResStr(-id)));
    EXPECT_FALSE(ResStr(-id).IsEmpty());
}

TEST(ResStr, LongStringIsCutTo1023)
{
    std::wstring full = Direct(Exe(), 10);
    ASSERT_GT(full.size(), 1100u);
    ResStr s(10, Exe());
    EXPECT_EQ(full.substr(0, 1023), std::wstring(s));
}

TEST(ResStr, LoadReplacesAndEmptyFrees)
{
    ResStr s(5, Exe());
    EXPECT_STREQ(L"%s", s.Load(7, Exe()));
    EXPECT_STREQ(L"", s.Load(0, Exe()));
    EXPECT_TRUE(s.IsEmpty());
    s.Load(5, Exe());
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ(L"", (const wchar_t*)s);
}

TEST(ResStrFmt, FormatsWithTheProgramsStrings)
{
    AppInstance app(Exe(), L"ResTest");
    EXPECT_STREQ(L"Value 42 of wide", ResStrFmt(6, 42, L"wide"));
    EXPECT_STREQ(L"\x00E9t\x00E9 and \x0416", ResStrFmt(9, L"\x00E9t\x00E9", L"\x0416"));
    // An empty result keeps the unformatted text.
    EXPECT_STREQ(L"%s", ResStrFmt(7, L""));
    // The result is cut at 1023 characters.
    std::wstring big(3000, L'b');
    EXPECT_EQ(1023u, wcslen(ResStrFmt(7, big.c_str())));
    EXPECT_TRUE(ResStrFmt(4321).IsEmpty());
}

TEST(ResStrFmt, ExplicitModuleAndArgumentList)
{
    EXPECT_EQ(L"Value 7 of list", Fmt(6, Exe(), 7, L"list"));
    EXPECT_EQ(L"Value 8 of neg", Fmt(-6, Exe(), 8, L"neg"));
}

TEST(ResStrFmt, AppendTextFmt)
{
    AppInstance app(Exe(), L"ResTest");
    wchar_t out[32] = L"abc:";
    EXPECT_TRUE(StrAppendTextFmt(out, 32, 6, 1, L"y"));
    EXPECT_STREQ(L"abc:Value 1 of y", out);
    EXPECT_TRUE(StrAppendTextFmt(out, 20, 6, 2, L"zzzz"));
    EXPECT_STREQ(L"abc:Value 1 of yVal", out);   // cut at the size
    EXPECT_TRUE(StrAppendTextFmt(out, 32, 0));
    EXPECT_STREQ(L"", out);
}

TEST(FileResource, EmbeddedBytesByNumberAndType)
{
    DWORD size = 99;
    const char* p = (const char*)LoadFileResource(&size, 300, Exe());
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(14u, size);
    EXPECT_EQ(0, memcmp(p, "embedded bytes", 14));
    p = (const char*)LoadFileResource(&size, 301, Exe(), L"TESTDATA");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(std::string("other type"), std::string(p, size));
    EXPECT_EQ(nullptr, LoadFileResource(&size, 301, Exe()));   // not a FILE_DATA resource
    EXPECT_EQ(0u, size);
    EXPECT_EQ(nullptr, LoadFileResource(&size, 0, Exe()));
    // Negative: the library's own resources (its icon group 105).
    p = (const char*)LoadFileResource(&size, -105, nullptr, RT_GROUP_ICON);
    ASSERT_NE(nullptr, p);
    EXPECT_GT(size, 6u);
    {
        AppInstance app(Exe(), L"ResTest");
        EXPECT_NE(nullptr, LoadFileResource(&size, 300, nullptr));   // positive: the program's
    }
    EXPECT_EQ(nullptr, LoadFileResource(&size, 300, nullptr));       // no application: the library's
}
