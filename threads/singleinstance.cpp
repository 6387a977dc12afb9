/*
 * Marks the first running instance with a named auto-reset event. Its handle is kept until the
 * object is destroyed or the check runs again, so a later instance's create finds the event
 * already existing.
 */
#include "threads/singleinstance.h"
#include "threads/objectname.h"
#include "system/winversion.h"

SingleInstanceXP::SingleInstanceXP() : handle(nullptr) {}

SingleInstanceXP::~SingleInstanceXP()
{
    if (handle)
        CloseHandle(handle);
}

int SingleInstanceXP::IsFirstInstance(int global, const wchar_t* appName)
{
    if (handle)
        CloseHandle(handle);
    handle = nullptr;
    // Before Windows 2000 no event is made, and every call reports a first instance.
    if (!Win2K())
        return 1;
    wchar_t name[MAX_PATH];
    if (!BuildObjectName(name, MAX_PATH, global ? L"Global" : L"Local", L"Korvath_App_", appName ? appName : L""))
        return 0;
    HANDLE h = CreateEventW(nullptr, FALSE, FALSE, name);
    if (!h)
        return 0;   // ERROR_ACCESS_DENIED: the object exists and belongs to someone else
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(h);
        SetLastError(ERROR_ALREADY_EXISTS);
        return 0;
    }
    handle = h;
    return 1;
}
