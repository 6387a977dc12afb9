// Scope guards: construct to apply, destroy to undo.
#pragma once
#include "foundation/api.h"

class ZELVN_API CoInit {
public:
    CoInit();
    ~CoInit();
    HRESULT GetResult() const;
private:
    CoInit(const CoInit&) = delete;
    CoInit& operator=(const CoInit&) = delete;
    HRESULT hr;
};

// COM and the common controls: on each thread, initialised by the first object and released by the
// last one (objects are destroyed on the thread that made them).
class ZELVN_API CoInitEx {
public:
    CoInitEx();
    ~CoInitEx();
    static LONG GetCount();   // objects alive on the calling thread
private:
    CoInitEx(const CoInitEx&) = delete;
    CoInitEx& operator=(const CoInitEx&) = delete;
};

class ZELVN_API LastErrorPreserver {
public:
    LastErrorPreserver();
    ~LastErrorPreserver();
private:
    DWORD error;
};

class ZELVN_API ErrorModeSuppressor {
public:
    ErrorModeSuppressor(unsigned mode = SEM_FAILCRITICALERRORS);
    ~ErrorModeSuppressor();
private:
    UINT previous;
};

class ZELVN_API NoFloppyDiskError {
public:
    NoFloppyDiskError();
    ~NoFloppyDiskError();
private:
    UINT previous;
};

class ZELVN_API OvWaitCursor {
public:
    OvWaitCursor();
    ~OvWaitCursor();
private:
    HCURSOR previous;
};

// The cursor position, in client coordinates of wnd when one is given.
struct ZELVN_API MousePOINT : POINT {
    MousePOINT(HWND wnd = nullptr);
};
