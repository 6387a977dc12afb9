/*
 * Forwards IStream reads, writes and seeks to an OvFile held by pointer; every other stream method
 * answers E_NOTIMPL. AddRef and Release return constants and free nothing, so COM callers cannot
 * end the object's life, and the OvFile must outlive the stream. QueryInterface hands out only
 * IUnknown and IStream, both as this object.
 */
#include "files/ovfilestream.h"

OvFileStream::OvFileStream(OvFile& f) : file(&f) {}
OvFileStream::OvFileStream(const OvFileStream& o) : IStream(), file(o.file) {}
OvFileStream::~OvFileStream() {}

HRESULT OvFileStream::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IStream)) {
        *out = static_cast<IStream*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG OvFileStream::AddRef() { return 1; }
ULONG OvFileStream::Release() { return 0; }

HRESULT OvFileStream::Read(void* buffer, ULONG count, ULONG* read)
{
    DWORD done = 0;
    file->ReadBin(buffer, count, &done);
    if (read)
        *read = done;
    return S_OK;
}

HRESULT OvFileStream::Write(const void* buffer, ULONG count, ULONG* written)
{
    DWORD done = 0;
    file->WriteBin(buffer, count, &done);
    if (written)
        *written = done;
    return S_OK;
}

HRESULT OvFileStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position)
{
    // Accepted are high 0 (0 to 4 GiB - 1) or high -1 with a negative low (-2 GiB to -1). A move
    // of -16 arrives as high -1, low -16; a move of 5 GiB has high 1 and gets E_NOTIMPL.
    LONG high = move.HighPart;
    LONG low = (LONG)move.LowPart;
    if (!(high == 0 || (high == -1 && low < 0)))
        return E_NOTIMPL;
    // The high half goes along: a displacement of 2 GiB or more with high half 0 is not a negative one.
    SetLastError(0);
    DWORD pos = file->MoveTo(low, origin, &high);
    DWORD e = GetLastError();
    // A pos equal to INVALID_SET_FILE_POINTER is also a valid low half of a position, which is why
    // the last error is cleared before the move; only a nonzero error marks failure.
    if (pos == INVALID_SET_FILE_POINTER && e != 0) {
        if (position)
            position->QuadPart = 0;
        return HRESULT_FROM_WIN32(e);
    }
    if (position) {
        position->HighPart = (DWORD)high;
        position->LowPart = pos;
    }
    return S_OK;
}

HRESULT OvFileStream::SetSize(ULARGE_INTEGER) { return E_NOTIMPL; }
HRESULT OvFileStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) { return E_NOTIMPL; }
HRESULT OvFileStream::Commit(DWORD) { return E_NOTIMPL; }
HRESULT OvFileStream::Revert() { return E_NOTIMPL; }
HRESULT OvFileStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT OvFileStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT OvFileStream::Stat(STATSTG*, DWORD) { return E_NOTIMPL; }
HRESULT OvFileStream::Clone(IStream**) { return E_NOTIMPL; }
