// Multi-file operations: source and destination lists, renaming masks, numbering, the guard
// against a folder copied into itself, the shell's operations and the library's wipe.
#include "filesutil.h"
#include "msgboxutil.h"
#include "progressutil.h"
#include <gtest/gtest.h>
#include <shellapi.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

const DWORD kQuiet = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;

// Splits a double-NUL-terminated list into its entries and stops at the first empty one, so
// "a\0b\0\0" gives {"a", "b"}. A null list gives an empty vector.
std::vector<std::wstring> Entries(const wchar_t* list)
{
    std::vector<std::wstring> v;
    for (const wchar_t* p = list; p && *p; p += wcslen(p) + 1)
        v.push_back(p);
    return v;
}

// Builds the double-NUL-terminated list that the FileOp calls take. Each path is followed by its
// own NUL and one more NUL ends the list, so {"a", "b"} becomes "a\0b\0\0".
std::wstring List(const std::vector<std::wstring>& paths)
{
    std::wstring s;
    for (auto& p : paths) {
        s += p;
        s.push_back(0);
    }
    s.push_back(0);
    return s;
}

// Holds what MakeDst saw. length is the size the sizing call reported, and zero means the request
// was refused. error and errorPath then say why. counter is the caller's counter after the call
// that wrote the list.
struct Dst {
    std::vector<std::wstring> paths;
    unsigned length = 0;
    FileOpErr error = FileOpErrNone;
    std::wstring errorPath;
    int counter;
};

// Calls FileOp_MakeDst twice. The first call has no buffer and returns the length needed. The
// second call gets a buffer of exactly that length and must report the same length. errPath starts
// as "x" so the tests can see that a successful call clears it.
Dst MakeDst(int op, const wchar_t* srcMask, const std::vector<std::wstring>& src, const wchar_t* dest,
            const wchar_t* nameMask, int counter)
{
    Dst r;
    std::wstring list = List(src);
    wchar_t errPath[MAX_PATH] = L"x";
    int c = counter;
    unsigned need = FileOp_MakeDst(op, srcMask, list.c_str(), dest, nameMask, c, r.error, errPath, nullptr, 0);
    r.length = need;
    r.errorPath = errPath;
    r.counter = c;
    // A zero length means refusal. Only error, errorPath and length are meaningful then, and paths
    // stays empty.
    if (!need)
        return r;
    // Eight extra '?' past the needed length act as a sentinel for writes beyond the room given.
    std::vector<wchar_t> out(need + 8, L'?');
    // The sizing call works on c too, so c is reset before the second call. Otherwise the numbers
    // in the written list would not start from the caller's value.
    c = counter;
    unsigned got = FileOp_MakeDst(op, srcMask, list.c_str(), dest, nameMask, c, r.error, errPath, out.data(), need);
    EXPECT_EQ(need, got);
    EXPECT_EQ(L'?', out[need]);   // nothing written past the list
    r.paths = Entries(out.data());
    r.counter = c;
    return r;
}

// Creates root and root\sub and fills them. For files=3 it writes f0.txt (100 'a'), f1.txt (101
// 'b') and f2.txt (102 'c'), plus sub\g0.dat to g2.dat of 50 'z' each. Failures of
// CreateDirectoryW are not checked, so an existing root is reused.
void MakeTree(const std::wstring& root, int files)
{
    CreateDirectoryW(root.c_str(), nullptr);
    CreateDirectoryW((root + L"\\sub").c_str(), nullptr);
    for (int i = 0; i < files; ++i) {
        zt::WriteFileBytes(root + L"\\f" + std::to_wstring(i) + L".txt", std::string(100 + i, 'a' + i % 26));
        zt::WriteFileBytes(root + L"\\sub\\g" + std::to_wstring(i) + L".dat", std::string(50, 'z'));
    }
}

} // namespace

// Each case copies one source into D:\out under a name mask. A "*" in the name mask takes the part
// of the source name that the source mask's "*" matched. For "ab*.txt" on "abcd.txt" that part is
// "cd", so "x*" gives "xcd", and the extension is kept because the name mask has none. "*." drops
// the extension, and no mask keeps the name. A counter of -1 turns numbering off.
TEST(FileOpDst, RenamingMasks)
{
    struct Case {
        const wchar_t* srcMask;
        const wchar_t* source;
        const wchar_t* nameMask;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\in\\*.txt", L"C:\\in\\report.txt", L"*.bak", L"D:\\out\\report.bak"},
        {L"C:\\in\\*.txt", L"C:\\in\\report.txt", L"backup-*.*", L"D:\\out\\backup-report.txt"},
        {L"C:\\in\\ab*.txt", L"C:\\in\\abcd.txt", L"x*", L"D:\\out\\xcd.txt"},
        {nullptr, L"C:\\in\\noext", L"*.log", L"D:\\out\\noext.log"},
        {nullptr, L"C:\\in\\a.txt", L"*.", L"D:\\out\\a"},
        {nullptr, L"C:\\in\\a.txt", nullptr, L"D:\\out\\a.txt"},
        // The doubled extension goes only when the user's mask made it.
        {nullptr, L"C:\\in\\data.txt.txt", nullptr, L"D:\\out\\data.txt.txt"},
        {nullptr, L"C:\\in\\data.txt", L"*.txt.txt", L"D:\\out\\data.txt"},
    };
    for (const Case& c : cases) {
        Dst d = MakeDst(FileOpCopy, c.srcMask, {c.source}, L"D:\\out", c.nameMask, -1);
        ASSERT_EQ(1u, d.paths.size()) << c.source;
        EXPECT_EQ(std::wstring(c.expected), d.paths[0]) << c.source << L" " << (c.nameMask ? c.nameMask : L"-");
        EXPECT_EQ(FileOpErrNone, d.error);
        // MakeDst pre-fills the error path with "x", so this checks that success leaves it empty.
        EXPECT_EQ(L"", d.errorPath);
    }
}

TEST(FileOpDst, NumberingAndCounter)
{
    // "###" becomes the counter padded to three digits. The three sources take 7, 8 and 9, so the
    // results are file007 to file009, and the counter ends one past the last number used.
    Dst d = MakeDst(FileOpCopy, nullptr, {L"C:\\a.txt", L"C:\\b.txt", L"C:\\c.txt"}, L"C:\\o", L"file###", 7);
    ASSERT_EQ(3u, d.paths.size());
    EXPECT_EQ(L"C:\\o\\file007.txt", d.paths[0]);
    EXPECT_EQ(L"C:\\o\\file009.txt", d.paths[2]);
    EXPECT_EQ(10, d.counter);

    // A number wider than the "#" run is written whole, not cut: 1234 fills "###" as "1234".
    d = MakeDst(FileOpCopy, nullptr, {L"C:\\a.txt"}, L"C:\\o", L"file###", 1234);
    EXPECT_EQ(L"C:\\o\\file1234.txt", d.paths.at(0));
    EXPECT_EQ(1235, d.counter);
    // With a counter of -1 the "#" characters stay literal and the counter is left unchanged.
    d = MakeDst(FileOpCopy, nullptr, {L"C:\\a.txt"}, L"C:\\o", L"file###", -1);
    EXPECT_EQ(L"C:\\o\\file###.txt", d.paths.at(0));
    EXPECT_EQ(-1, d.counter);
    // A "#" of the source's own name is numbered too.
    d = MakeDst(FileOpCopy, nullptr, {L"C:\\n##.txt"}, L"C:\\o", L"*", 3);
    // The name mask "*" carries "n##" over from the source, and counter 3 fills it as "n03".
    EXPECT_EQ(L"C:\\o\\n03.txt", d.paths.at(0));
}

TEST(FileOpDst, RenameStaysInItsFolderAndMasksAreNames)
{
    // For a rename the destination folder is ignored. Each new name stays in its own source's
    // folder, even when the sources lie on different drives.
    Dst d = MakeDst(FileOpRename, nullptr, {L"C:\\one\\a.txt", L"E:\\two\\b.txt"}, L"D:\\elsewhere", L"*.bak", -1);
    ASSERT_EQ(2u, d.paths.size());
    EXPECT_EQ(L"C:\\one\\a.bak", d.paths[0]);
    EXPECT_EQ(L"E:\\two\\b.bak", d.paths[1]);

    // Each mask here holds a separator, a drive colon or "..". Such masks are refused with a zero
    // return and ERROR_INVALID_NAME, and a null error path is accepted.
    for (const wchar_t* bad : {L"..\\*", L"sub\\*", L"x/*", L"C:*", L"*..*"}) {
        FileOpErr e = FileOpErrAborted;
        int c = 0;
        wchar_t out[64];
        std::wstring src = List({L"C:\\a.txt"});
        EXPECT_EQ(0u, FileOp_MakeDst(FileOpCopy, nullptr, src.c_str(), L"C:\\o", bad, c, e, nullptr, out, 64)) << bad;
        EXPECT_EQ((DWORD)ERROR_INVALID_NAME, GetLastError()) << bad;
    }
    // A new path longer than MAX_PATH is refused, never cut.
    std::wstring deep = L"C:\\" + std::wstring(250, L'd');
    // deep is 253 characters long. Adding "\averyveryverylongname.txt" (26 characters) gives 279,
    // which is past MAX_PATH (260). The error path names the source that could not be placed.
    d = MakeDst(FileOpCopy, nullptr, {L"C:\\x\\averyveryverylongname.txt"}, deep.c_str(), nullptr, -1);
    EXPECT_EQ(0u, d.length);
    EXPECT_EQ((DWORD)ERROR_FILENAME_EXCED_RANGE, GetLastError());
    EXPECT_EQ(L"C:\\x\\averyveryverylongname.txt", d.errorPath);
}

TEST(FileOpDst, FolderIntoItselfComparesWholeComponents)
{
    zt::TempDir t(L"fg");
    std::wstring a = t.File(L"a");
    CreateDirectoryW(a.c_str(), nullptr);
    CreateDirectoryW((a + L"\\b").c_str(), nullptr);

    // a copied into a\b is refused as IntoSubfolder, with the error path set to the source folder.
    Dst d = MakeDst(FileOpCopy, nullptr, {a}, (a + L"\\b").c_str(), nullptr, -1);
    EXPECT_EQ(0u, d.length);
    EXPECT_EQ(FileOpErrIntoSubfolder, d.error);
    EXPECT_EQ(a, d.errorPath);

    // Moving a into the folder that already holds it is refused as SameFolder.
    d = MakeDst(FileOpMove, nullptr, {a}, t.Path().c_str(), nullptr, -1);
    EXPECT_EQ(FileOpErrSameFolder, d.error);
    EXPECT_EQ(a, d.errorPath);

    // "a" into "ab" is a sibling, not a subfolder.
    d = MakeDst(FileOpCopy, nullptr, {a}, t.File(L"ab").c_str(), nullptr, -1);
    // The guard compares whole path components, so "a" does not match the start of "ab". The copy
    // goes ahead and lands at ab\a.
    EXPECT_EQ(FileOpErrNone, d.error);
    ASSERT_EQ(1u, d.paths.size());
    EXPECT_EQ(t.File(L"ab\\a"), d.paths[0]);

    // A file of the same name is no folder: the guard stays out of the way.
    std::wstring f = t.File(L"f.txt");
    zt::WriteFileBytes(f, "x");
    d = MakeDst(FileOpCopy, nullptr, {f}, t.Path().c_str(), nullptr, -1);
    EXPECT_EQ(FileOpErrNone, d.error);
}

// A first argument of 0 lists folders matching the mask (dir.txt); 1 leaves them out. The size
// adds up only file bytes: 10 + 20 = 30, even while count is 3. count and size start at 99 to show
// that the call overwrites them.
TEST(FileOpSrc, MaskListsCountsSizesAndCapacity)
{
    zt::TempDir t(L"fs");
    zt::WriteFileBytes(t.File(L"one.txt"), std::string(10, 'a'));
    zt::WriteFileBytes(t.File(L"two.txt"), std::string(20, 'b'));
    zt::WriteFileBytes(t.File(L"three.log"), std::string(40, 'c'));
    CreateDirectoryW(t.File(L"dir.txt").c_str(), nullptr);

    std::wstring mask = t.File(L"*.txt");
    ULONGLONG count = 99, size = 99;
    unsigned need = FileOp_MakeSrcFromMask(0, mask.c_str(), &count, &size, nullptr, 0);
    std::vector<wchar_t> out(need + 4, L'?');
    // Too little room: the answer is the length needed and nothing is written past the room.
    EXPECT_EQ(need, FileOp_MakeSrcFromMask(0, mask.c_str(), nullptr, nullptr, out.data(), need - 1));
    EXPECT_EQ(L'?', out[need - 1]);
    EXPECT_EQ(need, FileOp_MakeSrcFromMask(0, mask.c_str(), &count, &size, out.data(), need));
    EXPECT_EQ(L'?', out[need]);
    std::vector<std::wstring> got = Entries(out.data());
    // The listing order is not fixed, so the entries are sorted before they are compared.
    std::sort(got.begin(), got.end());
    EXPECT_EQ((std::vector<std::wstring>{t.File(L"dir.txt"), t.File(L"one.txt"), t.File(L"two.txt")}), got);
    EXPECT_EQ(3u, count);
    EXPECT_EQ(30u, size);

    // Without folders the list is shorter and only one.txt and two.txt are counted.
    EXPECT_LT(FileOp_MakeSrcFromMask(1, mask.c_str(), &count, &size, nullptr, 0), need);
    EXPECT_EQ(2u, count);

    // A name tail keeps only names ending with it.
    std::wstring tailMask = t.File(L"*o.*");
    FileOp_MakeSrcFromMask(1, tailMask.c_str(), &count, nullptr, nullptr, 0);
    EXPECT_EQ(1u, count);   // two.txt ("one" ends in "e")

    wchar_t empty[4] = {L'?', L'?', L'?', L'?'};
    std::wstring none = t.File(L"*.none");
    // No match yields an empty list of two NULs, so the return is 2 and count is 0. A null mask
    // gives the same.
    EXPECT_EQ(2u, FileOp_MakeSrcFromMask(0, none.c_str(), &count, &size, empty, 4));
    EXPECT_EQ(0, empty[0]);
    EXPECT_EQ(0, empty[1]);
    EXPECT_EQ(0u, count);
    EXPECT_EQ(2u, FileOp_MakeSrcFromMask(0, nullptr, nullptr, nullptr, nullptr, 0));

    // The selection source needs the shell namespace: without it there is nothing to do.
    FileOpSrcData sel = {0, nullptr, nullptr};
    EXPECT_EQ(0u, FileOp_MakeSrc(FileOpSrcIDList, &sel, nullptr, nullptr, nullptr, 0));
    // An unknown source kind, 77 here, also yields nothing.
    EXPECT_EQ(0u, FileOp_MakeSrc(77, &sel, nullptr, nullptr, nullptr, 0));
}

TEST(FileOpDoWork, ShellCopyMoveRenameDelete)
{
    zt::TempDir t(L"fw");
    std::wstring src = t.File(L"src"), out = t.File(L"out");
    MakeTree(src, 3);
    CreateDirectoryW(out.c_str(), nullptr);
    std::wstring mask = src + L"\\*.txt";
    FileOpSrcData data = {0, mask.c_str(), nullptr};
    int counter = 1;
    FileOpErr err = FileOpErrAborted;
    wchar_t errPath[MAX_PATH] = L"junk";

    // The mask picks f0 to f2.txt. "copy##" with the counter at 1 names them copy01 to copy03, and
    // the counter ends at 4. err and errPath start as junk so the test sees success overwrite
    // them. The sources must remain.
    ASSERT_TRUE(FileOp_DoWork(nullptr, FileOpCopy, kQuiet, FileOpSrcMask, &data, out.c_str(), L"copy##", counter, err,
                              errPath, nullptr));
    EXPECT_EQ(FileOpErrNone, err);
    EXPECT_STREQ(L"", errPath);
    EXPECT_EQ(4, counter);
    int copied = 0;
    for (int i = 1; i <= 3; ++i)
        copied += ft::Exists(out + L"\\copy0" + std::to_wstring(i) + L".txt");
    EXPECT_EQ(3, copied);
    EXPECT_TRUE(ft::Exists(src + L"\\f0.txt"));

    // Rename in place, then move the renamed files, then delete them.
    std::wstring outMask = out + L"\\copy*.txt";
    FileOpSrcData outData = {0, outMask.c_str(), nullptr};
    counter = -1;
    // The rename takes copy*.txt, where "*" matched "01", "02" and "03", and gives renamed01.bak
    // and so on. The destination folder passed in plays no part.
    ASSERT_TRUE(FileOp_DoWork(nullptr, FileOpRename, kQuiet, FileOpSrcMaskFilesOnly, &outData, L"C:\\ignored",
                              L"renamed*.bak", counter, err, errPath, nullptr));
    EXPECT_TRUE(ft::Exists(out + L"\\renamed01.bak"));
    EXPECT_FALSE(ft::Exists(out + L"\\copy01.txt"));

    std::wstring moved = t.File(L"moved");
    CreateDirectoryW(moved.c_str(), nullptr);
    std::wstring bakMask = out + L"\\*.bak";
    FileOpSrcData bakData = {0, bakMask.c_str(), nullptr};
    ASSERT_TRUE(FileOp_DoWork(nullptr, FileOpMove, kQuiet, FileOpSrcMask, &bakData, moved.c_str(), nullptr, counter,
                              err, errPath, L"Moving our files"));
    EXPECT_TRUE(ft::Exists(moved + L"\\renamed02.bak"));
    EXPECT_FALSE(ft::Exists(out + L"\\renamed02.bak"));

    std::wstring movedMask = moved + L"\\*";
    FileOpSrcData movedData = {0, movedMask.c_str(), nullptr};
    // A delete takes no destination and no name mask.
    ASSERT_TRUE(FileOp_DoWork(nullptr, FileOpDelete, kQuiet, FileOpSrcMask, &movedData, nullptr, nullptr, counter, err,
                              errPath, L"Deleting"));
    EXPECT_FALSE(ft::Exists(moved + L"\\renamed02.bak"));

    // Nothing matches: success with nothing to do.
    std::wstring none = t.File(L"*.none");
    FileOpSrcData noneData = {0, none.c_str(), nullptr};
    // An empty match still counts as success, and err reports FileOpErrNothingToDo.
    EXPECT_TRUE(FileOp_DoWork(nullptr, FileOpDelete, kQuiet, FileOpSrcMask, &noneData, nullptr, nullptr, counter, err,
                              errPath, nullptr));
    EXPECT_EQ(FileOpErrNothingToDo, err);
}

TEST(FileOpDoWork, RefusesFolderIntoItsOwnSubfolderBeforeTheShell)
{
    // The shell under test copies a folder into its own subfolder without complaint: the library's
    // guard is all that stands between the user and an endless tree.
    zt::TempDir t(L"fi");
    std::wstring a = t.File(L"a");
    MakeTree(a, 2);
    // The mask is the plain folder path with no wildcard, so the single source is the folder a
    // itself.
    std::wstring mask = t.File(L"a");
    FileOpSrcData data = {0, mask.c_str(), nullptr};
    int counter = -1;
    FileOpErr err = FileOpErrNone;
    wchar_t errPath[MAX_PATH];
    EXPECT_FALSE(FileOp_DoWork(nullptr, FileOpCopy, kQuiet, FileOpSrcMask, &data, (a + L"\\sub").c_str(), nullptr,
                               counter, err, errPath, nullptr));
    EXPECT_EQ(FileOpErrIntoSubfolder, err);
    EXPECT_EQ(a, std::wstring(errPath));
    // The refusal comes before any copying, so nothing appears under a\sub.
    EXPECT_FALSE(ft::Exists(a + L"\\sub\\a"));
}

namespace {

// Cancels once it has been told the name of the second file.
struct CancellingProgress : ProgressEx {
    std::vector<std::wstring> lines;
    size_t cancelAt;
    explicit CancellingProgress(size_t at) : cancelAt(at) {}
    void SetText(int index, const wchar_t* fmt, va_list args) override
    {
        if (index != 0)
            return;
        wchar_t buf[1024];
        FormatStrV(buf, 1024, fmt, args);
        if (lines.empty() || lines.back() != buf)
            lines.push_back(buf);
        if (lines.size() >= cancelAt)
            Cancel(1);
    }
    // The step, position, range and message hooks do nothing, so the wipe runs without any window.
    void DoStepIt() override {}
    void DoSetPos(int) override {}
    void DoSetRange(int, int) override {}
    void ProcessAllMessages() override {}
};

} // namespace

TEST(FileOpWipe, TreeWipedAndCancelStopsBeforeTheNextFile)
{
    zt::TempDir t(L"fx");
    std::wstring tree = t.File(L"tree");
    MakeTree(tree, 3);
    std::wstring lone = t.File(L"lone.bin");
    zt::WriteFileBytes(lone, std::string(1000, 'q'));
    // The read-only attribute must not stop the wipe: the test expects the lone file gone too.
    SetFileAttributesW(lone.c_str(), FILE_ATTRIBUTE_READONLY);
    std::wstring list = List({tree, lone});
    zt::CountingProgress progress;
    // canceled starts at 7 so the test sees a full wipe reset it to 0.
    int canceled = 7;
    ASSERT_TRUE(FileOp_WipeList(nullptr, list.c_str(), WipeZeros, 1000, &progress, &canceled));
    EXPECT_EQ(0, canceled);
    EXPECT_FALSE(ft::Exists(tree));
    EXPECT_FALSE(ft::Exists(lone));

    std::wstring a = t.File(L"a.bin"), b = t.File(L"b.bin"), c = t.File(L"c.bin");
    for (auto& p : {a, b, c})
        zt::WriteFileBytes(p, std::string(5000, 'k'));
    std::wstring three = List({a, b, c});
    // The cancel comes when the second file's name is shown. The wipe returns false with canceled
    // 1 after a.bin is gone, leaving b.bin and c.bin with their old bytes.
    CancellingProgress cancelling(2);
    EXPECT_FALSE(FileOp_WipeList(nullptr, three.c_str(), WipeThreePass, 15000, &cancelling, &canceled));
    EXPECT_EQ(1, canceled);
    EXPECT_FALSE(ft::Exists(a));
    EXPECT_EQ(std::string(5000, 'k'), zt::ReadFileBytes(b));   // cancelled before it was written
    EXPECT_EQ(std::string(5000, 'k'), zt::ReadFileBytes(c));   // never reached
}

TEST(FileOpWipe, LinksAreNeverFollowed)
{
    zt::TempDir t(L"fl");
    ft::LinkedFolder outside(t, L"outside", "keep me");
    std::wstring tree = t.File(L"tree");
    CreateDirectoryW(tree.c_str(), nullptr);
    zt::WriteFileBytes(tree + L"\\own.txt", "own");
    std::wstring link = tree + L"\\link";
    ASSERT_TRUE(ft::MakeUnixLink(outside.target, link));
    std::wstring list = List({tree});
    // Every message box is answered with IDCONTINUE. timedOut false means the wipe returned
    // instead of hanging on a box.
    zt::BoxCatcher boxes(IDCONTINUE);
    int canceled = 0;
    boxes.Run([&] { return FileOp_WipeList(nullptr, list.c_str(), WipeZeros, 3, nullptr, &canceled); });
    EXPECT_FALSE(boxes.timedOut);
    EXPECT_TRUE(outside.Intact());
    EXPECT_FALSE(ft::Exists(tree + L"\\own.txt"));
    // The link may remain after the wipe, so it is removed here before the temporary folder goes.
    if (ft::Exists(link))
        ft::RemoveUnixLink(link);
}

TEST(FileOpWipe, FailureAsksAndContinueSkips)
{
    zt::TempDir t(L"fb");
    std::wstring held = t.File(L"held.bin"), other = t.File(L"other.bin");
    zt::WriteFileBytes(held, "held");
    zt::WriteFileBytes(other, "other");
    std::wstring list = List({held, other});
    // Read-only sharing keeps held.bin from being deleted for as long as the handle is open, so
    // every run hits exactly one failure box.
    HANDLE h = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    for (int answer : {IDCONTINUE, IDCANCEL}) {
        // The IDCONTINUE run deletes other.bin, so it is written again before each run.
        zt::WriteFileBytes(other, "other");
        zt::BoxCatcher boxes(answer);
        int canceled = 0;
        int ok = boxes.Run([&] { return FileOp_WipeList(nullptr, list.c_str(), WipeZeros, 9, nullptr, &canceled); });
        EXPECT_FALSE(boxes.timedOut);
        ASSERT_EQ(1u, boxes.boxes.size());
        EXPECT_NE(std::wstring::npos, boxes.boxes[0].text.find(L"Cannot delete " + held));
        EXPECT_EQ(answer == IDCONTINUE, ok != 0);
        EXPECT_EQ(0, canceled);
        // IDCONTINUE skips held.bin, wipes other.bin and returns nonzero. IDCANCEL stops and
        // returns zero with other.bin left in place. canceled stays 0 in both runs.
        EXPECT_EQ(answer == IDCANCEL, ft::Exists(other));
        EXPECT_EQ("held", zt::ReadFileBytes(held));
    }
    CloseHandle(h);
}

TEST(FileOpDoWork, DeleteNeverEmptiesWhatALinkLeadsTo)
{
    zt::TempDir t(L"fd");
    ft::LinkedFolder outside(t, L"outside", "keep me");
    std::wstring tree = t.File(L"tree");
    CreateDirectoryW(tree.c_str(), nullptr);
    zt::WriteFileBytes(tree + L"\\own.txt", "own");
    std::wstring link = tree + L"\\link";
    ASSERT_TRUE(ft::MakeUnixLink(outside.target, link));
    FileOpSrcData data = {0, tree.c_str(), nullptr};
    int counter = -1;
    FileOpErr err;
    wchar_t errPath[MAX_PATH];
    // Two outcomes are accepted. Either the whole tree is deleted without following the link, or
    // the call fails before deleting anything. Either way the folder behind the link must stay
    // intact.
    int ok = FileOp_DoWork(nullptr, FileOpDelete, kQuiet, FileOpSrcMask, &data, nullptr, nullptr, counter, err, errPath,
                           nullptr);
    EXPECT_TRUE(outside.Intact());
    if (ok) {
        EXPECT_FALSE(ft::Exists(tree));
    } else {
        // The link could not be told from its target here: nothing at all was deleted.
        EXPECT_EQ((DWORD)ERROR_NOT_SUPPORTED, GetLastError());
        EXPECT_EQ("own", zt::ReadFileBytes(tree + L"\\own.txt"));
        ft::RemoveUnixLink(link);
    }
}
