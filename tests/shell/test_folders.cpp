// Shell folders, names and special folders, through Wine's shell.
#include "shelltestutil.h"
#include "regutil.h"
#include <set>

namespace {

// Each test gets a folder holding Sub with inner.txt, two files that differ only in extension, and
// x.zip; Touch writes one byte unless given more.
struct Tree : ::testing::Test {
    zt::TempDir dir{L"fold"};
    void SetUp() override
    {
        CreateDirectoryW(dir.File(L"Sub").c_str(), nullptr);
        st::Touch(dir.File(L"Sub\\inner.txt"));
        st::Touch(dir.File(L"report.txt"));
        st::Touch(dir.File(L"report.doc"));
        st::Touch(dir.File(L"x.zip"), "PK\x05\x06" + std::string(18, '\0'));
    }
};

// Sets HideFileExt for the test and restores what was there.
struct HideExtensions {
    RegKey key{L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced", 1};
    bool had;
    DWORD old;
    explicit HideExtensions(DWORD hide)
    {
        // had is read before PutDword, so the destructor can tell a value that was already there
        // from one this object created and must delete.
        had = key.FindValue(L"HideFileExt");
        old = key.GetDword(L"HideFileExt", 0);
        key.PutDword(L"HideFileExt", hide);
    }
    ~HideExtensions()
    {
        if (had)
            key.PutDword(L"HideFileExt", old);
        else
            key.DelValue(L"HideFileExt");
    }
};

} // namespace

TEST_F(Tree, PathToFolderAndList)
{
    PIDL list;
    // Constructing from a path binds the folder and fills list with its absolute list, which must
    // match the shell's own list for the same path.
    iShellFolder f(dir.File(L"Sub").c_str(), list);
    ASSERT_TRUE(f.IsReady()) << std::hex << f.GetResult();
    st::ShellList theirs(dir.File(L"Sub"));
    EXPECT_TRUE(ILIsEqual(list.GetLpidl(), theirs.p));
    // Forward slashes and a trailing separator name the same folder.
    std::wstring slashed = dir.File(L"Sub\\");
    for (auto& c : slashed)
        if (c == L'\\')
            c = L'/';
    PIDL list2;
    iShellFolder g(slashed.c_str(), list2);
    EXPECT_TRUE(g.IsReady());
    // CompareAbs gives 0 for the same folder even though the path is spelled with slashes and a
    // trailing separator.
    EXPECT_EQ(list2.CompareAbs(theirs.p), 0);
    PIDL drive;
    iShellFolder c(L"C:\\", drive);
    st::ShellList c2(L"C:\\");
    EXPECT_TRUE(c.IsReady());
    EXPECT_TRUE(ILIsEqual(drive.GetLpidl(), c2.p));
    PIDL none;
    iShellFolder missing(dir.File(L"Nope\\deeper").c_str(), none);
    EXPECT_FALSE(missing.IsReady());
    PIDL empty;
    iShellFolder nothing(L"", empty);
    EXPECT_FALSE(nothing.IsReady());
    EXPECT_EQ(empty.GetLpidl(), nullptr);
}

TEST_F(Tree, EnumerationNamesAndAttributes)
{
    iShellFolder f;
    st::ShellList folder(dir.Path());
    // Binding from an absolute list sets the bFileSys and bFolder flags for a file-system folder.
    ASSERT_TRUE(f.BindToAbs(folder.p));
    EXPECT_TRUE(f.bFileSys);
    EXPECT_TRUE(f.bFolder);
    iEnumIDList e(f, nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS);
    ASSERT_TRUE(e.IsReady());
    std::set<std::wstring> names;
    LPITEMIDLIST item;
    // Next returns null at the end; each list it hands out belongs to the test and is freed with
    // FreePidl.
    while ((item = e.Next()) != nullptr) {
        wchar_t name[MAX_PATH];
        EXPECT_TRUE(f.GetDisplayNameOf(item, SHGDN_INFOLDER | SHGDN_FORPARSING, name, MAX_PATH));
        names.insert(name);
        ULONG a = f.GetAttributesOf(item, SFGAO_FOLDER | SFGAO_FILESYSTEM);
        EXPECT_TRUE(a & SFGAO_FILESYSTEM);
        // Only Sub reports SFGAO_FOLDER; x.zip counts as a plain file here.
        EXPECT_EQ((a & SFGAO_FOLDER) != 0, std::wstring(name) == L"Sub") << zt::Narrow(name);
        // A short buffer is cut and terminated.
        wchar_t small[4];
        f.GetDisplayNameOf(item, SHGDN_INFOLDER | SHGDN_FORPARSING, small, 4);
        // A capacity of 4 leaves 3 characters and the terminator: Sub fits exactly, and longer
        // names such as report.txt come back as rep.
        EXPECT_EQ(wcslen(small), 3u);
        FreePidl(item);
    }
    EXPECT_EQ(names, (std::set<std::wstring>{L"Sub", L"report.txt", L"report.doc", L"x.zip"}));
    EXPECT_TRUE(e.Reset());
    LPITEMIDLIST two[2] = {};
    // After Reset all four entries are there again; two are taken here, which leaves two against
    // the ten asked for next.
    EXPECT_EQ(e.Next(2, two), 2u);
    FreePidl(two[0]);
    FreePidl(two[1]);
    LPITEMIDLIST many[10] = {};
    EXPECT_EQ(e.Next(10, many), 0u);   // fewer than asked: none handed out
    // Binding down and back up.
    LPITEMIDLIST sub = f.ParseDisplayName(L"Sub");
    ASSERT_NE(sub, nullptr);
    // The child is bound relative to f with the list that f parsed for Sub.
    iShellFolder child(&f, sub);
    EXPECT_TRUE(child.IsReady());
    EXPECT_TRUE(child.bFileSysFolder);
    iShellFolder copy(child);
    EXPECT_EQ(copy.Get(), child.Get());
    IShellFolder* raw = child.Get();
    // The extra reference taken here keeps the object alive and makes the count after Release show
    // what child and copy still hold.
    raw->AddRef();
    {
        iShellFolder another;
        another = copy;
    }
    EXPECT_GE(raw->Release(), 2u);   // the copies gave back only their own references
    FreePidl(sub);
    LPITEMIDLIST file = f.ParseDisplayName(L"report.txt");
    // BindTo on a file fails; f keeps its folder, but bFolder now reads false.
    EXPECT_FALSE(f.BindTo(file));    // a file is no folder; the binding stays
    EXPECT_TRUE(f.IsReady());
    EXPECT_TRUE(f.bFileSys);
    EXPECT_FALSE(f.bFolder);
    FreePidl(file);
    EXPECT_EQ(f.ParseDisplayName(L"no such file"), nullptr);
}

TEST_F(Tree, CompareTellsHiddenExtensionsApart)
{
    // With extensions hidden, report.txt and report.doc would show the same name, so Compare must
    // still tell them apart.
    HideExtensions hide(1);
    iShellFolder f;
    st::ShellList folder(dir.Path());
    ASSERT_TRUE(f.BindToAbs(folder.p));
    LPITEMIDLIST txt = f.ParseDisplayName(L"report.txt"), doc = f.ParseDisplayName(L"report.doc");
    LPITEMIDLIST upper = f.ParseDisplayName(L"REPORT.TXT");
    ASSERT_TRUE(txt && doc && upper);
    // r starts at 99, so the check for 0 below only passes if Compare wrote it.
    int r = 99;
    ASSERT_TRUE(f.Compare(txt, doc, 0, r));
    EXPECT_NE(r, 0);
    ASSERT_TRUE(f.Compare(txt, doc, 1, r));
    EXPECT_NE(r, 0);
    ASSERT_TRUE(f.Compare(txt, upper, 0, r));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(ShouldShowExt(), 0);
    FreePidl(txt);
    FreePidl(doc);
    FreePidl(upper);
}

TEST(ShowExt, FollowsTheUsersSetting)
{
    {
        // The first object's destructor runs at the brace, so the second reads and later restores
        // the user's original value, not 0.
        HideExtensions hide(0);
        EXPECT_EQ(ShouldShowExt(), 1);
    }
    HideExtensions hide(1);
    EXPECT_EQ(ShouldShowExt(), 0);
}

TEST_F(Tree, PathsAndShellNames)
{
    std::wstring file = dir.File(L"Sub\\inner.txt");
    // GetPidlOf returns a list the test frees with FreePidl at the end.
    LPITEMIDLIST list = GetPidlOf(file.c_str());
    ASSERT_NE(list, nullptr);
    wchar_t buf[MAX_PATH];
    EXPECT_TRUE(GetPathOf(list, buf));
    EXPECT_EQ(_wcsicmp(buf, file.c_str()), 0);
    // The last argument picks the full path with 1 and the name within its folder with 0; both
    // calls return 1.
    EXPECT_EQ(GetShellNameOf(list, buf, MAX_PATH, 1), 1);
    EXPECT_EQ(_wcsicmp(buf, file.c_str()), 0);
    EXPECT_EQ(GetShellNameOf(list, buf, MAX_PATH, 0), 1);
    EXPECT_STREQ(buf, L"inner.txt");
    wchar_t small[5];
    GetShellNameOf(list, small, 5, 1);
    EXPECT_EQ(wcslen(small), 4u);
    EXPECT_EQ(GetShellPathOf(file.c_str(), buf, MAX_PATH, 1), 1);
    EXPECT_EQ(_wcsicmp(buf, file.c_str()), 0);
    EXPECT_EQ(GetShellPathOf(L"Q:\\nowhere\\at all", buf, MAX_PATH, 1), 0);
    ULONG a = GetAttributesOf(list);
    EXPECT_TRUE(a & SFGAO_FILESYSTEM);
    int index = -5;
    // index starts at -5, so the compare below shows GetIconOf wrote the same system index that
    // GetSysIconIndex returns; each icon is destroyed by the caller.
    HICON icon = GetIconOf(list, 0, 0, 0, &index);
    EXPECT_NE(icon, nullptr);
    EXPECT_EQ(index, GetSysIconIndex(list, 0, 0, 0));
    DestroyIcon(icon);
    icon = GetIconOf(file.c_str(), 0, 1, 0);
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);
    EXPECT_EQ(GetIconOf(L"Q:\\missing\\x.txt", 0, 0, 0, &index), nullptr);
    EXPECT_EQ(index, -1);
    FreePidl(list);

    // Places without a path: their display name, and 0.
    st::ShellList panel(CSIDL_CONTROLS), desktop(CSIDL_DESKTOP);
    // Control Panel has no path: GetShellNameOf returns 0 yet still writes its display name, and
    // GetPathOf leaves an empty string.
    EXPECT_EQ(GetShellNameOf(panel.p, buf, MAX_PATH, 1), 0);
    EXPECT_NE(buf[0], 0);
    EXPECT_FALSE(GetPathOf(panel.p, buf));
    EXPECT_STREQ(buf, L"");
    EXPECT_TRUE(GetShellNameOf(desktop.p, buf, MAX_PATH, 1));
    EXPECT_NE(buf[0], 0);
    // The desktop has a display name; GetPathOf refuses it with 0 as the last argument and with 1
    // gives the desktop directory on disk.
    EXPECT_FALSE(GetPathOf(desktop.p, buf, MAX_PATH, 0));
    EXPECT_TRUE(GetPathOf(desktop.p, buf, MAX_PATH, 1));
    wchar_t dd[MAX_PATH];
    SHGetSpecialFolderPathW(nullptr, dd, CSIDL_DESKTOPDIRECTORY, FALSE);
    EXPECT_EQ(_wcsicmp(buf, dd), 0);
}

TEST_F(Tree, ZipPathsFailWithoutAZipFolder)
{
    // This shell has no zip folders: a .zip is a plain file, and paths into it do not parse.
    st::ShellList zip(dir.File(L"x.zip")), txt(dir.File(L"report.txt"));
    ASSERT_TRUE(zip.p && txt.p);
    EXPECT_TRUE(IsZipFolder(zip.p));
    EXPECT_FALSE(IsZipFolder(txt.p));
    // GetParentZipFolder of the zip itself returns a new list equal to it, which the caller frees
    // with ILFree; a file outside any zip gives null.
    LPITEMIDLIST parent = GetParentZipFolder(zip.p);
    ASSERT_NE(parent, nullptr);
    EXPECT_TRUE(ILIsEqual(parent, zip.p));
    ILFree(parent);
    EXPECT_EQ(GetParentZipFolder(txt.p), nullptr);
    PIDL list;
    iShellFolder inside((dir.File(L"x.zip") + L"/dir").c_str(), list);
    EXPECT_FALSE(inside.IsReady());
    EXPECT_EQ(GetPidlOf((dir.File(L"x.zip") + L"\\dir\\file.txt").c_str()), nullptr);
}

TEST(SpecialFolders, TableSimplifyAndBack)
{
    // The first rows pair the desktop directory, network places by name and the documents folder;
    // row 3 holds 0 as its path CSIDL.
    SPEC_FOLDER_DATA* rows = GetSPEC_FOLDER_DATA(0);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows[0].nPathCSIDL, CSIDL_DESKTOPDIRECTORY);
    EXPECT_EQ(rows[1].nNameCSIDL, CSIDL_NETWORK);
    EXPECT_EQ(rows[2].nPathCSIDL, CSIDL_PERSONAL);
    EXPECT_EQ(rows[3].nPathCSIDL, 0);
    ASSERT_NE(rows[0].pszPath, nullptr);
    ASSERT_NE(rows[0].pszName, nullptr);
    EXPECT_EQ(rows[0].pszPath[rows[0].nPathLen - 1], L'\\');

    std::wstring desk = rows[0].pszPath;
    std::wstring name = rows[0].pszName;
    wchar_t path[MAX_PATH];
    wcscpy(path, (desk + L"a\\b.txt").c_str());
    // Simplifying swaps the desktop path, trailing backslash included, for the display name and
    // one backslash: desk + a\b.txt becomes name + \a\b.txt, and UnSimplifyShellName turns it
    // back.
    EXPECT_TRUE(SimplifyShellName(path));
    EXPECT_EQ(std::wstring(path), name + L"\\a\\b.txt");
    EXPECT_TRUE(UnSimplifyShellName(path));
    EXPECT_EQ(std::wstring(path), desk + L"a\\b.txt");
    EXPECT_EQ(GetAnySpecialSubFolderData((desk + L"x").c_str()), &rows[0]);
    wcscpy(path, L"C:\\windows\\win.ini");
    EXPECT_FALSE(SimplifyShellName(path));
    EXPECT_STREQ(path, L"C:\\windows\\win.ini");
    EXPECT_FALSE(UnSimplifyShellName(path));
    EXPECT_STREQ(path, L"C:\\windows\\win.ini");
    EXPECT_EQ(GetAnySpecialSubFolderData(L"C:\\windows"), nullptr);
    // A text that cannot take the long path stays as it was.
    wcscpy(path, (name + L"\\x").c_str());
    // name\x needs name.size() + 3 slots with its terminator, so this capacity fits only the short
    // form and the long one cannot be written.
    EXPECT_FALSE(UnSimplifyShellName(path, (unsigned)(name.size() + 3)));
    EXPECT_EQ(std::wstring(path), name + L"\\x");

    // The network row may have no path; when it has one, GetNetHoodSubFolder returns the part
    // after it.
    if (rows[1].pszPath) {
        std::wstring hood = rows[1].pszPath;
        EXPECT_STREQ(GetNetHoodSubFolder((hood + L"share").c_str()), L"share");
    }
    EXPECT_EQ(GetNetHoodSubFolder(L"C:\\windows"), nullptr);
    GetSPEC_FOLDER_DATA(1);
    EXPECT_EQ(GetSPEC_FOLDER_DATA(0)[0].nPathCSIDL, CSIDL_DESKTOPDIRECTORY);   // built again
}

TEST(SpecialFolders, PathsOnlyWhenTheFolderExists)
{
    wchar_t path[MAX_PATH];
    EXPECT_TRUE(GetSpecialFolderPath(nullptr, CSIDL_WINDOWS, path));
    EXPECT_EQ(_wcsicmp(path, L"C:\\windows"), 0);
    EXPECT_TRUE(GetSpecialFolderPathQuoted(nullptr, CSIDL_WINDOWS, path));
    EXPECT_EQ(_wcsicmp(path, L"\"C:\\windows\""), 0);
    // Defined but missing on disk: the user's templates folder pointed at a folder that is not there.
    HKEY usf = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                    0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &usf, nullptr);
    BYTE old[1024];
    DWORD type = 0, size = sizeof old;
    // The old Templates value, up to 1024 bytes, is kept with its type so it can be put back
    // below.
    bool had = RegQueryValueExW(usf, L"Templates", nullptr, &type, old, &size) == ERROR_SUCCESS;
    const wchar_t missing[] = L"C:\\zelvn-missing\\Templates";
    RegSetValueExW(usf, L"Templates", 0, REG_SZ, (const BYTE*)missing, sizeof missing);
    wcscpy(path, L"junk");
    EXPECT_FALSE(GetSpecialFolderPath(nullptr, CSIDL_TEMPLATES, path));
    EXPECT_STREQ(path, L"");
    EXPECT_FALSE(GetSpecialFolderPathQuoted(nullptr, CSIDL_TEMPLATES, path));
    EXPECT_STREQ(path, L"");
    if (had)
        RegSetValueExW(usf, L"Templates", 0, type, old, size);
    else
        RegDeleteValueW(usf, L"Templates");
    RegCloseKey(usf);
    // The missing folders are removed in case a lookup created them, so they stay absent for the
    // next run.
    RemoveDirectoryW(L"C:\\zelvn-missing\\Templates");
    RemoveDirectoryW(L"C:\\zelvn-missing");
    GetQuickLaunchFolderPath(nullptr, 0, path);   // either the folder or empty, never junk
    EXPECT_TRUE(path[0] == 0 || IsFolderExists(path));
}

TEST(Associations, ProgramAndIcon)
{
    // A class of our own in the machine's classes (this prefix has no per-user classes).
    RegKey ext(L"HKLM\\Software\\Classes\\.zeltest", 1), cls(L"HKLM\\Software\\Classes\\ZelTest.File\\shell\\open\\command", 1);
    // The extension's default value names the class, whose open command quotes the program and
    // passes %1.
    ext.PutStr(nullptr, L"ZelTest.File");
    cls.PutStr(nullptr, L"\"C:\\windows\\system32\\notepad.exe\" \"%1\"");
    wchar_t program[MAX_PATH];
    EXPECT_TRUE(GetAssociatedApp(L".zeltest", nullptr));
    // GetAssociatedApp returns the program without quotes or arguments; a null buffer only asks
    // whether one exists.
    EXPECT_TRUE(GetAssociatedApp(L".zeltest", program));
    EXPECT_EQ(_wcsicmp(program, L"C:\\windows\\system32\\notepad.exe"), 0);
    cls.PutStr(nullptr, L"C:\\nowhere\\gone.exe %1");
    // A program that is not on disk fails, yet its path, cut before %1, is still written.
    EXPECT_FALSE(GetAssociatedApp(L".zeltest", program));
    EXPECT_STREQ(program, L"C:\\nowhere\\gone.exe");
    EXPECT_FALSE(GetAssociatedApp(L".nosuchext", program));
    cls.PutStr(nullptr, L"\"C:\\windows\\system32\\notepad.exe\" \"%1\"");

    wchar_t iconFile[MAX_PATH];
    int index = -1;
    HICON icon = nullptr;
    // For a program the icon comes from the file itself at index 0; for a.zeltest it comes from
    // the associated program.
    EXPECT_TRUE(GetAssociatedIcon(L"C:\\windows\\system32\\notepad.exe", iconFile, &index, &icon));
    EXPECT_EQ(index, 0);
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);
    zt::TempDir dir(L"assoc");
    std::wstring doc = dir.File(L"a.zeltest");
    st::Touch(doc);
    EXPECT_TRUE(GetAssociatedIcon(doc.c_str(), iconFile, &index, &icon));
    EXPECT_EQ(_wcsicmp(iconFile, L"C:\\windows\\system32\\notepad.exe"), 0);
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);
    EXPECT_FALSE(GetAssociatedIcon(dir.File(L"b.nosuchext").c_str(), iconFile, &index, &icon));
    EXPECT_STREQ(iconFile, L"");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\ZelTest.File");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.zeltest");
}

TEST(ShellItems, LookedUpFunctionsPassThrough)
{
    st::ShellList win(L"C:\\windows");
    IShellItem* item = nullptr;
    HRESULT hr = MySHCreateShellItem(nullptr, nullptr, win.p, &item);
    ASSERT_EQ(hr, S_OK);
    LPITEMIDLIST back = nullptr;
    hr = MySHGetIDListFromObject(item, &back);
    // E_NOTIMPL is accepted and skips the round trip; otherwise the list must come back equal, and
    // the caller frees it.
    if (hr != E_NOTIMPL) {
        EXPECT_EQ(hr, S_OK);
        EXPECT_TRUE(ILIsEqual(back, win.p));
        ILFree(back);
    }
    item->Release();
}
