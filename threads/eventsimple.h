// A plain event handle that remembers whether its object existed already.
#pragma once
#include "foundation/api.h"

class ZELVN_API EventSimple {
public:
    // An unnamed auto-reset event, not signalled.
    EventSimple();
    EventSimple(const wchar_t* name, int manualReset, int initialState);
    ~EventSimple();

    int Open(const wchar_t* name, int manualReset, int initialState);
    int OpenEventW(DWORD access, int inherit, const wchar_t* name);
    BOOL Set(int on = 1);
    BOOL Clear();
    int WaitSignalled(DWORD timeout);
    int IsReady();
    int IsAreadyExists();
    HANDLE* GetHandleAddr();
    operator void*();
    void Close();

    HANDLE handle;
    int alreadyExists;

private:
    EventSimple(const EventSimple&) = delete;
    EventSimple& operator=(const EventSimple&) = delete;
};
