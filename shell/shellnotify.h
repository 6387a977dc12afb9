// The shell's change notifications about one folder, delivered to a window as a message.
#pragma once
#include "foundation/api.h"
#include <shlobj.h>

class ZELVN_API ShellNotify {
public:
    ShellNotify();
    ~ShellNotify();
    int Register(HWND owner, LONG events, UINT message, LPCITEMIDLIST list, int recursive);
    int Register(HWND owner, LONG events, UINT message, const wchar_t* path, int recursive);
    void Deregister();
    ULONG GetId() const;

    // On message: the notification's two lists and its event; release the lock with OnMsgEnd
    // before the next notification is handled.
    static HANDLE OnMsgStart(WPARAM wParam, LPARAM lParam, LPITEMIDLIST** lists, LONG* event);
    static void OnMsgEnd(HANDLE lock);

    typedef ULONG(WINAPI* RegisterFn)(HWND, int, LONG, UINT, int, const SHChangeNotifyEntry*);
    typedef BOOL(WINAPI* DeregisterFn)(ULONG);
    typedef HANDLE(WINAPI* LockFn)(HANDLE, DWORD, LPITEMIDLIST**, LONG*);
    typedef BOOL(WINAPI* UnlockFn)(HANDLE);
    static int bInitialized;
    static RegisterFn pfnRegister;
    static DeregisterFn pfnDeregister;
    static LockFn pfnLock;
    static UnlockFn pfnUnlock;

protected:
    ULONG nId;

private:
    ShellNotify(const ShellNotify&) = delete;
    ShellNotify& operator=(const ShellNotify&) = delete;
};
