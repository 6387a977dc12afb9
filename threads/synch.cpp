/*
 * Wraps one kernel handle. Open drops any held handle, then passes the namespaced name to the
 * virtual Win32_Open, which here fails with ERROR_NOT_SUPPORTED and leaves the real opening to a
 * derived kind. Wait and MsgWait keep the raw result in lastWait and return 1 only for
 * WAIT_OBJECT_0.
 */
#include "threads/synch.h"
#include "threads/objectname.h"

Synch::Synch(int k) : handle(nullptr), kind(k), lastWait(0) {}

Synch::~Synch() { Close(); }

int Synch::PrepareName(wchar_t* out, unsigned size, const wchar_t* name, int global)
{
    if (!name) {
        if (out && size)
            out[0] = 0;
        return 1;
    }
    return BuildObjectName(out, size, global ? L"Global" : L"Local", nullptr, name);
}

int Synch::Open(const wchar_t* name, int global, DWORD access, int inherit)
{
    Close();
    wchar_t full[MAX_PATH];
    if (!PrepareName(full, MAX_PATH, name, global))
        return 0;
    handle = Win32_Open(access, inherit, name ? full : nullptr);
    return handle != nullptr;
}

HANDLE Synch::Win32_Open(DWORD, int, const wchar_t*)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
}

int Synch::Wait(DWORD timeout)
{
    lastWait = WaitForSingleObject(handle, timeout);
    return lastWait == WAIT_OBJECT_0;
}

int Synch::MsgWait(DWORD timeout, DWORD wakeMask)
{
    // With one handle, WAIT_OBJECT_0 + 1 means input arrived rather than the object being
    // signalled, so the call returns 0 and lastWait tells the two cases apart.
    lastWait = MsgWaitForMultipleObjects(1, &handle, FALSE, timeout, wakeMask);
    return lastWait == WAIT_OBJECT_0;
}

DWORD Synch::GetLastWaitResult() { return lastWait; }
int Synch::IsReady() { return handle != nullptr; }
Synch::operator void*() { return handle; }

void Synch::Close()
{
    if (handle)
        CloseHandle(handle);
    handle = nullptr;
}
