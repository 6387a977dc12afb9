/*
 * Holds one event handle, created or opened by name, and records in alreadyExists whether the
 * object was there before. Each Open closes the previous handle first, and the destructor closes
 * the last one.
 */
#include "threads/eventsimple.h"

EventSimple::EventSimple() : handle(nullptr), alreadyExists(0) { Open(nullptr, 0, 0); }

EventSimple::EventSimple(const wchar_t* name, int manualReset, int initialState) : handle(nullptr), alreadyExists(0)
{
    Open(name, manualReset, initialState);
}

EventSimple::~EventSimple() { Close(); }

int EventSimple::Open(const wchar_t* name, int manualReset, int initialState)
{
    Close();
    handle = CreateEventW(nullptr, manualReset ? TRUE : FALSE, initialState ? TRUE : FALSE, name);
    DWORD err = GetLastError();
    // CreateEventW also returns a handle to an existing event, marked by ERROR_ALREADY_EXISTS, so
    // both are tested. A failed create leaves alreadyExists at 0.
    alreadyExists = handle && err == ERROR_ALREADY_EXISTS;
    return handle != nullptr;
}

int EventSimple::OpenEventW(DWORD access, int inherit, const wchar_t* name)
{
    Close();
    handle = ::OpenEventW(access, inherit ? TRUE : FALSE, name);
    // Opening succeeds only on an existing event, so success means it already existed.
    alreadyExists = handle != nullptr;
    return handle != nullptr;
}

BOOL EventSimple::Set(int on) { return on ? SetEvent(handle) : ResetEvent(handle); }
BOOL EventSimple::Clear() { return ResetEvent(handle); }

int EventSimple::WaitSignalled(DWORD timeout)
{
    return handle && WaitForSingleObject(handle, timeout) == WAIT_OBJECT_0;
}

int EventSimple::IsReady() { return handle != nullptr; }
int EventSimple::IsAreadyExists() { return alreadyExists; }
HANDLE* EventSimple::GetHandleAddr() { return &handle; }
EventSimple::operator void*() { return handle; }

void EventSimple::Close()
{
    if (handle)
        CloseHandle(handle);
    handle = nullptr;
}
