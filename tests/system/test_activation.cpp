// Activation of a running instance between two real processes (zelvt_instance), and finding
// windows by class, title and application number.
#include "testutil.h"
#include <gtest/gtest.h>

namespace {

// A started child that is ended (if still running) when the object goes.
class ChildProcess {
public:
    bool Start(const std::wstring& cmdline)
    {
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        std::vector<wchar_t> cl(cmdline.begin(), cmdline.end());
        cl.push_back(0);
        return CreateProcessW(nullptr, cl.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != FALSE;
    }
    DWORD Wait(DWORD ms)
    {
        DWORD code = (DWORD)-1;
        if (pi.hProcess && WaitForSingleObject(pi.hProcess, ms) == WAIT_OBJECT_0)
            GetExitCodeProcess(pi.hProcess, &code);
        return code;
    }
    ~ChildProcess()
    {
        if (pi.hProcess) {
            if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0)
                TerminateProcess(pi.hProcess, 1);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }
    PROCESS_INFORMATION pi = {};
};

std::wstring Exe() { return L"\"" + zt::ExeFolder() + L"\\zelvt_instance.exe\""; }

// Starts "first" (or "hung") and waits for the window handle it writes.
HWND StartInstance(ChildProcess& child, const std::wstring& args, const std::wstring& ready)
{
    if (!child.Start(Exe() + L" " + args + L" \"" + ready + L"\""))
        return nullptr;
    for (int i = 0; i < 200; ++i) {
        std::string text = zt::ReadFileBytes(ready);
        if (!text.empty())
            return (HWND)(ULONG_PTR)strtoull(text.c_str(), nullptr, 16);
        if (child.Wait(50) != (DWORD)-1)
            return nullptr;
    }
    return nullptr;
}

TEST(Activation, SecondStartActivatesTheFirst)
{
    zt::TempDir dir(L"act");
    ChildProcess first;
    HWND w = StartInstance(first, L"first 4", dir.File(L"ready"));
    ASSERT_NE(nullptr, w);
    EXPECT_TRUE(IsIconic(w));

    // Another application number finds nothing.
    std::string out;
    EXPECT_EQ(1, zt::Run(Exe() + L" second 7", 20000, &out));
    EXPECT_TRUE(IsIconic(w));

    EXPECT_EQ(0, zt::Run(Exe() + L" second 4", 20000, &out));
    EXPECT_EQ((ULONG_PTR)w, (ULONG_PTR)strtoull(out.c_str(), nullptr, 16));
    EXPECT_FALSE(IsIconic(w));   // restored by the running instance

    // ClosePrevWnd with application 0 takes the first window of the class; the instance counted
    // one activation.
    EXPECT_EQ(1, ClosePrevWnd(L"ZelvtInstance", nullptr, 0));
    EXPECT_EQ(11u, first.Wait(10000));
    EXPECT_EQ(0, ClosePrevWnd(L"ZelvtInstance", nullptr, 0));
    EXPECT_EQ(0, ActivatePrevWnd(L"ZelvtInstance", nullptr, 0));
}

// A window that stops answering costs a bounded wait and does not hide the running instance.
TEST(Activation, HungWindowDoesNotBlock)
{
    zt::TempDir dir(L"acthung");
    ChildProcess hung, first;
    ASSERT_NE(nullptr, StartInstance(hung, L"hung", dir.File(L"hung")));
    HWND w = StartInstance(first, L"first 4", dir.File(L"ready"));
    ASSERT_NE(nullptr, w);
    std::string out;
    EXPECT_EQ(0, zt::Run(Exe() + L" second 4", 20000, &out));
    EXPECT_EQ((ULONG_PTR)w, (ULONG_PTR)strtoull(out.c_str(), nullptr, 16));
    PostMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(11u, first.Wait(10000));
}

// ActivatePrevWnd with a number asks code 121 first: only a window that answers it is taken.
TEST(Activation, PrevWndByUniqueNumber)
{
    struct Wnd {
        static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
        {
            if (m == ProductInfo::GetMyMessage() && wp == 121)
                return lp == 113;
            if (m == ProductInfo::GetMyMessage() && wp == 3)
                return 0;
            return DefWindowProcW(w, m, wp, lp);
        }
    };
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Wnd::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZelvtPrevWnd";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, L"ZelvtPrevWnd", L"prev wnd", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                             wc.hInstance, nullptr);
    ASSERT_NE(nullptr, w);
    ShowWindow(w, SW_SHOWMINIMIZED);
    EXPECT_EQ(0, ActivatePrevWnd(L"ZelvtPrevWnd", nullptr, 114));
    EXPECT_TRUE(IsIconic(w));
    EXPECT_EQ(1, ActivatePrevWnd(L"ZelvtPrevWnd", L"prev wnd", 113));
    EXPECT_FALSE(IsIconic(w));   // answered 0 to code 3, so it was restored for it
    EXPECT_EQ(0, ActivatePrevWnd(L"ZelvtPrevWnd", L"other title", 0));
    DestroyWindow(w);
    UnregisterClassW(L"ZelvtPrevWnd", wc.hInstance);
}

} // namespace
