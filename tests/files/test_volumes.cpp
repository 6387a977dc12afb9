// Volumes and drives: free space, file systems, largest files, network names behind drive letters.
#include "testutil.h"
#include "pathtestutil.h"
#include <gtest/gtest.h>

namespace {

// Drives the system can answer volume queries for, as "X:\".
std::vector<std::wstring> QueryableRoots()
{
    // Bit d of GetLogicalDrives stands for the letter A + d; drives that exist but do not answer
    // GetVolumeInformationW are left out.
    std::vector<std::wstring> roots;
    DWORD mask = GetLogicalDrives();
    for (int d = 0; d < 26; ++d) {
        if (!(mask & (1u << d)))
            continue;
        std::wstring root = { (wchar_t)(L'A' + d), L':', L'\\' };
        if (GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0))
            roots.push_back(root);
    }
    return roots;
}

// A drive letter nobody uses, mapped to a raw device name for the test's lifetime.
class MappedDrive {
public:
    // Tests running at the same time look for letters from opposite ends of the alphabet.
    explicit MappedDrive(const std::wstring& target, bool fromTheEnd = true)
    {
        DWORD mask = GetLogicalDrives();
        // Up to 21 letters are tried, X down to D or D up to X; a letter is free only if it is
        // neither a logical drive nor already defined as a DOS device. If none is free, letter
        // stays 0 and ok is false.
        for (int i = 0; i < 21; ++i) {
            wchar_t l = fromTheEnd ? (wchar_t)(L'X' - i) : (wchar_t)(L'D' + i);
            wchar_t dev[8] = { l, L':', 0 };
            wchar_t buf[512];
            if (!(mask & (1u << (l - L'A'))) && !QueryDosDeviceW(dev, buf, 512)) {
                letter = l;
                break;
            }
        }
        name[0] = letter;
        // DDD_RAW_TARGET_PATH takes target as a native device path, unchanged.
        ok = letter && DefineDosDeviceW(DDD_RAW_TARGET_PATH, name, target.c_str());
        raw = target;
        wchar_t now[512];
        // Reading the definition back confirms it names exactly target.
        ok = ok && QueryDosDeviceW(name, now, 512) && target == now;
    }
    ~MappedDrive()
    {
        // The exact match against raw removes only this mapping, so a test that remaps the letter
        // has to store the new target in raw, as UniversalNames does.
        if (ok)
            DefineDosDeviceW(DDD_RAW_TARGET_PATH | DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, name, raw.c_str());
    }
    bool ok = false;
    wchar_t letter = 0;
    wchar_t name[3] = { 0, L':', 0 };
    std::wstring raw;
};

} // namespace

TEST(Volumes, FreeSpaceAsTheSystemReportsIt)
{
    for (const std::wstring& root : QueryableRoots()) {
        SCOPED_TRACE(root);
        // a1 and a2 are read before and after the calls under test.
        ULARGE_INTEGER a1, t1, f1, a2, t2, f2;
        ASSERT_TRUE(GetDiskFreeSpaceExW(root.c_str(), &a1, &t1, &f1));
        ULONGLONG total = 1;
        // Both outputs are in kilobytes: the total is the byte total shifted right by 10.
        ULONGLONG kb = GetDiskFreeKB(root.c_str(), &total);
        ULONGLONG byDrive = 0, totalByDrive = 0;
        // The drive-number form counts from 0 for A.
        byDrive = GetDiskFreeKB(root[0] - L'A', &totalByDrive);
        // A path that does not exist still reports its volume's free space, in bytes that are a
        // whole number of kilobytes.
        ULONGLONG bytes = GetFreeBytes((root + L"some\\deeper\\file").c_str());
        ASSERT_TRUE(GetDiskFreeSpaceExW(root.c_str(), &a2, &t2, &f2));
        EXPECT_EQ(t1.QuadPart >> 10, total);
        EXPECT_EQ(total, totalByDrive);
        // Others write to the same disk meanwhile: the answers lie between the two readings.
        ULONGLONG lo = (a1.QuadPart < a2.QuadPart ? a1.QuadPart : a2.QuadPart) >> 10;
        ULONGLONG hi = (a1.QuadPart > a2.QuadPart ? a1.QuadPart : a2.QuadPart) >> 10;
        for (ULONGLONG v : { kb, byDrive, bytes >> 10 }) {
            EXPECT_GE(v, lo);
            EXPECT_LE(v, hi);
        }
        EXPECT_EQ(0u, bytes & 1023);
    }
    // Preset values show that a failing call sets the total to 0.
    ULONGLONG total = 5;
    EXPECT_EQ(0u, GetDiskFreeKB(L"nowhere:\\x", &total));
    EXPECT_EQ(0u, total);
    total = 5;
    // 26 is one past Z.
    EXPECT_EQ(0u, GetDiskFreeKB(26, &total));
    EXPECT_EQ(0u, total);
    // Relative, rooted, empty and unreachable network paths all give 0.
    EXPECT_EQ(0u, GetFreeBytes(L"relative\\path"));
    EXPECT_EQ(0u, GetFreeBytes(L"\\rooted"));
    EXPECT_EQ(0u, GetFreeBytes(L""));
    EXPECT_EQ(0u, GetFreeBytes(L"\\\\no-such-server\\share\\x"));
}

TEST(Volumes, FileSystemAndLargestFile)
{
    auto roots = QueryableRoots();
    ASSERT_FALSE(roots.empty());
    for (const std::wstring& root : roots) {
        SCOPED_TRACE(root);
        wchar_t fs[MAX_PATH];
        DWORD flags = 0;
        ASSERT_TRUE(GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, fs, MAX_PATH));
        wchar_t name[MAX_PATH];
        // A lower-case letter and forward slashes: the path is reduced to its drive whatever its
        // form.
        std::wstring inside = std::wstring(1, towlower(root[0])) + L":/dir/file";
        EXPECT_TRUE(GetFileSysName(inside.c_str(), name, MAX_PATH));
        EXPECT_STREQ(fs, name);
        // Volumes with FILE_PERSISTENT_ACLS get the larger limit, all others the 32-bit one.
        EXPECT_EQ((flags & FILE_PERSISTENT_ACLS) ? 0xFFFFFFF0000ULL : 0xFFFFFFFFULL, GetMaxFileSize(inside.c_str()));
        // A name longer than its buffer is an error, not a cut name.
        wchar_t small[MAX_PATH];
        // A buffer exactly as long as the name leaves no room for its terminator.
        EXPECT_FALSE(GetFileSysName(inside.c_str(), small, (unsigned)wcslen(fs)));
    }
    wchar_t name[MAX_PATH];
    EXPECT_FALSE(GetFileSysName(L"relative", name, MAX_PATH));
    // A failing call leaves an empty string.
    EXPECT_STREQ(L"", name);
    // Searches from D upward, away from the other test's search from X down; a share that cannot
    // be reached gives a limit of 0.
    MappedDrive unused(L"\\??\\UNC\\nowhere\\share", false);
    ASSERT_TRUE(unused.ok);
    std::wstring onIt = std::wstring(1, unused.letter) + L":\\x";
    EXPECT_EQ(0u, GetMaxFileSize(onIt.c_str()));
    EXPECT_EQ(0u, GetMaxFileSize(L"relative"));
}

TEST(Volumes, UniversalNames)
{
    wchar_t unc[MAX_PATH];
    // A UNC path comes back as it is.
    EXPECT_TRUE(GetUniversalName(unc, MAX_PATH, L"\\\\srv\\share\\x"));
    EXPECT_STREQ(L"\\\\srv\\share\\x", unc);
    EXPECT_FALSE(GetUniversalName(unc, MAX_PATH, L"relative\\x"));
    EXPECT_STREQ(L"", unc);
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    // A path on a local drive has no network name: the call fails and leaves an empty string.
    EXPECT_FALSE(GetUniversalName(unc, MAX_PATH, windows));   // a local drive
    EXPECT_STREQ(L"", unc);

    MappedDrive mapped(L"\\??\\UNC\\server\\share");
    ASSERT_TRUE(mapped.ok);
    std::wstring path = std::wstring(1, mapped.letter) + L":\\Dir\\File.txt";
    EXPECT_TRUE(GetUniversalName(unc, MAX_PATH, path.c_str()));
    EXPECT_STREQ(L"\\\\server\\share\\Dir\\File.txt", unc);
    EXPECT_TRUE(GetUniversalName(unc, MAX_PATH, path.c_str(), 1));
    // The extra argument 1 makes the whole result upper case.
    EXPECT_STREQ(L"\\\\SERVER\\SHARE\\DIR\\FILE.TXT", unc);
    std::wstring lower = std::wstring(1, towlower(mapped.letter)) + L":";
    EXPECT_TRUE(GetUniversalName(unc, MAX_PATH, lower.c_str()));
    // A bare drive, in lower case, gives just the share.
    EXPECT_STREQ(L"\\\\server\\share", unc);

    // A redirector's device name, with a logon id between the drive and the share.
    MappedDrive redirected(L"\\Device\\LanmanRedirector\\;" + std::wstring(1, L'?') + L":0");
    // (the marker must name the drive itself: map again once the letter is known)
    ASSERT_TRUE(redirected.ok);
    // The first mapping only found a free letter; it is removed through its old raw target before
    // the real one, which has to name that letter, is defined.
    wchar_t l = redirected.letter;
    DefineDosDeviceW(DDD_RAW_TARGET_PATH | DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, redirected.name,
                     redirected.raw.c_str());
    // The logon id between the letter and the server does not appear in the result.
    redirected.raw = L"\\Device\\LanmanRedirector\\;" + std::wstring(1, l) + L":0000000000012345\\server\\share";
    ASSERT_TRUE(DefineDosDeviceW(DDD_RAW_TARGET_PATH, redirected.name, redirected.raw.c_str()));
    std::wstring onShare = std::wstring(1, l) + L":\\a\\b";
    EXPECT_TRUE(GetUniversalName(unc, MAX_PATH, onShare.c_str()));
    EXPECT_STREQ(L"\\\\server\\share\\a\\b", unc);

    zt::GuardedPath p(path);
    // Converts in place; a path on a local drive is refused and left as it was.
    EXPECT_TRUE(ConvertPathToUNC(p));
    EXPECT_EQ(L"\\\\server\\share\\Dir\\File.txt", p.Str());
    p.Set(windows);
    EXPECT_FALSE(ConvertPathToUNC(p));
    EXPECT_EQ(windows, p.Str());

    // Results of 259, 260 and 261 characters: what does not fit is refused, never cut.
    for (size_t n : { 259u, 260u, 261u }) {
        SCOPED_TRACE(n);
        // Each result is n characters: the 14-character "\\server\share" plus the tail.
        std::wstring tail = zt::PathOfLength(n - 15, L"\\");   // "\\server\share" is 14 characters, the tail n - 14
        tail = L"\\" + tail.substr(1) + L"x";
        std::wstring in = std::wstring(1, mapped.letter) + L":" + tail;
        zt::GuardedPath out;
        // MAX_PATH counts the terminator, so 259 characters fit and 260 and 261 do not; then out
        // stays empty and the in-place path keeps its old text.
        EXPECT_EQ(n < MAX_PATH, !!GetUniversalName(out, MAX_PATH, in.c_str()));
        EXPECT_TRUE(out.Intact());
        EXPECT_EQ(n < MAX_PATH ? L"\\\\server\\share" + tail : std::wstring(), out.Str());
        zt::GuardedPath inPlace(in);
        EXPECT_EQ(n < MAX_PATH, !!ConvertPathToUNC(inPlace));
        EXPECT_TRUE(inPlace.Intact());
        EXPECT_EQ(n < MAX_PATH ? L"\\\\server\\share" + tail : in, inPlace.Str());
    }
}
