#include "foundation/guards.h"
#include <commctrl.h>
#include <objbase.h>

CoInit::CoInit() : hr(CoInitialize(nullptr)) {}
CoInit::~CoInit() { CoUninitialize(); }
HRESULT CoInit::GetResult() const { return hr; }

static volatile LONG g_coInitExCount = 0;

CoInitEx::CoInitEx()
{
    if (InterlockedIncrement(&g_coInitExCount) == 1) {
        CoInitialize(nullptr);
        InitCommonControls();
    }
}

CoInitEx::~CoInitEx()
{
    if (InterlockedDecrement(&g_coInitExCount) == 0)
        CoUninitialize();
}

LONG CoInitEx::GetCount() { return g_coInitExCount; }

LastErrorPreserver::LastErrorPreserver() : error(GetLastError()) {}
LastErrorPreserver::~LastErrorPreserver() { SetLastError(error); }

ErrorModeSuppressor::ErrorModeSuppressor(unsigned mode) : previous(SetErrorMode(mode)) {}
ErrorModeSuppressor::~ErrorModeSuppressor() { SetErrorMode(previous); }

NoFloppyDiskError::NoFloppyDiskError() : previous(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
NoFloppyDiskError::~NoFloppyDiskError() { SetErrorMode(previous); }

OvWaitCursor::OvWaitCursor() : previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
OvWaitCursor::~OvWaitCursor() { SetCursor(previous); }

MousePOINT::MousePOINT(HWND wnd)
{
    x = y = 0;
    GetCursorPos(this);
    if (wnd)
        ScreenToClient(wnd, this);
}
