/*
 * Registers a window for the shell's change notifications on one list or path, using shell
 * functions found at run time. The first object constructed looks up the four functions once for
 * all objects. Each object then holds at most one registration, which Register replaces and which
 * Deregister or the destructor ends. When a notification message arrives, OnMsgStart locks it to
 * get the lists and the event, and OnMsgEnd releases that lock.
 */
#include "shell/shellnotify.h"
#include "shell/shellnames.h"

int ShellNotify::bInitialized = 0;
ShellNotify::RegisterFn ShellNotify::pfnRegister = nullptr;
ShellNotify::DeregisterFn ShellNotify::pfnDeregister = nullptr;
ShellNotify::LockFn ShellNotify::pfnLock = nullptr;
ShellNotify::UnlockFn ShellNotify::pfnUnlock = nullptr;

namespace {

// By name, else by the ordinal older shells export it under.
FARPROC Find(HMODULE shell, const char* name, WORD ordinal)
{
    FARPROC p = GetProcAddress(shell, name);
    return p ? p : GetProcAddress(shell, MAKEINTRESOURCEA(ordinal));
}

} // namespace

ShellNotify::ShellNotify() : nId(0)
{
    if (bInitialized)
        return;
    // Set before the lookup, so when SHELL32 is not loaded the pointers stay null for every later
    // object and registration fails.
    bInitialized = 1;
    HMODULE shell = GetModuleHandleW(L"SHELL32");
    if (!shell)
        return;
    pfnRegister = (RegisterFn)Find(shell, "SHChangeNotifyRegister", 2);
    pfnDeregister = (DeregisterFn)Find(shell, "SHChangeNotifyDeregister", 4);
    pfnLock = (LockFn)Find(shell, "SHChangeNotification_Lock", 644);
    pfnUnlock = (UnlockFn)Find(shell, "SHChangeNotification_Unlock", 645);
}

ShellNotify::~ShellNotify() { Deregister(); }

void ShellNotify::Deregister()
{
    if (nId && pfnDeregister)
        pfnDeregister(nId);
    nId = 0;
}

ULONG ShellNotify::GetId() const { return nId; }

int ShellNotify::Register(HWND owner, LONG events, UINT message, LPCITEMIDLIST list, int recursive)
{
    // Any earlier registration ends first, even when this one then fails.
    Deregister();
    if (!pfnRegister)
        return 0;
    SHChangeNotifyEntry entry;
    entry.pidl = list;
    entry.fRecursive = recursive ? TRUE : FALSE;
    // New delivery makes wParam and lParam carry the lock handle and process id that OnMsgStart
    // passes on.
    int sources = SHCNRF_InterruptLevel | SHCNRF_ShellLevel | SHCNRF_NewDelivery |
                  (recursive ? SHCNRF_RecursiveInterrupt : 0);
    nId = pfnRegister(owner, sources, events, message, 1, &entry);
    return nId != 0;
}

int ShellNotify::Register(HWND owner, LONG events, UINT message, const wchar_t* path, int recursive)
{
    LPITEMIDLIST list = GetPidlOf(path);
    if (!list) {
        // A path that cannot be parsed also ends the previous registration, as the list overload
        // does.
        Deregister();
        return 0;
    }
    int ok = Register(owner, events, message, list, recursive);
    FreePidl(list);
    return ok;
}

HANDLE ShellNotify::OnMsgStart(WPARAM wParam, LPARAM lParam, LPITEMIDLIST** lists, LONG* event)
{
    if (!pfnLock)
        return nullptr;
    return pfnLock((HANDLE)wParam, (DWORD)lParam, lists, event);
}

void ShellNotify::OnMsgEnd(HANDLE lock)
{
    if (lock && pfnUnlock)
        pfnUnlock(lock);
}
