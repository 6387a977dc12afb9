// Windows version predicates, checked under every version Wine can pretend to be.
#include "testutil.h"
#include "threadsutil.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Each row holds the expected results under one Windows version. It gives the name used for the
// app default, the packed version and service pack that GetWinVersion returns, the eleven
// predicate answers in the order of the comment, and the language string.
struct Expect {
    const wchar_t* wineName;    // AppDefaults "Version"
    unsigned long long version; // GetWinVersion
    DWORD servicePack;
    // NT, NT4, 2K, 2K_only, XP, XP_only, 2003, Vista, 7, Server, Pro
    int p[11];
    const wchar_t* language;    // GetWinLanguage under LC_ALL=C.UTF-8
};

// Packs major, minor and build into one 64-bit value: major in bits 48 to 63, minor in bits 32 to
// 47, build in the low bits. For example, V(6, 1, 7601) is 0x0006000100001DB1.
#define V(a, b, c) (((unsigned long long)(a) << 48) | ((unsigned long long)(b) << 32) | (c))

// The prefix's own Windows 7 is a workstation; set per program, Wine 8 reports "win7" as a server
// product type (3, suites 0x100).
const Expect kPrefixDefault = {L"win7", V(6, 1, 7601), 0x10000, {1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1}, L"en-US"};

// Find returns the first row whose name matches. The win98 row expects every predicate to be
// false.
const Expect kVersions[] = {
    {L"win10", V(6, 2, 9200), 0, {1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1}, L"en-US"},
    {L"win7", V(6, 1, 7601), 0x10000, {1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1}, L"en-US"},
    {L"vista", V(6, 0, 6002), 0x20000, {1, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1}, L"en-US"},
    {L"win2003", V(5, 2, 3790), 0x20000, {1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1}, L"English"},
    {L"winxp", V(5, 1, 2600), 0x30000, {1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1}, L"English"},
    {L"win2k", V(5, 0, 2195), 0x40000, {1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1}, L"English"},
    {L"nt40", V(4, 0, 1381), 0x60000, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, L"English"},
    {L"win98", V(4, 10, 2222), 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, L"English"},
};

// Linear search by the Wine version name. It returns nullptr when no row matches, which the child
// test turns into a failure.
const Expect* Find(const std::wstring& name)
{
    for (const Expect& e : kVersions)
        if (name == e.wineName)
            return &e;
    return nullptr;
}

void CheckPredicates(const Expect& e)
{
    // Each predicate is called once and stored in the same order as Expect::p and names.
    int got[11] = {WinNT(), WinNT4(), Win2K(), Win2K_only(), WinXP(), WinXP_only(),
                   WinServer2003(), WinVista(), Win7(), WinServer(), WinPro()};
    const char* names[11] = {"WinNT", "WinNT4", "Win2K", "Win2K_only", "WinXP", "WinXP_only",
                             "WinServer2003", "WinVista", "Win7", "WinServer", "WinPro"};
    // GetVersionExW is only read to print the platform, product type and suite mask in failure
    // messages; it takes no part in the checks.
    OSVERSIONINFOEXW v = {};
    v.dwOSVersionInfoSize = sizeof(v);
    GetVersionExW((OSVERSIONINFOW*)&v);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(e.p[i], got[i] ? 1 : 0) << names[i] << " under " << zt::Narrow(e.wineName) << ": platform "
                                          << v.dwPlatformId << ", product type " << (int)v.wProductType
                                          << ", suites 0x" << std::hex << v.wSuiteMask;
    // sp starts at a marker value, so a GetWinVersion that never writes it fails the service-pack
    // check.
    DWORD sp = 0xDEAD;
    // On failure the actual value is printed in hex by a second call with a null service-pack
    // pointer, which must also be accepted.
    EXPECT_EQ(e.version, GetWinVersion(&sp)) << std::hex << GetWinVersion(nullptr);
    EXPECT_EQ(e.servicePack, sp);
    wchar_t lang[64];
    // A positive return means the language string was written.
    EXPECT_GT(GetWinLanguage(lang, 64), 0);
    EXPECT_STREQ(e.language, lang);
}

} // namespace

TEST(WinVersion, PrefixDefaultIsWindows7)
{
    CheckPredicates(kPrefixDefault);
    // 0 is expected because the test binary runs as a 64-bit process.
    EXPECT_EQ(0, IsWow64());   // a 64-bit process
    wchar_t small[3];
    // 3 characters are too small for "en-US". The call only must not write past the buffer; its
    // return value is not checked.
    GetWinLanguage(small, 3);   // cut, never overrun
    // A null buffer with size 0 gives 0.
    EXPECT_EQ(0, GetWinLanguage(nullptr, 0));
}

// Run as a copy of this program that Wine shows another Windows version.
TEST(WinVersionChild, PredicatesUnderTheGivenVersion)
{
    // ZT_WINVER is set only by EveryVersionBranch, so in a plain test run this test skips itself.
    std::wstring name = zt::GetEnv(L"ZT_WINVER");
    if (name.empty())
        GTEST_SKIP() << "child of WinVersion.EveryVersionBranch";
    const Expect* e = Find(name);
    ASSERT_NE(nullptr, e) << zt::Narrow(name);
    CheckPredicates(*e);
    // The kernel namespaces exist from Windows 2000 on; before, names are used as given.
    wchar_t mx[64];
    // The process id makes the mutex name unique to this child run.
    FormatStr(mx, 64, L"zt-vermx-%lu", GetCurrentProcessId());
    MyMutex m(1, mx);
    ASSERT_TRUE(m.IsReady());
    HANDLE g = OpenMutexW(SYNCHRONIZE, FALSE, (std::wstring(L"Global\\") + mx).c_str());
    EXPECT_EQ(e->p[2] ? true : false, g != nullptr);
    if (g)
        CloseHandle(g);
    SingleInstanceXP a, b;
    EXPECT_TRUE(a.IsFirstInstance(0, mx));
    // From Windows 2000 on, a second claim on the same name is refused. Before that,
    // IsFirstInstance claims nothing and answers 1. Either way b keeps no handle.
    EXPECT_EQ(e->p[2] ? 0 : 1, b.IsFirstInstance(0, mx));   // nothing is claimed before Windows 2000
    EXPECT_EQ(nullptr, b.handle);
}

TEST(WinVersion, EveryVersionBranch)
{
    for (const Expect& e : kVersions) {
        // Each version gets its own copy of the executable, so the Version app default set next
        // applies only to that copy.
        zt::ExeCopy copy(e.wineName);
        ASSERT_TRUE(copy.Ok()) << zt::Narrow(copy.Path());
        ASSERT_TRUE(copy.SetAppDefault(nullptr, L"Version", e.wineName));
        std::string out;
        // Only the child test runs in the copy, with the version name passed through ZT_WINVER.
        // Requiring "1 test" passed catches a child that skipped instead of running.
        int rc = copy.RunTests(L"WinVersionChild.*", L"ZT_WINVER", e.wineName, &out);
        EXPECT_EQ(0, rc) << zt::Narrow(e.wineName) << "\n" << out;
        EXPECT_NE(std::string::npos, out.find("[  PASSED  ] 1 test")) << out;
    }
}

namespace {
// This thread polls for up to about 5 seconds (100 tries, 50 ms apart) for a dialog-class window
// titled with the product's message title. It copies the text of control 0xFFFF into the caller's
// string, then presses OK.
DWORD WINAPI AnswerBox(void* p)
{
    HWND box = nullptr;
    for (int i = 0; i < 100 && !box; ++i) {
        Sleep(50);
        box = FindWindowW(L"#32770", GetMyProductInfo()->GetMsgTitle());
    }
    auto* text = static_cast<std::wstring*>(p);
    if (box) {
        wchar_t buf[512] = {};
        GetDlgItemTextW(box, 0xFFFF, buf, 512);
        *text = buf;
        // Posting WM_COMMAND with IDOK closes the box without this thread waiting on it.
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    return 0;
}
} // namespace

TEST(WinVersion, ProfessionalEditionIsToldSo)
{
    // Wine's Windows 7 is a workstation without the Home-edition suite flag.
    ASSERT_TRUE(WinPro());
    std::wstring text;
    // The answering thread must be running before WinProNotSupported, because that call shows the
    // box and does not return until the box is closed.
    HANDLE th = CreateThread(nullptr, 0, AnswerBox, &text, 0, nullptr);
    EXPECT_EQ(0, WinProNotSupported(nullptr));
    // The 10-second limit bounds the join if the box never appeared.
    WaitForSingleObject(th, 10000);
    CloseHandle(th);
    // The text read from the box must equal the resource string and must mention the Home
    // editions.
    EXPECT_EQ(std::wstring(ResStr(-20008)), text);
    EXPECT_NE(std::wstring::npos, text.find(L"Home editions"));
}
