/*
 * Drives a dialog opened on the calling thread from a thread timer. Every 50 ms, Tick looks for a
 * visible "#32770" window of this thread and hands it to the step until the step returns true. The
 * callback reaches the driver through one global pointer, so a newer driver replaces an older one,
 * and either destructor clears it.
 */
#include "modaldriver.h"
#include <string>

namespace zt {

namespace {

ModalDriver* g_driver;

HWND FindThreadDialog()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), [](HWND w, LPARAM lp) -> BOOL {
        wchar_t cls[32];
        if (IsWindowVisible(w) && GetClassNameW(w, cls, 32) && lstrcmpW(cls, L"#32770") == 0) {
            *reinterpret_cast<HWND*>(lp) = w;
            return FALSE;
        }
        return TRUE;
    }, reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace

ModalDriver::ModalDriver(std::function<bool(HWND)> step) : step(std::move(step)), started(GetTickCount())
{
    g_driver = this;
    // With no window, the tick is delivered only while a message loop on this thread runs, such as
    // the dialog's own modal loop.
    timer = SetTimer(nullptr, 0, 50, Tick);
}

ModalDriver::~ModalDriver()
{
    KillTimer(nullptr, timer);
    g_driver = nullptr;
}

void CALLBACK ModalDriver::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    ModalDriver* d = g_driver;
    if (!d)
        return;
    HWND dlg = FindThreadDialog();
    if (dlg && !d->done) {
        ++d->seen;
        d->done = d->step(dlg);
    }
    // The subtraction is unsigned, so it still gives the elapsed time across a tick-count wrap;
    // past 5000 ms each tick that finds a dialog posts cancel and close again.
    if (dlg && GetTickCount() - d->started > 5000) {
        d->timedOut = true;
        PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        PostMessageW(dlg, WM_CLOSE, 0, 0);
    }
}

std::wstring ItemText(HWND dlg, int id)
{
    wchar_t buf[512] = {};
    // Texts longer than 511 characters come back cut short.
    GetDlgItemTextW(dlg, id, buf, 512);
    return buf;
}

} // namespace zt
