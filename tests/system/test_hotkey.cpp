// The hot-key monitor as a real rundll32 process: its state shared per session with a DACL for the
// current user, its own hot key held and changed, and every way of ending it.
#include "regutil.h"
#include "testutil.h"
#include <aclapi.h>
#include <gtest/gtest.h>

namespace {

const wchar_t* const kValues[] = {L"HotKeyOpts", L"HotKey", L"HotKeyThreadID"};

// The monitor reads the settings of the product's default root key: saved and put back.
class HotKeyMonitor : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = GetMyProductInfo()->GetAppRootKey();
        for (int i = 0; i < 3; ++i)
            saved[i] = zt::RegValueOutside(root, kValues[i]);
    }
    void TearDown() override
    {
        if (proc.hProcess) {
            if (WaitForSingleObject(proc.hProcess, 0) != WAIT_OBJECT_0)
                TerminateProcess(proc.hProcess, 1);
            CloseHandle(proc.hProcess);
            CloseHandle(proc.hThread);
        }
        for (int i = 0; i < 3; ++i) {
            if (saved[i].found)
                zt::RegExe(L"add \"" + root + L"\" /v " + kValues[i] + L" /t REG_DWORD /d " +
                               zt::Widen(saved[i].data) + L" /f",
                           nullptr);
            else
                zt::RegExe(L"delete \"" + root + L"\" /v " + kValues[i] + L" /f", nullptr);
        }
    }
    void SetOpts(DWORD opts, WORD key, WORD mods)
    {
        RegKey k(root.c_str(), 1);
        k.PutDword(L"HotKeyOpts", opts);
        k.PutDword(L"HotKey", MAKELONG(key, mods));
    }
    bool StartMonitor(PROCESS_INFORMATION& pi)
    {
        wchar_t dll[MAX_PATH];
        GetModuleFileNameW(GetLibraryInstance(), dll, MAX_PATH);
        std::wstring cmd = L"C:\\windows\\system32\\rundll32.exe \"" + std::wstring(dll) + L"\",ManageHotKey";
        std::vector<wchar_t> cl(cmd.begin(), cmd.end());
        cl.push_back(0);
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        return CreateProcessW(nullptr, cl.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != FALSE;
    }
    // Polls (up to about 10 s) until pred holds.
    template <class F> static bool WaitFor(F pred)
    {
        for (int i = 0; i < 200; ++i) {
            if (pred())
                return true;
            Sleep(50);
        }
        return pred();
    }
    static bool KeyIsTaken(UINT mods, UINT vk)
    {
        if (RegisterHotKey(nullptr, 0x5A5A, mods, vk)) {
            UnregisterHotKey(nullptr, 0x5A5A);
            return false;
        }
        return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED;
    }
    DWORD MonitorThreadOf(const PROCESS_INFORMATION& pi)
    {
        DWORD t = GetHotKeyMonitorThread();
        HANDLE h = t ? OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, t) : nullptr;
        DWORD pid = h ? GetProcessIdOfThread(h) : 0;
        if (h)
            CloseHandle(h);
        return pid == pi.dwProcessId ? t : 0;
    }
    std::wstring root;
    zt::OutsideValue saved[3];
    PROCESS_INFORMATION proc = {};
};

TEST_F(HotKeyMonitor, SharedStateIsForThisUserOnly)
{
    HotKeyShared shared(1);
    ASSERT_NE(nullptr, shared.Get());
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_EQ((DWORD)ERROR_SUCCESS, GetSecurityInfo(shared.GetHandle(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION,
                                                    nullptr, nullptr, &dacl, nullptr, &sd));
    ASSERT_NE(nullptr, dacl);
    EXPECT_EQ(1, dacl->AceCount);
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, &ace));
    EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, ((ACE_HEADER*)ace)->AceType);
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    BYTE buf[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, buf, sizeof(buf), &size));
    CloseHandle(token);
    EXPECT_TRUE(EqualSid(((TOKEN_USER*)buf)->User.Sid, &((ACCESS_ALLOWED_ACE*)ace)->SidStart));
    LocalFree(sd);
    // A second view (as another process of the session would open it) sees the same data.
    HotKeyShared other(0);
    ASSERT_NE(nullptr, other.Get());
    LONG was = shared.Get()->askFirst;
    shared.Get()->askFirst = 77;
    EXPECT_EQ(77, other.Get()->askFirst);
    shared.Get()->askFirst = was;
}

// The monitor holds the user's key, follows a changed key on code 30, and every way of ending it
// leaves no atom, no registry value and no thread behind.
TEST_F(HotKeyMonitor, OwnKeyChangeAndEveryWayToEnd)
{
    // Held by the test, so that the state outlives each monitor and can be read after it.
    HotKeyShared keep(1);
    ASSERT_NE(nullptr, keep.Get());
    enum How { close, broadcast, endSession };
    for (How how : {close, broadcast, endSession}) {
        SCOPED_TRACE(how);
        SetOpts(MyHotKeyOpts::optOwnHotKey, 'Q', MyHotKeyOpts::modCtrl | MyHotKeyOpts::modAlt);
        ASSERT_TRUE(StartMonitor(proc));
        ASSERT_TRUE(WaitFor([&] { return MonitorThreadOf(proc) && GlobalFindAtomW(L"ZELVN_HOTKEY"); }));
        EXPECT_TRUE(IsHotKeyRunning());
        EXPECT_TRUE(KeyIsTaken(MOD_CONTROL | MOD_ALT, 'Q'));

        SetOpts(MyHotKeyOpts::optOwnHotKey, 'W', MyHotKeyOpts::modCtrl | MyHotKeyOpts::modAlt);
        GetMyProductInfo()->BroadcastMyMessage(30, 0);
        EXPECT_TRUE(WaitFor([] { return KeyIsTaken(MOD_CONTROL | MOD_ALT, 'W'); }));
        EXPECT_FALSE(KeyIsTaken(MOD_CONTROL | MOD_ALT, 'Q'));

        // Code 1 for another product changes nothing.
        GetMyProductInfo()->BroadcastMyMessage(1, GetMyProductInfo()->GetID() + 1);
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(proc.hProcess, 300));

        if (how == close) {
            ShutDownHotKeyMonitor();
        } else if (how == broadcast) {
            GetMyProductInfo()->BroadcastMyMessage(1, GetMyProductInfo()->GetID());
        } else {
            HWND w = nullptr;
            ASSERT_TRUE(WaitFor([&] { return (w = FindWindowW(L"ZELVN_HotKeyMonitor", nullptr)) != nullptr; }));
            DWORD_PTR r = 0;
            SendMessageTimeoutW(w, WM_ENDSESSION, 1, 0, SMTO_ABORTIFHUNG, 5000, &r);
        }
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(proc.hProcess, 10000));
        EXPECT_EQ(0, GlobalFindAtomW(L"ZELVN_HOTKEY"));
        EXPECT_FALSE(KeyIsTaken(MOD_CONTROL | MOD_ALT, 'W'));
        EXPECT_FALSE(IsHotKeyRunning());
        EXPECT_FALSE(zt::RegValueOutside(root, L"HotKeyThreadID").found);
        EXPECT_EQ(0u, keep.Get()->thread);
        CloseHandle(proc.hProcess);
        CloseHandle(proc.hThread);
        proc = {};
    }
}

// A second monitor waits for the first to end and takes over; the first, ending, leaves the
// second's records alone.
TEST_F(HotKeyMonitor, NewMonitorReplacesTheOld)
{
    SetOpts(MyHotKeyOpts::optOwnHotKey, 'Q', MyHotKeyOpts::modCtrl | MyHotKeyOpts::modAlt);
    PROCESS_INFORMATION first = {};
    ASSERT_TRUE(StartMonitor(first));
    ASSERT_TRUE(WaitFor([&] { return MonitorThreadOf(first) && GlobalFindAtomW(L"ZELVN_HOTKEY"); }));
    ASSERT_TRUE(StartMonitor(proc));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(first.hProcess, 10000));
    EXPECT_TRUE(WaitFor([&] { return MonitorThreadOf(proc) != 0; }));
    EXPECT_TRUE(WaitFor([] { return KeyIsTaken(MOD_CONTROL | MOD_ALT, 'Q'); }));
    EXPECT_TRUE(zt::RegValueOutside(root, L"HotKeyThreadID").found);
    TerminateProcess(first.hProcess, 1);
    CloseHandle(first.hProcess);
    CloseHandle(first.hThread);
    ShutDownHotKeyMonitor();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(proc.hProcess, 10000));
    EXPECT_EQ(0, GlobalFindAtomW(L"ZELVN_HOTKEY"));
}

} // namespace
