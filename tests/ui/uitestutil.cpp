/*
 * Lets tests run work inside modal loops and keeps modal UI from hanging them. RunLater parks
 * callbacks in a per-thread map keyed by timer ID, and LaterProc, called when that thread
 * dispatches the timer, takes one out and runs it once. ModalWatchdog runs a second thread that,
 * every 5 s until its destructor sets the stop event, cancels and closes the owner thread's
 * top-level windows and posts WM_QUIT. Pump then drains the queue without acting on that quit.
 */
#include "uitestutil.h"
#include <map>

namespace zt {
namespace {
thread_local std::map<UINT_PTR, std::function<void()>>* t_later;

void CALLBACK LaterProc(HWND, UINT, UINT_PTR id, DWORD)
{
    // Thread timers repeat, so the timer is killed first to make each callback run only once.
    KillTimer(nullptr, id);
    if (!t_later)
        return;
    auto it = t_later->find(id);
    if (it == t_later->end())
        return;
    // The callback is moved out and its entry erased before the call, so fn may call RunLater
    // again safely against the map.
    std::function<void()> fn = std::move(it->second);
    t_later->erase(it);
    fn();
}
} // namespace

void RunLater(UINT ms, std::function<void()> fn)
{
    if (!t_later)
        t_later = new std::map<UINT_PTR, std::function<void()>>;
    UINT_PTR id = SetTimer(nullptr, 0, ms, LaterProc);
    if (id)
        (*t_later)[id] = std::move(fn);
}

ModalWatchdog::ModalWatchdog() : owner(GetCurrentThreadId()), fired(0)
{
    stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread = CreateThread(nullptr, 0, Proc, this, 0, nullptr);
}

ModalWatchdog::~ModalWatchdog()
{
    SetEvent(stop);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(stop);
}

DWORD WINAPI ModalWatchdog::Proc(void* p)
{
    ModalWatchdog* wd = (ModalWatchdog*)p;
    while (WaitForSingleObject(wd->stop, 5000) == WAIT_TIMEOUT) {
        InterlockedExchange(&wd->fired, 1);
        EnumThreadWindows(
            wd->owner,
            [](HWND w, LPARAM) -> BOOL {
                PostMessageW(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                PostMessageW(w, WM_CLOSE, 0, 0);
                return TRUE;
            },
            0);
        PostThreadMessageW(wd->owner, WM_QUIT, 0, 0);
    }
    return 0;
}

void Pump()
{
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT)
            continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

} // namespace zt
