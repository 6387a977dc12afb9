// The shell's memory allocator, which owns every item identifier list the shell hands out or takes back.
#pragma once
#include "foundation/api.h"
#include <objidl.h>

class ZELVN_API iMalloc {
public:
    iMalloc();
    ~iMalloc();
    void* Alloc(SIZE_T bytes);
    void* Realloc(void* block, SIZE_T bytes);
    void Free(void* block);
    void HeapMinimize();
    int IsReady() const;
    HRESULT GetResult() const;

    IMalloc* pMalloc;
    HRESULT hr;

private:
    iMalloc(const iMalloc&) = delete;
    iMalloc& operator=(const iMalloc&) = delete;
};
