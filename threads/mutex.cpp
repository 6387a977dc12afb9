/*
 * Creates a mutex, not owned at creation, under a namespaced name. Wait turns the
 * WaitForSingleObject result into a yes/no answer about ownership, with the reason left in the
 * last error.
 */
#include "threads/mutex.h"
#include "threads/objectname.h"
#include "system/winversion.h"

MyMutex::MyMutex(int global, const wchar_t* name) : handle(nullptr)
{
    wchar_t full[MAX_PATH];
    if (name) {
        // The namespaces exist from Windows 2000 on; older systems take the name as it is.
        const wchar_t* ns = Win2K() ? (global ? L"Global" : L"Local") : nullptr;
        if (!BuildObjectName(full, MAX_PATH, ns, nullptr, name))
            return;
    }
    handle = CreateMutexW(nullptr, FALSE, name ? full : nullptr);
}

MyMutex::~MyMutex()
{
    if (handle)
        CloseHandle(handle);
}

int MyMutex::Wait(DWORD timeout)
{
    // A timeout sets WAIT_TIMEOUT as the last error and returns 0. WAIT_FAILED returns 0 with the
    // wait's own error.
    DWORD r = WaitForSingleObject(handle, timeout);
    if (r == WAIT_ABANDONED) {
        SetLastError(ERROR_ABANDONED_WAIT_0);
        return 1;
    }
    if (r == WAIT_TIMEOUT)
        SetLastError(WAIT_TIMEOUT);
    return r == WAIT_OBJECT_0;
}

int MyMutex::Release() { return ReleaseMutex(handle); }
int MyMutex::IsReady() { return handle != nullptr; }
MyMutex::operator void*() { return handle; }
