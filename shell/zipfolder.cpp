/*
 * Recognises zip files that the shell shows as folders by the .zip ending of their file-system
 * path, and can dismiss the error box the shell raises for a damaged one.
 * CatchZipFolderCorruptedMsg(1) installs a global hook on returned window messages. WatchBoxes
 * then cancels the first dialog in this process whose children match the expected layout, and
 * removes the hook right away, so each arming catches one box.
 */
#include "shell/zipfolder.h"
#include "shell/shellnames.h"
#include "shell/pidl.h"
#include "foundation/productinfo.h"
#include <string.h>

namespace {

// Case-insensitive test of the last four characters; names shorter than four never match.
int IsZipPath(const wchar_t* path)
{
    size_t n = wcslen(path);
    return n >= 4 && !_wcsicmp(path + n - 4, L".zip");
}

HHOOK g_hook = nullptr;
// The hook runs in every process of the desktop that loads the library for it; only the
// process that asked for it acts (elsewhere this is 0).
DWORD g_ownerProcess = 0;

// True only when the dialog's children are exactly three controls with ids 2, 20 and 65535 in that
// order; an extra or missing control rejects it.
bool LooksLikeErrorBox(HWND dlg)
{
    static const int ids[] = {2, 20, 65535};
    HWND child = GetWindow(dlg, GW_CHILD);
    for (int id : ids) {
        if (!child || GetDlgCtrlID(child) != id)
            return false;
        child = GetWindow(child, GW_HWNDNEXT);
    }
    return child == nullptr;
}

LRESULT CALLBACK WatchBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    // Kept before acting because CatchZipFolderCorruptedMsg(0) below clears g_hook while this call
    // is still running.
    HHOOK self = g_hook;
    if (code == HC_ACTION && g_ownerProcess == GetCurrentProcessId()) {
        const CWPRETSTRUCT* m = (const CWPRETSTRUCT*)lParam;
        if (m->message == WM_INITDIALOG && LooksLikeErrorBox(m->hwnd)) {
            // Posted rather than sent, so the dialog closes once its initialisation has finished;
            // the click is for control 2.
            PostMessageW(m->hwnd, WM_COMMAND, MAKEWPARAM(2, BN_CLICKED), (LPARAM)GetDlgItem(m->hwnd, 2));
            CatchZipFolderCorruptedMsg(0);
        }
    }
    return CallNextHookEx(self, code, wParam, lParam);
}

} // namespace

int IsZipFolder(LPCITEMIDLIST list)
{
    wchar_t path[MAX_PATH];
    return list && GetPathOf(list, path, MAX_PATH, 1) && IsZipPath(path);
}

LPITEMIDLIST GetParentZipFolder(LPCITEMIDLIST list)
{
    if (!list)
        return nullptr;
    PIDL current(list);
    wchar_t path[MAX_PATH];
    // Walks up from the full list; the first list that yields a path decides, and a non-zip path
    // gives null without looking further up.
    while (!current.IsEmpty()) {
        if (GetPathOf(current.GetLpidl(), path, MAX_PATH))
            return IsZipPath(path) ? current.Detach() : nullptr;
        current.RemoveLast();
    }
    return nullptr;
}

int CatchZipFolderCorruptedMsg(int on)
{
    if (on) {
        if (!g_hook) {
            // Recorded before the hook goes in, so the first calls in other processes already see
            // a different owner.
            g_ownerProcess = GetCurrentProcessId();
            g_hook = SetWindowsHookExW(WH_CALLWNDPROCRET, WatchBoxes, GetLibraryInstance(), 0);
        }
        return g_hook != nullptr;
    }
    if (g_hook) {
        UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
    }
    return 1;
}

int IsCatchZipFolderCorruptedMsg() { return g_hook != nullptr; }
