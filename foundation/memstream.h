// A caller's fixed block of bytes seen as a COM stream. The object is not reference counted:
// it lives as long as its owner keeps it.
#pragma once
#include "foundation/api.h"
#include <objidl.h>

// Wraps memory the caller owns: the destructor frees nothing, the block must outlive the object,
// and its size never changes, so Write can fill the block but cannot grow it.
class ZELVN_API OvMemStream : public IStream {
public:
    OvMemStream(unsigned char* data, unsigned size);
    virtual ~OvMemStream();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Read(void* buf, ULONG n, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* buf, ULONG n, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* newPosition) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* to, ULARGE_INTEGER n, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER n, DWORD type) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER n, DWORD type) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** out) override;

    // Offset of the next byte that Read or Write will touch; it always stays between 0 and the
    // block size.
    unsigned GetPosition() const;

private:
    OvMemStream(const OvMemStream&) = delete;
    OvMemStream& operator=(const OvMemStream&) = delete;
    // Borrowed from the caller; Write changes these bytes in place.
    unsigned char* data;
    unsigned size;
    // The one cursor shared by Read, Write and Seek.
    unsigned position;
};
