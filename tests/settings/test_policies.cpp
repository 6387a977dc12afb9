// Option sets in the registry, administrator policies, restriction flags and the boot file.
#include "xmltestutil.h"
#include "msgboxutil.h"
#include <shlobj.h>
#include <gtest/gtest.h>

namespace {

// Runs reg.exe to query one value and returns only the text from "REG_" to the end of that line,
// that is the type and data as reg.exe prints them, for example "REG_DWORD    0x80000005". A
// non-zero exit from reg.exe gives "(missing)", and output without "REG_" gives "(unparsed)".
std::string Query(const std::wstring& key, const wchar_t* value)
{
    std::string out;
    if (zt::RegExe(L"query \"" + key + L"\" /v " + value, &out) != 0)
        return "(missing)";
    size_t p = out.find("REG_");
    // When no line break follows, find_first_of gives npos and the length becomes huge, so substr
    // simply takes the rest of the output.
    return p == std::string::npos ? "(unparsed)" : out.substr(p, out.find_first_of("\r\n", p) - p);
}

// A set that keeps a second value beside its word, like the hot-key options.
class PairOpts : public BoolOpts {
public:
    // The name passed to the base is the registry value that holds the word; the test reads it
    // back under "PairOpts".
    PairOpts() : BoolOpts(L"PairOpts") {}
    unsigned extra = 0;
    // Load and Store call these hooks, so the second value travels with the word: the test gets
    // extra back after a plain Load of a fresh object.
    void OnLoad(RegKey& key) override { extra = key.GetDword(L"PairExtra", 0); }
    void OnStore(RegKey& key) override { key.PutDword(L"PairExtra", extra); }
};

// Gives a key path whose first component is no known root name, so every registry call of the set
// fails; the RegKey tests show such a path is refused with ERROR_BAD_PATHNAME.
class BadKeyOpts : public BoolOpts {
public:
    BadKeyOpts() : BoolOpts(L"X") {}
    const wchar_t* GetRegKeyName() override { return L"NOROOT\\Nowhere"; }
};

// Creates the user (or machine) policy key for one test and removes it afterwards.
struct PolicyKey {
    HKEY root;
    // The policy path that Policies reads, in the user hive or, for the machine instance, in the
    // local machine hive.
    std::wstring sub = L"SOFTWARE\\Policies\\Korvath\\Zelvane";
    HKEY h = nullptr;
    explicit PolicyKey(HKEY root = HKEY_CURRENT_USER) : root(root)
    {
        // The result is not checked; the later value writes go through h.
        RegCreateKeyExW(root, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
    }
    ~PolicyKey()
    {
        RegCloseKey(h);
        // RegDeleteTreeW with a subkey name removes that key with all its values and subkeys, so
        // each test starts the next one without policies.
        RegDeleteTreeW(root, sub.c_str());
    }
    void Str(const wchar_t* n, const std::wstring& v)
    {
        // The size is in bytes and counts the terminator: "C:\Data" has 7 characters, so (7 + 1) *
        // 2 = 16 bytes.
        RegSetValueExW(h, n, 0, REG_SZ, (const BYTE*)v.c_str(), (DWORD)((v.size() + 1) * 2));
    }
    void Num(const wchar_t* n, DWORD v) { RegSetValueExW(h, n, 0, REG_DWORD, (const BYTE*)&v, 4); }
};

} // namespace

// Load on a missing key returns 0 and still resets the word to 0, so stale bits such as 0xFFFF
// never survive a failed load.
TEST(BoolOpts, LoadStoreAndTheScratchCopy)
{
    zt::ScratchRoot root(L"opts");
    PairOpts o;
    o.SetAll(0xFFFF);
    EXPECT_EQ(0, o.Load());   // no key yet: the word is reset
    EXPECT_EQ(0u, o.GetAll());
    // The top bit is set so the test shows all 32 bits go through the registry and back.
    o.SetAll(0x80000005);
    o.extra = 0x00410012;
    ASSERT_EQ(1, o.Store());
    EXPECT_EQ("REG_DWORD    0x80000005", Query(root.Key(), L"PairOpts"));
    EXPECT_EQ("REG_DWORD    0x410012", Query(root.Key(), L"PairExtra"));

    PairOpts back;
    EXPECT_EQ(1, back.Load());
    EXPECT_EQ(0x80000005u, back.GetAll());
    EXPECT_EQ(0x00410012u, back.extra);
    // IsDifferent returns 0 when both the word and, here, the loaded extra value match.
    EXPECT_EQ(0, back.IsDifferent(&o));

    back.SetAll(0x3);
    // StoreTemp writes under the Temp subkey of the options root only; the main value keeps
    // 0x80000005, as the next two checks show.
    ASSERT_EQ(1, back.StoreTemp());
    EXPECT_EQ("REG_DWORD    0x3", Query(root.Key() + L"\\Temp", L"PairOpts"));
    EXPECT_EQ("REG_DWORD    0x80000005", Query(root.Key(), L"PairOpts"));
    PairOpts temp;
    EXPECT_EQ(1, temp.LoadTemp());
    EXPECT_EQ(0x3u, temp.GetAll());
    EXPECT_EQ(1, temp.DelTemp());
    EXPECT_EQ("(missing)", Query(root.Key() + L"\\Temp", L"PairOpts"));
    EXPECT_EQ(0, temp.LoadTemp());
    // DelTemp also reports success when the value is already gone.
    EXPECT_EQ(1, temp.DelTemp());   // nothing left to delete

    // A key that exists without the value loads the reset word and succeeds.
    PairOpts other;
    // SetRegValueName switches the value name; the key itself exists since the Store above, so
    // this is the case of a present key without the value.
    other.SetRegValueName(L"Missing");
    other.SetAll(7);
    EXPECT_EQ(1, other.Load());
    EXPECT_EQ(0u, other.GetAll());
    EXPECT_STREQ(L"Temp", BoolOpts::GetTempSubKey());
}

TEST(BoolOpts, StoreReportsAKeyThatCannotBeMade)
{
    // Both stores and the load return 0 because the key path cannot be opened or created.
    BadKeyOpts b;
    EXPECT_EQ(0, b.Store());
    EXPECT_EQ(0, b.StoreTemp());
    EXPECT_EQ(0, b.Load());
}

TEST(Policies, NoPolicyKeyMeansNoPolicy)
{
    // Removes any policy key left from another run, so the user hive holds no policies here.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\Policies\\Korvath\\Zelvane");
    Policies p;
    EXPECT_EQ(0, p.IsOn(L"NoDelete", 1));
    // GetInt returns -1 for a missing policy whatever its third argument is, which tells "not set"
    // apart from a stored 0.
    EXPECT_EQ(-1, p.GetInt(L"NoDelete", 1, 0));
    EXPECT_EQ(-1, p.GetInt(L"NoDelete", 1, 1));
    EXPECT_EQ(0, p.GetStr(L"RootPath", nullptr, 0));
    // Without a configured root folder every path counts as allowed, and an absent root is not
    // reported as invalid.
    EXPECT_EQ(1, p.IsUnderRootPath(0, L"C:\\anything"));
    EXPECT_EQ(0, p.IsInvalidRootPath(0));
}

TEST(Policies, RootFolderComparesWholeComponents)
{
    PolicyKey k;
    // The first argument of the root checks picks the root: 0 reads RootPath and 1 reads
    // AltRootPath, as the checks at the end show.
    k.Str(L"RootPath", L"C:\\Data");
    k.Str(L"AltRootPath", L"C:\\");
    Policies p;
    struct { const wchar_t* path; int in; } cases[] = {
        { L"C:\\Data", 1 }, { L"c:\\data\\x", 1 }, { L"C:\\Data\\", 1 }, { L"C:\\Data\\.\\y\\..\\z", 1 },
        { L"C:\\Other", 0 }, { L"C:\\DataOld", 0 }, { L"C:\\Data\\..\\Other", 0 }, { L"C:\\Dat", 0 },
        { L"D:\\Data", 0 }, { L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", 0 }, { L"", 0 },
    };
    for (auto& c : cases)
        EXPECT_EQ(c.in, p.IsUnderRootPath(0, c.path)) << zt::Narrow(c.path);
    EXPECT_EQ(1, p.IsUnderRootPath(1, L"C:\\anything\\at\\all"));
    EXPECT_EQ(0, p.IsUnderRootPath(1, L"D:\\x"));
    wchar_t out[260];
    // IsRestrictedRootPath returns 1 when a root is set and copies that root into the buffer.
    EXPECT_EQ(1, p.IsRestrictedRootPath(0, out));
    EXPECT_STREQ(L"C:\\Data", out);

    // The same test on a shell item list: C:\windows lies outside C:\Data but inside the alternate
    // root C:\.
    LPITEMIDLIST win = ILCreateFromPathW(L"C:\\windows");
    ASSERT_NE(nullptr, win);
    EXPECT_EQ(0, p.IsUnderRoot(0, win));
    EXPECT_EQ(1, p.IsUnderRoot(1, win));
    ILFree(win);
}

TEST(Policies, InvalidAndOverlongRoots)
{
    PolicyKey k;
    zt::TempDir dir;
    Policies p;
    k.Str(L"RootPath", dir.Path());
    // A root that names an existing folder is valid; one that names a folder that does not exist
    // is reported by IsInvalidRootPath.
    EXPECT_EQ(0, p.IsInvalidRootPath(0));
    k.Str(L"RootPath", dir.Path() + L"\\missing");
    EXPECT_EQ(1, p.IsInvalidRootPath(0));
    // Longer than the buffer: read as empty, never cut into another folder's name.
    k.Str(L"RootPath", L"C:\\" + std::wstring(300, L'x'));
    // The 303-character root is treated as no root at all, so nothing is restricted and any path,
    // even one starting like the root, is allowed.
    EXPECT_EQ(0, p.IsRestrictedRootPath(0, nullptr));
    EXPECT_EQ(1, p.IsUnderRootPath(0, L"C:\\xxxx"));
}

TEST(Policies, NumbersFromBothKeysAndMessages)
{
    // Sets NoDelete in both hives with different numbers, 1 for the user and 5 for the machine, to
    // show which one each call returns.
    PolicyKey user, machine(HKEY_LOCAL_MACHINE);
    user.Num(L"NoDelete", 1);
    user.Num(L"Zero", 0);
    machine.Num(L"NoDelete", 5);
    HWND w = CreateWindowExW(0, L"STATIC", L"o", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    Policies p;
    p.SetHwnd(w);
    // The catcher runs each lambda and records every message box shown inside it, with its text,
    // owner and icon.
    zt::BoxCatcher bc;
    // A second argument of 0 only asks for the state: no box appears for any of these four calls,
    // as the emptiness check after them shows.
    EXPECT_EQ(1, bc.Run([&] { return p.IsOn(L"NoDelete", 0); }));
    EXPECT_EQ(0, bc.Run([&] { return p.IsOn(L"Zero", 1); }));
    // With these arguments the call returns the machine key's 5 and not the user key's 1.
    EXPECT_EQ(5, bc.Run([&] { return p.GetInt(L"NoDelete", 0, 1); }));
    EXPECT_EQ(0, bc.Run([&] { return p.GetInt(L"Zero", 0, 0); }));
    EXPECT_TRUE(bc.boxes.empty());
    // A second argument of 1 on a policy that is on shows one box, owned by the window given to
    // SetHwnd and using the system error icon.
    EXPECT_EQ(1, bc.Run([&] { return p.IsOn(L"NoDelete", 1); }));
    ASSERT_EQ(1u, bc.boxes.size());
    EXPECT_EQ(L"This command is restricted by the System Administrator.", bc.boxes[0].text);
    EXPECT_EQ(w, bc.boxes[0].owner);
    EXPECT_EQ(LoadIconW(nullptr, IDI_ERROR), bc.boxes[0].icon);

    // Switching on the custom message makes the following boxes use CustomMessage instead of the
    // standard text.
    user.Num(L"DisplayCustomMessage", 1);
    user.Str(L"CustomMessage", L"");
    bc.Run([&] { p.ShowMsg(); return 0; });
    EXPECT_EQ(1u, bc.boxes.size());   // an empty custom text shows nothing
    // The text holds "%" and "%s" to show it is displayed as it is and never used as a format
    // string.
    user.Str(L"CustomMessage", L"Ask 100% of your admins %s");
    bc.Run([&] { return p.GetInt(L"NoDelete", 1, 0); });
    ASSERT_EQ(2u, bc.boxes.size());
    EXPECT_EQ(L"Ask 100% of your admins %s", bc.boxes[1].text);
    DestroyWindow(w);
}

TEST(Restricted, FlagsOfAProduct)
{
    // The process id makes the product name unique, so parallel runs do not share a restrictions
    // key.
    std::wstring product = L"ZelvaneTestR" + std::to_wstring(GetCurrentProcessId());
    std::wstring sub = L"Software\\Korvath\\" + product + L"\\Setup\\Restrictions";
    // Before the key exists the restriction reads as 0.
    EXPECT_EQ(0ul, Restricted(product.c_str(), L"NoExport"));
    HKEY h = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr));
    DWORD v = 0x11;
    RegSetValueExW(h, L"NoExport", 0, REG_DWORD, (const BYTE*)&v, 4);
    RegCloseKey(h);
    // Restricted returns the stored DWORD itself, not just 0 or 1, so several bits in one value
    // stay distinct.
    EXPECT_EQ(0x11ul, Restricted(product.c_str(), L"NoExport"));
    EXPECT_EQ(0ul, Restricted(product.c_str(), L"Other"));
    EXPECT_EQ(0ul, Restricted(product.c_str(), nullptr));
    // A 400-character product name makes the key path too long, and the call returns 0 instead of
    // reading a cut path.
    EXPECT_EQ(0ul, Restricted(std::wstring(400, L'p').c_str(), L"NoExport"));
    RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\Korvath\\" + product).c_str());
}

TEST(IniFiles, FindBootFile)
{
    const wchar_t* setup = L"Software\\Microsoft\\Windows\\CurrentVersion\\Setup";
    HKEY h = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, setup, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr));
    // The current BootDir is saved first so the machine setting is put back at the end.
    wchar_t old[64];
    DWORD size = sizeof(old), type = 0;
    bool had = RegQueryValueExW(h, L"BootDir", nullptr, &type, (BYTE*)old, &size) == ERROR_SUCCESS;
    zt::TempDir dir;
    // 6 bytes are the two characters of "C:" and the terminator.
    RegSetValueExW(h, L"BootDir", 0, REG_SZ, (const BYTE*)L"C:", 6);
    // The modulo keeps the file name short, at most 5 digits between "zb" and ".ini".
    std::wstring name = L"zb" + std::to_wstring(GetCurrentProcessId() % 100000) + L".ini";
    std::wstring file = L"C:\\" + name;
    zt::WriteFileBytes(file, "x");
    IniFile ini;
    // The instance form looks for the name in the BootDir folder and, when found, keeps the joined
    // path as its own.
    EXPECT_EQ(1, ini.FindBootFile(name.c_str()));
    EXPECT_STREQ(file.c_str(), ini.GetPath());
    wchar_t* out = nullptr;
    // The static form returns 0 for a file that is not there and leaves the output pointer null.
    EXPECT_EQ(0, IniFile::FindBootFile(L"no-such-file.ini", out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(0, IniFile::FindBootFile(L"a-name-too-long.ini", out));   // 22 characters joined
    DeleteFileW(file.c_str());
    // Once the file is deleted the same name is no longer found.
    EXPECT_EQ(0, IniFile::FindBootFile(name.c_str(), out));
    // Puts back the saved value with its own type, or removes the value when there was none
    // before.
    if (had)
        RegSetValueExW(h, L"BootDir", 0, type, (const BYTE*)old, size);
    else
        RegDeleteValueW(h, L"BootDir");
    RegCloseKey(h);
}
