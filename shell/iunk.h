// The plainest COM wrapper: one interface pointer and the result code of the last call.
#pragma once
#include "foundation/api.h"
#include <objbase.h>

class ZELVN_API iUnk {
public:
    iUnk();
    explicit iUnk(IUnknown* unknown);
    iUnk(const iUnk& source, REFIID interfaceId);
    iUnk(REFCLSID classId, REFIID interfaceId, IUnknown* outer = nullptr, DWORD context = CLSCTX_INPROC_SERVER);
    // A copy holds a reference of its own.
    iUnk(const iUnk& other);
    iUnk& operator=(const iUnk& other);
    virtual ~iUnk();

    void Attach(IUnknown* unknown);
    void Detach();
    int IsReady() const;
    int QueryInterface(REFIID interfaceId, void** out);
    int QueryInterface(REFIID interfaceId, iUnk& out);
    ULONG AddRef();
    ULONG Release();
    IUnknown* Get() const;
    HRESULT GetResult() const;

    IUnknown* pUnk;
    HRESULT hr;
};
