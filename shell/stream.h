// A COM stream with positions and sizes in 32 bits, as the library's callers use them.
#pragma once
#include "foundation/api.h"
#include <objidl.h>

class ZELVN_API iStream {
public:
    iStream();
    explicit iStream(IStream* stream);
    iStream(const iStream& other);
    iStream& operator=(const iStream& other);
    virtual ~iStream();

    void Attach(IStream* stream);
    void Release();
    int IsReady() const;
    IStream* Get() const;
    HRESULT GetResult() const;

    DWORD GetCurPos();
    DWORD MoveToEnd();
    int MoveTo(DWORD position);
    int SetSize(DWORD size);
    int ReadBin(void* buffer, ULONG count);
    int WriteBin(const void* buffer, ULONG count);
    DWORD GetSize();

    IStream* pStream;
    HRESULT hr;
};
