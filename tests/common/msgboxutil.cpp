/*
 * Run hooks window activations on this thread, starts a watchdog thread and then calls fn. Each
 * dialog-class box activated meanwhile is recorded into the active catcher and sent a button
 * click. After fn returns, the watchdog and hook are torn down and the previous catcher and hook
 * are restored, so a nested Run leaves the outer one working.
 */
#include "msgboxutil.h"
#include <atomic>

namespace zt {
namespace {

thread_local BoxCatcher* t_catcher = nullptr;
thread_local int t_answer = IDOK;
HHOOK t_hook;

std::wstring WindowText(HWND w)
{
    wchar_t buf[4096];
    int n = GetWindowTextW(w, buf, 4096);
    return std::wstring(buf, n > 0 ? n : 0);
}

LRESULT CALLBACK CbtProc(int code, WPARAM wp, LPARAM lp)
{
    if (code == HCBT_ACTIVATE && t_catcher) {
        HWND w = (HWND)wp;
        wchar_t cls[32];
        if (GetClassNameW(w, cls, 32) && wcscmp(cls, L"#32770") == 0) {
            SeenBox b;
            b.caption = WindowText(w);
            HWND text = GetDlgItem(w, 0xFFFF);
            if (text)
                b.text = WindowText(text);
            HWND icon = GetDlgItem(w, 1088);
            if (icon)
                b.icon = (HICON)SendMessageW(icon, STM_GETICON, 0, 0);
            b.owner = GetWindow(w, GW_OWNER);
            // The answer is taken before the push because NextAnswer indexes by boxes.size(). With
            // sequence {IDYES, IDNO}, the first box gets IDYES and the second and every later box
            // get IDNO.
            int answer = t_catcher->NextAnswer();
            t_catcher->boxes.push_back(b);
            // The click is posted rather than sent, so the box's own modal loop handles it after
            // activation has finished.
            PostMessageW(w, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
        }
    }
    return CallNextHookEx(t_hook, code, wp, lp);
}

struct Watchdog {
    HANDLE stop;
    HANDLE thread;
    DWORD owner;
    std::atomic<bool> fired{false};
    static DWORD WINAPI Proc(void* p)
    {
        Watchdog* wd = (Watchdog*)p;
        // Every 5 s that fn keeps running sets fired, whether or not a box was open.
        while (WaitForSingleObject(wd->stop, 5000) == WAIT_TIMEOUT) {
            wd->fired = true;
            EnumThreadWindows(wd->owner, [](HWND w, LPARAM) -> BOOL {
                wchar_t cls[32];
                if (GetClassNameW(w, cls, 32) && wcscmp(cls, L"#32770") == 0)
                    PostMessageW(w, WM_CLOSE, 0, 0);
                return TRUE;
            }, 0);
        }
        return 0;
    }
};

} // namespace

int BoxCatcher::NextAnswer() const
{
    return boxes.size() < sequence.size() ? sequence[boxes.size()] : answer;
}

int BoxCatcher::Run(const std::function<int()>& fn)
{
    BoxCatcher* prevCatcher = t_catcher;
    int prevAnswer = t_answer;
    t_catcher = this;
    t_answer = answer;
    HHOOK prevHook = t_hook;
    t_hook = SetWindowsHookExW(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
    Watchdog wd;
    wd.owner = GetCurrentThreadId();
    wd.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    wd.thread = CreateThread(nullptr, 0, Watchdog::Proc, &wd, 0, nullptr);
    int r = fn();
    // The watchdog thread holds a pointer to the local wd, so it is stopped and joined before wd
    // leaves scope.
    SetEvent(wd.stop);
    WaitForSingleObject(wd.thread, INFINITE);
    CloseHandle(wd.thread);
    CloseHandle(wd.stop);
    timedOut = timedOut || wd.fired;
    UnhookWindowsHookEx(t_hook);
    t_hook = prevHook;
    t_catcher = prevCatcher;
    t_answer = prevAnswer;
    return r;
}

} // namespace zt
