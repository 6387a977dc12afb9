// Taking paths apart, testing and editing them in place.
#include "testutil.h"
#include "pathtestutil.h"
#include <gtest/gtest.h>

namespace {

// Maps a null result to "(null)" so null and non-null results can be compared and printed as text.
std::wstring Or(const wchar_t* p) { return p ? p : L"(null)"; }

} // namespace

TEST(Paths, TakingApart)
{
    // LocateFileName gives the text after the last separator or colon, empty when the path ends in
    // one. LocateFileExt and FindNameExt look only in the name, while FindDotExt takes the last
    // dot anywhere, hence ".d/file". FindNameExt returns null for an empty name and the whole
    // "C:file.a.b" when there is no separator.
    struct { const wchar_t *path, *name, *ext, *nameExt, *dot, *sep; } cases[] = {
        { L"C:\\dir\\file.txt", L"file.txt", L".txt", L"file.txt", L".txt", L"\\file.txt" },
        { L"C:/dir.d/file", L"file", nullptr, L"file", L".d/file", L"/file" },
        { L"C:file.a.b", L"file.a.b", L".b", L"C:file.a.b", L".b", nullptr },
        { L"C:\\dir\\", L"", nullptr, nullptr, nullptr, L"\\" },
        { L"name", L"name", nullptr, L"name", nullptr, nullptr },
        { L"", L"", nullptr, nullptr, nullptr, nullptr },
        { L"\\\\srv\\share\\x.y", L"x.y", L".y", L"x.y", L".y", L"\\x.y" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Or(c.name), Or(LocateFileName(c.path)));
        EXPECT_EQ(Or(c.ext), Or(LocateFileExt(c.path)));
        EXPECT_EQ(Or(c.nameExt), Or(FindNameExt(c.path)));
        EXPECT_EQ(Or(c.dot), Or(FindDotExt(c.path)));
        EXPECT_EQ(Or(c.sep), Or(FindLastSeparator(c.path)));
    }
    // FindLastPathComponent removes a trailing backslash in place and returns the last component;
    // a second call finds the same component and changes nothing more.
    wchar_t p[MAX_PATH] = L"C:\\a\\b\\";
    EXPECT_STREQ(L"b", FindLastPathComponent(p));
    EXPECT_STREQ(L"C:\\a\\b", p);
    EXPECT_STREQ(L"b", FindLastPathComponent(p));
    EXPECT_STREQ(L"C:\\a\\b", p);
}

TEST(Paths, ParsePath)
{
    // The folder loses its trailing separator except at a drive root or share root. A rooted
    // "\\x.y" gives an empty folder, and "dir\\.cfg" gives an empty name with ".cfg" as the
    // extension.
    struct { const wchar_t *path, *folder, *name, *ext, *nameOnly; } cases[] = {
        { L"C:\\dir\\file.txt", L"C:\\dir", L"file", L".txt", L"file.txt" },
        { L"C:\\file.txt", L"C:\\", L"file", L".txt", L"file.txt" },
        { L"C:/dir/sub/", L"C:/dir/sub", L"", L"", L"" },
        { L"file", L"", L"file", L"", L"file" },
        { L"\\\\srv\\share\\f.x", L"\\\\srv\\share\\", L"f", L".x", L"f.x" },
        { L"\\\\srv\\share\\d\\f", L"\\\\srv\\share\\d", L"f", L"", L"f" },
        { L"\\x.y", L"", L"x", L".y", L"x.y" },
        { L"dir\\.cfg", L"dir", L"", L".cfg", L".cfg" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        wchar_t folder[MAX_PATH], name[MAX_PATH], ext[MAX_PATH];
        EXPECT_EQ(1, ParsePath(folder, name, ext, c.path));
        EXPECT_STREQ(c.folder, folder);
        EXPECT_STREQ(c.name, name);
        EXPECT_STREQ(c.ext, ext);
        // Without ext the name keeps its extension.
        EXPECT_EQ(1, ParsePath(nullptr, name, nullptr, c.path));
        EXPECT_STREQ(c.nameOnly, name);
    }
}

TEST(Paths, Roots)
{
    // GetRootPath adds a backslash to a drive or share root, keeps the drive letter's case and
    // turns slashes into backslashes. A bare server fails but still yields "\\\\srv".
    // ExtractRootPath gives only the drive "C:" or the server. Rooted, relative and empty paths
    // fail with empty output.
    struct { const wchar_t* path; int rootOk; const wchar_t* root; int extractOk; const wchar_t* extract; } cases[] = {
        { L"C:\\dir\\x", 1, L"C:\\", 1, L"C:" },
        { L"d:", 1, L"d:\\", 1, L"d:" },
        { L"\\\\srv\\share\\d\\x", 1, L"\\\\srv\\share\\", 1, L"\\\\srv" },
        { L"//srv/share", 1, L"\\\\srv\\share\\", 1, L"\\\\srv" },
        { L"\\\\srv", 0, L"\\\\srv", 1, L"\\\\srv" },
        { L"\\\\srv\\", 0, L"\\\\srv", 1, L"\\\\srv" },
        { L"\\dir\\x", 0, L"", 0, L"" },
        { L"dir\\x", 0, L"", 0, L"" },
        { L"", 0, L"", 0, L"" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        wchar_t root[MAX_PATH];
        EXPECT_EQ(c.rootOk, GetRootPath(root, c.path));
        EXPECT_STREQ(c.root, root);
        EXPECT_EQ(c.extractOk, ExtractRootPath(root, c.path));
        EXPECT_STREQ(c.extract, root);
    }
}

TEST(Paths, Drives)
{
    // Drive indices count from 0 for A in either case; paths with no drive letter, network paths
    // and a digit before the colon give -1.
    EXPECT_EQ(2, GetDriveFromPath(L"C:"));
    EXPECT_EQ(2, GetDriveFromPath(L"c:"));
    EXPECT_EQ(25, GetDriveFromPath(L"z:\\x"));
    EXPECT_EQ(-1, GetDriveFromPath(L"docs\\x"));
    EXPECT_EQ(-1, GetDriveFromPath(L"\\\\srv\\share"));
    EXPECT_EQ(-1, GetDriveFromPath(L"1:"));

    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    // Passing a character in place of the string pointer makes CharUpperW upper-case that one
    // character, so the expected value is the Windows directory's drive index.
    EXPECT_EQ((int)(ULONG_PTR)CharUpperW((LPWSTR)(ULONG_PTR)windows[0]) - L'A', GetSystemDrive());

    // Drive types come from the system for every drive it has.
    DWORD drives = GetLogicalDrives();
    for (int d = 0; d < 26; ++d) {
        if (!(drives & (1u << d)))
            continue;
        wchar_t root[4] = { (wchar_t)(L'A' + d), L':', L'\\', 0 };
        wchar_t path[8] = { (wchar_t)(L'a' + d), L':', L'/', L'x', 0 };
        SCOPED_TRACE(root);
        // Another test may map or unmap a letter meanwhile: compare only what stayed the same.
        UINT before = GetDriveTypeW(root);
        UINT ours = GetDriveTypeFromPath(path);
        if (before == GetDriveTypeW(root))
            EXPECT_EQ(before, ours);
    }
    // A path with no drive gives 0.
    EXPECT_EQ(0u, GetDriveTypeFromPath(L"relative\\x"));
    EXPECT_EQ(0u, GetDriveTypeFromPath(L""));

    // The index of the lowest set bit: 0x1C has bits 2, 3 and 4 set, giving 2; 0x80000000 gives 31
    // and an empty mask -1.
    EXPECT_EQ(-1, GetDriveFromMask(0));
    EXPECT_EQ(0, GetDriveFromMask(1));
    EXPECT_EQ(2, GetDriveFromMask(0x1C));
    EXPECT_EQ(31, GetDriveFromMask(0x80000000UL));
}

TEST(Paths, Tests)
{
    // IsDrivePath accepts only "C:" and "C:\\". IsRootFolder accepts only drive roots, and with 1
    // also server and share roots with or without a trailing separator. A lone "\\\\" is full but
    // not network. IsPath needs a colon or separator, so "x" and "" fail.
    struct { const wchar_t* path; int drive, dos, root, rootNet, net, full, isPath; } cases[] = {
        { L"C:", 1, 0, 0, 0, 0, 0, 1 },
        { L"C:\\", 1, 1, 1, 1, 0, 1, 1 },
        { L"C:/", 0, 1, 1, 1, 0, 1, 1 },
        { L"C:\\\\", 0, 1, 0, 0, 0, 1, 1 },
        { L"C:\\x", 0, 1, 0, 0, 0, 1, 1 },
        { L"C:x", 0, 0, 0, 0, 0, 0, 1 },
        { L"\\\\srv", 0, 0, 0, 1, 1, 1, 1 },
        { L"\\\\srv\\", 0, 0, 0, 1, 1, 1, 1 },
        { L"\\\\srv\\share", 0, 0, 0, 1, 1, 1, 1 },
        { L"\\\\srv\\share\\", 0, 0, 0, 1, 1, 1, 1 },
        { L"\\\\srv\\share\\d", 0, 0, 0, 0, 1, 1, 1 },
        { L"\\\\", 0, 0, 0, 0, 0, 1, 1 },
        { L"\\x", 0, 0, 0, 0, 0, 1, 1 },
        { L"dir/x", 0, 0, 0, 0, 0, 0, 1 },
        { L"x", 0, 0, 0, 0, 0, 0, 0 },
        { L"", 0, 0, 0, 0, 0, 0, 0 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.drive, !!IsDrivePath(c.path));
        EXPECT_EQ(c.dos, !!IsDosFolder(c.path));
        EXPECT_EQ(c.root, !!IsRootFolder(c.path));
        EXPECT_EQ(c.rootNet, !!IsRootFolder(c.path, 1));
        EXPECT_EQ(c.net, !!IsNetworkFolder(c.path));
        EXPECT_EQ(c.full, !!IsFullPathName(c.path));
        EXPECT_EQ(c.isPath, !!IsPath(c.path));
    }
    // A mask is a name containing "*" or "?".
    EXPECT_TRUE(IsMask(L"*.txt"));
    EXPECT_TRUE(IsMask(L"a?c"));
    EXPECT_FALSE(IsMask(L"abc"));
}

TEST(Paths, SubFolderAndSamePath)
{
    // The comparison ignores case and slash direction, and the path must go on past a separator
    // after the folder: "C:\\ab" is not in "C:\\a", and "C:\\a" is in itself only with a trailing
    // backslash. An empty folder contains nothing.
    struct { const wchar_t *path, *folder; int inside; } sub[] = {
        { L"C:\\a\\b", L"c:/A", 1 },
        { L"C:\\ab", L"C:\\a", 0 },
        { L"C:\\a", L"C:\\a", 0 },
        { L"C:\\a\\", L"C:\\a", 1 },
        { L"C:\\a", L"C:\\", 1 },
        { L"C:\\a\\b", L"C:\\a\\", 1 },
        { L"C:\\a", L"C:\\a\\b", 0 },
        { L"C:\\a", L"", 0 },
        { L"\\\\srv\\share\\x", L"//SRV/Share", 1 },
    };
    for (auto& c : sub) {
        SCOPED_TRACE(std::wstring(c.path) + L" in " + c.folder);
        EXPECT_EQ(c.inside, !!IsSubFolderOf(c.path, c.folder));
    }
    // One trailing separator is ignored, but "C:\\" and "C:" differ, as does a doubled backslash.
    struct { const wchar_t *a, *b; int same; } same[] = {
        { L"c:/Dir/", L"C:\\dir", 1 },
        { L"C:\\", L"C:", 0 },
        { L"C:\\", L"c:/", 1 },
        { L"C:\\a\\\\", L"C:\\a\\", 0 },
        { L"\\\\srv\\s\\", L"//SRV/s", 1 },
        { L"C:\\a", L"C:\\b", 0 },
    };
    for (auto& c : same) {
        SCOPED_TRACE(std::wstring(c.a) + L" vs " + c.b);
        EXPECT_EQ(c.same, !!IsSamePath(c.a, c.b));
    }
}

TEST(Paths, ValidNames)
{
    // The folder list leaves out both slashes, which are allowed between folder parts.
    EXPECT_STREQ(L"\\ / : * ? \" < > |", GetInvalidFileNameChars());
    EXPECT_STREQ(L": * ? \" < > |", GetInvalidFolderNameChars());
    // Empty names, separators, a colon and the listed wildcard and redirection characters are
    // rejected; an encoded name such as "&#46;" is valid.
    for (const wchar_t* bad : { L"", L"a\\b", L"a/b", L"c:", L"*", L"a?", L"\"", L"<", L">", L"a|b" })
        EXPECT_FALSE(IsValidFileName(bad)) << bad;
    for (const wchar_t* good : { L"a b", L"file.txt", L".x", L"&#46;" })
        EXPECT_TRUE(IsValidFileName(good)) << good;
    // A folder must start at a drive or a server; doubled separators of either kind, a second
    // colon and the invalid characters are rejected, while "C:" alone and blanks are accepted.
    struct { const wchar_t* path; int valid; } folders[] = {
        { L"C:\\dir\\sub", 1 }, { L"c:/dir", 1 }, { L"\\\\srv\\share", 1 }, { L"C:", 1 },
        { L"dir\\sub", 0 }, { L"\\dir", 0 }, { L"C:\\a\\\\b", 0 }, { L"C:\\a/\\b", 0 }, { L"C:\\a//b", 0 },
        { L"\\\\srv\\\\share", 0 }, { L"C:\\a:b", 0 }, { L"C:\\a*", 0 }, { L"C:\\a<b", 0 }, { L"C:\\a|b", 0 },
        { L"C:\\a b", 1 },
    };
    for (auto& c : folders)
        EXPECT_EQ(c.valid, !!IsValidFolderName(c.path)) << c.path;
}

TEST(Paths, Existence)
{
    zt::TempDir dir(L"ex");
    std::wstring file = dir.File(L"f.txt");
    ASSERT_TRUE(zt::WriteFileBytes(file, "x"));
    // IsFolderExists is false for a file and for an empty path; IsFileOrFolderExists accepts both
    // kinds.
    EXPECT_TRUE(IsFolderExists(dir.Path().c_str()));
    EXPECT_FALSE(IsFolderExists(file.c_str()));
    EXPECT_TRUE(IsFileOrFolderExists(file.c_str()));
    EXPECT_TRUE(IsFileOrFolderExists(dir.Path().c_str()));
    EXPECT_FALSE(IsFileOrFolderExists(dir.File(L"missing").c_str()));
    EXPECT_FALSE(IsFolderExists(L""));
}

TEST(Paths, EditingInPlace)
{
    // StripFileName keeps the trailing separator, or the "C:" of a drive-relative name.
    // StripFileExt looks only at the name, so "d.x\\f" is unchanged. RemoveBackSlash keeps the one
    // that makes a root, such as "C:\\" or a lone "\\".
    struct { const wchar_t* in; const wchar_t* stripName; const wchar_t* stripExt; const wchar_t* removeBs; } cases[] = {
        { L"C:\\a\\b.txt", L"C:\\a\\", L"C:\\a\\b", L"C:\\a\\b.txt" },
        { L"C:\\a\\", L"C:\\a\\", L"C:\\a\\", L"C:\\a" },
        { L"C:\\", L"C:\\", L"C:\\", L"C:\\" },
        { L"C:x.y", L"C:", L"C:x", L"C:x.y" },
        { L"d.x\\f", L"d.x\\", L"d.x\\f", L"d.x\\f" },
        { L"\\\\", L"\\\\", L"\\\\", L"\\\\" },
        { L"\\", L"\\", L"\\", L"\\" },
        { L"", L"", L"", L"" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.in);
        wchar_t p[MAX_PATH];
        wcscpy(p, c.in);
        StripFileName(p);
        EXPECT_STREQ(c.stripName, p);
        wcscpy(p, c.in);
        StripFileExt(p);
        EXPECT_STREQ(c.stripExt, p);
        wcscpy(p, c.in);
        RemoveBackSlash(p);
        EXPECT_STREQ(c.removeBs, p);
    }
    wchar_t p[MAX_PATH] = L"C:\\";
    // Unlike RemoveBackSlash, StripBackSlash also strips a root's backslash, and returns false
    // when there is none to strip.
    EXPECT_TRUE(StripBackSlash(p));
    EXPECT_STREQ(L"C:", p);
    EXPECT_FALSE(StripBackSlash(p));

    wcscpy(p, L"C:/a/b\\c");
    ConvertSlashes(p);
    EXPECT_STREQ(L"C:\\a\\b\\c", p);

    wcscpy(p, L"hELLO wORLD");
    // The first character is upper-cased and the rest lower-cased, accented letters included.
    MakeNamePretty(p);
    EXPECT_STREQ(L"Hello world", p);
    wcscpy(p, L"\x00E9T\x00C9");
    MakeNamePretty(p);
    EXPECT_STREQ(L"\x00C9t\x00E9", p);

    wcscpy(p, L"C:\\a");
    // A backslash is inserted only when the path does not already end in a separator; an empty
    // path takes the name alone.
    EXPECT_TRUE(AppendFileName(p, L"b.txt"));
    EXPECT_STREQ(L"C:\\a\\b.txt", p);
    wcscpy(p, L"C:/");
    EXPECT_TRUE(AppendFileName(p, L"b"));
    EXPECT_STREQ(L"C:/b", p);
    wcscpy(p, L"");
    EXPECT_TRUE(AppendFileName(p, L"b"));
    EXPECT_STREQ(L"b", p);

    wcscpy(p, L"C:\\a");
    // A second call adds nothing, and a path ending in "/" counts as already ended.
    AppendBackSlash(p);
    EXPECT_STREQ(L"C:\\a\\", p);
    AppendBackSlash(p);
    EXPECT_STREQ(L"C:\\a\\", p);
    wcscpy(p, L"C:/a/");
    AppendBackSlash(p);
    EXPECT_STREQ(L"C:/a/", p);
}

TEST(Paths, QuotesAndBlanks)
{
    wchar_t p[MAX_PATH] = L"C:\\Program Files\\x";
    // A path is quoted only when it contains a blank; without one the call still succeeds and
    // leaves it unchanged.
    EXPECT_TRUE(AddQuotesIfSpace(p));
    EXPECT_STREQ(L"\"C:\\Program Files\\x\"", p);
    wcscpy(p, L"C:\\x");
    EXPECT_TRUE(AddQuotesIfSpace(p));
    EXPECT_STREQ(L"C:\\x", p);
    wchar_t small[6] = L"a b";
    // The size counts characters: "a b", two quotes and the NUL need 6, so 5 fails and leaves the
    // text as it was.
    EXPECT_FALSE(AddQuotesIfSpace(small, 5));
    EXPECT_STREQ(L"a b", small);
    EXPECT_TRUE(AddQuotesIfSpace(small, 6));
    EXPECT_STREQ(L"\"a b\"", small);

    // Blanks and tabs are trimmed outside and inside the quotes, an unmatched leading or trailing
    // quote is dropped too, and a quote inside the text is kept.
    struct { const wchar_t *in, *out; } cases[] = {
        { L"  \"C:\\a b\"  ", L"C:\\a b" },
        { L"\t\" x \"\t", L"x" },
        { L"\"open", L"open" },
        { L"close\"", L"close" },
        { L"in\"side", L"in\"side" },
        { L"\"", L"" },
        { L"\"\"", L"" },
        { L"   ", L"" },
        { L"plain", L"plain" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.in);
        wchar_t out[MAX_PATH];
        RemoveWhiteSpacesAndQuotes(out, c.in);
        EXPECT_STREQ(c.out, out);
        wcscpy(out, c.in);
        RemoveWhiteSpacesAndQuotes(out);   // in place
        EXPECT_STREQ(c.out, out);
    }
}

TEST(Paths, UpdateMask)
{
    // The mask keeps its common prefix with the name and ends in "*" where they first differ;
    // "abc" and "abd" give "ab*". A name equal apart from case, or one the mask already matches,
    // leaves it as it is. An empty name reduces the mask to "*".
    struct { const wchar_t *mask, *name, *out; } cases[] = {
        { L"abc.txt", L"abd.txt", L"ab*" },
        { L"abc.txt", L"ABC.txt", L"abc.txt" },
        { L"ab*", L"abz", L"ab*" },
        { L"ab*", L"xyz", L"*" },
        { L"ab", L"abc", L"ab" },
        { L"report1.doc", L"report2.doc", L"report*" },
        { L"a", L"", L"*" },
    };
    for (auto& c : cases) {
        wchar_t m[MAX_PATH];
        wcscpy(m, c.mask);
        UpdateMask(m, c.name);
        EXPECT_STREQ(c.out, m) << c.mask << L" + " << c.name;
    }
    // One mask for several names.
    wchar_t m[MAX_PATH] = L"photo_001.jpg";
    // "photo_002.jpg" first gives "photo_00*"; "photo_117.jpg" differs after "photo_", giving
    // "photo_*"; "photo_1.png" already matches, so the mask stays.
    for (const wchar_t* n : { L"photo_002.jpg", L"photo_117.jpg", L"photo_1.png" })
        UpdateMask(m, n);
    EXPECT_STREQ(L"photo_*", m);
}

TEST(Paths, SecondTerminatorAndBrowseFilter)
{
    wchar_t t[8] = { L'a', L'b', 0, L'x', L'x', L'x', L'x', L'x' };
    // The string "ab" ends at index 2, so the second NUL goes at index 3, inside a size of 4; with
    // a size of 3 there is no room and the call fails.
    EXPECT_TRUE(AppendSecondTermZero(t, 4));
    EXPECT_EQ(0, t[3]);
    wchar_t u[3] = { L'a', L'b', 0 };
    EXPECT_FALSE(AppendSecondTermZero(u, 3));

    // Joins the entries of a double-NUL list with "|" until the empty entry that ends it.
    auto list = [](const wchar_t* p) {
        std::wstring s;
        while (*p) {
            s += p;
            s += L'|';
            p += wcslen(p) + 1;
        }
        return s;
    };
    wchar_t out[MAX_PATH];
    // A null or empty filter gives the default list, and the character after the last entry is 0.
    // A filter not ending in "|" gets the default appended; one ending in "|" is used alone.
    EXPECT_TRUE(PrepareBrowseFilter(out, nullptr));
    EXPECT_EQ(L"All Files|*.*|", list(out));
    EXPECT_EQ(0, out[wcslen(L"All Files|*.*|")]);
    EXPECT_TRUE(PrepareBrowseFilter(out, L""));
    EXPECT_EQ(L"All Files|*.*|", list(out));
    EXPECT_TRUE(PrepareBrowseFilter(out, L"Text|*.txt"));
    EXPECT_EQ(L"Text|*.txt|All Files|*.*|", list(out));
    EXPECT_TRUE(PrepareBrowseFilter(out, L"Text|*.txt|"));
    EXPECT_EQ(L"Text|*.txt|", list(out));
    // The default is the library's string resource.
    wchar_t res[64];
    // The default resource begins with "|"; appended to "Text|*.txt" it gives the list expected
    // above, and with no filter the list has no empty first entry.
    ASSERT_GT(LoadStringW(GetLibraryInstance(), 20004, res, 64), 0);
    EXPECT_STREQ(L"|All Files|*.*|", res);
}

// Every writer into a MAX_PATH buffer, driven to results of 259, 260 and 261 characters.
TEST(Paths, WritersStayInTheirBuffers)
{
    for (size_t n : { 258u, 259u, 260u, 261u }) {
        SCOPED_TRACE(n);
        bool fits = n < MAX_PATH;

        // AppendFileName: "C:\aaa" + "\" + name of n in all.
        zt::GuardedPath p(zt::PathOfLength(100));
        // 100 + 1 + (n - 101) = n; when that is too long the call fails and the path is cut to 259
        // characters and terminated.
        std::wstring name = zt::PathOfLength(n - 101, L"n");
        std::wstring whole = p.Str() + L"\\" + name;
        EXPECT_EQ(fits, !!AppendFileName(p, name.c_str()));
        EXPECT_TRUE(p.Intact());
        EXPECT_TRUE(p.Terminated());
        EXPECT_EQ(fits ? whole : whole.substr(0, 259), p.Str());

        // AppendBackSlash: a path of n - 1 characters becomes n.
        zt::GuardedPath b(zt::PathOfLength(n - 1));
        EXPECT_EQ(fits, !!AppendBackSlash(b));
        EXPECT_TRUE(b.Intact());
        EXPECT_EQ(fits ? zt::PathOfLength(n - 1) + L"\\" : zt::PathOfLength(n - 1).substr(0, 259), b.Str());

        // AddQuotesIfSpace: n - 2 characters with a blank grow by two.
        std::wstring spaced = L"C:\\a b" + zt::PathOfLength(n - 2 - 6, L"x");
        zt::GuardedPath q(spaced);
        EXPECT_EQ(fits, !!AddQuotesIfSpace(q));
        EXPECT_TRUE(q.Intact());
        EXPECT_TRUE(q.Terminated());
        if (fits)
            EXPECT_EQ(L"\"" + spaced + L"\"", q.Str());
        else if (spaced.size() < MAX_PATH)
            EXPECT_EQ(spaced, q.Str());

        // ParsePath and RemoveWhiteSpacesAndQuotes from inputs of n characters.
        std::wstring longPath = L"C:\\" + zt::PathOfLength(n - 3 - 4, L"f") + L".ext";
        zt::GuardedPath folder, nm, ext, trimmed;
        ParsePath(folder, nm, ext, longPath.c_str());
        EXPECT_TRUE(folder.Intact() && nm.Intact() && ext.Intact());
        EXPECT_TRUE(nm.Terminated());
        EXPECT_EQ(L".ext", ext.Str());
        // The quoted text is n characters; the trimmed result is cut to 259.
        std::wstring quotedIn = L" \"" + zt::PathOfLength(n) + L"\" ";
        RemoveWhiteSpacesAndQuotes(trimmed, quotedIn.c_str());
        EXPECT_TRUE(trimmed.Intact());
        EXPECT_EQ(zt::PathOfLength(n).substr(0, 259), trimmed.Str());

        // GetRootPath / ExtractRootPath of a network path with a long server name.
        std::wstring server = zt::PathOfLength(n - 3, L"\\\\");
        std::wstring unc = server + L"\\s\\x";
        zt::GuardedPath root, ex;
        GetRootPath(root, unc.c_str());
        ExtractRootPath(ex, unc.c_str());
        EXPECT_TRUE(root.Intact() && ex.Intact());
        EXPECT_TRUE(root.Terminated() && ex.Terminated());

        // UpdateMask never grows a mask beyond its buffer.
        zt::GuardedPath mask(zt::PathOfLength(259));
        std::wstring other = zt::PathOfLength(n < 259 ? 259 : n);
        other[258] = L'#';
        UpdateMask(mask, other.c_str());
        EXPECT_TRUE(mask.Intact());
        EXPECT_EQ(zt::PathOfLength(258) + L"*", mask.Str());

        // PrepareBrowseFilter: a filter ending in "|" of n - 1 characters needs n + 1 with its two NULs.
        std::wstring filter = zt::PathOfLength(n - 2, L"F|") + L"|";
        zt::GuardedPath f;
        EXPECT_EQ(fits, !!PrepareBrowseFilter(f, filter.c_str()));
        EXPECT_TRUE(f.Intact());
        // The list ends in an empty entry inside the buffer.
        size_t i = 0;
        // Each step skips one entry and its NUL; the walk must stop at the empty entry before
        // reaching the end of the buffer.
        while (i < MAX_PATH && f.buf[i])
            i += wcsnlen(f.buf + i, MAX_PATH - i) + 1;
        EXPECT_LT(i, (size_t)MAX_PATH);
    }
}
