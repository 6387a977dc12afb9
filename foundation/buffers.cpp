#include "foundation/buffers.h"

// The process heap, so that the memory does not depend on which C runtime a caller uses.
OvBuf::OvBuf(unsigned n) : data(nullptr), size(0)
{
    if (n) {
        data = (unsigned char*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, n);
        if (data)
            size = n;
    }
}

OvBuf::~OvBuf()
{
    if (data)
        HeapFree(GetProcessHeap(), 0, data);
}

int OvBuf::IsReady() const { return data != nullptr; }
int OvBuf::IsEmpty() const { return !data || data[0] == 0; }
unsigned OvBuf::GetSize() const { return size; }
unsigned char OvBuf::GetAt(unsigned i) const { return data[i]; }
void OvBuf::SetAt(unsigned i, unsigned char b) { data[i] = b; }
OvBuf::operator char*() const { return (char*)data; }

OvBufZ::OvBufZ(unsigned n) : OvBuf(n) {}

OvBufZ::~OvBufZ()
{
    // SecureZeroMemory is never optimised away, even though the bytes are freed right after.
    if (data)
        SecureZeroMemory(data, size);
}
