// An open OvFile seen as a COM stream. Not reference-counted: it lives as long as its owner keeps it.
#pragma once
#include "files/ovfile.h"
#include <objidl.h>

class ZELVN_API OvFileStream : public IStream {
public:
    explicit OvFileStream(OvFile& file);
    // The copy points at the same OvFile, so both streams share one file position.
    OvFileStream(const OvFileStream& other);
    virtual ~OvFileStream();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    // Release never deletes the object, so a stream on the stack or inside another object can be
    // handed to COM callers.
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG count, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* to, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** out) override;

private:
    OvFileStream& operator=(const OvFileStream&) = delete;
    // Not owned: this class never closes or deletes it, so the OvFile must stay alive while the
    // stream is used.
    OvFile* file;
};
