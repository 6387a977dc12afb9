// Wiping files: overwrite passes, renames, delete; cancelling; links.
#include "filesutil.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
struct Call { int pass; DWORD bytes; unsigned char seen; };
struct Ctx {
    std::wstring keep;   // a hard link to the file being wiped: shows what the wipe left
    std::vector<Call> calls;
    int stopAt = -1;
};
int Record(void* context, int pass, DWORD bytes)
{
    Ctx* c = (Ctx*)context;
    c->calls.push_back({pass, bytes, 0});
    return (int)c->calls.size() != c->stopAt;
}
// secret.bin with the given bytes, and keep.bin: a hard link to it.
struct Secret {
    zt::TempDir d{L"wp"};
    std::wstring path = d.File(L"secret.bin");
    Ctx ctx;
    bool linked;
    explicit Secret(const std::string& bytes)
    {
        zt::WriteFileBytes(path, bytes);
        ctx.keep = d.File(L"keep.bin");
        linked = CreateHardLinkW(ctx.keep.c_str(), path.c_str(), nullptr) != 0;
    }
};
}

TEST(OvFileWipe, PassesMethodsAndChunks)
{
    EXPECT_EQ(0, OvFile::GetWipePasses(WipeNone));
    EXPECT_EQ(1, OvFile::GetWipePasses(WipeZeros));
    EXPECT_EQ(3, OvFile::GetWipePasses(WipeThreePass));
    EXPECT_EQ(0, OvFile::GetWipePasses(7));

    Secret s(std::string(300000, 'S'));
    ASSERT_TRUE(s.linked);
    const zt::TempDir& d = s.d;
    const std::wstring& p = s.path;
    Ctx& ctx = s.ctx;
    ASSERT_TRUE(OvFile::WipeDelete(p.c_str(), WipeThreePass, 1, Record, &ctx));
    EXPECT_FALSE(ft::Exists(p));
    ASSERT_EQ(9u, ctx.calls.size());
    const DWORD sizes[3] = {131072, 131072, 37856};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(i / 3, ctx.calls[i].pass);
        EXPECT_EQ(sizes[i % 3], ctx.calls[i].bytes);
    }
    EXPECT_EQ(std::string(300000, '\0'), zt::ReadFileBytes(ctx.keep));
    // Only the renamed file was deleted: the folder holds the hard link alone.
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(d.File(L"*").c_str(), &fd);
    int others = 0;
    do {
        if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L"..") && wcscmp(fd.cFileName, L"keep.bin"))
            ++others;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    EXPECT_EQ(0, others);
}

TEST(OvFileWipe, CancelLeavesTheFileUnderItsName)
{
    Secret s(std::string(300000, 'S'));
    ASSERT_TRUE(s.linked);
    const std::wstring& p = s.path;
    Ctx& ctx = s.ctx;
    ctx.stopAt = 1;
    EXPECT_FALSE(OvFile::WipeDelete(p.c_str(), WipeThreePass, 0, Record, &ctx));
    EXPECT_EQ((DWORD)ERROR_CANCELLED, GetLastError());
    EXPECT_EQ(1u, ctx.calls.size());
    EXPECT_EQ(std::string(131072, '\x55') + std::string(300000 - 131072, 'S'), zt::ReadFileBytes(p));
    // Cancelled in the first chunk of the second pass: 0xAA over the first pass's 0x55.
    ctx.calls.clear();
    ctx.stopAt = 4;
    EXPECT_FALSE(OvFile::WipeDelete(p.c_str(), WipeThreePass, 0, Record, &ctx));
    ASSERT_EQ(4u, ctx.calls.size());
    EXPECT_EQ(1, ctx.calls[3].pass);
    EXPECT_EQ(std::string(131072, '\xAA') + std::string(300000 - 131072, '\x55'), zt::ReadFileBytes(p));
}

TEST(OvFileWipe, WithoutPassesOnlyRenamesAndDeletes)
{
    Secret s("plain");
    ASSERT_TRUE(s.linked);
    const std::wstring& p = s.path;
    const std::wstring& keep = s.ctx.keep;
    Ctx& ctx = s.ctx;
    EXPECT_TRUE(OvFile::WipeDelete(p.c_str(), WipeNone, 0, Record, &ctx));
    EXPECT_TRUE(ctx.calls.empty());
    EXPECT_FALSE(ft::Exists(p));
    EXPECT_EQ("plain", zt::ReadFileBytes(keep));
    // An empty file is wiped like any other.
    zt::WriteFileBytes(p, "");
    EXPECT_TRUE(OvFile::WipeDelete(p.c_str(), WipeZeros));
    EXPECT_FALSE(ft::Exists(p));
}

TEST(OvFileWipe, RenameToMeaninglessNames)
{
    zt::TempDir d(L"wp");
    std::wstring p = d.File(L"name.txt");
    zt::WriteFileBytes(p, "data");
    wchar_t path[MAX_PATH];
    wcscpy(path, p.c_str());
    ASSERT_TRUE(OvFile::WipeRename(path));
    EXPECT_FALSE(ft::Exists(p));
    size_t folder = d.Path().size() + 1;
    EXPECT_EQ(0, wcsncmp(path, p.c_str(), folder));
    EXPECT_EQ(258u, wcslen(path));
    EXPECT_EQ(0xAAAA, path[folder]);
    EXPECT_EQ(0xAAAA, path[257]);
    EXPECT_EQ("data", zt::ReadFileBytes(path));   // Wine shortens the long name on disk the same way each call
    EXPECT_TRUE(DeleteFileW(path));

    wchar_t missing[MAX_PATH];
    wcscpy(missing, d.File(L"none").c_str());
    EXPECT_FALSE(OvFile::WipeRename(missing));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_STREQ(d.File(L"none").c_str(), missing);
}

TEST(OvFileWipe, NoRoomForANewNameLeavesTheFile)
{
    zt::TempDir d(L"wp");
    // Nest folders until the folder part (with its final backslash) is 258 characters long.
    std::wstring folder = d.Path();
    while (folder.size() + 1 < 258) {
        size_t room = 258 - (folder.size() + 1) - 1;
        folder += L"\\" + std::wstring(room < 100 ? room : 100, L'n');
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
            << GetLastError();
    }
    ASSERT_EQ(257u, folder.size());
    std::wstring p = folder + L"\\f";
    ASSERT_TRUE(zt::WriteFileBytes(p, "abc"));
    wchar_t path[MAX_PATH];
    wcscpy(path, p.c_str());
    EXPECT_FALSE(OvFile::WipeRename(path));
    EXPECT_STREQ(p.c_str(), path);
    EXPECT_FALSE(OvFile::WipeDelete(p.c_str(), WipeZeros));
    EXPECT_EQ(std::string(3, '\0'), zt::ReadFileBytes(p));   // overwritten, still under its name
}

TEST(OvFileWipe, BadInputLosesNothing)
{
    zt::TempDir d(L"wp");
    std::wstring p = d.File(L"locked.bin");
    zt::WriteFileBytes(p, "keep me");
    {
        CoreFile lock(p.c_str(), 0);
        EXPECT_FALSE(OvFile::WipeDelete(p.c_str(), WipeThreePass));
        EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, GetLastError());
    }
    EXPECT_EQ("keep me", zt::ReadFileBytes(p));
    EXPECT_FALSE(OvFile::WipeDelete(d.File(L"none").c_str(), WipeZeros));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    CreateDirectoryW(d.File(L"sub").c_str(), nullptr);
    EXPECT_FALSE(OvFile::WipeDelete(d.File(L"sub").c_str(), WipeZeros));
    EXPECT_TRUE(ft::Exists(d.File(L"sub")));
}

TEST(OvFileWipe, ALinkIsNeverWrittenThrough)
{
    zt::TempDir d(L"wp");
    // An empty target matters: Wine's RemoveDirectoryW on the link would remove it.
    const ft::LinkedFolder cases[] = {{d, L"full", "untouched"}, {d, L"empty", nullptr}};
    for (const ft::LinkedFolder& c : cases) {
        SCOPED_TRACE(zt::Narrow(c.target));
        const std::wstring& link = c.link;
        ASSERT_TRUE(c.Link());
        DWORD a = GetFileAttributesW(link.c_str());
        ASSERT_EQ((DWORD)(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT), a & 0x410);
        // Windows removes the link itself. Wine gives the link's handles to its target, so the link
        // cannot be removed alone and stays; either way the target keeps everything.
        c.ExpectRemovedOrRefused(OvFile::WipeDelete(link.c_str(), WipeThreePass));
        ft::RemoveUnixLink(link);
    }
}
