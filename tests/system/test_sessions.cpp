// Terminal-services sessions through late-bound functions, and fast user switching.
#include "testutil.h"
#include "threadsutil.h"
#include <gtest/gtest.h>

namespace {

// Puts the process-wide function pointers back after a test replaced them.
struct SavedPointers {
    // Copies of the pointers are taken at construction and put back in the destructor, so fakes
    // installed by a test stay even when an assertion ends it early, but never outlive it.
    WtsApi32::QuerySessionInformationFn query = WtsApi32::pfnWTSQuerySessionInformationW;
    WtsApi32::FreeMemoryFn freeMem = WtsApi32::pfnWTSFreeMemory;
    WtsApi32::EnumerateSessionsFn enumerate = WtsApi32::pfnWTSEnumerateSessionsW;
    ~SavedPointers()
    {
        WtsApi32::pfnWTSQuerySessionInformationW = query;
        WtsApi32::pfnWTSFreeMemory = freeMem;
        WtsApi32::pfnWTSEnumerateSessionsW = enumerate;
    }
};

// Counts FakeFree calls. Each test resets it before installing the fakes.
int g_frees = 0;
void WINAPI FakeFree(PVOID p)
{
    ++g_frees;
    // Matches the LocalAlloc in the fake enumerators and query.
    LocalFree(p);
}

// Three sessions: identifiers 5, 0 and 7, the first and the last active.
BOOL WINAPI FakeEnumerate(HANDLE, DWORD, DWORD version, PWTS_SESSION_INFOW* list, DWORD* count)
{
    // Only version 1 gets an answer; any other version sees failure.
    if (version != 1)
        return FALSE;
    // LPTR zeroes the block, so fields not set below read as zero.
    auto* s = static_cast<WTS_SESSION_INFOW*>(LocalAlloc(LPTR, 3 * sizeof(WTS_SESSION_INFOW)));
    s[0].SessionId = 5;
    s[0].State = WTSActive;
    s[1].SessionId = 0;
    s[1].State = WTSDisconnected;
    s[2].SessionId = 7;
    s[2].State = WTSActive;
    *list = s;
    *count = 3;
    return TRUE;
}

// One listening session, so the list holds no active one.
BOOL WINAPI FakeEnumerateNoneActive(HANDLE, DWORD, DWORD, PWTS_SESSION_INFOW* list, DWORD* count)
{
    auto* s = static_cast<WTS_SESSION_INFOW*>(LocalAlloc(LPTR, sizeof(WTS_SESSION_INFOW)));
    s[0].SessionId = 3;
    s[0].State = WTSListen;
    *list = s;
    *count = 1;
    return TRUE;
}

BOOL WINAPI FakeQuery(HANDLE server, DWORD session, WTS_INFO_CLASS cls, LPWSTR* buffer, DWORD* bytes)
{
    // Only session 4 on the current-server handle answers. Any other session fails before
    // allocating, so nothing is freed for it.
    if (server != WTS_CURRENT_SERVER_HANDLE || session != 4)
        return FALSE;
    // WTSSessionId answers 12, WTSConnectState answers WTSShadow, and any other class answers 0.
    DWORD value = cls == WTSSessionId ? 12 : cls == WTSConnectState ? (DWORD)WTSShadow : 0;
    // A short answer for any other class: too small to read a number from.
    DWORD size = (cls == WTSSessionId || cls == WTSConnectState) ? sizeof(DWORD) : 2;
    *buffer = static_cast<LPWSTR>(LocalAlloc(LPTR, sizeof(DWORD)));
    // Copies 4 bytes for the two known classes and 2 for the rest. The buffer is always 4 bytes.
    memcpy(*buffer, &value, size);
    *bytes = size;
    return TRUE;
}

} // namespace

TEST(WtsApi32, WhatWineAnswers)
{
    // Wine's terminal services list no session and answer no session query.
    EXPECT_EQ(0u, WtsApi32::GetSessionCount());
    // All-ones stands for "no active session" and for a failed session query.
    EXPECT_EQ(0xFFFFFFFFu, WtsApi32::GetActiveSessionID());
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    EXPECT_EQ(0xFFFFFFFFu, WtsApi32::GetSessionID(session));
    // A failed connect-state query falls back to WTSInit.
    EXPECT_EQ((DWORD)WTSInit, WtsApi32::GetSessionConnectState(session));
    EXPECT_EQ(WTSGetActiveConsoleSessionId(), WtsApi32::WTSGetActiveConsoleSessionId());
    EXPECT_FALSE(WtsApi32::LogoffSession(0, 12345));
    ASSERT_NE(nullptr, WtsApi32::pfnWTSRegisterSessionNotification);
    ASSERT_NE(nullptr, WtsApi32::pfnWTSQueryUserToken);
    // CounterWindow supplies the window handle used for registering.
    zt::CounterWindow w;
    // Wine accepts the registration and refuses to undo it.
    EXPECT_TRUE(WtsApi32::WTSRegisterSessionNotification(w.Get(), NOTIFY_FOR_THIS_SESSION));
    EXPECT_FALSE(WtsApi32::WTSUnRegisterSessionNotification(w.Get()));
}

TEST(WtsApi32, ActiveSessionIsTheLastActiveOneInTheList)
{
    SavedPointers saved;
    g_frees = 0;
    WtsApi32::pfnWTSFreeMemory = FakeFree;
    WtsApi32::pfnWTSEnumerateSessionsW = FakeEnumerate;
    EXPECT_EQ(3u, WtsApi32::GetSessionCount());
    // The identifier (7), not its place in the list (2).
    EXPECT_EQ(7u, WtsApi32::GetActiveSessionID());
    WtsApi32::pfnWTSEnumerateSessionsW = FakeEnumerateNoneActive;
    EXPECT_EQ(0xFFFFFFFFu, WtsApi32::GetActiveSessionID());
    // Three enumerations, one in GetSessionCount and two in GetActiveSessionID, each free their
    // list once.
    EXPECT_EQ(3, g_frees);
}

TEST(WtsApi32, SessionQueriesReadOneNumberAndFreeTheAnswer)
{
    SavedPointers saved;
    g_frees = 0;
    WtsApi32::pfnWTSFreeMemory = FakeFree;
    WtsApi32::pfnWTSQuerySessionInformationW = FakeQuery;
    EXPECT_EQ(12u, WtsApi32::GetSessionID(4));
    EXPECT_EQ((DWORD)WTSShadow, WtsApi32::GetSessionConnectState(4));
    EXPECT_EQ(0xFFFFFFFFu, WtsApi32::GetSessionID(5));
    EXPECT_EQ((DWORD)WTSInit, WtsApi32::GetSessionConnectState(5));
    // Only the two queries for session 4 allocate, so only they free. The failing queries for
    // session 5 allocate nothing.
    EXPECT_EQ(2, g_frees);
}

TEST(WtsApi32, SecondObjectLeavesTheProcessWideBindingAlone)
{
    ASSERT_NE(nullptr, WtsApi32::pfnWTSQuerySessionInformationW);
    {
        // Constructing and destroying a second object must not clear the process-wide pointers.
        WtsApi32 second;
        EXPECT_NE(nullptr, WtsApi32::pfnWTSEnumerateSessionsW);
    }
    EXPECT_NE(nullptr, WtsApi32::pfnWTSQuerySessionInformationW);
    EXPECT_NE(nullptr, WtsApi32::pfnWTSGetActiveConsoleSessionId);
    EXPECT_NE(nullptr, WtsApi32::pfnWTSFreeMemory);
}

// Run as a child that cannot load the terminal-services library.
TEST(WtsApi32Child, EveryWrapperAnswersZeroWithoutTheLibrary)
{
    // Runs only when the parent test sets ZT_NO_WTSAPI. Otherwise it is skipped.
    if (zt::GetEnv(L"ZT_NO_WTSAPI").empty())
        GTEST_SKIP() << "child of WtsApi32.MissingLibrary";
    EXPECT_EQ(nullptr, GetModuleHandleW(L"wtsapi32.dll"));
    EXPECT_EQ(nullptr, WtsApi32::pfnWTSQuerySessionInformationW);
    EXPECT_EQ(nullptr, WtsApi32::pfnWTSEnumerateSessionsW);
    // Each wrapper answers 0 while its pointer is null, and WTSFreeMemory(nullptr) simply returns.
    EXPECT_EQ(0, WtsApi32::WTSRegisterSessionNotification(GetDesktopWindow(), 0));
    EXPECT_EQ(0, WtsApi32::WTSUnRegisterSessionNotification(GetDesktopWindow()));
    LPWSTR buf = nullptr;
    DWORD bytes = 0;
    EXPECT_EQ(0, WtsApi32::WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, 1, WTSSessionId, &buf, &bytes));
    WtsApi32::WTSFreeMemory(nullptr);
    EXPECT_EQ(0, WtsApi32::WTSLogoffSession(WTS_CURRENT_SERVER_HANDLE, 1, FALSE));
    HANDLE token = nullptr;
    EXPECT_EQ(0, WtsApi32::WTSQueryUserToken(1, &token));
    // The helpers give the same answers as failed queries: no sessions, all-ones identifiers, a
    // connect state of 9, and 0 for logoff.
    EXPECT_EQ(0u, WtsApi32::GetSessionCount());
    EXPECT_EQ(0xFFFFFFFFu, WtsApi32::GetActiveSessionID());
    EXPECT_EQ(0xFFFFFFFFu, WtsApi32::GetSessionID(1));
    EXPECT_EQ(9u, WtsApi32::GetSessionConnectState(1));
    EXPECT_EQ(0, WtsApi32::LogoffSession(1, 1));
    // The kernel's function is still bound.
    EXPECT_EQ(WTSGetActiveConsoleSessionId(), WtsApi32::WTSGetActiveConsoleSessionId());
}

TEST(WtsApi32, MissingLibrary)
{
    // WINEDLLOVERRIDES set by a Wine parent does not reach the child's loader: a per-program
    // override does (an empty value disables the library).
    zt::ExeCopy copy(L"nowts");
    ASSERT_TRUE(copy.Ok());
    ASSERT_TRUE(copy.SetAppDefault(L"DllOverrides", L"wtsapi32", L""));
    std::string out;
    // Runs only the child tests, with ZT_NO_WTSAPI=1. Requiring one passed test rules out a run
    // where the child was skipped.
    int rc = copy.RunTests(L"WtsApi32Child.*", L"ZT_NO_WTSAPI", L"1", &out);
    EXPECT_EQ(0, rc) << out;
    EXPECT_NE(std::string::npos, out.find("[  PASSED  ] 1 test")) << out;
}

TEST(FastUserSwitching, ReadsTheWinlogonNumber)
{
    const wchar_t* sub = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
    HKEY k = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, sub, 0, nullptr, 0,
                                             KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &k, nullptr));
    DWORD saved = 0, size = sizeof(saved), type = 0;
    // Any existing value is saved with its type and size and put back at the end, or deleted if
    // there was none.
    bool had = RegQueryValueExW(k, L"AllowMultipleTSSessions", nullptr, &type, (BYTE*)&saved, &size) == ERROR_SUCCESS;
    RegDeleteValueW(k, L"AllowMultipleTSSessions");
    // An absent value reads as 0, and a REG_DWORD of 1 reads as 1.
    EXPECT_EQ(0u, IsFastUserSwitchingEnabled());
    DWORD one = 1;
    RegSetValueExW(k, L"AllowMultipleTSSessions", 0, REG_DWORD, (const BYTE*)&one, sizeof(one));
    EXPECT_EQ(1u, IsFastUserSwitchingEnabled());
    // Four bytes hold "1" and its terminator. A string value must read as 0.
    RegSetValueExW(k, L"AllowMultipleTSSessions", 0, REG_SZ, (const BYTE*)L"1", 4);
    EXPECT_EQ(0u, IsFastUserSwitchingEnabled());   // not a number
    if (had)
        RegSetValueExW(k, L"AllowMultipleTSSessions", 0, type, (const BYTE*)&saved, size);
    else
        RegDeleteValueW(k, L"AllowMultipleTSSessions");
    RegCloseKey(k);
}
