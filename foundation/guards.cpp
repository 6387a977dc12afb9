#include "foundation/guards.h"
#include <commctrl.h>
#include <objbase.h>

// A failed CoInitialize (RPC_E_CHANGED_MODE: the thread is already in the multithreaded
// apartment) must not be balanced: CoUninitialize would tear down the caller's own COM.
CoInit::CoInit() : hr(CoInitialize(nullptr)) {}
CoInit::~CoInit()
{
    if (SUCCEEDED(hr))
        CoUninitialize();
}
HRESULT CoInit::GetResult() const { return hr; }

// COM belongs to a thread: the count is kept per thread (a TLS slot holding count * 2, plus 1 when
// this thread's CoInitialize succeeded), so a second thread gets COM of its own and releases it on
// its own thread. The slot is made at static initialisation.
namespace {
struct CoInitExSlot {
    DWORD index;
    CoInitExSlot() : index(TlsAlloc()) {}
    ~CoInitExSlot()
    {
        if (index != TLS_OUT_OF_INDEXES)
            TlsFree(index);
    }
    ULONG_PTR Get() const { return index != TLS_OUT_OF_INDEXES ? (ULONG_PTR)TlsGetValue(index) : 0; }
    void Put(ULONG_PTR v) const
    {
        if (index != TLS_OUT_OF_INDEXES)
            TlsSetValue(index, (void*)v);
    }
};
CoInitExSlot g_coInitEx;
} // namespace

CoInitEx::CoInitEx()
{
    LastErrorPreserver keep;   // TlsGetValue sets the last error
    ULONG_PTR v = g_coInitEx.Get();
    if (v < 2) {
        HRESULT hr = CoInitialize(nullptr);
        InitCommonControls();
        v = SUCCEEDED(hr) ? 1 : 0;
    }
    g_coInitEx.Put(v + 2);
}

CoInitEx::~CoInitEx()
{
    LastErrorPreserver keep;
    ULONG_PTR v = g_coInitEx.Get();
    if (v < 2)
        return;
    v -= 2;
    if (v < 2) {
        if (v & 1)
            CoUninitialize();
        v = 0;
    }
    g_coInitEx.Put(v);
}

LONG CoInitEx::GetCount() { return (LONG)(g_coInitEx.Get() >> 1); }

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
