// Owners of raw memory: a zero-filled byte buffer, and one that wipes itself before it is freed.
#pragma once
#include "foundation/api.h"

class ZELVN_API OvBuf {
public:
    // size bytes set to 0; a size of 0 gives no data.
    explicit OvBuf(unsigned size);
    // Copies take the pointer and the size as they are: only one of the two may be destroyed.
    OvBuf(const OvBuf& other) = default;
    OvBuf& operator=(const OvBuf& other) = default;
    virtual ~OvBuf();

    int IsReady() const;
    int IsEmpty() const;
    unsigned GetSize() const;
    unsigned char GetAt(unsigned i) const;
    void SetAt(unsigned i, unsigned char b);
    operator char*() const;

protected:
    unsigned char* data;
    unsigned size;
};

// For passwords and other secrets: the bytes are wiped (in a way the compiler cannot drop) before freeing.
class ZELVN_API OvBufZ : public OvBuf {
public:
    explicit OvBufZ(unsigned size);
    OvBufZ(const OvBufZ& other) = default;
    OvBufZ& operator=(const OvBufZ& other) = default;
    ~OvBufZ() override;
};
