/*
 * Presents a caller's byte block as an IStream with one cursor that Read, Write and Seek share and
 * keep between 0 and the size. Read hands back what is left, short reads included; Write is all or
 * nothing; Seek moves only to a target it can check against the size. Interfaces other than
 * IUnknown and IStream are refused, as are the stream operations that would resize, copy, commit,
 * revert, lock, describe or clone.
 */
#include "foundation/memstream.h"
#include <string.h>

OvMemStream::OvMemStream(unsigned char* d, unsigned n) : data(d), size(n), position(0) {}
OvMemStream::~OvMemStream() {}

unsigned OvMemStream::GetPosition() const { return position; }

HRESULT OvMemStream::QueryInterface(REFIID iid, void** out)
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

// The counts are fixed values and not a live count, and Release never destroys the object.
ULONG OvMemStream::AddRef() { return 1; }
ULONG OvMemStream::Release() { return 0; }

HRESULT OvMemStream::Read(void* buf, ULONG n, ULONG* read)
{
    // The position never passes the size, so the difference cannot wrap.
    ULONG count = n < size - position ? n : size - position;
    // A short read still returns S_OK: with size 10, position 8 and n 5, count is 2, the position
    // becomes 10 and *read says 2.
    if (count && !buf)
        return STG_E_INVALIDPOINTER;
    if (count)
        memcpy(buf, data + position, count);
    position += count;
    if (read)
        *read = count;
    return S_OK;
}

HRESULT OvMemStream::Write(const void* buf, ULONG n, ULONG* written)
{
    // On refusal nothing is copied and *written stays 0, so a write that does not fit entirely
    // leaves the block and the position unchanged.
    if (written)
        *written = 0;
    // Compared as a difference: position + n could wrap round for a large n.
    if (n > size - position)
        return E_INVALIDARG;
    if (n && !buf)
        return STG_E_INVALIDPOINTER;
    if (n)
        memcpy(data + position, buf, n);
    position += n;
    if (written)
        *written = n;
    return S_OK;
}

HRESULT OvMemStream::Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* newPosition)
{
    HRESULT hr = E_INVALIDARG;
    long long off = offset.QuadPart;
    long long total = size;
    // Offsets beyond the signed 32-bit range are not handled at all and report E_NOTIMPL, not
    // E_INVALIDARG.
    if (off < -0x80000000LL || off > 0x7FFFFFFFLL) {
        hr = E_NOTIMPL;
    } else {
        long long target = -1;
        switch (origin) {
        case STREAM_SEEK_SET:
            // SET and CUR accept only targets below the size, while END with offset 0 reaches the
            // size itself: with size 10, SET 10 is refused, END 0 gives 10 and END -10 gives 0.
            if (off >= 0 && off < total)
                target = off;
            break;
        case STREAM_SEEK_CUR:
            if (position + off >= 0 && position + off < total)
                target = position + off;
            break;
        case STREAM_SEEK_END:
            if (off <= 0 && off >= -total)
                target = total + off;
            break;
        }
        if (target >= 0) {
            position = (unsigned)target;
            hr = S_OK;
        }
    }
    // The position is reported on failure too, so a refused seek hands back the unchanged cursor.
    if (newPosition)
        newPosition->QuadPart = position;
    return hr;
}

HRESULT OvMemStream::SetSize(ULARGE_INTEGER) { return E_NOTIMPL; }
HRESULT OvMemStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) { return E_NOTIMPL; }
HRESULT OvMemStream::Commit(DWORD) { return E_NOTIMPL; }
HRESULT OvMemStream::Revert() { return E_NOTIMPL; }
HRESULT OvMemStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT OvMemStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT OvMemStream::Stat(STATSTG*, DWORD) { return E_NOTIMPL; }
HRESULT OvMemStream::Clone(IStream** out)
{
    // The out pointer is cleared so that a caller which ignores the result does not go on to use a
    // stale stream.
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}
