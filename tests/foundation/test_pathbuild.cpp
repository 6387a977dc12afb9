// Building and normalising paths: joining, environment variables, full, short and long forms.
#include "testutil.h"
#include "pathtestutil.h"
#include <gtest/gtest.h>
#include <shlwapi.h>

namespace {

// Returns an empty string both when the call fails (0) and when it reports a needed size of
// MAX_PATH or more instead of filling the buffer.
std::wstring ShortOf(const std::wstring& p)
{
    wchar_t s[MAX_PATH];
    DWORD n = GetShortPathNameW(p.c_str(), s, MAX_PATH);
    return (n > 0 && n < MAX_PATH) ? s : L"";
}

std::wstring Lower(std::wstring s)
{
    // Lower-cases the characters in place; the string's own length bounds the call, so no
    // terminator is needed.
    CharLowerBuffW(&s[0], (DWORD)s.size());
    return s;
}

// The first two characters of the current directory, such as "C:" for "C:\\work", used as the
// drive a rooted path takes when no usable base is given.
std::wstring CurrentDrive()
{
    wchar_t cur[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cur);
    return std::wstring(cur, 2);
}

// A text on a read-only page: any write into it faults.
class ReadOnlyText {
public:
    // One page is committed writable, the text and its NUL are copied in, and only then is the
    // page made read-only; the text must therefore fit 4096 bytes, at most 2047 characters.
    explicit ReadOnlyText(const std::wstring& s)
    {
        mem = (wchar_t*)VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        memcpy(mem, s.c_str(), (s.size() + 1) * sizeof(wchar_t));
        DWORD old;
        VirtualProtect(mem, 4096, PAGE_READONLY, &old);
    }
    // MEM_RELEASE takes a size of 0 and frees the whole reservation made in the constructor.
    ~ReadOnlyText() { VirtualFree(mem, 0, MEM_RELEASE); }
    const wchar_t* Get() const { return mem; }
private:
    wchar_t* mem;
};

} // namespace

// A separator is added only when the folder lacks one, and a "." only when the extension lacks
// one. An empty folder gives "b.x" and an empty name attaches the extension to the folder itself,
// "C:\\a.x". A set variable in the folder is expanded; an unset one stays as written.
TEST(PathBuild, MakePath)
{
    SetEnvironmentVariableW(L"ZT_PATHS_DIR", L"C:\\Expanded");
    struct { const wchar_t *folder, *name, *ext, *out; } cases[] = {
        { L"C:\\a", L"b", L"txt", L"C:\\a\\b.txt" },
        { L"C:\\a\\", L"b", L".txt", L"C:\\a\\b.txt" },
        { L"C:/a/", L"b", nullptr, L"C:/a/b" },
        { L"", L"b", L"x", L"b.x" },
        { L"C:\\a", L"", L"x", L"C:\\a.x" },
        { L"C:\\a", nullptr, nullptr, L"C:\\a" },
        { L"%ZT_PATHS_DIR%", L"f", L"", L"C:\\Expanded\\f" },
        { L"%ZT_PATHS_UNSET%\\d", L"f", nullptr, L"%ZT_PATHS_UNSET%\\d\\f" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.folder);
        wchar_t out[MAX_PATH];
        EXPECT_TRUE(MakePath(out, c.folder, c.name, c.ext));
        EXPECT_STREQ(c.out, out);
    }
    // out given as folder: no expansion.
    wchar_t same[MAX_PATH] = L"%ZT_PATHS_DIR%";
    // The output buffer doubles as the folder, and in that case the variable in it is not
    // expanded.
    MakePath(same, same, L"f");
    EXPECT_STREQ(L"%ZT_PATHS_DIR%\\f", same);

    wchar_t out[MAX_PATH];
    // The ":nt:" prefix is matched in either case and dropped; ":9X:" makes the call fail and
    // leaves an empty output.
    EXPECT_TRUE(MakePathForOS(out, L"C:\\a", L":nt:b", L"exe"));
    EXPECT_STREQ(L"C:\\a\\b.exe", out);
    EXPECT_TRUE(MakePathForOS(out, L"C:\\a", L":NT:b", nullptr));
    EXPECT_STREQ(L"C:\\a\\b", out);
    EXPECT_FALSE(MakePathForOS(out, L"C:\\a", L":9X:b", nullptr));
    EXPECT_STREQ(L"", out);
    // Removing the variable keeps it from leaking into other tests in the same process.
    SetEnvironmentVariableW(L"ZT_PATHS_DIR", nullptr);
}

TEST(PathBuild, EnvironmentStrings)
{
    SetEnvironmentVariableW(L"ZT_PATHS_VAL", L"value");
    wchar_t out[MAX_PATH];
    EXPECT_TRUE(ExpandEnvStrings(L"a%ZT_PATHS_VAL%b", out, MAX_PATH));
    EXPECT_STREQ(L"avalueb", out);
    // Too small for the expansion: the source text, cut to the buffer.
    wchar_t small[6];
    // "value" and its NUL need exactly 6 characters, so it fits; with 5 the expansion fails, the
    // call returns false and the source text is cut to 4 characters and a NUL, "%ZT_".
    EXPECT_TRUE(ExpandEnvStrings(L"%ZT_PATHS_VAL%", small, 6));
    EXPECT_STREQ(L"value", small);
    EXPECT_FALSE(ExpandEnvStrings(L"%ZT_PATHS_VAL%", small, 5));
    EXPECT_STREQ(L"%ZT_", small);
    wcscpy(out, L"%ZT_PATHS_VAL%\\x");
    // Source and destination are the same buffer; the expansion must still come out whole.
    EXPECT_TRUE(ExpandEnvStrings(out, out, MAX_PATH));
    EXPECT_STREQ(L"value\\x", out);
    SetEnvironmentVariableW(L"ZT_PATHS_VAL", nullptr);

    // Un-expanding: the system's own form, which expands back to the original.
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    std::wstring file = std::wstring(windows) + L"\\notepad.exe";
    wchar_t un[MAX_PATH], back[MAX_PATH];
    wchar_t sys[MAX_PATH];
    // The system's own PathUnExpandEnvStringsW serves as the reference: both must succeed or fail
    // together, give the same text, start with "%", and expand back to the same file.
    BOOL sysOk = PathUnExpandEnvStringsW(file.c_str(), sys, MAX_PATH);
    EXPECT_EQ(!!sysOk, !!UnExpandEnvStrings(file.c_str(), un, MAX_PATH));
    if (sysOk) {
        EXPECT_STREQ(sys, un);
        EXPECT_EQ(L'%', un[0]);
        ExpandEnvStrings(un, back, MAX_PATH);
        EXPECT_TRUE(IsSamePath(file.c_str(), back));
    } else {
        // On failure the output is the input copied unchanged.
        EXPECT_EQ(file, un);
    }
    // A path under no known variable fails and is copied as it was.
    EXPECT_FALSE(UnExpandEnvStrings(L"Q:\\nothing", un, MAX_PATH));
    EXPECT_STREQ(L"Q:\\nothing", un);
}

TEST(PathBuild, MakeFullPathName)
{
    std::wstring drive = CurrentDrive();
    wchar_t rel[MAX_PATH];
    // The expected result for a relative path with no usable base: the process current directory
    // joined with "x\\y".
    GetFullPathNameW(L"x\\y", MAX_PATH, rel, nullptr);
    // An empty path takes the base itself, or fails with no base. Quotes and outer blanks are
    // trimmed, slashes become backslashes, and an absolute path ignores the base. A rooted "\\x"
    // takes the base's drive or server and share, or the current drive when the base is missing or
    // relative.
    struct { const wchar_t *path, *base; std::wstring out; int full; } cases[] = {
        { L"", L"C:\\b", L"C:\\b", 1 },
        { L"", nullptr, L"", 0 },
        { L"  \"x y\"  ", L"C:\\b", L"C:\\b\\x y", 1 },
        { L"x", L"C:\\b\\", L"C:\\b\\x", 1 },
        { L"x/z", L"\\\\srv\\share", L"\\\\srv\\share\\x\\z", 1 },
        { L"C:/a/b", L"D:\\base", L"C:\\a\\b", 1 },
        { L"\\\\srv\\s\\x", L"D:\\base", L"\\\\srv\\s\\x", 1 },
        { L"\\x", L"D:\\d", L"D:\\x", 1 },
        { L"/x", L"d:/d", L"d:\\x", 1 },
        { L"\\x", L"\\\\srv\\share\\d", L"\\\\srv\\share\\x", 1 },
        { L"\\x", L"\\\\srv", L"\\\\srv\\x", 1 },
        { L"\\x", nullptr, drive + L"\\x", 1 },
        { L"\\x", L"relative", drive + L"\\x", 1 },
        { L"x\\y", nullptr, rel, 1 },
        { L"x\\y", L"relative", rel, 1 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.path) + L" on " + (c.base ? c.base : L"(null)"));
        wchar_t p[MAX_PATH];
        wcscpy(p, c.path);
        // The return value says whether a full path resulted, and the text is compared in every
        // case, failures included.
        EXPECT_EQ(c.full, !!MakeFullPathName(p, c.base));
        EXPECT_EQ(c.out, p);
    }
}

TEST(PathBuild, ShortAndLongForms)
{
    // The test needs short names on the temporary volume; the ASSERT_NE stops it when the short
    // form equals the long one.
    zt::TempDir dir(L"lfn");
    std::wstring folder = dir.File(L"Long Folder Name");
    std::wstring file = folder + L"\\Mixed Case File.text";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(zt::WriteFileBytes(file, "x"));
    std::wstring shortFile = ShortOf(file), shortFolder = ShortOf(folder);
    ASSERT_FALSE(shortFile.empty());
    ASSERT_NE(file, shortFile);
    std::wstring expected = file;
    // The long form comes back with an upper-case drive letter, so that is what the expected path
    // holds.
    expected[0] = towupper(expected[0]);

    // ConvertToShortPath: the system's short form, or a short existing prefix and the rest as it is.
    zt::GuardedPath p(file);
    // For an existing file the result is the system's short form. For a partly missing path the
    // existing prefix is shortened, slashes become backslashes and the missing tail is kept. A
    // relative path that does not exist fails and is left as given.
    EXPECT_TRUE(ConvertToShortPath(p));
    EXPECT_EQ(shortFile, p.Str());
    p.Set(folder + L"/missing dir/x y");
    EXPECT_TRUE(ConvertToShortPath(p));
    EXPECT_EQ(shortFolder + L"\\missing dir\\x y", p.Str());
    p.Set(L"c:\\");
    EXPECT_TRUE(ConvertToShortPath(p));
    EXPECT_EQ(L"C:\\", p.Str());
    p.Set(L"nowhere\\at all");
    EXPECT_FALSE(ConvertToShortPath(p));
    EXPECT_EQ(L"nowhere\\at all", p.Str());

    // ConvertPathToLFN from a short, lower-cased form in read-only memory: it never writes there.
    ReadOnlyText ro(Lower(shortFile));
    zt::GuardedPath out;
    EXPECT_TRUE(ConvertPathToLFN(out, ro.Get()));
    EXPECT_EQ(expected, out.Str());
    EXPECT_TRUE(out.Intact());
    // The first missing component ends the lookups; the rest stays as given.
    std::wstring expectedFolder = folder;
    expectedFolder[0] = towupper(expectedFolder[0]);
    ReadOnlyText missing(Lower(shortFolder) + L"\\NoSuch\\mixed case file.text");
    EXPECT_TRUE(ConvertPathToLFN(out, missing.Get()));
    // Lookups stop at "NoSuch", so the existing folder is lengthened while "mixed case file.text"
    // keeps its lower case even though the file exists.
    EXPECT_EQ(expectedFolder + L"\\NoSuch\\mixed case file.text", out.Str());
    // Wildcards and dot components are not looked up (a wildcard would find some other name).
    std::wstring wild = Lower(shortFolder) + L"\\mixed*";
    EXPECT_TRUE(ConvertPathToLFN(out, wild.c_str()));
    EXPECT_EQ(expectedFolder + L"\\mixed*", out.Str());
    std::wstring dots = Lower(shortFolder) + L"\\..\\x";
    EXPECT_TRUE(ConvertPathToLFN(out, dots.c_str()));
    EXPECT_EQ(expectedFolder + L"\\..\\x", out.Str());
    // A network path keeps server and share; a relative path leaves out alone.
    EXPECT_TRUE(ConvertPathToLFN(out, L"\\\\srv\\Share\\x"));
    EXPECT_EQ(L"\\\\srv\\Share\\x", out.Str());
    out.Set(L"untouched");
    // A relative path and a rooted path without a drive both fail, and out keeps its earlier
    // content.
    EXPECT_FALSE(ConvertPathToLFN(out, L"rel\\x"));
    EXPECT_FALSE(ConvertPathToLFN(out, L"\\x"));
    EXPECT_EQ(L"untouched", out.Str());

    // ShortToLFN and DosPathToShellPath, with slashes.
    std::wstring slashed = Lower(shortFile);
    for (auto& c : slashed)
        if (c == L'\\')
            c = L'/';
    p.Set(slashed);
    // Both calls accept forward slashes and turn the lower-case short path into the stored long
    // form with backslashes.
    EXPECT_TRUE(ShortToLFN(p));
    EXPECT_EQ(expected, p.Str());
    p.Set(slashed);
    EXPECT_TRUE(DosPathToShellPath(p));
    EXPECT_EQ(expected, p.Str());
    // A bare drive root only has its letter upper-cased and its slash turned into a backslash.
    p.Set(L"c:/");
    ShortToLFN(p);
    EXPECT_EQ(L"C:\\", p.Str());
    p.Set(L"");
    // An empty path succeeds and stays empty.
    EXPECT_TRUE(ShortToLFN(p));
    EXPECT_EQ(L"", p.Str());
}

TEST(PathBuild, LongFormsThatDoNotFit)
{
    zt::TempDir dir(L"lfn");
    // A folder of about 200 characters whose short form is much shorter, so a short input of about
    // 260 characters has a long form far beyond MAX_PATH.
    std::wstring longName(200 - dir.Path().size(), L'L');
    std::wstring folder = dir.File(longName);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    std::wstring shortFolder = ShortOf(folder);
    ASSERT_FALSE(shortFolder.empty());
    for (size_t n : { 258u, 259u, 260u, 261u }) {
        SCOPED_TRACE(n);
        // A short path of n characters whose long form is longer than any buffer.
        std::wstring tail = L"\\" + std::wstring(n - shortFolder.size() - 1, L't');
        std::wstring in = shortFolder + tail;
        zt::GuardedPath out(L"before");
        // ConvertPathToLFN fails when the long form does not fit and leaves its output as it was.
        EXPECT_FALSE(ConvertPathToLFN(out, in.c_str()));
        EXPECT_EQ(L"before", out.Str());
        EXPECT_TRUE(out.Intact());
        zt::GuardedPath p(in);
        // ShortToLFN still reports success but keeps the input itself, cut to 259 characters when
        // it is longer than that.
        EXPECT_TRUE(ShortToLFN(p));
        EXPECT_TRUE(p.Intact());
        EXPECT_EQ(in.substr(0, 259), p.Str());
        p.Set(in);
        DosPathToShellPath(p);
        EXPECT_TRUE(p.Intact());
        EXPECT_TRUE(p.Terminated());
        // The long form is given to ConvertToShortPath; only that the buffer stays intact and
        // terminated is checked.
        p.Set(folder + tail);
        ConvertToShortPath(p);
        EXPECT_TRUE(p.Intact());
        EXPECT_TRUE(p.Terminated());
    }
}

TEST(PathBuild, EncodeAndDecodeFileNames)
{
    wchar_t out[MAX_PATH], back[MAX_PATH];
    // A "." becomes the entity "&#46;", and decoding gives the name back.
    EXPECT_TRUE(EncodeFileName(out, L"a.b"));
    EXPECT_STREQ(L"a&#46;b", out);
    EXPECT_TRUE(DecodeFileName(back, out));
    EXPECT_STREQ(L"a.b", back);
    const wchar_t* all = L"\"*./:<>?\\|";
    // All ten characters are encoded as decimal entities, and the result passes IsValidFileName.
    EXPECT_TRUE(EncodeFileName(out, all));
    EXPECT_STREQ(L"&#34;&#42;&#46;&#47;&#58;&#60;&#62;&#63;&#92;&#124;", out);
    EXPECT_TRUE(IsValidFileName(out));
    DecodeFileName(back, out);
    EXPECT_STREQ(all, back);
    // Characters outside the ten, "&" and non-ASCII letters included, pass through unchanged.
    EXPECT_TRUE(EncodeFileName(out, L"caf\x00E9 & co"));
    EXPECT_STREQ(L"caf\x00E9 & co", out);

    struct { const wchar_t *in, *out; } decode[] = {
        { L"x&#65;y", L"xy" },                          // not one of the ten: dropped
        { L"end&#46", L"end." },                        // ";" may be missing at the end
        { L"&#46x", L"&#46x" },                         // but not elsewhere
        { L"&#4294967342;", L"" },                      // 2^32 + 46 does not wrap round to "."
        { L"&#2147483694;", L"" },                      // nor does 2^31 + 46
        { L"&#00000000046;", L"." },                    // eleven digits are read
        { L"&#000000000046;", L"&#000000000046;" },     // a twelfth is not
        { L"&#;", L"&#;" },
        { L"&&#47;", L"&/" },
        { L"&", L"&" },
    };
    // DecodeFileName reports success for every one of these; only the text differs.
    for (auto& c : decode) {
        EXPECT_TRUE(DecodeFileName(back, c.in));
        EXPECT_STREQ(c.out, back) << c.in;
    }

    for (size_t n : { 258u, 259u, 260u, 261u }) {
        SCOPED_TRACE(n);
        bool fits = n < MAX_PATH;
        // n - 5 'a's and a "." encode to n - 5 + 5 = n characters, which fit only while n plus the
        // NUL is at most MAX_PATH.
        std::wstring name = std::wstring(n - 5, L'a') + L".";
        zt::GuardedPath enc;
        // When the encoding does not fit the call fails and the output ends before the entity
        // rather than holding part of it.
        EXPECT_EQ(fits, !!EncodeFileName(enc, name.c_str()));
        EXPECT_TRUE(enc.Intact());
        // Never a piece of an entity.
        EXPECT_EQ(fits ? std::wstring(n - 5, L'a') + L"&#46;" : std::wstring(n - 5, L'a'), enc.Str());
        std::wstring plain(n, L'p');
        zt::GuardedPath dec;
        // A plain name has nothing to decode: it succeeds when it fits, and otherwise fails with
        // the text cut to 259 characters.
        EXPECT_EQ(fits, !!DecodeFileName(dec, plain.c_str()));
        EXPECT_TRUE(dec.Intact());
        EXPECT_EQ(plain.substr(0, 259), dec.Str());
    }
}

TEST(PathBuild, WritersStayInTheirBuffers)
{
    for (size_t n : { 258u, 259u, 260u, 261u }) {
        SCOPED_TRACE(n);
        bool fits = n < MAX_PATH;
        // MakePath: folder, "\", name and ".ext" of n characters in all.
        std::wstring folder = zt::PathOfLength(100);
        // The parts add to n: 100 for the folder, 1 for the backslash, n - 105 for the name and 4
        // for ".ext".
        std::wstring name = zt::PathOfLength(n - 100 - 1 - 4, L"n");
        zt::GuardedPath out;
        EXPECT_EQ(fits, !!MakePath(out, folder.c_str(), name.c_str(), L"ext"));
        EXPECT_TRUE(out.Intact());
        std::wstring whole = folder + L"\\" + name + L".ext";
        EXPECT_EQ(whole.substr(0, 259), out.Str());
        zt::GuardedPath os;
        // The ":NT:" prefix is dropped, so the same n-character result and the same cut are
        // expected.
        EXPECT_EQ(fits, !!MakePathForOS(os, folder.c_str(), (L":NT:" + name).c_str(), L"ext"));
        EXPECT_TRUE(os.Intact());
        EXPECT_EQ(whole.substr(0, 259), os.Str());

        // ExpandEnvStrings into a MAX_PATH buffer: a value making n characters.
        std::wstring value = zt::PathOfLength(n - 2);
        SetEnvironmentVariableW(L"ZT_PATHS_LONG", value.c_str());
        zt::GuardedPath ex;
        EXPECT_EQ(fits, !!ExpandEnvStrings(L"%ZT_PATHS_LONG%\\x", ex, MAX_PATH));
        EXPECT_TRUE(ex.Intact());
        EXPECT_EQ(fits ? value + L"\\x" : std::wstring(L"%ZT_PATHS_LONG%\\x"), ex.Str());
        SetEnvironmentVariableW(L"ZT_PATHS_LONG", nullptr);
        zt::GuardedPath un;
        // An input of n characters; only integrity and termination are checked, since the result
        // depends on the machine's variables.
        std::wstring longIn = zt::PathOfLength(n, L"Q:\\");
        UnExpandEnvStrings(longIn.c_str(), un, MAX_PATH);
        EXPECT_TRUE(un.Intact());
        EXPECT_TRUE(un.Terminated());

        // MakeFullPathName: a base of n - 2 characters and "x" make n; what does not fit stays.
        std::wstring base = zt::PathOfLength(n - 2);
        zt::GuardedPath full(L"x");
        EXPECT_EQ(fits, !!MakeFullPathName(full, base.c_str()));
        EXPECT_TRUE(full.Intact());
        EXPECT_EQ(fits ? base + L"\\x" : std::wstring(L"x"), full.Str());
        // "D:\\" and a tail of n - 3 characters make n; when that is too long the rooted path
        // stays as given.
        std::wstring tail = zt::PathOfLength(n - 3, L"r");
        zt::GuardedPath rooted(L"\\" + tail);
        EXPECT_EQ(fits, !!MakeFullPathName(rooted, L"D:\\base"));
        EXPECT_TRUE(rooted.Intact());
        EXPECT_EQ(fits ? L"D:\\" + tail : L"\\" + tail, rooted.Str());
    }
}
