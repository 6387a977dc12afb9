// RegKey against the registry of the test prefix, read back through reg.exe.
#include "regutil.h"
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Joins two registry path parts with one backslash.
std::wstring Join(const std::wstring& a, const std::wstring& b) { return a + L"\\" + b; }

// Creates HKCU\sub\name with a raw call (no RegKey involved).
void RawSet(const std::wstring& sub, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY h = nullptr;
    // ASSERT_* in a void helper ends only this helper on failure, not the calling test.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &h, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(h, name, 0, type, (const BYTE*)data, size));
    RegCloseKey(h);
}

void RawSetStr(const std::wstring& sub, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ)
{
    // The size counts the terminator in bytes; the type parameter lets callers store REG_EXPAND_SZ
    // or other string types.
    RawSet(sub, name, type, text.c_str(), (DWORD)((text.size() + 1) * sizeof(wchar_t)));
}

void RawCreate(const std::wstring& sub)
{
    HKEY h = nullptr;
    // RegCreateKeyExW makes every missing level of the path, so a deep key can be created in one
    // call.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &h, nullptr));
    RegCloseKey(h);
}

bool RawExists(const std::wstring& sub)
{
    HKEY h = nullptr;
    // Opens for reading only, so a check never creates the key it looks for.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, sub.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

// Lists subkeys by index until the first index that fails, with a buffer of 300 characters.
std::vector<std::wstring> SubKeysByIndex(RegKey& k)
{
    std::vector<std::wstring> names;
    wchar_t buf[300];
    for (int i = 0; k.GetSubKeyByIndex(i, buf, 300); ++i)
        names.push_back(buf);
    return names;
}

} // namespace

TEST(RegKey, StaticTexts)
{
    // The paths use the short root names that RegKey parses, such as HKCU and HKCLS.
    EXPECT_STREQ(L"HKCLS", RegKey::sz_CLASSES);
    EXPECT_STREQ(L"HKCLS\\CLSID", RegKey::sz_CLASSES_CLSID);
    EXPECT_STREQ(L"HKCU\\Software\\Korvath", RegKey::sz_HKCU_Software_MyCompany);
    EXPECT_STREQ(L"HKLM\\Software\\Korvath", RegKey::sz_HKLM_Software_MyCompany);
    EXPECT_STREQ(L"HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion", RegKey::sz_HKLM_WinNTCurVer);
    EXPECT_STREQ(L"Setup\\Restrictions", RegKey::sz_Setup_Restrictions);
    EXPECT_STREQ(L"Software\\Ostrevan", RegKey::sz_Software_Ostrevan);
    // The format joins a prefix and a name into one value name, as the prefixed value tests show.
    EXPECT_STREQ(L"%s%s", RegKey::pszFmtPrefix);
    // Only writing and removing count as writable operations; the checks and the read open keys
    // without write access.
    EXPECT_TRUE(RegKey::IsWritable(RegKey::opWrite));
    EXPECT_TRUE(RegKey::IsWritable(RegKey::opRemove));
    for (RegKey::Op op : {RegKey::opCheck, RegKey::opRead, RegKey::opCheckMissing, RegKey::opCheckNoCase})
        EXPECT_FALSE(RegKey::IsWritable(op));
}

TEST(RegKey, RootNamesInEverySpelling)
{
    zt::ScratchRoot root(L"roots");
    // The probe value lets each successful open prove it reached this very key.
    RawSetStr(root.SubPath(), L"probe", L"found");
    struct Case {
        std::wstring path;
        bool opens;
    } cases[] = {
        {L"hkcu\\" + root.SubPath(), true},
        {L"HKEY_CURRENT_USER\\" + root.SubPath(), true},
        {L"hkey_current_user\\\\" + root.SubPath() + L"\\", true},      // empty components are skipped
        {L"Anything\\Before\\HKCU\\" + root.SubPath(), true},            // ignored up to the root name
        {L"HKXX\\" + root.SubPath(), false},
        {root.SubPath(), false},
        {L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zt::Narrow(c.path));
        // A second argument of 0 opens for reading, so none of these paths creates a key.
        RegKey k(c.path.c_str(), 0);
        EXPECT_EQ(c.opens, k.IsReady() != 0);
        wchar_t buf[16];
        if (c.opens) {
            // GetStr returns the number of characters read, 5 for "found".
            EXPECT_EQ(5, k.GetStr(L"probe", buf, 16));
            EXPECT_STREQ(L"found", buf);
        } else {
            // Every refused path reports ERROR_BAD_PATHNAME, whether the root name is unknown,
            // absent or the path empty.
            EXPECT_EQ(ERROR_BAD_PATHNAME, GetLastError());
        }
    }
    // A root name alone opens the predefined key: its subkeys are the hive's.
    for (const wchar_t* r : {L"HKCU", L"hkey_current_user", L"HKLM", L"HKEY_LOCAL_MACHINE", L"HKU", L"HKEY_USERS",
                             L"HKCLS", L"HKEY_CLASSES_ROOT"}) {
        SCOPED_TRACE(zt::Narrow(r));
        RegKey k(r, 0);
        ASSERT_TRUE(k.IsReady());
        wchar_t name[300];
        // Getting a first subkey shows the handle is the live hive, which always has subkeys.
        EXPECT_TRUE(k.GetFirstSubKey(name, 300));
    }
    RegKey sw(L"HKLM", 0);
    // A key can be opened relative to another RegKey by a subkey name.
    RegKey software(sw, L"Software", 0);
    EXPECT_TRUE(software.IsReady());
}

TEST(RegKey, MissingKeyIsClosedForReadingAndCreatedForWriting)
{
    zt::ScratchRoot root(L"create");
    std::wstring path = L"hkcu\\" + root.SubPath() + L"\\Missing\\Deeper";
    // Opening a missing key for reading fails with ERROR_FILE_NOT_FOUND and, as the next check
    // shows, creates no level of the path.
    RegKey reader(path.c_str(), 0);
    EXPECT_FALSE(reader.IsReady());
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_FALSE(zt::RegKeyExistsOutside(root.Key() + L"\\Missing"));

    // opWrite creates all missing levels at once.
    RegKey writer(path.c_str(), RegKey::opWrite);
    ASSERT_TRUE(writer.IsReady());
    EXPECT_TRUE(zt::RegKeyExistsOutside(root.Key() + L"\\Missing\\Deeper"));

    // The path plus subkey constructor opens the joined key.
    RegKey a(root.Key().c_str(), L"Missing", 0);
    EXPECT_TRUE(a.IsReady());
    RegKey b(a, L"Deeper", RegKey::opRead);
    EXPECT_TRUE(b.IsReady());
    // opCheck does not create the key, so the absent "Other" stays closed.
    RegKey c(a, L"Other", RegKey::opCheck);
    EXPECT_FALSE(c.IsReady());
    // opRemove opens with write access and so creates the missing keys, two levels here.
    RegKey d(a, L"Other\\Two", RegKey::opRemove);
    EXPECT_TRUE(d.IsReady());
    EXPECT_TRUE(zt::RegKeyExistsOutside(root.Key() + L"\\Missing\\Other\\Two"));
}

TEST(RegKey, OpenParentStopsLevelsAboveTheEnd)
{
    zt::ScratchRoot root(L"parent");
    RawSetStr(Join(root.SubPath(), L"A"), L"mark", L"a");
    RawSetStr(root.SubPath(), L"mark", L"root");
    std::wstring path = root.Key() + L"\\A\\B\\C";
    wchar_t buf[8];
    RegKey k;
    // The last argument drops that many components from the end: root\A\B\C with 2 opens root\A,
    // and with 3 the root itself.
    ASSERT_TRUE(k.OpenParent(path.c_str(), 0, 2));
    EXPECT_EQ(1, k.GetStr(L"mark", buf, 8));
    EXPECT_STREQ(L"a", buf);
    ASSERT_TRUE(k.OpenParent(path.c_str(), 0, 3));
    EXPECT_STREQ(L"root", (k.GetStr(L"mark", buf, 8), buf));
    // Dropping one component names root\A\B, which the reading mode does not create.
    EXPECT_FALSE(k.OpenParent(path.c_str(), 0, 1));   // A\B does not exist
    // In writing mode the parent A\B is created, but never the last component C that was dropped.
    EXPECT_TRUE(k.OpenParent(path.c_str(), 1, 1));
    EXPECT_TRUE(RawExists(Join(root.SubPath(), L"A\\B")));
    EXPECT_FALSE(RawExists(Join(root.SubPath(), L"A\\B\\C")));
}

TEST(RegKey, OverLongNamesAreRefusedNeverCut)
{
    zt::ScratchRoot root(L"long");
    // The names are checked against the Windows limit of 255 characters for one key name.
    RegKey k(root.Key().c_str(), 1);
    ASSERT_TRUE(k.IsReady());
    std::wstring c255(255, L'k'), c256(256, L'k');

    // One key name component: 255 characters work, 256 are refused before anything is created.
    RegKey ok255(k, c255.c_str(), 1);
    EXPECT_TRUE(ok255.IsReady());
    // 256 characters in one component are refused with ERROR_FILENAME_EXCED_RANGE before any key
    // is made.
    RegKey bad(k, c256.c_str(), 1);
    EXPECT_FALSE(bad.IsReady());
    EXPECT_EQ(ERROR_FILENAME_EXCED_RANGE, GetLastError());
    // A too-long last component also stops creation of the short "x" level before it, so nothing
    // is created in part.
    RegKey badPath((root.Key() + L"\\x\\" + c256).c_str(), 1);
    EXPECT_FALSE(badPath.IsReady());
    EXPECT_EQ(ERROR_FILENAME_EXCED_RANGE, GetLastError());
    EXPECT_FALSE(RawExists(Join(root.SubPath(), L"x")));

    // Path and subkey joined: at most 256 characters.
    std::wstring base = root.Key();
    // fits is chosen so that base, one backslash and fits make exactly 256 characters: with a
    // 60-character base, fits has 195 and over 196 characters, joined to 257.
    std::wstring fits(256 - base.size() - 1, L's'), over(fits + L"s");
    ASSERT_LE(fits.size(), 255u);
    RegKey joinedOk(base.c_str(), fits.c_str(), 1);
    EXPECT_TRUE(joinedOk.IsReady());
    RegKey joinedBad(base.c_str(), over.c_str(), 1);
    EXPECT_FALSE(joinedBad.IsReady());
    EXPECT_EQ(ERROR_FILENAME_EXCED_RANGE, GetLastError());
    EXPECT_FALSE(RawExists(Join(root.SubPath(), over)));

    // Prefixed names: at most 256 characters; the cut name is never written, read or deleted.
    std::wstring prefix(200, L'p'), name56(56, L'n'), name57(57, L'n');
    EXPECT_TRUE(k.PutDwordPrefix(prefix.c_str(), name56.c_str(), 7));
    EXPECT_EQ(7u, k.GetDword((prefix + name56).c_str(), 0));
    EXPECT_FALSE(k.PutDwordPrefix(prefix.c_str(), name57.c_str(), 8));
    EXPECT_EQ(ERROR_FILENAME_EXCED_RANGE, GetLastError());
    EXPECT_EQ(7u, k.GetDwordPrefix(prefix.c_str(), name56.c_str(), 0));
    // A cut name would be prefix + name56 and read back 7; the default 9 shows the long name is
    // refused, not cut.
    EXPECT_EQ(9u, k.GetDwordPrefix(prefix.c_str(), name57.c_str(), 9));
    EXPECT_FALSE(k.DelValuePrefix(prefix.c_str(), name57.c_str()));
    wchar_t buf[8];
    // The refused read returns the default text and its length, 3 for "def".
    EXPECT_EQ(3, k.GetStrPrefix(prefix.c_str(), name57.c_str(), buf, 8, L"def"));
    EXPECT_STREQ(L"def", buf);
    EXPECT_FALSE(k.PutStrPrefix(prefix.c_str(), name57.c_str(), L"x"));
    EXPECT_FALSE(k.PutBinPrefix(prefix.c_str(), name57.c_str(), "x", 1));
    // A refused name is not turned into an empty one either, so the key's default value was never
    // written.
    EXPECT_FALSE(zt::RegValueOutside(root.Key(), nullptr).found);   // nothing landed on the default

    // Subkey deletions of over-long names are refused too.
    EXPECT_FALSE(k.DelSubKey(c256.c_str()));
    EXPECT_EQ(ERROR_FILENAME_EXCED_RANGE, GetLastError());

    // Parent names that do not fit the buffer are refused, not cut.
    wchar_t parent[6];
    // The buffer holds 6 characters: "HKCU" and its terminator fit, "HKCUxx" would need 7, so it
    // is refused and the buffer left empty.
    EXPECT_TRUE(RegKey::GetParentSubkeyName(L"HKCU\\a", parent, 6));
    EXPECT_STREQ(L"HKCU", parent);
    EXPECT_FALSE(RegKey::GetParentSubkeyName(L"HKCUxx\\a", parent, 6));
    EXPECT_STREQ(L"", parent);
}

TEST(RegKey, CopiesOwnTheirHandles)
{
    zt::ScratchRoot root(L"copy");
    RegKey* original = new RegKey(root.Key().c_str(), 1);
    ASSERT_TRUE(original->IsReady());
    // Copying and assigning duplicate the handle, so each object holds its own HKEY and closes
    // only that.
    RegKey copy(*original);
    ASSERT_TRUE(copy.IsReady());
    EXPECT_NE(original->GetKey(), copy.GetKey());
    RegKey assigned;
    assigned = copy;
    EXPECT_NE(copy.GetKey(), assigned.GetKey());
    delete original;   // closes its own handle only
    // After the original is deleted, writes through one copy are seen through the other, since
    // both refer to the same key.
    EXPECT_TRUE(copy.PutDword(L"v", 1));
    EXPECT_EQ(1u, assigned.GetDword(L"v", 0));
    EXPECT_EQ("0x1", zt::RegValueOutside(root.Key(), L"v").data);

    // A copy of a read-only key stays read-only.
    RegKey reader(root.Key().c_str(), 0);
    RegKey readerCopy(reader);
    // The duplicate keeps the access of its source: a read-only key gives a read-only copy, and
    // writing fails with ERROR_ACCESS_DENIED.
    EXPECT_FALSE(readerCopy.PutDword(L"v", 2));
    EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());

    // Copying a closed key gives another closed key.
    RegKey closed, closedCopy(closed);
    EXPECT_FALSE(closedCopy.IsReady());
    RegKey moved(std::move(copy));
    // Moving takes the handle over and leaves the source closed.
    EXPECT_FALSE(copy.IsReady());
    EXPECT_EQ(1u, moved.GetDword(L"v", 0));
}

TEST(RegKey, ValuesOfEachKindAsReadFromOutside)
{
    zt::ScratchRoot root(L"values");
    RegKey k(root.Key().c_str(), 1);
    ASSERT_TRUE(k.IsReady());
    EXPECT_TRUE(k.PutStr(L"text", L"hello world"));
    EXPECT_TRUE(k.PutStr(L"empty", L""));
    EXPECT_TRUE(k.PutDword(L"dword", 255));
    // PutInt stores the bits of the int as a DWORD: -2 appears as 0xfffffffe.
    EXPECT_TRUE(k.PutInt(L"int", -2));
    const unsigned char bytes[] = {0x00, 0xFF, 0x10};
    EXPECT_TRUE(k.PutBin(L"bin", bytes, 3));
    // A null pointer with size 0 and REG_NONE makes an empty value of type 0.
    EXPECT_TRUE(k.PutBin(L"none", nullptr, 0, REG_NONE));
    // A null name addresses the key's default value.
    EXPECT_TRUE(k.PutStr(nullptr, L"default"));

    struct Expect {
        const wchar_t* name;
        const char* type;
        const char* data;
    } expects[] = {
        {L"text", "REG_SZ", "hello world"}, {L"empty", "REG_SZ", ""},     {L"dword", "REG_DWORD", "0xff"},
        {L"int", "REG_DWORD", "0xfffffffe"}, {L"bin", "REG_BINARY", "00FF10"}, {nullptr, "REG_SZ", "default"},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.name ? zt::Narrow(e.name) : "(default)");
        zt::OutsideValue v = zt::RegValueOutside(root.Key(), e.name);
        ASSERT_TRUE(v.found);
        EXPECT_EQ(e.type, v.type);
        EXPECT_EQ(e.data, v.data);
    }
    // GetValueType returns 0 for a missing value, the same number as REG_NONE.
    EXPECT_EQ((DWORD)REG_SZ, k.GetValueType(L"text"));
    EXPECT_EQ((DWORD)REG_NONE, k.GetValueType(L"none"));
    EXPECT_EQ(0u, k.GetValueType(L"missing"));
    EXPECT_TRUE(k.FindValue(L"bin"));
    EXPECT_FALSE(k.FindValue(L"none"));     // exists, but with type 0
    EXPECT_FALSE(k.FindValue(L"missing"));
    EXPECT_EQ(255u, k.GetDword(L"dword", 0));
    EXPECT_EQ(-2, k.GetInt(L"int", 0));
    // GetDword returns the given default when the value is not a DWORD.
    EXPECT_EQ(77u, k.GetDword(L"text", 77));   // not a number
    EXPECT_EQ(77u, k.GetDword(L"missing", 77));
    EXPECT_EQ(3u, k.GetBinSize(L"bin"));
    // GetBinSize is 0 for a missing value.
    EXPECT_EQ(0u, k.GetBinSize(L"missing"));

    EXPECT_TRUE(k.DelValue(L"text"));
    EXPECT_TRUE(k.DelValue(L"text"));   // also when it is not there
    EXPECT_FALSE(zt::RegValueOutside(root.Key(), L"text").found);

    // Copying one value keeps its type; missing and empty values are not copied.
    RegKey dest(root.Key().c_str(), L"dest", 1);
    EXPECT_TRUE(k.CopyValueTo(dest, L"bin"));
    EXPECT_EQ("00FF10", zt::RegValueOutside(root.Key() + L"\\dest", L"bin").data);
    EXPECT_FALSE(k.CopyValueTo(dest, L"missing"));
    EXPECT_FALSE(k.CopyValueTo(dest, L"none"));
    EXPECT_FALSE(zt::RegValueOutside(root.Key() + L"\\dest", L"none").found);
}

TEST(RegKey, GetStrTakesTheDefaultWhenTheTextDoesNotFit)
{
    zt::ScratchRoot root(L"getstr");
    // Ten digits need 22 bytes with the terminator, so a buffer of 11 characters is the smallest
    // that takes them.
    RawSetStr(root.SubPath(), L"ten", L"0123456789");
    // 6 bytes hold "abc" with no terminator; GetStr still needs one more character of room, so 4
    // fits and 3 does not.
    RawSet(root.SubPath(), L"bare", REG_SZ, L"abc", 6);   // stored without terminator
    RawSetStr(root.SubPath(), L"expand", L"%TEMP%", REG_EXPAND_SZ);
    DWORD five = 5;
    RawSet(root.SubPath(), L"num", REG_DWORD, &five, 4);
    RegKey k(root.Key().c_str(), 0);
    struct Case {
        const wchar_t* name;
        int size;
        const wchar_t* def;
        int result;
        const wchar_t* text;
    } cases[] = {
        {L"ten", 11, L"dflt", 10, L"0123456789"},
        {L"ten", 10, L"dflt", 4, L"dflt"},      // no room for the terminator
        {L"ten", 4, L"dflt", 3, L"dfl"},        // the default is cut to the buffer
        {L"ten", 4, nullptr, 0, L""},
        {L"bare", 4, L"d", 3, L"abc"},
        {L"bare", 3, L"d", 1, L"d"},
        {L"expand", 7, nullptr, 6, L"%TEMP%"},  // not expanded
        {L"num", 16, L"d", 1, L"d"},
        {L"missing", 16, L"d", 1, L"d"},
        {L"missing", 16, nullptr, 0, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zt::Narrow(c.name) + " size " + std::to_string(c.size));
        wchar_t buf[32];
        // Filling with '#' makes any write past the given size visible in the loop below.
        wmemset(buf, L'#', 32);
        EXPECT_EQ(c.result, k.GetStr(c.name, buf, c.size, c.def));
        EXPECT_STREQ(c.text, buf);
        // Only the characters from c.size onward are checked, so writes inside the given size are
        // allowed.
        for (int i = c.size; i < 32; ++i)
            ASSERT_EQ(L'#', buf[i]) << "written past the buffer at " << i;
    }
}

TEST(RegKey, GetBinIsBoundedByTheCallersSize)
{
    zt::ScratchRoot root(L"getbin");
    const unsigned char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    RawSet(root.SubPath(), L"eight", REG_BINARY, eight, 8);
    RawSet(root.SubPath(), L"empty", REG_BINARY, nullptr, 0);
    RegKey k(root.Key().c_str(), 0);
    struct Case {
        const wchar_t* name;
        unsigned size;
        int ok;
        unsigned long type;
    } cases[] = {
        {L"eight", 8, 1, REG_BINARY}, {L"eight", 12, 1, REG_BINARY}, {L"eight", 7, 0, REG_BINARY},
        {L"eight", 0, 0, REG_BINARY}, {L"empty", 0, 1, REG_BINARY},  {L"missing", 8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zt::Narrow(c.name) + " size " + std::to_string(c.size));
        unsigned char buf[16];
        memset(buf, 0xCC, sizeof(buf));
        // The type starts at a number no call returns, so the check sees that it is set on every
        // call, to REG_BINARY even when the buffer was too small and to 0 for a missing value.
        unsigned long type = 12345;
        EXPECT_EQ(c.ok, k.GetBin(c.name, buf, c.size, &type));
        EXPECT_EQ(c.type, type);
        // The bytes are compared only where the call succeeded with room for all 8.
        if (c.ok && c.size >= 8 && !wcscmp(c.name, L"eight"))
            EXPECT_EQ(0, memcmp(buf, eight, 8));
        for (unsigned i = c.size; i < sizeof(buf); ++i)
            ASSERT_EQ(0xCC, buf[i]) << "written past the size at " << i;
    }
    // A null buffer with size 0 reports the stored data as ERROR_MORE_DATA, while a null buffer
    // with a non-zero size is ERROR_INVALID_PARAMETER.
    EXPECT_EQ(0, k.GetBin(L"eight", nullptr, 0));   // a size of 0 never reads
    EXPECT_EQ(ERROR_MORE_DATA, GetLastError());
    EXPECT_EQ(0, k.GetBin(L"eight", nullptr, 8));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
}

// A key opened for reading cannot be written: a write that succeeds through it was skipped.
TEST(RegKey, UnchangedValuesAreNotWritten)
{
    zt::ScratchRoot root(L"unchanged");
    {
        // The inner scope closes the writing key before the read-only one is opened.
        RegKey w(root.Key().c_str(), 1);
        w.PutDword(L"d", 5);
        w.PutStr(L"s", L"text");
        w.PutBin(L"b", "\x01\x02", 2);
    }
    RegKey r(root.Key().c_str(), 0);
    // Each of these succeeds only because the stored data, size and type already match, so no
    // write is tried through the read-only key.
    EXPECT_TRUE(r.PutDword(L"d", 5));
    // PutInt with 5 has the same bytes and type as the stored DWORD 5, so it is also skipped.
    EXPECT_TRUE(r.PutInt(L"d", 5));
    EXPECT_TRUE(r.PutStr(L"s", L"text"));
    EXPECT_TRUE(r.PutBin(L"b", "\x01\x02", 2));
    unsigned long five = 5;
    EXPECT_TRUE(r.ProcessEntry(RegKey::opWrite, L"d", five));
    EXPECT_TRUE(r.ProcessEntry(RegKey::opWrite, L"s", L"text"));
    // Any difference (value, size, case, type) is written, and so fails through this key.
    EXPECT_FALSE(r.PutDword(L"d", 6));
    EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
    // The comparison is exact: a case difference, a shorter text, an extra byte, another type or a
    // new name all cause a real write.
    EXPECT_FALSE(r.PutStr(L"s", L"Text"));
    EXPECT_FALSE(r.PutStr(L"s", L"tex"));
    EXPECT_FALSE(r.PutBin(L"b", "\x01\x02\x00", 3));
    EXPECT_FALSE(r.PutBin(L"b", "\x01\x02", 2, REG_NONE));
    EXPECT_FALSE(r.PutDword(L"new", 0));

    // A value of another type with the same bytes is replaced by the right type.
    RawSetStr(root.SubPath(), L"x", L"abc", REG_EXPAND_SZ);
    DWORD five32 = 5;
    RawSet(root.SubPath(), L"n", REG_BINARY, &five32, 4);
    RegKey w(root.Key().c_str(), 1);
    // REG_EXPAND_SZ "abc" has the same bytes as the REG_SZ text, yet the value is rewritten as
    // REG_SZ; likewise the 4 binary bytes of 5 become a REG_DWORD.
    EXPECT_TRUE(w.PutStr(L"x", L"abc"));
    EXPECT_TRUE(w.PutDword(L"n", 5));
    EXPECT_EQ("REG_SZ", zt::RegValueOutside(root.Key(), L"x").type);
    EXPECT_EQ("REG_DWORD", zt::RegValueOutside(root.Key(), L"n").type);
}

TEST(RegKey, ProcessEntryOnTexts)
{
    zt::ScratchRoot root(L"pe-text");
    std::wstring longText(300, L'L');   // 602 bytes: more than the 520 a check reads
    struct Case {
        const char* what;
        const wchar_t* stored;   // null: missing
        DWORD type;
        RegKey::Op op;
        const wchar_t* text;
        int result;
        const char* after;       // reg.exe's data afterwards, or "-" when missing
    } cases[] = {
        {"check equal", L"Abc", REG_SZ, RegKey::opCheck, L"Abc", 1, "Abc"},
        {"check case", L"Abc", REG_SZ, RegKey::opCheck, L"abc", 0, "Abc"},
        {"check empty on missing", nullptr, 0, RegKey::opCheck, L"", 1, "-"},
        {"check text on missing", nullptr, 0, RegKey::opCheck, L"x", 0, "-"},
        {"check long as empty", longText.c_str(), REG_SZ, RegKey::opCheck, L"", 1, nullptr},
        {"check number as empty", L"", REG_DWORD, RegKey::opCheck, L"", 1, "0x0"},
        {"remove", L"Abc", REG_SZ, RegKey::opRemove, L"", 1, "-"},
        {"remove missing", nullptr, 0, RegKey::opRemove, L"", 1, "-"},
        {"write new", nullptr, 0, RegKey::opWrite, L"New", 1, "New"},
        {"write over", L"Old", REG_SZ, RegKey::opWrite, L"New", 1, "New"},
        {"write empty over long", longText.c_str(), REG_SZ, RegKey::opWrite, L"", 1, ""},
        {"missing", nullptr, 0, RegKey::opCheckMissing, L"", 1, "-"},
        {"missing but there", L"", REG_SZ, RegKey::opCheckMissing, L"", 0, ""},
        {"nocase equal", L"Abc", REG_SZ, RegKey::opCheckNoCase, L"aBC", 1, "Abc"},
        {"nocase differs", L"Abc", REG_SZ, RegKey::opCheckNoCase, L"abd", 0, "Abc"},
        {"nocase non-ascii", L"\x00C9t\x00E9", REG_SZ, RegKey::opCheckNoCase, L"\x00E9T\x00C9", 1, nullptr},
        {"nocase empty stored, empty text", L"", REG_SZ, RegKey::opCheckNoCase, L"", 1, ""},
        {"nocase empty stored, text", L"", REG_SZ, RegKey::opCheckNoCase, L"x", 0, ""},
        {"nocase missing, empty text", nullptr, 0, RegKey::opCheckNoCase, L"", 1, "-"},
        {"nocase missing, text", nullptr, 0, RegKey::opCheckNoCase, L"x", 0, "-"},
    };
    RegKey k(root.Key().c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with the value removed, so "null stored" really means missing.
        k.DelValue(L"v");
        if (c.stored) {
            // For the REG_DWORD cases the stored text is ignored and a DWORD 0 is written.
            if (c.type == REG_DWORD) {
                DWORD zero = 0;
                RawSet(root.SubPath(), L"v", REG_DWORD, &zero, 4);
            } else {
                RawSetStr(root.SubPath(), L"v", c.stored, c.type);
            }
        }
        EXPECT_EQ(c.result, k.ProcessEntry(c.op, L"v", c.text) ? 1 : 0);
        // Cases with no expected data skip the reg.exe check.
        if (c.after) {
            zt::OutsideValue v = zt::RegValueOutside(root.Key(), L"v");
            EXPECT_EQ(std::string(c.after), v.found ? v.data : std::string("-"));
        }
    }
    // Reading: non-zero only for a non-empty string that fits.
    RawSetStr(root.SubPath(), L"v", L"read me");
    wchar_t buf[8];
    EXPECT_TRUE(k.ProcessEntry(RegKey::opRead, L"v", buf, 8));
    EXPECT_STREQ(L"read me", buf);
    // 7 characters do not hold "read me" and its terminator, so the read fails and leaves the
    // buffer empty.
    EXPECT_FALSE(k.ProcessEntry(RegKey::opRead, L"v", buf, 7));
    EXPECT_STREQ(L"", buf);
    RawSetStr(root.SubPath(), L"v", L"");
    EXPECT_FALSE(k.ProcessEntry(RegKey::opRead, L"v", buf, 8));
}

TEST(RegKey, ProcessEntryOnNumbers)
{
    zt::ScratchRoot root(L"pe-num");
    RegKey k(root.Key().c_str(), 1);
    unsigned long v = 5;
    EXPECT_TRUE(k.ProcessEntry(RegKey::opWrite, L"n", v));
    EXPECT_EQ("0x5", zt::RegValueOutside(root.Key(), L"n").data);
    // For numbers every check operation is a plain compare with the stored value.
    for (RegKey::Op op : {RegKey::opCheck, RegKey::opCheckMissing, RegKey::opCheckNoCase})
        EXPECT_TRUE(k.ProcessEntry(op, L"n", v));
    unsigned long other = 6;
    EXPECT_FALSE(k.ProcessEntry(RegKey::opCheck, L"n", other));
    unsigned long zero = 0;
    EXPECT_TRUE(k.ProcessEntry(RegKey::opWrite, L"n", zero));   // 0 deletes
    EXPECT_FALSE(zt::RegValueOutside(root.Key(), L"n").found);
    EXPECT_TRUE(k.ProcessEntry(RegKey::opCheck, L"n", zero));  // missing counts as 0
    unsigned long read = 99;
    // Reading a missing number stores 0 in the variable, overwriting the 99.
    EXPECT_TRUE(k.ProcessEntry(RegKey::opRead, L"n", read));
    EXPECT_EQ(0u, read);

    int i = -7;
    EXPECT_TRUE(k.ProcessEntry(RegKey::opWrite, L"i", i));
    // An int is stored as its 32-bit pattern: -7 is 0xfffffff9.
    EXPECT_EQ("0xfffffff9", zt::RegValueOutside(root.Key(), L"i").data);
    int back = 0;
    EXPECT_TRUE(k.ProcessEntry(RegKey::opRead, L"i", back));
    EXPECT_EQ(-7, back);
    EXPECT_TRUE(k.ProcessEntry(RegKey::opRemove, L"i", back));
    EXPECT_FALSE(zt::RegValueOutside(root.Key(), L"i").found);
}

TEST(RegKey, PrefixedValuesFormGroups)
{
    zt::ScratchRoot root(L"prefix");
    RegKey k(root.Key().c_str(), 1);
    // The value name is the prefix followed by the name, "Left" and "Width" giving "LeftWidth".
    EXPECT_TRUE(k.PutDwordPrefix(L"Left", L"Width", 10));
    EXPECT_TRUE(k.PutIntPrefix(L"Right", L"Width", -1));
    EXPECT_TRUE(k.PutStrPrefix(L"Left", L"Path", L"C:\\"));
    EXPECT_TRUE(k.PutBinPrefix(L"Left", L"Blob", "\x01\x02\x03", 3));
    EXPECT_EQ("0xa", zt::RegValueOutside(root.Key(), L"LeftWidth").data);
    EXPECT_EQ("0xffffffff", zt::RegValueOutside(root.Key(), L"RightWidth").data);
    EXPECT_EQ("C:\\", zt::RegValueOutside(root.Key(), L"LeftPath").data);
    EXPECT_EQ("REG_BINARY", zt::RegValueOutside(root.Key(), L"LeftBlob").type);
    EXPECT_EQ(10u, k.GetDwordPrefix(L"Left", L"Width", 0));
    EXPECT_EQ(-1, k.GetIntPrefix(L"Right", L"Width", 0));
    wchar_t buf[8];
    // GetStrPrefix returns the characters read, 3 for "C:\".
    EXPECT_EQ(3, k.GetStrPrefix(L"Left", L"Path", buf, 8));
    EXPECT_EQ(3u, k.GetBinSizePrefix(L"Left", L"Blob"));
    unsigned char b[3];
    unsigned long type = 0;
    EXPECT_TRUE(k.GetBinPrefix(L"Left", L"Blob", b, 3, &type));
    EXPECT_EQ(0, memcmp(b, "\x01\x02\x03", 3));
    EXPECT_TRUE(k.DelValuePrefix(L"Left", L"Width"));
    EXPECT_FALSE(zt::RegValueOutside(root.Key(), L"LeftWidth").found);

    // Deleting by prefix, with and without regard to case; the default value has no prefix.
    k.PutStr(nullptr, L"default");
    k.PutDword(L"leftLower", 1);
    // The second argument selects case: 0 matches exactly, so "leftLower" stays, and 1 ignores
    // case, so "LEFT" then removes it.
    EXPECT_TRUE(k.DelValuesStartingWith(L"Left", 0));
    EXPECT_FALSE(k.FindValue(L"LeftPath"));
    EXPECT_TRUE(k.FindValue(L"leftLower"));
    EXPECT_TRUE(k.DelValuesStartingWith(L"LEFT", 1));
    EXPECT_FALSE(k.FindValue(L"leftLower"));
    EXPECT_TRUE(k.FindValue(L"RightWidth"));
    // An empty prefix matches every named value.
    EXPECT_TRUE(k.DelValuesStartingWith(L"", 0));
    EXPECT_FALSE(k.FindValue(L"RightWidth"));
    EXPECT_TRUE(zt::RegValueOutside(root.Key(), nullptr).found);
}

TEST(RegKey, EnumerationFollowsTheRegistryOrder)
{
    zt::ScratchRoot root(L"enum");
    // The names are given out of alphabetical order and in mixed case, so the test relies on no
    // sorting.
    const wchar_t* keys[] = {L"delta", L"Alpha", L"charlie", L"Bravo"};
    for (const wchar_t* n : keys)
        RawCreate(Join(root.SubPath(), n));
    for (const wchar_t* n : keys)
        RawSetStr(root.SubPath(), n, L"v");
    RegKey k(root.Key().c_str(), 0);
    // The order is whatever the registry enumerates; first/next and by-index agree with it.
    std::vector<std::wstring> byIndex = SubKeysByIndex(k), byNext, values, valuesByIndex;
    wchar_t buf[64];
    for (int ok = k.GetFirstSubKey(buf, 64); ok; ok = k.GetNextSubKey(buf, 64))
        byNext.push_back(buf);
    for (int ok = k.GetFirstValue(buf, 64); ok; ok = k.GetNextValue(buf, 64))
        values.push_back(buf);
    for (int i = 0; k.GetValueByIndex(i, buf, 64); ++i)
        valuesByIndex.push_back(buf);
    // The by-index walk over the values ends with ERROR_NO_MORE_ITEMS.
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, GetLastError());
    EXPECT_EQ(byIndex, byNext);
    EXPECT_EQ(values, valuesByIndex);
    EXPECT_EQ(std::set<std::wstring>(keys, keys + 4), std::set<std::wstring>(byNext.begin(), byNext.end()));
    EXPECT_EQ(std::set<std::wstring>(keys, keys + 4), std::set<std::wstring>(values.begin(), values.end()));
    // reg.exe lists the subkeys in the same order.
    std::string listing, expected;
    zt::RegExe(L"query \"" + root.Key() + L"\"", &listing);
    size_t at = 0;
    for (const std::wstring& n : byNext) {
        // Each name is searched from where the previous one was found, so the listing must hold
        // the names in the same order.
        size_t p = listing.find("\\" + zt::Narrow(n) + "\r\n", at);
        ASSERT_NE(std::string::npos, p) << zt::Narrow(n);
        at = p;
    }

    // A name longer than the buffer is refused (empty buffer, ERROR_MORE_DATA); the walk goes on.
    std::vector<std::wstring> shortWalk;
    // Six characters hold five and a terminator: "delta", "Alpha" and "Bravo" fit, the
    // seven-letter "charlie" does not.
    wchar_t tiny[6];
    int ok = k.GetFirstSubKey(tiny, 6);
    for (int n = 0; n < 4; ++n) {
        if (ok)
            shortWalk.push_back(tiny);
        else {
            EXPECT_EQ(ERROR_MORE_DATA, GetLastError());
            EXPECT_STREQ(L"", tiny);
        }
        ok = k.GetNextSubKey(tiny, 6);
    }
    // After four names the next call ends the walk with ERROR_NO_MORE_ITEMS.
    EXPECT_FALSE(ok);
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, GetLastError());
    EXPECT_EQ(std::vector<std::wstring>({L"delta", L"Alpha", L"Bravo"}).size(), shortWalk.size());   // "charlie" did not fit

    // A key with subkeys or values is not empty; "Alpha" was created without either.
    EXPECT_FALSE(k.IsKeyEmpty());
    RegKey empty(k, L"Alpha", 0);
    EXPECT_TRUE(empty.IsKeyEmpty());
    EXPECT_FALSE(empty.GetFirstSubKey(buf, 64));
    EXPECT_FALSE(empty.GetFirstValue(buf, 64));
}

TEST(RegKey, DeletingSubkeys)
{
    zt::ScratchRoot root(L"delete");
    std::wstring tree = Join(root.SubPath(), L"Tree");
    RawSetStr(Join(tree, L"A\\B\\C"), L"v", L"deep");
    RawSetStr(Join(tree, L"A"), L"w", L"x");
    RawCreate(Join(tree, L"D"));
    RawSetStr(tree, nullptr, L"default");
    RegKey k(root.Key().c_str(), 1);
    // DelSubKey removes the whole tree, with deeper levels, values and the default value.
    EXPECT_TRUE(k.DelSubKey(L"Tree"));
    EXPECT_FALSE(zt::RegKeyExistsOutside(root.Key() + L"\\Tree"));
    EXPECT_TRUE(k.DelSubKey(L"Tree"));   // not there: success
    EXPECT_FALSE(k.DelSubKey(L""));      // would name the key itself
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
    // A null name is refused as well.
    EXPECT_FALSE(k.DelSubKey(nullptr));
    EXPECT_TRUE(zt::RegKeyExistsOutside(root.Key()));

    // Nested names reach deeper keys.
    RawSetStr(Join(root.SubPath(), L"P\\Q\\R"), L"v", L"x");
    // A nested name removes only its last level and what lies below: Q and R go, P stays.
    EXPECT_TRUE(k.DelSubKey(L"P\\Q"));
    EXPECT_TRUE(RawExists(Join(root.SubPath(), L"P")));
    EXPECT_FALSE(RawExists(Join(root.SubPath(), L"P\\Q")));

    // Only when empty.
    RawSetStr(Join(root.SubPath(), L"Full"), L"one", L"value");
    RawCreate(Join(root.SubPath(), L"Parent\\Child"));
    RawCreate(Join(root.SubPath(), L"Empty"));
    // DelSubKeyIfEmpty refuses a key holding a value or a subkey and reports success for a key
    // that is not there.
    EXPECT_FALSE(k.DelSubKeyIfEmpty(L"Full"));
    EXPECT_TRUE(zt::RegKeyExistsOutside(root.Key() + L"\\Full"));
    EXPECT_FALSE(k.DelSubKeyIfEmpty(L"Parent"));
    EXPECT_TRUE(zt::RegKeyExistsOutside(root.Key() + L"\\Parent\\Child"));
    EXPECT_TRUE(k.DelSubKeyIfEmpty(L"Empty"));
    EXPECT_FALSE(zt::RegKeyExistsOutside(root.Key() + L"\\Empty"));
    EXPECT_TRUE(k.DelSubKeyIfEmpty(L"Empty"));

    // Deleting needs access to the subkey, not to this key: a key opened for reading will do.
    RegKey reader(root.Key().c_str(), 0);
    EXPECT_TRUE(reader.DelSubKey(L"Full"));
    EXPECT_FALSE(zt::RegKeyExistsOutside(root.Key() + L"\\Full"));
}

// A registry link inside a deleted tree is removed as a link: what it points to stays.
TEST(RegKey, DeletingNeverFollowsRegistryLinks)
{
    zt::ScratchRoot root(L"links");
    zt::LinkSweeper sweeper(root.SubPath());
    std::wstring target = Join(root.SubPath(), L"Target");
    RawSetStr(Join(target, L"Inner"), L"keep", L"me");
    RawCreate(Join(root.SubPath(), L"Tree"));
    // Three links are made: one to a live target inside a tree, one to a key that does not exist,
    // and one directly under the root.
    ASSERT_TRUE(zt::MakeHkcuLink(Join(root.SubPath(), L"Tree\\Link"), target));
    ASSERT_TRUE(zt::MakeHkcuLink(Join(root.SubPath(), L"Tree\\Dangling"), Join(root.SubPath(), L"Nowhere")));
    ASSERT_TRUE(zt::MakeHkcuLink(Join(root.SubPath(), L"DirectLink"), target));
    // The link works: the target's value is visible through it.
    RegKey through((root.Key() + L"\\Tree\\Link\\Inner").c_str(), 0);
    wchar_t buf[8];
    EXPECT_EQ(2, through.GetStr(L"keep", buf, 8));
    // The handle through the link is closed before the tree holding the link is deleted.
    through.Close();

    RegKey k(root.Key().c_str(), 1);
    // The tree goes with both its links, including the dangling one, and the direct link is
    // removed by itself.
    EXPECT_TRUE(k.DelSubKey(L"Tree"));
    EXPECT_FALSE(RawExists(Join(root.SubPath(), L"Tree")));
    EXPECT_TRUE(k.DelSubKey(L"DirectLink"));
    // The target's value is still there, so no delete went through a link.
    EXPECT_EQ("me", zt::RegValueOutside(root.Key() + L"\\Target\\Inner", L"keep").data);

    ASSERT_TRUE(zt::MakeHkcuLink(Join(root.SubPath(), L"Box\\Link"), target));
    RegKey box(k, L"Box", 1);
    // DelAll removes the link inside Box as a link, leaving the target untouched.
    EXPECT_TRUE(box.DelAll());
    EXPECT_TRUE(box.IsKeyEmpty());
    EXPECT_EQ("me", zt::RegValueOutside(root.Key() + L"\\Target\\Inner", L"keep").data);
}

TEST(RegKey, DelAllEmptiesTheKeyAndKeepsIt)
{
    zt::ScratchRoot root(L"delall");
    RawSetStr(Join(root.SubPath(), L"A\\B"), L"v", L"x");
    RawSetStr(root.SubPath(), nullptr, L"default");
    RawSetStr(root.SubPath(), L"one", L"1");
    // 1000 characters are far beyond the 255 allowed for key names, so DelAll must also remove
    // value names of that length.
    std::wstring longName(1000, L'n');
    RawSetStr(root.SubPath(), longName.c_str(), L"long name");
    RegKey k(root.Key().c_str(), 1);
    EXPECT_TRUE(k.DelAll());
    EXPECT_TRUE(k.IsKeyEmpty());
    // The default value is removed too, while the key itself stays.
    EXPECT_FALSE(zt::RegValueOutside(root.Key(), nullptr).found);
    EXPECT_TRUE(zt::RegKeyExistsOutside(root.Key()));
}

TEST(RegKey, CopyToCopiesEveryTypeAndLevel)
{
    zt::ScratchRoot root(L"copyto");
    zt::LinkSweeper sweeper(root.SubPath());
    std::wstring src = Join(root.SubPath(), L"Src");
    // The source holds every common value type, the default value, a nested subkey and an empty
    // one.
    RawSetStr(src, nullptr, L"default");
    RawSetStr(src, L"sz", L"text");
    RawSetStr(src, L"expand", L"%PATH%", REG_EXPAND_SZ);
    // 10 bytes are "a", terminator, "b", terminator and the final terminator of a REG_MULTI_SZ.
    RawSet(src, L"multi", REG_MULTI_SZ, L"a\0b\0", 10);
    DWORD d = 0x1234;
    RawSet(src, L"dword", REG_DWORD, &d, 4);
    ULONGLONG q = 0x1122334455667788ULL;
    RawSet(src, L"qword", REG_QWORD, &q, 8);
    RawSet(src, L"bin", REG_BINARY, "\x00\x01\xfe", 3);
    RawSet(src, L"none", REG_NONE, nullptr, 0);
    RawSetStr(Join(src, L"Sub\\Deeper"), L"v", L"deep");
    RawCreate(Join(src, L"EmptySub"));

    RegKey from((root.Key() + L"\\Src").c_str(), 0), to((root.Key() + L"\\Dst").c_str(), 1);
    EXPECT_TRUE(from.CopyTo(to));
    std::string a = zt::RegTreeOutside(root.Key() + L"\\Src"), b = zt::RegTreeOutside(root.Key() + L"\\Dst");
    EXPECT_NE(std::string::npos, a.find("qword"));
    // The two reg.exe listings must match exactly, which covers every level and type reg.exe
    // prints.
    EXPECT_EQ(a, b);
    // REG_QWORD is the one type reg.exe does not print: compare its bytes.
    unsigned char got[8];
    EXPECT_TRUE(RegKey((root.Key() + L"\\Dst").c_str(), 0).GetBin(L"qword", got, 8));
    EXPECT_EQ(0, memcmp(got, &q, 8));

    // A copy that cannot be completed reports failure.
    ASSERT_TRUE(zt::MakeHkcuLink(Join(src, L"Broken"), Join(root.SubPath(), L"Nowhere")));
    RegKey to2((root.Key() + L"\\Dst2").c_str(), 1);
    EXPECT_FALSE(from.CopyTo(to2));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST(RegKey, RenameSubkeyMovesTheTree)
{
    zt::ScratchRoot root(L"rename");
    RawSetStr(Join(root.SubPath(), L"Old\\Sub"), L"v", L"x");
    RawSetStr(Join(root.SubPath(), L"Old"), L"w", L"y");
    RawCreate(Join(root.SubPath(), L"Taken"));
    RegKey k(root.Key().c_str(), 1);
    std::string before = zt::RegTreeOutside(root.Key() + L"\\Old");
    // The tree is moved whole: "New" lists the same as "Old" did, and "Old" is gone.
    EXPECT_TRUE(k.RenameSubkey(L"Old", L"New"));
    EXPECT_FALSE(zt::RegKeyExistsOutside(root.Key() + L"\\Old"));
    EXPECT_EQ(before, zt::RegTreeOutside(root.Key() + L"\\New"));

    // The target "Taken" exists, so nothing moves, the error is ERROR_ALREADY_EXISTS and "New"
    // keeps its tree.
    EXPECT_FALSE(k.RenameSubkey(L"New", L"Taken"));   // an existing key is not overwritten
    EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
    EXPECT_EQ(before, zt::RegTreeOutside(root.Key() + L"\\New"));
    EXPECT_FALSE(k.RenameSubkey(L"New", L"New\\Inside"));   // into its own subtree
    // A missing source fails and creates no target.
    EXPECT_FALSE(k.RenameSubkey(L"Missing", L"Other"));
    EXPECT_FALSE(zt::RegKeyExistsOutside(root.Key() + L"\\Other"));
}

TEST(RegKey, ProcessSubKey)
{
    zt::ScratchRoot root(L"psk");
    RawSetStr(Join(root.SubPath(), L"S\\T"), L"v", L"x");
    RegKey k(root.Key().c_str(), 1);
    // opCheck only tests for the subkey; its contents stay.
    EXPECT_TRUE(k.ProcessSubKey(RegKey::opCheck, L"S"));
    EXPECT_TRUE(RawExists(Join(root.SubPath(), L"S\\T")));
    EXPECT_TRUE(k.ProcessSubKey(RegKey::opWrite, L"S"));   // deleted and made again, empty
    EXPECT_TRUE(RawExists(Join(root.SubPath(), L"S")));
    EXPECT_TRUE(RegKey((root.Key() + L"\\S").c_str(), 0).IsKeyEmpty());
    // opRemove deletes the subkey with its tree.
    EXPECT_TRUE(k.ProcessSubKey(RegKey::opRemove, L"S"));
    EXPECT_FALSE(zt::RegKeyExistsOutside(root.Key() + L"\\S"));
    EXPECT_TRUE(k.Flush());
}

TEST(RegKey, PathHelpers)
{
    // FindLastSubkeyName returns the text after the last backslash, the whole text without one, an
    // empty text after a trailing one, and null for an empty or null path.
    EXPECT_STREQ(L"Leaf", RegKey::FindLastSubkeyName(L"HKCU\\Software\\Leaf"));
    EXPECT_STREQ(L"HKCU", RegKey::FindLastSubkeyName(L"HKCU"));
    EXPECT_STREQ(L"", RegKey::FindLastSubkeyName(L"HKCU\\"));
    EXPECT_EQ(nullptr, RegKey::FindLastSubkeyName(L""));
    EXPECT_EQ(nullptr, RegKey::FindLastSubkeyName(nullptr));
    wchar_t buf[64];
    EXPECT_TRUE(RegKey::GetParentSubkeyName(L"HKCU\\Software\\Leaf", buf, 64));
    EXPECT_STREQ(L"HKCU\\Software", buf);
    // A path without a backslash has no parent, so the call fails.
    EXPECT_FALSE(RegKey::GetParentSubkeyName(L"HKCU", buf, 64));
}

TEST(RegKey, LogModeWritesLinesInsteadOfTheRegistry)
{
    zt::ScratchRoot root(L"log");
    std::wstring path = root.Key() + L"\\Logged";
    std::wstring longText(300, L'x');
    // The same series of calls runs twice, first only measuring the log, then writing it to a
    // buffer.
    auto run = [&]() {
        RegKey k(path.c_str(), RegKey::opWrite);
        EXPECT_TRUE(k.IsReady());
        k.PutDword(L"x", 255);
        k.PutStr(L"name", L"text");
        k.PutInt(L"neg", -1);
        k.DelValue(L"gone");
        k.PutBin(L"bin", "\x01", 1);        // binary values are not logged
        k.DelSubKey(L"Sub");                 // neither are key deletions
        k.PutStr(L"long", longText.c_str());
        RegKey sub(k, L"Child", 1);
        unsigned long zero = 0, seven = 7;
        // Writing 0 to a missing number has nothing to do and logs nothing.
        k.ProcessEntry(RegKey::opWrite, L"zero", zero);   // 0 on a missing value: nothing to do
        k.ProcessEntry(RegKey::opWrite, L"seven", seven);
        EXPECT_TRUE(k.Flush());
    };
    // A null buffer switches on log mode without writing text, so EndLog returns only the needed
    // size.
    RegKey::StartLog(nullptr);
    EXPECT_TRUE(RegKey::bLogMode);
    run();
    unsigned measured = RegKey::EndLog();
    EXPECT_FALSE(RegKey::bLogMode);
    // Each opened key writes a bracketed line, numbers use "dword:" and 8 hex digits, a deleted
    // value is "=@", and the child key is named only by its subkey.
    std::wstring expected = L"[" + path + L"]\r\nx=dword:000000FF\r\nname=text\r\nneg=dword:FFFFFFFF\r\ngone=@\r\n" +
                            L"long=" + longText + L"\r\n[Child]\r\nseven=dword:00000007\r\n";
    // The measured size counts the terminator, one more than the text.
    EXPECT_EQ(expected.size() + 1, measured);
    // Four '#' after the measured size detect any write beyond it.
    std::vector<wchar_t> buf(measured + 4, L'#');
    RegKey::StartLog(buf.data());
    run();
    EXPECT_EQ(measured, RegKey::EndLog());
    EXPECT_EQ(expected, std::wstring(buf.data()));
    EXPECT_EQ(L'#', buf[measured]);
    // In log mode nothing reaches the registry: the logged key was never created.
    EXPECT_FALSE(zt::RegKeyExistsOutside(path));

    // The example: a path and x = 255.
    wchar_t small[128];
    RegKey::StartLog(small);
    {
        RegKey k(L"HKCU\\Software\\Example", 1);
        k.PutDword(L"x", 255);
    }
    unsigned n = RegKey::EndLog();
    EXPECT_EQ(wcslen(small) + 1, n);
    // 255 is written as 000000FF.
    EXPECT_STREQ(L"[HKCU\\Software\\Example]\r\nx=dword:000000FF\r\n", small);
    EXPECT_FALSE(zt::RegKeyExistsOutside(L"HKCU\\Software\\Example"));

    // The parent form names the key it stops at; the joined form the whole path.
    RegKey::StartLog(small);
    {
        RegKey k;
        EXPECT_TRUE(k.OpenParent(L"HKLM\\Software\\A\\B", 1, 2));
        EXPECT_TRUE(k.Open(L"HKCU\\Software", L"Sub", 1));
    }
    n = RegKey::EndLog();
    EXPECT_STREQ(L"[HKLM\\Software]\r\n[HKCU\\Software\\Sub]\r\n", small);
    EXPECT_EQ(wcslen(small) + 1, n);

    RegKey::StartLog(nullptr);
    // With nothing logged EndLog returns 0, not even room for a terminator.
    EXPECT_EQ(0u, RegKey::EndLog());   // nothing logged
}

TEST(RegKey, HiveFilesSaveLoadAndUnload)
{
    // Saving and loading hives needs the backup and restore privileges in the process token.
    ASSERT_TRUE(zt::EnablePrivilege(SE_BACKUP_NAME));
    ASSERT_TRUE(zt::EnablePrivilege(SE_RESTORE_NAME));
    zt::ScratchRoot root(L"hive");
    zt::TempDir dir(L"hive");
    RawSetStr(Join(root.SubPath(), L"Sub"), L"v", L"saved");
    RawSetStr(root.SubPath(), L"top", L"value");
    RegKey k(root.Key().c_str(), 0);
    std::wstring file = dir.File(L"new.hiv");
    // Save writes the key into a new file; RegKey::lError stays 0 after success.
    EXPECT_TRUE(k.Save(file.c_str()));
    EXPECT_EQ(0, RegKey::lError);
    EXPECT_EQ((DWORD)FILE_ATTRIBUTE_ARCHIVE, GetFileAttributesW(file.c_str()));
    EXPECT_GT(zt::ReadFileBytes(file).size(), 0u);

    // An existing read-only file is replaced and keeps its attributes.
    std::wstring old = dir.File(L"old.hiv");
    ASSERT_TRUE(zt::WriteFileBytes(old, "old contents"));
    SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    DWORD oldAttr = GetFileAttributesW(old.c_str());
    ASSERT_TRUE(oldAttr & FILE_ATTRIBUTE_READONLY);
    // A read-only hidden file is replaced by the save, keeps both attributes, and ends with the
    // same bytes as the first save.
    EXPECT_TRUE(RegKey::SaveKey(k.GetKey(), old.c_str()));
    EXPECT_EQ(oldAttr, GetFileAttributesW(old.c_str()));
    EXPECT_EQ(zt::ReadFileBytes(file), zt::ReadFileBytes(old));

    // A failed save leaves the old file as it was and keeps the error.
    std::wstring keep = dir.File(L"keep.hiv");
    ASSERT_TRUE(zt::WriteFileBytes(keep, "keep me"));
    // A null handle makes the save fail; lError keeps the error, the old file keeps its bytes, and
    // no set-aside file starting with "zrk" stays in the folder.
    EXPECT_FALSE(RegKey::SaveKey(nullptr, keep.c_str()));
    EXPECT_NE(0, RegKey::lError);
    EXPECT_EQ("keep me", zt::ReadFileBytes(keep));
    WIN32_FIND_DATAW fd;
    HANDLE f = FindFirstFileW((dir.Path() + L"\\zrk*").c_str(), &fd);
    EXPECT_EQ(INVALID_HANDLE_VALUE, f) << "a set-aside file was left behind";
    if (f != INVALID_HANDLE_VALUE)
        FindClose(f);

    // Loading the file as a hive shows the saved values; unloading removes it again.
    wchar_t hiveName[64];
    // The process id keeps the hive name apart from other runs.
    FormatStr(hiveName, 64, L"ZelvaneTestHive-%lu", GetCurrentProcessId());
    ASSERT_TRUE(RegKey::LoadKey(HKEY_USERS, hiveName, file.c_str()));
    std::wstring loaded = std::wstring(L"HKU\\") + hiveName;
    EXPECT_EQ("saved", zt::RegValueOutside(loaded + L"\\Sub", L"v").data);
    wchar_t buf[16];
    EXPECT_EQ(5, RegKey(loaded.c_str(), 0).GetStr(L"top", buf, 16));
    EXPECT_TRUE(RegKey::UnLoadKey(HKEY_USERS, hiveName));
    EXPECT_FALSE(zt::RegKeyExistsOutside(loaded));
    // A second unload fails, as the hive is no longer loaded; loading a file that does not exist
    // fails too.
    EXPECT_FALSE(RegKey::UnLoadKey(HKEY_USERS, hiveName));
    EXPECT_FALSE(RegKey::LoadKey(HKEY_USERS, hiveName, dir.File(L"missing.hiv").c_str()));
}

// The former key moves to the current one in either hive; a failed copy leaves it where it was.
TEST(RegKey, MigrateKeyFromTheFormerKey)
{
    wchar_t product[64];
    FormatStr(product, 64, L"ZelvaneTestMigrate-%lu", GetCurrentProcessId());
    // 1 works in the user hive, 0 in the local machine hive.
    for (int user : {1, 0}) {
        SCOPED_TRACE(user ? "HKCU" : "HKLM");
        HKEY hive = user ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
        std::wstring rootName = user ? L"HKCU" : L"HKLM";
        std::wstring oldSub = std::wstring(L"Software\\Ostrevan\\") + product;
        std::wstring newSub = std::wstring(L"Software\\Korvath\\") + product;
        std::wstring oldKey = rootName + L"\\" + oldSub, newKey = rootName + L"\\" + newSub;
        // Records whether the former maker's key was there, so cleanup only removes it when this
        // test created it.
        bool makerKeyWasThere = zt::RegKeyExistsOutside(rootName + L"\\Software\\Ostrevan");
        auto makeOld = [&]() {
            RegKey k(oldKey.c_str(), 1);
            k.PutStr(L"Name", L"former");
            k.PutDword(L"Opts", 0x55);
            RegKey sub(k, L"Sub\\Deeper", 1);
            sub.PutStr(nullptr, L"deep default");
        };
        auto cleanup = [&]() {
            RegDeleteTreeW(hive, oldSub.c_str());
            RegDeleteKeyW(hive, oldSub.c_str());
            RegDeleteTreeW(hive, newSub.c_str());
            RegDeleteKeyW(hive, newSub.c_str());
            if (!makerKeyWasThere)
                RegDeleteKeyW(hive, L"Software\\Ostrevan");
        };
        cleanup();

        // Nothing to move.
        EXPECT_TRUE(RegKey::MigrateKey(user, product));
        // With no former key MigrateKey reports success and creates no new key.
        EXPECT_FALSE(zt::RegKeyExistsOutside(newKey));

        // Moved whole; the maker's key goes when it is left empty.
        makeOld();
        std::string before = zt::RegTreeOutside(oldKey);
        // The new key lists the same tree as the former one, and the former one is gone.
        EXPECT_TRUE(RegKey::MigrateKey(user, product));
        EXPECT_EQ(before, zt::RegTreeOutside(newKey));
        EXPECT_FALSE(zt::RegKeyExistsOutside(oldKey));
        if (!makerKeyWasThere)
            EXPECT_FALSE(zt::RegKeyExistsOutside(rootName + L"\\Software\\Ostrevan"));

        // Current settings are never overwritten.
        makeOld();
        // A new key that already exists blocks the move: MigrateKey still returns true, and both
        // keys keep their own "Name".
        RegKey(newKey.c_str(), 1).PutStr(L"Name", L"current");
        EXPECT_TRUE(RegKey::MigrateKey(user, product));
        EXPECT_EQ("current", zt::RegValueOutside(newKey, L"Name").data);
        EXPECT_EQ("former", zt::RegValueOutside(oldKey, L"Name").data);
        RegDeleteTreeW(hive, newSub.c_str());
        RegDeleteKeyW(hive, newSub.c_str());

        // A copy that fails (a link to nowhere inside) keeps the former key and leaves no new one.
        if (user) {
            // Only the user hive is tested here, as the link helper makes links in that hive.
            ASSERT_TRUE(zt::MakeHkcuLink(oldSub + L"\\Broken", L"Software\\Korvath\\ZelvaneTestNowhere"));
            before = zt::RegTreeOutside(oldKey);
            EXPECT_FALSE(RegKey::MigrateKey(user, product));
            EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
            EXPECT_FALSE(zt::RegKeyExistsOutside(newKey));
            EXPECT_EQ(before, zt::RegTreeOutside(oldKey));
            // DelSubKey removes the former key with its broken link inside.
            RegKey(L"HKCU\\Software\\Ostrevan", 1).DelSubKey(product);
        }

        // Another product under the maker's key keeps it.
        makeOld();
        std::wstring other = rootName + L"\\Software\\Ostrevan\\" + product + L"-other";
        // A sibling key under the former maker's key keeps that key from being removed after the
        // move.
        RegKey(other.c_str(), 1).PutDword(L"x", 1);
        EXPECT_TRUE(RegKey::MigrateKey(user, product));
        EXPECT_TRUE(zt::RegKeyExistsOutside(other));
        RegKey maker((rootName + L"\\Software\\Ostrevan").c_str(), 1);
        EXPECT_TRUE(maker.DelSubKey((std::wstring(product) + L"-other").c_str()));
        maker.Close();
        cleanup();
    }
    // An empty product name fails.
    EXPECT_FALSE(RegKey::MigrateKey(1, L""));
}
