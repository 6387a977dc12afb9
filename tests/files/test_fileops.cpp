// Single-file operations: in use, folders, writability, delayed deletes, resource files.
#include "filesutil.h"
#include "msgboxutil.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Registry key under HKEY_LOCAL_MACHINE that holds PendingFileRenameOperations, the list of
// deletes and renames to carry out at the next start.
const wchar_t kPendingKey[] = L"System\\CurrentControlSet\\Control\\Session Manager";

// Keeps PendingFileRenameOperations as it was: the next prefix start would act on what tests add.
struct PendingRenames {
    // Raw REG_MULTI_SZ bytes as read on construction. had records whether the value existed then.
    std::vector<BYTE> saved;
    bool had = false;
    PendingRenames() { had = Read(saved); }
    // Writes back the saved bytes, or deletes a value that did not exist before. If the key cannot
    // be opened for writing, nothing is restored.
    ~PendingRenames()
    {
        HKEY k;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPendingKey, 0, KEY_SET_VALUE, &k) != ERROR_SUCCESS)
            return;
        if (had)
            RegSetValueExW(k, L"PendingFileRenameOperations", 0, REG_MULTI_SZ, saved.data(), (DWORD)saved.size());
        else
            RegDeleteValueW(k, L"PendingFileRenameOperations");
        RegCloseKey(k);
    }
    // Asks for the size first, then reads into a buffer of that size. It returns false when the
    // value is missing or unreadable.
    static bool Read(std::vector<BYTE>& out)
    {
        DWORD size = 0, type;
        if (RegGetValueW(HKEY_LOCAL_MACHINE, kPendingKey, L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, &type,
                         nullptr, &size) != ERROR_SUCCESS)
            return false;
        out.resize(size);
        return RegGetValueW(HKEY_LOCAL_MACHINE, kPendingKey, L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ,
                            &type, out.data(), &size) == ERROR_SUCCESS;
    }
    // Whether the value names path (as "\??\path").
    static bool Holds(const std::wstring& path)
    {
        std::vector<BYTE> v;
        if (!Read(v))
            return false;
        const wchar_t* p = (const wchar_t*)v.data();
        size_t n = v.size() / sizeof(wchar_t);
        // The whole multi-string, NULs included, becomes one string searched as a substring. Both
        // sides are lower-cased so a difference in case still matches.
        std::wstring all(p, n);
        std::wstring want = path;
        for (auto& c : all)
            c = towlower(c);
        for (auto& c : want)
            c = towlower(c);
        return all.find(want) != std::wstring::npos;
    }
};

// Returns the last write time, or zero when the attributes cannot be read.
FILETIME WriteTime(const std::wstring& p)
{
    WIN32_FILE_ATTRIBUTE_DATA d = {};
    GetFileAttributesExW(p.c_str(), GetFileExInfoStandard, &d);
    return d.ftLastWriteTime;
}

} // namespace

TEST(FileOps, InUse)
{
    zt::TempDir t(L"iu");
    std::wstring f = t.File(L"f.txt"), g = t.File(L"skip.me");
    zt::WriteFileBytes(f, "data");
    zt::WriteFileBytes(g, "data");
    FILETIME old = {0x12345678, 0x01C00000};
    CoreFile::SetTime(f.c_str(), nullptr, &old, &old);
    EXPECT_FALSE(IsFileInUse(f.c_str()));
    FILETIME after = WriteTime(f);
    // The fixed time set above must come back unchanged: checking a file for use must not update
    // its write time.
    EXPECT_EQ(0, CompareFileTime(&old, &after));   // the probe leaves no trace
    // A folder and a missing path both count as not in use.
    EXPECT_FALSE(IsFileInUse(t.Path().c_str()));
    EXPECT_FALSE(IsFileInUse(t.File(L"missing").c_str()));
    EXPECT_FALSE(IsAnyFileInUse(t.Path().c_str(), nullptr));

    // Read-only sharing makes skip.me count as in use until the handle closes.
    HANDLE h = CreateFileW(g.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_TRUE(IsFileInUse(g.c_str()));
    EXPECT_TRUE(IsAnyFileInUse(t.Path().c_str(), nullptr));
    const wchar_t* except[] = {L"SKIP.ME", nullptr};
    // The exception list ends with a null entry. "SKIP.ME" matching skip.me shows that names are
    // compared without regard to case.
    EXPECT_FALSE(IsAnyFileInUse(t.Path().c_str(), except));
    CloseHandle(h);
}

TEST(FileOps, CreateFolderRenameRemove)
{
    zt::TempDir t(L"cf");
    // Mixed "\" and "/" separators are accepted, and every missing level is created.
    std::wstring deep = t.File(L"x\\y/z");
    EXPECT_TRUE(CreateFolder(deep.c_str()));
    EXPECT_TRUE(IsFolderExists(t.File(L"x\\y\\z").c_str()));
    EXPECT_TRUE(CreateFolder(deep.c_str()));   // already there
    // A relative path is refused, while the root of a UNC share counts as success.
    EXPECT_FALSE(CreateFolder(L"relative\\path"));
    EXPECT_TRUE(CreateFolder(L"\\\\server\\share"));
    zt::WriteFileBytes(t.File(L"file"), "x");
    // No folder can be created below a file.
    EXPECT_FALSE(CreateFolder(t.File(L"file\\below").c_str()));

    EXPECT_TRUE(CreateDirectoryExW(t.File(L"n\\m").c_str(), 1));
    EXPECT_TRUE(CreateFolderEx(nullptr, t.File(L"shell\\made").c_str()));
    // CreateFolderEx fails when the folder already exists, unlike CreateFolder.
    EXPECT_FALSE(CreateFolderEx(nullptr, t.File(L"shell\\made").c_str()));

    EXPECT_TRUE(RenameFolder(t.File(L"n\\m").c_str(), t.File(L"n\\k").c_str(), 1));
    EXPECT_TRUE(RenameFile(t.File(L"file").c_str(), t.File(L"file2").c_str(), 1));
    EXPECT_TRUE(ft::Exists(t.File(L"file2")));
    EXPECT_TRUE(RemoveDirectoryEx(t.File(L"n\\k").c_str(), 1));
    // With 0 as the last argument, a folder that is not empty is not removed.
    EXPECT_FALSE(RemoveDirectoryEx(t.File(L"x").c_str(), 0));   // not empty
    EXPECT_TRUE(MyMoveFileEx(t.File(L"file2").c_str(), t.File(L"file3").c_str(), 0));
}

TEST(FileOps, IsDirWritableNeverTouchesExistingFiles)
{
    zt::TempDir t(L"dw");
    EXPECT_FALSE(IsDirWritable(t.File(L"missing").c_str()));
    // Occupy the names the probe would pick in the next minutes.
    SYSTEMTIME epoch = {1995, 12, 2, 26, 0, 0, 0, 0};
    FILETIME e, now;
    SystemTimeToFileTime(&epoch, &e);
    GetSystemTimeAsFileTime(&now);
    // FILETIME counts 100-nanosecond ticks. Dividing the difference by 10,000,000 gives whole
    // seconds since that reference time.
    ULONGLONG secs = ((((ULONGLONG)now.dwHighDateTime << 32) | now.dwLowDateTime) -
                      (((ULONGLONG)e.dwHighDateTime << 32) | e.dwLowDateTime)) / 10000000ull;
    std::vector<std::wstring> occupied;
    for (int i = 0; i < 40; ++i) {
        wchar_t name[32];
        // Eight digits of the second count modulo 100,000,000; secs 12345678 gives "12345678.tmp".
        // Forty names cover the next forty seconds.
        FormatStr(name, 32, L"%08lu.tmp", (unsigned long)((secs + i) % 100000000ull));
        occupied.push_back(t.File(name));
        zt::WriteFileBytes(occupied.back(), "mine");
    }
    EXPECT_TRUE(IsDirWritable(t.Path().c_str()));
    for (auto& p : occupied)
        EXPECT_EQ("mine", zt::ReadFileBytes(p)) << zt::Narrow(p);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(t.File(L"*").c_str(), &fd);
    int files = 0;
    // Counts only entries that are not folders, so "." and ".." are left out.
    do
        files += !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    while (FindNextFileW(h, &fd));
    FindClose(h);
    EXPECT_EQ(40, files);   // the probe is gone
}

TEST(FileOps, DelayedDeletes)
{
    // Restores the pending-operations value when the test ends, whatever the test added to it.
    PendingRenames keep;
    zt::TempDir t(L"dd");
    std::wstring a = t.File(L"a.tmp"), b = t.File(L"b.tmp"), c = t.File(L"c.txt");
    for (auto& p : {a, b, c})
        zt::WriteFileBytes(p, "x");
    // b.tmp is held open with read-only sharing, so it cannot be deleted at once and must be
    // scheduled instead.
    HANDLE h = CreateFileW(b.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // The mask removes a.tmp now, schedules b.tmp and leaves c.txt alone.
    EXPECT_TRUE(DeleteFileDelayed(t.File(L"*.tmp").c_str(), 1, 0));
    EXPECT_FALSE(ft::Exists(a));
    EXPECT_TRUE(ft::Exists(b));
    EXPECT_TRUE(PendingRenames::Holds(b));
    EXPECT_TRUE(ft::Exists(c));
    CloseHandle(h);

    EXPECT_FALSE(DeleteFileDelayed(L"*.tmp", 1, 0));   // no folder to apply a bare mask to
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    // A missing file counts as success and is not scheduled, unless the third argument is 1.
    EXPECT_TRUE(DeleteFileDelayed(t.File(L"gone.txt").c_str(), 1, 0));
    EXPECT_FALSE(PendingRenames::Holds(t.File(L"gone.txt")));
    EXPECT_TRUE(DeleteFileDelayed(t.File(L"gone.txt").c_str(), 1, 1));
    EXPECT_TRUE(PendingRenames::Holds(t.File(L"gone.txt")));
    EXPECT_TRUE(DeleteFileDelayed(c.c_str(), 0, 0));   // not now: scheduled
    EXPECT_TRUE(ft::Exists(c));
    EXPECT_TRUE(PendingRenames::Holds(c));

    std::wstring d = t.File(L"dir");
    CreateDirectoryW(d.c_str(), nullptr);
    // An empty folder is removed at once. Asking again for the missing folder still succeeds.
    EXPECT_TRUE(DeleteFolderDelayed(d.c_str(), 1, 0));
    EXPECT_FALSE(ft::Exists(d));
    EXPECT_TRUE(DeleteFolderDelayed(d.c_str(), 1, 0));

    // With 0 the call only asks, and nothing is pending. With 1 it creates the marker file and
    // schedules its deletion.
    EXPECT_FALSE(GetSetPendingUninstall(t.Path().c_str(), 0));
    EXPECT_TRUE(GetSetPendingUninstall(t.Path().c_str(), 1));
    EXPECT_TRUE(ft::Exists(t.File(L"UninstallPendingReboot")));
    EXPECT_TRUE(PendingRenames::Holds(t.File(L"UninstallPendingReboot")));
}

TEST(FileOps, CreateFileFromResource)
{
    zt::TempDir t(L"rs");
    HINSTANCE exe = GetModuleHandleW(nullptr);
    std::wstring f = t.File(L"out.bin");
    // The test program's own module supplies resource 700.
    EXPECT_TRUE(CreateFileFromResource(nullptr, f.c_str(), 700, exe, 0));
    EXPECT_EQ("payload from the resource", zt::ReadFileBytes(f));
    zt::WriteFileBytes(f, "mine");
    // CFFR_REFUSE_EXISTING fails on an existing file. CFFR_KEEP_EXISTING succeeds and leaves the
    // file as it was.
    EXPECT_FALSE(CreateFileFromResource(nullptr, f.c_str(), 700, exe, CFFR_REFUSE_EXISTING));
    EXPECT_TRUE(CreateFileFromResource(nullptr, f.c_str(), 700, exe, CFFR_KEEP_EXISTING));
    EXPECT_EQ("mine", zt::ReadFileBytes(f));
    // Without a flag, an existing file brings one "already exists" box. IDNO fails and keeps
    // "mine"; IDYES overwrites it with the payload.
    for (int answer : {IDNO, IDYES}) {
        zt::BoxCatcher boxes(answer);
        int ok = boxes.Run([&] { return CreateFileFromResource(nullptr, f.c_str(), 700, exe, 0); });
        ASSERT_EQ(1u, boxes.boxes.size());
        EXPECT_NE(std::wstring::npos, boxes.boxes[0].text.find(L"already exists"));
        EXPECT_EQ(answer == IDYES, ok != 0);
    }
    EXPECT_EQ("payload from the resource", zt::ReadFileBytes(f));
    zt::BoxCatcher boxes(IDOK);
    std::wstring bad = t.File(L"missing\\out.bin");
    // A missing folder brings a "Cannot create file" box and failure.
    EXPECT_FALSE(boxes.Run([&] { return CreateFileFromResource(nullptr, bad.c_str(), 700, exe, 0); }));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_NE(std::wstring::npos, boxes.boxes[0].text.find(L"Cannot create file"));
}
