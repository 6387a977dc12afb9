// A named or unnamed kernel object that remembers the result of its last wait.
#pragma once
#include "foundation/api.h"

class ZELVN_API Synch {
public:
    explicit Synch(int kind = 0);
    ~Synch();

    // Opens an existing object by its name in the "Global" or "Local" namespace through Win32_Open.
    int Open(const wchar_t* name, int global, DWORD access, int inherit);
    int Wait(DWORD timeout);
    int MsgWait(DWORD timeout, DWORD wakeMask);
    DWORD GetLastWaitResult();
    int IsReady();
    operator void*();
    void Close();

    HANDLE handle;
    int kind;
    DWORD lastWait;

protected:
    virtual HANDLE Win32_Open(DWORD access, int inherit, const wchar_t* name);
    // "Global" or "Local", a backslash and the name; empty for a null name. 0 (and an empty out) when
    // the whole name does not fit in size characters.
    int PrepareName(wchar_t* out, unsigned size, const wchar_t* name, int global);

private:
    Synch(const Synch&) = delete;
    Synch& operator=(const Synch&) = delete;
};
