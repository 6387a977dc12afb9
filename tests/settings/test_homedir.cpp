// The home folder in the machine-wide "Setup" key, files in it, and canonical paths.
#include "testutil.h"
#include "pathtestutil.h"
#include <gtest/gtest.h>

namespace {

// Key holding the Home value. Stored and Store read and write it through reg.exe.
const wchar_t kSetup[] = L"HKLM\\Software\\Korvath\\Zelvane\\Setup";

// A machine-wide key saved with reg.exe before the test and put back afterwards.
class KeySnapshot {
public:
    // The key is exported only when the query finds it. The value of saved then tells whether that
    // export succeeded.
    KeySnapshot(const std::wstring& key, const std::wstring& file) : key(key), file(file)
    {
        existed = zt::RegExe(L"query \"" + key + L"\"", nullptr) == 0;
        if (existed)
            saved = zt::RegExe(L"export \"" + key + L"\" \"" + file + L"\" /y", nullptr) == 0;
    }
    // The key is always deleted, so one created by a test disappears. An earlier key is imported
    // back only if it existed and was exported.
    ~KeySnapshot()
    {
        zt::RegExe(L"delete \"" + key + L"\" /f", nullptr);
        if (existed && saved)
            zt::RegExe(L"import \"" + file + L"\"", nullptr);
    }
    // These are public so SetUp can refuse to go on when a key that existed could not be saved.
    bool existed = false, saved = false;
private:
    std::wstring key, file;
};

// Every test here owns the machine-wide keys of the product while it runs, across processes too.
class HomeFolder : public ::testing::Test {
protected:
    // A named mutex serialises these tests across processes, with a wait of up to 60 seconds. An
    // abandoned mutex still grants ownership, so a crashed holder does not block later runs.
    void SetUp() override
    {
        lock = CreateMutexW(nullptr, FALSE, L"ZelvaneTest_MachineSetupKey");
        ASSERT_NE(nullptr, lock);
        DWORD w = WaitForSingleObject(lock, 60000);
        ASSERT_TRUE(w == WAIT_OBJECT_0 || w == WAIT_ABANDONED);
        // TearDown removes the vendor key only when this test created it.
        korvathExisted = zt::RegExe(L"query \"HKLM\\Software\\Korvath\"", nullptr) == 0;
        product.reset(new KeySnapshot(L"HKLM\\Software\\Korvath\\Zelvane", dir.File(L"product.reg")));
        former.reset(new KeySnapshot(L"HKLM\\Software\\Ostrevan", dir.File(L"former.reg")));
        // Each existing key must have been saved before the deletes below clear it.
        ASSERT_TRUE(!product->existed || product->saved);
        ASSERT_TRUE(!former->existed || former->saved);
        // Both the product key and the former location are cleared, so every test starts with no
        // stored home.
        zt::RegExe(L"delete \"HKLM\\Software\\Korvath\\Zelvane\" /f", nullptr);
        zt::RegExe(L"delete \"HKLM\\Software\\Ostrevan\" /f", nullptr);
    }
    void TearDown() override
    {
        // Snapshots are restored in the reverse order of their creation, before the vendor key is
        // removed.
        former.reset();
        product.reset();
        if (!korvathExisted)
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Korvath");   // only when left empty
        if (lock) {
            ReleaseMutex(lock);
            CloseHandle(lock);
        }
    }

    // Parses the reg.exe query output: the text after "REG_SZ" (6 characters), trimmed of blanks
    // and line ends. For example, "Home    REG_SZ    C:\x\r\n" gives "C:\x". A failed query gives
    // "(missing)", and a value of another type gives "(not text)".
    static std::wstring Stored()
    {
        std::string out;
        if (zt::RegExe(std::wstring(L"query \"") + kSetup + L"\" /v Home", &out) != 0)
            return L"(missing)";
        size_t at = out.find("REG_SZ");
        if (at == std::string::npos)
            return L"(not text)";
        std::string v = out.substr(at + 6);
        size_t b = v.find_first_not_of(" \t"), e = v.find_last_not_of(" \t\r\n");
        // A value of only blanks gives the empty string.
        return b == std::string::npos ? L"" : zt::Widen(v.substr(b, e - b + 1));
    }
    // /f overwrites without a prompt. A failed ASSERT here ends only this helper.
    static void Store(const std::wstring& folder)
    {
        ASSERT_EQ(0, zt::RegExe(std::wstring(L"add \"") + kSetup + L"\" /v Home /d \"" + folder + L"\" /f", nullptr));
    }
    // The library's folder as the platform names it: long names, upper-case drive, no trailing "\".
    static std::wstring LibraryFolder()
    {
        wchar_t p[MAX_PATH], l[MAX_PATH];
        // The module path is cut at its last backslash to leave the folder. Short names are
        // expanded, and the raw path is kept if expansion fails or does not fit.
        GetModuleFileNameW(GetLibraryInstance(), p, MAX_PATH);
        *wcsrchr(p, L'\\') = 0;
        DWORD n = GetLongPathNameW(p, l, MAX_PATH);
        std::wstring s = (n > 0 && n < MAX_PATH) ? l : p;
        s[0] = towupper(s[0]);
        return s;
    }

    // Holds the snapshot files and serves as a home folder in CanonicalPaths.
    zt::TempDir dir{ L"home" };
    HANDLE lock = nullptr;
    bool korvathExisted = false;
    std::unique_ptr<KeySnapshot> product, former;
};

} // namespace

// With nothing stored, GetHomeFolder fails and empties its output. GetHomeDir, GetLocalPath and
// LocalFileExists fall back to the library folder. With a null name and a module handle,
// GetLocalPath gives that module's file path.
TEST_F(HomeFolder, WithoutAStoredFolderTheLibraryFolderServes)
{
    wchar_t out[MAX_PATH] = L"junk";
    EXPECT_FALSE(GetHomeFolder(L"Zelvane", out));
    EXPECT_STREQ(L"", out);
    std::wstring lib = LibraryFolder();
    EXPECT_TRUE(GetHomeDir(out));
    EXPECT_EQ(lib, out);
    EXPECT_TRUE(GetLocalPath(out, L"zelvnir.ini", nullptr));
    EXPECT_EQ(lib + L"\\zelvnir.ini", out);
    EXPECT_TRUE(GetLocalPath(out, nullptr, GetLibraryInstance()));
    EXPECT_EQ(lib + L"\\zelvn64.dll", out);
    EXPECT_TRUE(LocalFileExists(L"zelvn64.dll"));
    EXPECT_FALSE(LocalFileExists(L"no-such-file.ini"));
    EXPECT_EQ(L"(missing)", Stored());   // reading writes nothing
}

TEST_F(HomeFolder, SetHomeDirWritesOnce)
{
    // With nothing stored, SetHomeDir writes the library folder.
    EXPECT_TRUE(SetHomeDir());
    EXPECT_EQ(LibraryFolder(), Stored());
    // A second call finds the value stored and leaves it alone.
    Store(L"C:\\Elsewhere\\Zelvane");
    EXPECT_TRUE(SetHomeDir());
    EXPECT_EQ(L"C:\\Elsewhere\\Zelvane", Stored());
    wchar_t out[MAX_PATH];
    EXPECT_TRUE(GetHomeFolder(L"Zelvane", out));
    EXPECT_STREQ(L"C:\\Elsewhere\\Zelvane", out);
    EXPECT_TRUE(GetHomeDir(out));
    EXPECT_STREQ(L"C:\\Elsewhere\\Zelvane", out);
    EXPECT_TRUE(GetLocalPath(out, L"zelvnir.ini"));
    EXPECT_STREQ(L"C:\\Elsewhere\\Zelvane\\zelvnir.ini", out);
    // LocalFileExists now looks in the stored folder, which does not hold the library.
    EXPECT_FALSE(LocalFileExists(L"zelvn64.dll"));
}

TEST_F(HomeFolder, OperationsOnTheStoredValue)
{
    wchar_t buf[MAX_PATH];
    // Without the key nothing can be checked, not even that the value is missing.
    EXPECT_FALSE(ProcessHomeFolder(RegKey::opCheckMissing, L"Zelvane", nullptr));
    EXPECT_TRUE(ProcessHomeFolder(RegKey::opWrite, L"Zelvane", L"C:\\Program Files\\Zelvane"));
    EXPECT_EQ(L"C:\\Program Files\\Zelvane", Stored());
    EXPECT_TRUE(ProcessHomeFolder(RegKey::opCheck, L"Zelvane", L"C:\\Program Files\\Zelvane"));
    EXPECT_FALSE(ProcessHomeFolder(RegKey::opCheck, L"Zelvane", L"C:\\Other"));
    // opCheckNoCase compares the stored value ignoring case.
    EXPECT_TRUE(ProcessHomeFolder(RegKey::opCheckNoCase, L"Zelvane", L"c:\\program files\\zelvane"));
    EXPECT_TRUE(ProcessHomeFolder(RegKey::opRead, L"Zelvane", buf, MAX_PATH));
    EXPECT_STREQ(L"C:\\Program Files\\Zelvane", buf);
    // opCheckMissing fails while the value is present. After opRemove it succeeds, because the key
    // itself remains.
    EXPECT_FALSE(ProcessHomeFolder(RegKey::opCheckMissing, L"Zelvane", nullptr));
    EXPECT_TRUE(ProcessHomeFolder(RegKey::opRemove, L"Zelvane", nullptr));
    EXPECT_EQ(L"(missing)", Stored());
    EXPECT_TRUE(ProcessHomeFolder(RegKey::opCheckMissing, L"Zelvane", nullptr));
    // Another product has a key of its own; a product name cannot reach another key.
    EXPECT_FALSE(GetHomeFolder(L"OtherProduct", buf));
    // Product names with ".." or an empty name are refused. The query below confirms that no key
    // was created outside the product's own.
    EXPECT_FALSE(ProcessHomeFolder(RegKey::opWrite, L"Zelvane\\..\\Evil", L"C:\\x"));
    EXPECT_FALSE(ProcessHomeFolder(RegKey::opWrite, L"", L"C:\\x"));
    EXPECT_NE(0, zt::RegExe(L"query \"HKLM\\Software\\Korvath\\Evil\"", nullptr));
}

TEST_F(HomeFolder, FormerLocationIsReadAndMigratedOnWrite)
{
    // The former location lives under another vendor's key. It holds an extra value so the test
    // can check that the move carries everything.
    ASSERT_EQ(0, zt::RegExe(L"add \"HKLM\\Software\\Ostrevan\\Zelvane\\Setup\" /v Home /d \"C:\\Former\" /f", nullptr));
    ASSERT_EQ(0, zt::RegExe(L"add \"HKLM\\Software\\Ostrevan\\Zelvane\\Setup\" /v Other /d kept /f", nullptr));
    wchar_t out[MAX_PATH];
    EXPECT_TRUE(GetHomeFolder(L"Zelvane", out));
    EXPECT_STREQ(L"C:\\Former", out);
    EXPECT_EQ(L"(missing)", Stored());   // reading moves nothing
    // A write first moves the product's settings from the former key.
    EXPECT_TRUE(ProcessHomeFolder(RegKey::opWrite, L"Zelvane", L"C:\\New"));
    EXPECT_EQ(L"C:\\New", Stored());
    // After the write the extra value sits in the new key and the former product key is gone.
    EXPECT_EQ(0, zt::RegExe(std::wstring(L"query \"") + kSetup + L"\" /v Other", nullptr));
    EXPECT_NE(0, zt::RegExe(L"query \"HKLM\\Software\\Ostrevan\\Zelvane\"", nullptr));
}

TEST_F(HomeFolder, OverLongStoredFolderCountsAsAbsent)
{
    // A 300-character path cannot fit in MAX_PATH. GuardedPath detects any write past its buffer.
    std::wstring tooLong = zt::PathOfLength(300);
    ASSERT_TRUE(ProcessHomeFolder(RegKey::opWrite, L"Zelvane", tooLong.c_str()));
    zt::GuardedPath out;
    EXPECT_FALSE(GetHomeFolder(L"Zelvane", out));
    EXPECT_TRUE(out.Intact());
    EXPECT_EQ(L"", out.Str());
    EXPECT_TRUE(GetHomeDir(out));
    // An over-long stored folder makes GetHomeDir fall back to the library folder, just as when
    // nothing is stored.
    EXPECT_EQ(LibraryFolder(), out.Str());
}

TEST_F(HomeFolder, LocalPathsStayInTheirBuffers)
{
    ASSERT_TRUE(ProcessHomeFolder(RegKey::opWrite, L"Zelvane", L"C:\\Program Files\\Zelvane"));
    wchar_t out[MAX_PATH];
    EXPECT_TRUE(GetLocalFileNameQuoted(out, L"my file.ini"));
    EXPECT_STREQ(L"\"C:\\Program Files\\Zelvane\\my file.ini\"", out);

    // The path is 200 + 1 + (n - 201) = n characters. It fits only below MAX_PATH, leaving room
    // for the terminator: 259 fits, 260 and 261 do not.
    for (size_t n : { 258u, 259u, 260u, 261u }) {
        SCOPED_TRACE(n);
        bool fits = n < MAX_PATH;
        // A home folder of 200 characters and a name making n in all.
        std::wstring home = zt::PathOfLength(200);
        ASSERT_TRUE(ProcessHomeFolder(RegKey::opWrite, L"Zelvane", home.c_str()));
        std::wstring name = zt::PathOfLength(n - 201, L"n");
        zt::GuardedPath path, quoted;
        // On failure the output is left empty and nothing is written past the buffer.
        EXPECT_EQ(fits, !!GetLocalPath(path, name.c_str()));
        EXPECT_TRUE(path.Intact());
        EXPECT_EQ(fits ? home + L"\\" + name : std::wstring(), path.Str());
        // The quoted form is two characters longer.
        std::wstring shorter = name.substr(0, name.size() - 2);
        EXPECT_EQ(fits, !!GetLocalFileNameQuoted(quoted, shorter.c_str()));
        EXPECT_TRUE(quoted.Intact());
        EXPECT_EQ(fits ? L"\"" + home + L"\\" + shorter + L"\"" : std::wstring(), quoted.Str());
        // A 12-character buffer cannot hold the quoted path under a 200-character home. The call
        // fails and leaves an empty string.
        wchar_t small[12];
        EXPECT_FALSE(GetLocalFileNameQuoted(small, L"x", nullptr, 12));
        EXPECT_STREQ(L"", small);
    }
}

TEST_F(HomeFolder, CanonicalPaths)
{
    wchar_t system[MAX_PATH], windows[MAX_PATH], out[MAX_PATH], back[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    GetWindowsDirectoryW(windows, MAX_PATH);
    std::wstring home = dir.Path();
    ASSERT_TRUE(ProcessHomeFolder(RegKey::opWrite, L"Zelvane", home.c_str()));

    // Paths in the system folder, the Windows folder and the home folder shorten to %S, %W and %_.
    // A forward slash becomes a backslash and case is kept. A file deeper under the system folder,
    // another drive and a bare name are left unchanged and the call returns 0. The round trip is
    // compared with IsSamePath because slash and case may differ.
    struct { std::wstring path, canonical; int shortened; } cases[] = {
        { std::wstring(system) + L"\\notepad.exe", L"%S\\notepad.exe", 1 },
        { std::wstring(system) + L"/NOTEPAD.EXE", L"%S\\NOTEPAD.EXE", 1 },
        { std::wstring(windows) + L"\\win.ini", L"%W\\win.ini", 1 },
        { home + L"\\zelvnir.ini", L"%_\\zelvnir.ini", 1 },
        { std::wstring(system) + L"\\drivers\\etc\\hosts", std::wstring(system) + L"\\drivers\\etc\\hosts", 0 },
        { L"D:\\elsewhere\\x.ini", L"D:\\elsewhere\\x.ini", 0 },
        { L"plain.ini", L"plain.ini", 0 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.shortened, !!MakeCanonicalPath(c.path.c_str(), out));
        EXPECT_EQ(c.canonical, out);
        EXPECT_EQ(c.shortened, !!GetPathFromCanonical(out, back));
        if (c.shortened)
            EXPECT_TRUE(IsSamePath(c.path.c_str(), back));
        else
            EXPECT_EQ(c.path, back);
    }
    // Texts that end early are never read past their end.
    struct { const wchar_t* in; std::wstring out; } early[] = {
        { L"%S", std::wstring(system) + L"\\" },
        { L"%S\\", std::wstring(system) + L"\\" },
        { L"%W", std::wstring(windows) + L"\\" },
        { L"%", L"\\" },
        { L"%Q\\x", L"\\x" },
    };
    for (auto& c : early) {
        SCOPED_TRACE(c.in);
        size_t len = wcslen(c.in) + 1;
        // On a page of its own that ends right after the text: a read beyond faults.
        BYTE* page = (BYTE*)VirtualAlloc(nullptr, 8192, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        DWORD old;
        VirtualProtect(page + 4096, 4096, PAGE_NOACCESS, &old);
        wchar_t* at = (wchar_t*)(page + 4096) - len;
        memcpy(at, c.in, len * sizeof(wchar_t));
        EXPECT_TRUE(GetPathFromCanonical(at, out));
        EXPECT_EQ(c.out, out);
        VirtualFree(page, 0, MEM_RELEASE);
    }
    // An expansion that does not fit is refused.
    std::wstring longName = L"%S\\" + std::wstring(MAX_PATH - wcslen(system) - 1, L'x');
    zt::GuardedPath g;
    EXPECT_FALSE(GetPathFromCanonical(longName.c_str(), g));
    EXPECT_TRUE(g.Intact());
    EXPECT_EQ(L"", g.Str());
    std::wstring fits = L"%S\\" + std::wstring(MAX_PATH - wcslen(system) - 2, L'x');
    EXPECT_TRUE(GetPathFromCanonical(fits.c_str(), g));
    EXPECT_EQ(MAX_PATH - 1, g.Str().size());
}
