// Removing links as links: what Wine's link handles are, and refusals that leave targets alone.
#include "filesutil.h"
#include <gtest/gtest.h>
#include <string>

namespace {
// Fills info with the volume serial and file index of whatever the open reaches; full sharing
// keeps the open from clashing with other handles, backup semantics lets a folder be opened, and
// extra can add FILE_FLAG_OPEN_REPARSE_POINT to ask for the link itself.
bool Identity(const std::wstring& path, DWORD extra, BY_HANDLE_FILE_INFORMATION& info)
{
    CoreFile f(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | extra);
    return f.IsReady() && GetFileInformationByHandle(f.GetHandle(), &info);
}
}

// Wine 8 opens the target of a Unix link to a folder even when asked for the link itself,
// and RemoveDirectoryW on the link removes an empty target.
TEST(DeleteReparsePoint, WineLinkHandlesAreTheTargets)
{
    zt::TempDir d(L"rp");
    CreateDirectoryW(d.File(L"target").c_str(), nullptr);
    std::wstring link = d.File(L"link");
    ASSERT_TRUE(ft::MakeUnixLink(d.File(L"target"), link));
    // The masked bits are the directory and reparse-point attributes, so from outside the entry
    // looks like a link to a folder.
    ASSERT_EQ((DWORD)(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT),
              GetFileAttributesW(link.c_str()) & 0x410);
    BY_HANDLE_FILE_INFORMATION own, reached, target;
    ASSERT_TRUE(Identity(link, FILE_FLAG_OPEN_REPARSE_POINT, own));
    ASSERT_TRUE(Identity(link, 0, reached));
    ASSERT_TRUE(Identity(d.File(L"target"), 0, target));
    // Even the open that asked for the link itself names the target's file, the same one a plain
    // open reaches.
    EXPECT_EQ(target.dwVolumeSerialNumber, own.dwVolumeSerialNumber);
    EXPECT_EQ(target.nFileIndexLow, own.nFileIndexLow);
    EXPECT_EQ(target.nFileIndexHigh, own.nFileIndexHigh);
    EXPECT_EQ(reached.nFileIndexLow, own.nFileIndexLow);

    // Removing the link by name therefore removes its empty target instead.
    EXPECT_TRUE(RemoveDirectoryW(link.c_str()));
    EXPECT_FALSE(ft::Exists(d.File(L"target")));   // the target went, not the link
    ft::RemoveUnixLink(link);
}

TEST(DeleteReparsePoint, RefusesALinkItCannotTellFromItsTarget)
{
    zt::TempDir d(L"rp");
    const ft::LinkedFolder cases[] = {{d, L"full", "kept"}, {d, L"empty", nullptr}};
    for (const ft::LinkedFolder& c : cases) {
        SCOPED_TRACE(zt::Narrow(c.target));
        const std::wstring& link = c.link;
        ASSERT_TRUE(c.Link());
        // Preset so that a code read afterwards is known to come from the call.
        SetLastError(0xdead);
        c.ExpectRemovedOrRefused(DeleteReparsePoint(link.c_str()));
        ft::RemoveUnixLink(link);
    }
}

TEST(DeleteReparsePoint, LeavesOtherEntriesAlone)
{
    zt::TempDir d(L"rp");
    CreateDirectoryW(d.File(L"folder").c_str(), nullptr);
    zt::WriteFileBytes(d.File(L"file"), "data");
    for (const wchar_t* n : {L"folder", L"file"}) {
        // A plain folder or file is refused with ERROR_NOT_A_REPARSE_POINT and stays in place.
        EXPECT_FALSE(DeleteReparsePoint(d.File(n).c_str()));
        EXPECT_EQ((DWORD)ERROR_NOT_A_REPARSE_POINT, GetLastError());
        EXPECT_TRUE(ft::Exists(d.File(n)));
    }
    EXPECT_FALSE(DeleteReparsePoint(d.File(L"none").c_str()));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    // A null path gives ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(DeleteReparsePoint(nullptr));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
}
