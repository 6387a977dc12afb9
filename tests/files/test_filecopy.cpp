// Copying and comparing single files, copy lists.
#include "filesutil.h"
#include <gtest/gtest.h>
#include <string>

namespace {
// Byte i is i*31+seed cut to a char; different seeds give different content of the same length.
std::string Pattern(size_t n, int seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = (char)(i * 31 + seed);
    return s;
}
}

TEST(OvFileCopy, CopiesBytesTimesAndAttributes)
{
    zt::TempDir d(L"cp");
    std::wstring s = d.File(L"src.bin"), t = d.File(L"dst.bin");
    std::string data = Pattern(70000, 1);
    zt::WriteFileBytes(s, data);
    FILETIME when = {0x11111111, 0x01D20000};
    ASSERT_TRUE(CoreFile::SetTime(s.c_str(), nullptr, &when, &when));
    SetFileAttributesW(s.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    // The old destination of 100000 bytes must end up exactly 70000 bytes long.
    zt::WriteFileBytes(t, Pattern(100000, 2));   // a longer old destination is cut
    ASSERT_TRUE(OvFile::Copy(t.c_str(), s.c_str(), 0));
    EXPECT_EQ(data, zt::ReadFileBytes(t));
    FILETIME w = {};
    CoreFile::GetTime(t.c_str(), nullptr, nullptr, &w);
    // The last-write time and the HIDDEN attribute both come over from the source.
    EXPECT_EQ(0, CompareFileTime(&when, &w));
    EXPECT_NE(0u, GetFileAttributesW(t.c_str()) & FILE_ATTRIBUTE_HIDDEN);

    // An empty source empties the destination.
    zt::WriteFileBytes(s, "");
    ASSERT_TRUE(OvFile::Copy(t.c_str(), s.c_str(), 0));
    EXPECT_EQ(0u, FileSize(t.c_str()));
    // CopyKeepExisting leaves an existing destination alone.
    zt::WriteFileBytes(s, "new");
    zt::WriteFileBytes(t, "old");
    // With CopyKeepExisting the call succeeds even though nothing is copied.
    EXPECT_TRUE(OvFile::Copy(t.c_str(), s.c_str(), CopyKeepExisting));
    EXPECT_EQ("old", zt::ReadFileBytes(t));
    EXPECT_TRUE(OvFile::Copy(d.File(L"fresh").c_str(), s.c_str(), CopyKeepExisting));
    EXPECT_EQ("new", zt::ReadFileBytes(d.File(L"fresh")));
}

TEST(OvFileCopy, CompareOnly)
{
    zt::TempDir d(L"cp");
    std::wstring a = d.File(L"a"), b = d.File(L"b");
    std::string data = Pattern(70000, 3);
    zt::WriteFileBytes(a, data);
    zt::WriteFileBytes(b, data);
    // CompareOnly returns true for equal files and writes nothing.
    EXPECT_TRUE(OvFile::Copy(b.c_str(), a.c_str(), CopyCompareOnly));
    EXPECT_TRUE(OvFile::Copy(b.c_str(), a.c_str(), CopyCompareOnly | CopyKeepExisting));
    std::string other = data;
    // Differences are caught past the first 65536 bytes, in the first byte and in the length.
    other[65536 + 4000] ^= 1;   // in the second chunk
    zt::WriteFileBytes(b, other);
    EXPECT_FALSE(OvFile::Copy(b.c_str(), a.c_str(), CopyCompareOnly));
    other = data;
    other[0] ^= 1;
    zt::WriteFileBytes(b, other);
    EXPECT_FALSE(OvFile::Copy(b.c_str(), a.c_str(), CopyCompareOnly));
    zt::WriteFileBytes(b, data.substr(0, 69999));
    EXPECT_FALSE(OvFile::Copy(b.c_str(), a.c_str(), CopyCompareOnly));
    EXPECT_EQ(data.substr(0, 69999), zt::ReadFileBytes(b));   // comparing writes nothing
    zt::WriteFileBytes(a, "");
    zt::WriteFileBytes(b, "");
    // Two empty files compare as equal.
    EXPECT_TRUE(OvFile::Copy(b.c_str(), a.c_str(), CopyCompareOnly));
}

TEST(OvFileCopy, MissingSource)
{
    zt::TempDir d(L"cp");
    std::wstring s = d.File(L"missing"), t = d.File(L"dst");
    // Traced cases: a plain copy deletes the destination, and CopyKeepOrphan keeps it.
    // CopyMissingIsEmpty deletes a non-empty destination, keeps an empty one and creates an empty
    // one where there was none. A compare against an existing destination fails unless
    // CopyKeepOrphan is given.
    struct { const char* dst; unsigned long flags; int ok; const char* after; } cases[] = {
        // dst: null = absent; after: null = absent afterwards
        {"data", 0, 1, nullptr},
        {"data", CopyKeepOrphan, 1, "data"},
        {"data", CopyMissingIsEmpty, 1, nullptr},
        {"", CopyMissingIsEmpty, 1, ""},
        {"data", CopyCompareOnly, 0, "data"},
        {"data", CopyCompareOnly | CopyKeepOrphan, 1, "data"},
        {nullptr, 0, 1, nullptr},
        {nullptr, CopyCompareOnly | CopyMissingIsEmpty, 1, nullptr},
        {nullptr, CopyMissingIsEmpty, 1, ""},
    };
    int i = 0;
    for (auto& c : cases) {
        // Each case starts from a fresh destination.
        DeleteFileW(t.c_str());
        if (c.dst)
            zt::WriteFileBytes(t, c.dst);
        EXPECT_EQ(c.ok, OvFile::Copy(t.c_str(), s.c_str(), c.flags) ? 1 : 0) << "case " << i;
        EXPECT_EQ(c.after != nullptr, ft::Exists(t)) << "case " << i;
        if (c.after)
            EXPECT_EQ(c.after, zt::ReadFileBytes(t)) << "case " << i;
        ++i;
    }
    // The missing source in a missing folder is not "missing": the destination stays.
    zt::WriteFileBytes(t, "data");
    // The source gives "path not found", not "file not found", so the call fails and the
    // destination is kept.
    EXPECT_FALSE(OvFile::Copy(t.c_str(), d.File(L"nodir\\x").c_str(), 0));
    EXPECT_EQ("data", zt::ReadFileBytes(t));
}

TEST(OvFileCopy, VersionChecksOfProgramFiles)
{
    zt::TempDir d(L"cp");
    std::wstring v1 = zt::ExeFolder() + L"\\verfix1.exe", v2 = zt::ExeFolder() + L"\\verfix2.exe";
    std::string old = zt::ReadFileBytes(v1), neu = zt::ReadFileBytes(v2);
    ASSERT_FALSE(old.empty());
    ASSERT_NE(old, neu);
    // The version check applies here even though the source's extension is written ".EXE" and the
    // destination's ".exe".
    std::wstring s = d.File(L"prog.EXE"), t = d.File(L"inst.exe");

    // Destination newer: success without copying; CopyNoVersionCheck overwrites.
    zt::WriteFileBytes(s, old);
    zt::WriteFileBytes(t, neu);
    EXPECT_TRUE(OvFile::Copy(t.c_str(), s.c_str(), 0));
    EXPECT_EQ(neu, zt::ReadFileBytes(t));
    // Under CompareOnly, a newer destination counts as equal.
    EXPECT_TRUE(OvFile::Copy(t.c_str(), s.c_str(), CopyCompareOnly));   // newer counts as equal
    EXPECT_TRUE(OvFile::Copy(t.c_str(), s.c_str(), CopyNoVersionCheck));
    EXPECT_EQ(old, zt::ReadFileBytes(t));

    // Destination older: compared as different, copied over.
    zt::WriteFileBytes(s, neu);
    EXPECT_FALSE(OvFile::Copy(t.c_str(), s.c_str(), CopyCompareOnly));
    EXPECT_TRUE(OvFile::Copy(t.c_str(), s.c_str(), 0));
    EXPECT_EQ(neu, zt::ReadFileBytes(t));

    // Other extensions are copied whatever their versions.
    std::wstring s2 = d.File(L"prog.bin"), t2 = d.File(L"inst.bin");
    zt::WriteFileBytes(s2, old);
    zt::WriteFileBytes(t2, neu);
    EXPECT_TRUE(OvFile::Copy(t2.c_str(), s2.c_str(), 0));
    EXPECT_EQ(old, zt::ReadFileBytes(t2));
}

TEST(OvFileCopy, BadInputLosesNothing)
{
    zt::TempDir d(L"cp");
    std::wstring s = d.File(L"src"), t = d.File(L"dst");
    zt::WriteFileBytes(s, "source");
    zt::WriteFileBytes(t, "keep");
    {
        // The source is held open for writing without sharing, so the copy cannot read it.
        CoreFile lock(s.c_str(), 1);   // the source in use
        EXPECT_FALSE(OvFile::Copy(t.c_str(), s.c_str(), 0));
        EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, GetLastError());
    }
    EXPECT_EQ("keep", zt::ReadFileBytes(t));
    {
        // A reader on the destination is enough to block the copy.
        CoreFile lock(t.c_str(), 0);   // the destination in use
        EXPECT_FALSE(OvFile::Copy(t.c_str(), s.c_str(), 0));
        EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, GetLastError());
    }
    EXPECT_EQ("keep", zt::ReadFileBytes(t));
    EXPECT_FALSE(OvFile::Copy(t.c_str(), d.Path().c_str(), 0));   // a folder as source
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    EXPECT_EQ("keep", zt::ReadFileBytes(t));
    EXPECT_FALSE(OvFile::Copy(d.Path().c_str(), s.c_str(), 0));   // a folder as destination
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    // Copying a file onto itself fails and leaves its content alone.
    EXPECT_FALSE(OvFile::Copy(s.c_str(), s.c_str(), 0));   // onto itself
    EXPECT_EQ("source", zt::ReadFileBytes(s));
}

TEST(OvFileCopy, MakeCopyListHonoursItsCapacity)
{
    // The list ends in an empty string: "b\0" followed by the literal's own terminator.
    const wchar_t names[] = L"a.txt\0b\0";
    const wchar_t expect[] = L"D:\\to\\a.txt\0C:\\from/a.txt\0D:\\to\\b\0C:\\from/b\0";
    // A null buffer asks for the size. Each name gives a destination then a source; "D:\to" gains
    // a backslash while "C:\from/" already ends in a separator. 12 + 14 + 8 + 10 units plus the
    // final terminator make 45.
    int need = OvFile::MakeCopyList(L"D:\\to", L"C:\\from/", names, nullptr, 0);
    ASSERT_EQ((int)(sizeof(expect) / sizeof(wchar_t)), need);   // the literal's own terminator ends the list
    wchar_t buf[64];
    wmemset(buf, L'#', 64);
    // Exactly need units are written; the unit after them stays untouched.
    EXPECT_EQ(need, OvFile::MakeCopyList(L"D:\\to", L"C:\\from/", names, buf, need));
    EXPECT_EQ(0, memcmp(expect, buf, need * sizeof(wchar_t)));
    EXPECT_EQ(L'#', buf[need]);
    wmemset(buf, L'#', 64);
    SetLastError(0);
    // One unit short gives 0 and ERROR_INSUFFICIENT_BUFFER, and the last slot stays untouched.
    EXPECT_EQ(0, OvFile::MakeCopyList(L"D:\\to", L"C:\\from/", names, buf, need - 1));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ(L'#', buf[need - 1]);
    // Room for only 3 units is too small even for the first name; buf[3] stays untouched.
    EXPECT_EQ(0, OvFile::MakeCopyList(L"D:\\to", nullptr, names, buf, 3));
    EXPECT_EQ(L'#', buf[3]);

    const wchar_t single[] = L"D:\\to\\a.txt\0D:\\to\\b\0";
    // A null source folder gives destination paths only, and the trailing backslash is not
    // doubled: 12 + 8 + 1 = 21.
    need = OvFile::MakeCopyList(L"D:\\to\\", nullptr, names, buf, 64);
    ASSERT_EQ(21, need);
    EXPECT_EQ(0, memcmp(single, buf, need * sizeof(wchar_t)));
    // An empty list is only its terminator, 1 unit.
    EXPECT_EQ(1, OvFile::MakeCopyList(L"D:\\to", nullptr, L"\0", buf, 64));
    EXPECT_EQ(0, buf[0]);
}

TEST(OvFileCopy, CopyAndDeleteByList)
{
    zt::TempDir d(L"cp");
    CreateDirectoryW(d.File(L"from").c_str(), nullptr);
    CreateDirectoryW(d.File(L"to").c_str(), nullptr);
    zt::WriteFileBytes(d.File(L"from\\a"), "A");
    zt::WriteFileBytes(d.File(L"from\\c"), "C");
    zt::WriteFileBytes(d.File(L"from\\b"), "B");
    wchar_t list[1024];
    // b's destination is a missing folder: it fails.
    const wchar_t names[] = L"a\0nodir\\b\0c\0";
    ASSERT_NE(0, OvFile::MakeCopyList(d.File(L"to").c_str(), d.File(L"from").c_str(), names, list, 1024));
    zt::WriteFileBytes(d.File(L"from\\nodir"), "");   // keep "from\nodir\b" a missing file, not a missing folder
    DeleteFileW(d.File(L"from\\nodir").c_str());
    CreateDirectoryW(d.File(L"from\\nodir").c_str(), nullptr);
    zt::WriteFileBytes(d.File(L"from\\nodir\\b"), "B");

    // The list runs a, nodir\b, c in order. Without CopyContinueOnError the copy stops at b, so a
    // is copied and c is not.
    EXPECT_FALSE(OvFile::CopyByList(list, 0));   // stops at b
    EXPECT_TRUE(ft::Exists(d.File(L"to\\a")));
    EXPECT_FALSE(ft::Exists(d.File(L"to\\c")));
    // With CopyContinueOnError, c is copied too, but the failure at b still makes the result
    // false.
    EXPECT_FALSE(OvFile::CopyByList(list, CopyContinueOnError));   // goes on, reports failure
    EXPECT_EQ("C", zt::ReadFileBytes(d.File(L"to\\c")));
    EXPECT_TRUE(OvFile::CopyByList(L"\0", 0));

    wchar_t del[1024];
    const wchar_t dnames[] = L"a\0missing\0c\0";
    // With a null source folder the list holds destination paths only.
    ASSERT_NE(0, OvFile::MakeCopyList(d.File(L"to").c_str(), nullptr, dnames, del, 1024));
    {
        // The open handle on a makes its deletion fail, and without CopyContinueOnError the list
        // stops there, so c survives.
        CoreFile lock(d.File(L"to\\a").c_str(), 0);
        EXPECT_FALSE(OvFile::DeleteByList(del, 0));
        EXPECT_TRUE(ft::Exists(d.File(L"to\\c")));
        EXPECT_FALSE(OvFile::DeleteByList(del, CopyContinueOnError | CopyNotifyShell));
        EXPECT_FALSE(ft::Exists(d.File(L"to\\c")));
    }
    // With the lock gone this succeeds, even though "missing" never existed and c is already gone:
    // absent files count as deleted.
    EXPECT_TRUE(OvFile::DeleteByList(del, 0));
    EXPECT_FALSE(ft::Exists(d.File(L"to\\a")));
}

TEST(OvFileCopy, DoubleZeroTerminatedLists)
{
    const wchar_t src[] = L"ab\0c\0";
    wchar_t out[8];
    wmemset(out, L'#', 8);
    // "ab\0c\0" plus the literal's terminator makes 6 units, which fit a capacity of 6 exactly.
    EXPECT_EQ(6, OvFile::CopyDoubleZeroTerminatedList(out, 6, src));
    EXPECT_EQ(0, memcmp(src, out, 6 * sizeof(wchar_t)));
    wmemset(out, L'#', 8);
    // At capacity 5 the call returns 0 with ERROR_INSUFFICIENT_BUFFER, and out[0] stays untouched,
    // so nothing is written.
    EXPECT_EQ(0, OvFile::CopyDoubleZeroTerminatedList(out, 5, src));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ(L'#', out[0]);
    // An empty list is a single terminator and needs 1 unit.
    EXPECT_EQ(1, OvFile::CopyDoubleZeroTerminatedList(out, 1, L"\0"));
}
