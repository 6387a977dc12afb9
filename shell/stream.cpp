/*
 * Wraps one COM stream pointer with positions and sizes cut to 32 bits. The pointer is shared on
 * copy through Hold and given up through Drop, and every call stores its HRESULT in hr, E_POINTER
 * when no stream is attached. Seek does the moving for the position methods and for GetSize's
 * fallback measurement.
 */
#include "shell/stream.h"
#include "shell/comhold.h"

using zelvn_com::Hold;
using zelvn_com::Drop;

iStream::iStream() : pStream(nullptr), hr(S_OK) {}
iStream::iStream(IStream* stream) : iStream() { Attach(stream); }
iStream::iStream(const iStream& other) : iStream() { Attach(other.pStream); }
iStream& iStream::operator=(const iStream& other)
{
    if (this != &other)
        Attach(other.pStream);
    return *this;
}
iStream::~iStream() { Release(); }
void iStream::Attach(IStream* stream) { Hold(pStream, stream); }
void iStream::Release() { Drop(pStream); }
int iStream::IsReady() const { return pStream != nullptr; }
IStream* iStream::Get() const { return pStream; }
HRESULT iStream::GetResult() const { return hr; }

// Returns the low 32 bits of the new position, or 0 on failure, so a failed seek and position 0
// are told apart only through hr.
static DWORD Seek(IStream* s, HRESULT& hr, LONGLONG offset, DWORD origin)
{
    if (!s) {
        hr = E_POINTER;
        return 0;
    }
    LARGE_INTEGER move;
    move.QuadPart = offset;
    ULARGE_INTEGER now;
    now.QuadPart = 0;
    hr = s->Seek(move, origin, &now);
    return SUCCEEDED(hr) ? now.LowPart : 0;
}

DWORD iStream::GetCurPos() { return Seek(pStream, hr, 0, STREAM_SEEK_CUR); }
DWORD iStream::MoveToEnd() { return Seek(pStream, hr, 0, STREAM_SEEK_END); }
// The DWORD widens to a non-negative offset, so positions up to 4294967295 are reachable from the
// start.
int iStream::MoveTo(DWORD position) { Seek(pStream, hr, position, STREAM_SEEK_SET); return SUCCEEDED(hr); }

int iStream::SetSize(DWORD size)
{
    if (!pStream) {
        hr = E_POINTER;
        return 0;
    }
    ULARGE_INTEGER n;
    n.QuadPart = size;
    hr = pStream->SetSize(n);
    return SUCCEEDED(hr);
}

int iStream::ReadBin(void* buffer, ULONG count)
{
    if (!pStream) {
        hr = E_POINTER;
        return 0;
    }
    ULONG done = 0;
    hr = pStream->Read(buffer, count, &done);
    // A short count gives 0 even when hr is a success, as when a read stops at the end of the
    // stream.
    return SUCCEEDED(hr) && done == count;
}

int iStream::WriteBin(const void* buffer, ULONG count)
{
    if (!pStream) {
        hr = E_POINTER;
        return 0;
    }
    ULONG done = 0;
    hr = pStream->Write(buffer, count, &done);
    return SUCCEEDED(hr) && done == count;
}

DWORD iStream::GetSize()
{
    if (!pStream) {
        hr = E_POINTER;
        return 0;
    }
    STATSTG st = {};
    hr = pStream->Stat(&st, STATFLAG_NONAME);
    if (SUCCEEDED(hr))
        return st.cbSize.LowPart;
    // Streams without Stat: measure by seeking, then go back where we were.
    HRESULT keep;
    // The two restoring seeks write to keep, so hr reports only the seek to the end; from position
    // 10 in a 50-byte stream this returns 50 and leaves the position at 10.
    DWORD here = Seek(pStream, keep, 0, STREAM_SEEK_CUR);
    DWORD end = Seek(pStream, hr, 0, STREAM_SEEK_END);
    Seek(pStream, keep, here, STREAM_SEEK_SET);
    return SUCCEEDED(hr) ? end : 0;
}
