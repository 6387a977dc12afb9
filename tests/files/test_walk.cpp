// Folder walking and entry-by-entry enumeration on real trees.
#include "filesutil.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Tree {
    zt::TempDir dir{L"walk"};
    Tree()
    {
        zt::WriteFileBytes(dir.File(L"a.txt"), std::string(10, 'a'));
        zt::WriteFileBytes(dir.File(L"b.log"), std::string(20, 'b'));
        CreateDirectoryW(dir.File(L"sub").c_str(), nullptr);
        zt::WriteFileBytes(dir.File(L"sub\\c.txt"), std::string(30, 'c'));
        CreateDirectoryW(dir.File(L"sub\\deep").c_str(), nullptr);
        zt::WriteFileBytes(dir.File(L"sub\\deep\\d.txt"), std::string(40, 'd'));
        CreateDirectoryW(dir.File(L"empty").c_str(), nullptr);
    }
    std::wstring Rel(const wchar_t* folder, const wchar_t* name) const
    {
        std::wstring f = folder;
        f = f.size() > dir.Path().size() ? f.substr(dir.Path().size() + 1) + L"\\" : L"";
        return f + name;
    }
};

struct Log {
    const Tree* tree;
    std::vector<std::wstring> lines;
    const wchar_t* prefix = L"";
    std::wstring stopAt;
    DWORD stopError = 0;
};

int Record(const wchar_t* folder, WIN32_FIND_DATAW* fd, void* context)
{
    Log* log = (Log*)context;
    std::wstring rel = log->tree->Rel(folder, fd->cFileName);
    log->lines.push_back(rel);
    if (rel == log->stopAt) {
        SetLastError(log->stopError);
        return 0;
    }
    return 1;
}

bool Has(const std::vector<std::wstring>& v, const std::wstring& s) { return std::find(v.begin(), v.end(), s) != v.end(); }
size_t IndexOf(const std::vector<std::wstring>& v, const std::wstring& s)
{
    return std::find(v.begin(), v.end(), s) - v.begin();
}

} // namespace

TEST(ForEachFileObject, MissingFolderIsNoFailure)
{
    zt::TempDir d(L"walk");
    Log log;
    SetLastError(1234);
    EXPECT_TRUE(ForEachFileObject(FEO_RECURSE | FEO_CALLBACK_PRE, d.File(L"none").c_str(), nullptr, Record, &log));
    EXPECT_EQ(1234u, GetLastError());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(ForEachFileObject(FEO_RECURSE | FEO_DELETE, d.File(L"none\\deeper").c_str(), nullptr, nullptr, nullptr));
}

TEST(ForEachFileObject, CountsSizesAndMasks)
{
    Tree t;
    ULONGLONG count = 0, size = 0;
    EXPECT_TRUE(ForEachFileObjectCalcSize(t.dir.Path().c_str(), nullptr, &count, &size, 0));
    EXPECT_EQ(7u, count);   // four files and three folders
    EXPECT_EQ(100u, size);
    count = size = 0;
    EXPECT_TRUE(ForEachFileObjectCalcSize(t.dir.Path().c_str(), nullptr, nullptr, &size, 0));
    EXPECT_EQ(100u, size);
    // Subfolders are found through the same mask: "*.txt" does not descend into "sub".
    count = size = 0;
    EXPECT_TRUE(ForEachFileObjectCalcSize(t.dir.Path().c_str(), L"*.txt", &count, &size, 0));
    EXPECT_EQ(1u, count);
    EXPECT_EQ(10u, size);
    count = 0;
    EXPECT_TRUE(ForEachFileObjectCalcSize((t.dir.Path() + L"\\").c_str(), L"s*", &count, nullptr, 0));
    EXPECT_EQ(1u, count);
    // Files only: folders are walked through but not counted.
    count = 0;
    EXPECT_TRUE(ForEachFileObject(FEO_RECURSE | FEO_COUNT | FEO_FILES_ONLY, t.dir.Path().c_str(), nullptr,
                                  (FileObjectCallback)(void*)&count, nullptr));
    EXPECT_EQ(4u, count);
}

TEST(ForEachFileObject, CallbackOrderAndFlags)
{
    Tree t;
    Log pre{&t}, post{&t}, files{&t}, dots{&t};
    EXPECT_TRUE(ForEachFileObject(FEO_RECURSE | FEO_CALLBACK_PRE, t.dir.Path().c_str(), nullptr, Record, &pre));
    ASSERT_EQ(7u, pre.lines.size());
    EXPECT_LT(IndexOf(pre.lines, L"sub"), IndexOf(pre.lines, L"sub\\c.txt"));
    EXPECT_LT(IndexOf(pre.lines, L"sub\\deep"), IndexOf(pre.lines, L"sub\\deep\\d.txt"));
    EXPECT_TRUE(ForEachFileObject(FEO_RECURSE | FEO_CALLBACK_POST, t.dir.Path().c_str(), nullptr, Record, &post));
    ASSERT_EQ(7u, post.lines.size());
    EXPECT_GT(IndexOf(post.lines, L"sub"), IndexOf(post.lines, L"sub\\deep\\d.txt"));
    EXPECT_TRUE(ForEachFileObject(FEO_RECURSE | FEO_CALLBACK_PRE | FEO_FILES_ONLY, t.dir.Path().c_str(), nullptr,
                                  Record, &files));
    std::sort(files.lines.begin(), files.lines.end());
    std::vector<std::wstring> expect = {L"a.txt", L"b.log", L"sub\\c.txt", L"sub\\deep\\d.txt"};
    EXPECT_EQ(expect, files.lines);
    EXPECT_TRUE(ForEachFileObject(FEO_CALLBACK_PRE | FEO_DOT_ENTRIES, t.dir.Path().c_str(), nullptr, Record, &dots));
    EXPECT_TRUE(Has(dots.lines, L".") && Has(dots.lines, L".."));
    EXPECT_EQ(6u, dots.lines.size());   // not recursive: four entries and the two dots
    // With FEO_COUNT the callback argument is the counter: it is never called.
    ULONGLONG n = 0;
    EXPECT_TRUE(ForEachFileObject(FEO_COUNT | FEO_CALLBACK_PRE | FEO_CALLBACK_POST, t.dir.Path().c_str(), nullptr,
                                  (FileObjectCallback)(void*)&n, nullptr));
    EXPECT_EQ(4u, n);
}

TEST(ForEachFileObject, StoppingCallbacks)
{
    Tree t;
    // A pre-callback refusing a folder still lets the walk descend into it, then the walk stops.
    Log pre{&t};
    pre.stopAt = L"sub";
    EXPECT_FALSE(ForEachFileObject(FEO_RECURSE | FEO_CALLBACK_PRE, t.dir.Path().c_str(), nullptr, Record, &pre));
    ASSERT_EQ(pre.lines.size() - 4, IndexOf(pre.lines, L"sub"));   // sub, its three entries, then the stop
    for (size_t i = pre.lines.size() - 3; i < pre.lines.size(); ++i)
        EXPECT_EQ(0u, pre.lines[i].find(L"sub\\"));
    // A post-callback refusing an entry stops at once, the walk failing with the error it left.
    Log post{&t};
    post.stopAt = L"sub\\deep\\d.txt";
    post.stopError = ERROR_CANCELLED;
    EXPECT_FALSE(ForEachFileObject(FEO_RECURSE | FEO_CALLBACK_POST, t.dir.Path().c_str(), nullptr, Record, &post));
    EXPECT_EQ((DWORD)ERROR_CANCELLED, GetLastError());
    // The entries in hand are finished (their post-callbacks included), then nothing more.
    ASSERT_GE(post.lines.size(), 3u);
    std::vector<std::wstring> tail(post.lines.end() - 3, post.lines.end());
    std::vector<std::wstring> expect = {L"sub\\deep\\d.txt", L"sub\\deep", L"sub"};
    EXPECT_EQ(expect, tail);
}

TEST(ForEachFileObject, DeleteAndOpenTests)
{
    Tree t;
    ULONGLONG count = 0;
    // The open test applies to files: a tree with folders passes.
    EXPECT_TRUE(ForEachFileObjectCalcSize(t.dir.Path().c_str(), nullptr, &count, nullptr, 1));
    EXPECT_TRUE(ForEachFileObject(FEO_RECURSE | FEO_OPEN_READ, t.dir.Path().c_str(), nullptr, nullptr, nullptr));
    {
        CoreFile lock(t.dir.File(L"sub\\c.txt").c_str(), 0);
        EXPECT_FALSE(ForEachFileObjectCalcSize(t.dir.Path().c_str(), nullptr, &count, nullptr, 1));
        EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, GetLastError());
        EXPECT_TRUE(ForEachFileObject(FEO_RECURSE | FEO_OPEN_READ, t.dir.Path().c_str(), nullptr, nullptr, nullptr));

        // Delete with a file in use: the rest goes, the file and its folder stay, the walk fails.
        EXPECT_FALSE(ForEachFileObject(FEO_RECURSE | FEO_DELETE | FEO_NOTIFY_SHELL, t.dir.Path().c_str(), nullptr,
                                       nullptr, nullptr));
        EXPECT_TRUE(ft::Exists(t.dir.File(L"sub\\c.txt")));
        EXPECT_FALSE(ft::Exists(t.dir.File(L"sub\\deep")));
        EXPECT_FALSE(ft::Exists(t.dir.File(L"a.txt")));
        EXPECT_FALSE(ft::Exists(t.dir.File(L"empty")));
    }
    EXPECT_TRUE(ForEachFileObject(FEO_RECURSE | FEO_DELETE, t.dir.Path().c_str(), nullptr, nullptr, nullptr));
    EXPECT_TRUE(IsFolderEmpty(t.dir.Path().c_str()));
    EXPECT_TRUE(ft::Exists(t.dir.Path()));   // the walked folder itself stays
}

TEST(ForEachFileObject, FolderEmptiness)
{
    zt::TempDir d(L"walk");
    EXPECT_TRUE(IsFolderEmpty(d.Path().c_str()));
    CreateDirectoryW(d.File(L"inner").c_str(), nullptr);
    EXPECT_FALSE(IsFolderEmpty(d.Path().c_str()));
    EXPECT_TRUE(IsFolderEmpty(d.File(L"inner").c_str()));
    zt::WriteFileBytes(d.File(L"inner\\f"), "");
    EXPECT_FALSE(IsFolderEmpty(d.File(L"inner").c_str()));
}

TEST(ForEachFileObject, NeverDescendsIntoLinks)
{
    Tree t;
    zt::TempDir outside(L"walkout");
    zt::WriteFileBytes(outside.File(L"x.txt"), std::string(1000, 'x'));
    zt::WriteFileBytes(outside.File(L"y.txt"), std::string(1000, 'y'));
    ASSERT_TRUE(ft::MakeUnixLink(outside.Path(), t.dir.File(L"sub\\out")));
    ASSERT_TRUE(ft::MakeUnixLink(t.dir.Path(), t.dir.File(L"sub\\deep\\loop")));   // a link to an ancestor

    Log pre{&t};
    EXPECT_TRUE(ForEachFileObject(FEO_RECURSE | FEO_CALLBACK_PRE, t.dir.Path().c_str(), nullptr, Record, &pre));
    EXPECT_TRUE(Has(pre.lines, L"sub\\out"));
    EXPECT_TRUE(Has(pre.lines, L"sub\\deep\\loop"));
    EXPECT_FALSE(Has(pre.lines, L"sub\\out\\x.txt"));
    EXPECT_EQ(9u, pre.lines.size());
    ULONGLONG count = 0, size = 0;
    EXPECT_TRUE(ForEachFileObjectCalcSize(t.dir.Path().c_str(), nullptr, &count, &size, 1));
    EXPECT_EQ(9u, count);
    EXPECT_EQ(100u, size);

    // Deleting the tree removes links as links (Windows) or refuses them (Wine gives a link's handles to its
    // target, so the link cannot be removed without the target): the target keeps everything either way,
    // and a link that stays makes the walk fail.
    int ok = ForEachFileObject(FEO_RECURSE | FEO_DELETE, t.dir.File(L"sub").c_str(), nullptr, nullptr, nullptr);
    EXPECT_EQ(std::string(1000, 'x'), zt::ReadFileBytes(outside.File(L"x.txt")));
    EXPECT_EQ(std::string(1000, 'y'), zt::ReadFileBytes(outside.File(L"y.txt")));
    EXPECT_EQ(std::string(10, 'a'), zt::ReadFileBytes(t.dir.File(L"a.txt")));
    if (ft::Exists(t.dir.File(L"sub\\out")) || ft::Exists(t.dir.File(L"sub\\deep\\loop")))
        EXPECT_FALSE(ok);
    for (const wchar_t* l : {L"sub\\out", L"sub\\deep\\loop"})
        ft::RemoveUnixLink(t.dir.File(l));
}

TEST(ForEachFileObject, DeletingNeverEmptiesALinkedFolder)
{
    // Wine's RemoveDirectoryW on a Unix link to an empty folder removes the folder.
    zt::TempDir d(L"walk");
    zt::TempDir outside(L"walkout");
    CreateDirectoryW(d.File(L"sub").c_str(), nullptr);
    CreateDirectoryW(outside.File(L"empty").c_str(), nullptr);
    ASSERT_TRUE(ft::MakeUnixLink(outside.File(L"empty"), d.File(L"sub\\toempty")));
    int ok = ForEachFileObject(FEO_RECURSE | FEO_DELETE, d.File(L"sub").c_str(), nullptr, nullptr, nullptr);
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributesW(outside.File(L"empty").c_str()) & 0x410);
    if (ft::Exists(d.File(L"sub\\toempty"))) {
        EXPECT_FALSE(ok);
        EXPECT_EQ((DWORD)ERROR_NOT_SUPPORTED, GetLastError());
    } else {
        EXPECT_TRUE(ok);
    }
    ft::RemoveUnixLink(d.File(L"sub\\toempty"));
}

TEST(FileEnum, StepsThroughAFolder)
{
    Tree t;
    std::vector<std::wstring> names;
    FileEnum e;
    ASSERT_TRUE(e.Start(t.dir.Path().c_str()));
    EXPECT_EQ(1, e.GetFileSysKind());   // Wine's drives say NTFS
    do {
        EXPECT_FALSE(e.IsDotEntry());
        names.push_back(e.Name());
        if (!wcscmp(e.Name(), L"b.log")) {
            ULARGE_INTEGER s;
            e.GetSize(s);
            EXPECT_EQ(20u, s.QuadPart);
            EXPECT_EQ(20u, e.SizeLow());
            EXPECT_EQ(0u, e.SizeHigh());
            EXPECT_FALSE(e.IsFolder());
            EXPECT_EQ(0u, e.Attr() & FILE_ATTRIBUTE_DIRECTORY);
        }
        if (!wcscmp(e.Name(), L"sub"))
            EXPECT_TRUE(e.IsFolder());
    } while (e.Next());
    EXPECT_FALSE(e.Next());
    std::sort(names.begin(), names.end());
    std::vector<std::wstring> expect = {L"a.txt", L"b.log", L"empty", L"sub"};
    EXPECT_EQ(expect, names);

    FileEnum dots(FileEnum::WithDotEntries);
    ASSERT_TRUE(dots.Start(t.dir.File(L"empty").c_str()));
    int n = 0, dotCount = 0;
    do {
        ++n;
        dotCount += dots.IsDotEntry();
    } while (dots.Next());
    EXPECT_EQ(2, n);
    EXPECT_EQ(2, dotCount);
    FileEnum none;
    EXPECT_FALSE(none.Start(t.dir.File(L"empty").c_str()));   // only dots there
    EXPECT_FALSE(none.Start(t.dir.File(L"missing").c_str()));

    // A path that is not a folder is a pattern; a mask narrows a folder's entries.
    FileEnum pat;
    ASSERT_TRUE(pat.Start(t.dir.File(L"*.log").c_str()));
    EXPECT_STREQ(L"b.log", pat.Name());
    EXPECT_FALSE(pat.Next());
    ASSERT_TRUE(pat.Start(t.dir.File(L"sub").c_str(), L"*.txt"));
    EXPECT_STREQ(L"c.txt", pat.Name());
    EXPECT_FALSE(pat.Next());
}

TEST(FileEnum, CopiesNeverShareTheSearch)
{
    Tree t;
    FileEnum a;
    ASSERT_TRUE(a.Start(t.dir.Path().c_str()));
    std::wstring first = a.Name();
    {
        FileEnum b(a);
        EXPECT_EQ(first, b.Name());
        EXPECT_FALSE(b.Next());   // a copy holds the entry, not the search
        FileEnum c;
        ASSERT_TRUE(c.Start(t.dir.File(L"sub").c_str()));
        c = a;
        EXPECT_EQ(first, c.Name());
        EXPECT_FALSE(c.Next());
    }
    int left = 0;
    while (a.Next())
        ++left;
    EXPECT_EQ(3, left);   // the original steps on after its copies are gone
}

TEST(FileEnum, ComparesSizesAndTimes)
{
    Tree t;
    FILETIME when = {0x10000000, 0x01D00000};
    CoreFile::SetTime(t.dir.File(L"a.txt").c_str(), nullptr, nullptr, &when);
    FILETIME later = when;
    later.dwLowDateTime += 15000000;   // 1.5 s later
    CoreFile::SetTime(t.dir.File(L"sub\\c.txt").c_str(), nullptr, nullptr, &later);
    zt::WriteFileBytes(t.dir.File(L"same.txt"), std::string(10, 's'));
    CoreFile::SetTime(t.dir.File(L"same.txt").c_str(), nullptr, nullptr, &later);
    FileEnum a, c, s;
    ASSERT_TRUE(a.Start(t.dir.File(L"a.txt").c_str()));
    ASSERT_TRUE(c.Start(t.dir.File(L"sub\\c.txt").c_str()));
    ASSERT_TRUE(s.Start(t.dir.File(L"same.txt").c_str()));
    EXPECT_EQ(-1, a.CompareSize(c));
    EXPECT_EQ(1, c.CompareSize(a));
    EXPECT_EQ(0, a.CompareSize(s));
    FileTimeCompare exact, tol(0, 2);
    EXPECT_EQ(-1, a.CompareLastWrite(s, exact));
    EXPECT_EQ(0, a.CompareLastWrite(s, tol));    // equal sizes, 1.5 s apart
    EXPECT_EQ(-1, a.CompareLastWrite(c, tol));   // sizes differ: compared exactly
    a.SizeHigh() = 1;
    EXPECT_EQ(1, a.CompareSize(c));
}

TEST(FileSet, CountWithoutStorage)
{
    FileSet s;
    EXPECT_EQ(0u, s.GetCount());
}
