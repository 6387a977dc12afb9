/*
 * Finds an earlier running instance and brings it forward, or closes it, by talking to its windows
 * through the product's registered message. Code 3 with an application number asks a window to
 * activate itself, which OnActivatePreviousInstance answers inside the instance's window
 * procedure. Code 121 asks whether a window belongs to an application number. Every activation
 * ends in DoAttachThreadInputActivateWindow.
 */
#include "system/activation.h"
#include "foundation/productinfo.h"

namespace {

enum { codeActivate = 3, codeHasUniqueId = 121 };
const UINT kWaitMs = 1000;

struct Search {
    DWORD app;
    HWND found;
};

BOOL CALLBACK AskWindow(HWND w, LPARAM lp)
{
    Search* s = reinterpret_cast<Search*>(lp);
    DWORD_PTR answer = 0;
    // A hung window or one that times out counts as no answer, so enumeration moves on instead of
    // stalling on it.
    if (SendMessageTimeoutW(w, ProductInfo::GetMyMessage(), codeActivate, (LPARAM)s->app, SMTO_ABORTIFHUNG, kWaitMs,
                            &answer) &&
        answer) {
        s->found = w;
        // Returning FALSE stops EnumWindows at the first window that accepted.
        return FALSE;
    }
    return TRUE;
}

void RestoreAndActivate(HWND window)
{
    HWND top = GetAncestor(window, GA_ROOT);
    // The root window is restored when it is minimised; the window itself only when its root is
    // not.
    if (top && IsIconic(top))
        ShowWindow(top, SW_RESTORE);
    else if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    // Activates the last active popup instead, so an open dialog of the window comes forward
    // rather than its owner.
    HWND popup = GetLastActivePopup(window);
    DoAttachThreadInputActivateWindow(popup ? popup : window);
}

HWND FindPrevWnd(const wchar_t* className, const wchar_t* title, WORD app)
{
    for (HWND w = FindWindowExW(nullptr, nullptr, className, title); w;
         w = FindWindowExW(nullptr, w, className, title)) {
        // With app 0 the first window matching class and title is taken without asking.
        if (!app || SendMessageW(w, ProductInfo::GetMyMessage(), codeHasUniqueId, app))
            return w;
    }
    return nullptr;
}

} // namespace

HWND ActivatePreviousInstance(DWORD app)
{
    Search s = {app, nullptr};
    EnumWindows(AskWindow, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

int OnActivatePreviousInstance(DWORD app, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != ProductInfo::GetMyMessage() || wParam != codeActivate || (DWORD)lParam != app || !window)
        return 0;
    RestoreAndActivate(window);
    return 1;
}

int ActivatePrevWnd(const wchar_t* className, const wchar_t* title, WORD app)
{
    HWND w = FindPrevWnd(className, title, app);
    if (!w)
        return 0;
    DWORD_PTR answer = 0;
    // When the window gives no non-zero answer in time, it is restored and activated from here
    // instead.
    if (!SendMessageTimeoutW(w, ProductInfo::GetMyMessage(), codeActivate, app, SMTO_ABORTIFHUNG, kWaitMs, &answer) ||
        !answer)
        RestoreAndActivate(w);
    return 1;
}

int ClosePrevWnd(const wchar_t* className, const wchar_t* title, WORD app)
{
    HWND w = FindPrevWnd(className, title, app);
    if (!w)
        return 0;
    DWORD_PTR answer = 0;
    // The result of WM_CLOSE is not checked, so 1 means only that a window was found.
    SendMessageTimeoutW(w, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &answer);
    return 1;
}

void DoAttachThreadInputActivateWindow(HWND window)
{
    HWND fg = GetForegroundWindow();
    DWORD me = GetCurrentThreadId();
    DWORD other = fg ? GetWindowThreadProcessId(fg, nullptr) : 0;
    // Attaching to the foreground window's thread lets this thread change the foreground; no
    // attach happens when that thread is this one or there is no foreground window.
    BOOL attached = other && other != me && AttachThreadInput(me, other, TRUE);
    SetForegroundWindow(window);
    BringWindowToTop(window);
    if (attached)
        AttachThreadInput(me, other, FALSE);
}
