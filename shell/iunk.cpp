/*
 * Holds one IUnknown pointer with a reference of its own, and the result of the last call in hr.
 * Copies, Attach and the interface constructors each leave the object owning one reference to what
 * pUnk points at, and Detach gives it up.
 */
#include "shell/iunk.h"

iUnk::iUnk() : pUnk(nullptr), hr(S_OK) {}
iUnk::iUnk(IUnknown* unknown) : iUnk() { Attach(unknown); }

iUnk::iUnk(const iUnk& source, REFIID interfaceId) : iUnk()
{
    if (!source.pUnk) {
        hr = E_POINTER;
        return;
    }
    void* p = nullptr;
    hr = source.pUnk->QueryInterface(interfaceId, &p);
    // The pointer QueryInterface returns already carries a reference, which this object now owns.
    pUnk = SUCCEEDED(hr) ? (IUnknown*)p : nullptr;
}

iUnk::iUnk(REFCLSID classId, REFIID interfaceId, IUnknown* outer, DWORD context) : iUnk()
{
    void* p = nullptr;
    hr = CoCreateInstance(classId, outer, context, interfaceId, &p);
    pUnk = SUCCEEDED(hr) ? (IUnknown*)p : nullptr;
}

iUnk::iUnk(const iUnk& other) : iUnk() { Attach(other.pUnk); hr = other.hr; }
iUnk& iUnk::operator=(const iUnk& other)
{
    if (this != &other) {
        Attach(other.pUnk);
        hr = other.hr;
    }
    return *this;
}
iUnk::~iUnk() { Detach(); }

void iUnk::Attach(IUnknown* unknown)
{
    if (unknown)
        unknown->AddRef();   // before the release, in case both are the same object
    Detach();
    pUnk = unknown;
}

void iUnk::Detach()
{
    if (pUnk)
        pUnk->Release();
    pUnk = nullptr;
}

int iUnk::IsReady() const { return pUnk != nullptr; }

int iUnk::QueryInterface(REFIID interfaceId, void** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!pUnk) {
        hr = E_POINTER;
        return 0;
    }
    hr = pUnk->QueryInterface(interfaceId, out);
    return hr >= 0;
}

int iUnk::QueryInterface(REFIID interfaceId, iUnk& out)
{
    out.Detach();
    void* p = nullptr;
    if (!QueryInterface(interfaceId, &p))
        return 0;
    // The reference QueryInterface added is adopted, not added again; out was detached first, so
    // its old interface is released.
    out.pUnk = (IUnknown*)p;
    return 1;
}

ULONG iUnk::AddRef() { return pUnk ? pUnk->AddRef() : 0; }
// Passes through without touching pUnk, so the destructor still releases once more.
ULONG iUnk::Release() { return pUnk ? pUnk->Release() : 0; }
IUnknown* iUnk::Get() const { return pUnk; }
HRESULT iUnk::GetResult() const { return hr; }
