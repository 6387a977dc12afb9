/*
 * Gets the shell's allocator at construction and holds its reference until destruction. Each call
 * passes straight to it; when getting it failed, the calls return null or do nothing.
 */
#include "shell/imalloc.h"
#include <shlobj.h>

iMalloc::iMalloc() : pMalloc(nullptr) { hr = SHGetMalloc(&pMalloc); if (FAILED(hr)) pMalloc = nullptr; }
iMalloc::~iMalloc() { if (pMalloc) pMalloc->Release(); }
void* iMalloc::Alloc(SIZE_T bytes) { return pMalloc ? pMalloc->Alloc(bytes) : nullptr; }
void* iMalloc::Realloc(void* block, SIZE_T bytes) { return pMalloc ? pMalloc->Realloc(block, bytes) : nullptr; }
void iMalloc::Free(void* block) { if (pMalloc && block) pMalloc->Free(block); }
void iMalloc::HeapMinimize() { if (pMalloc) pMalloc->HeapMinimize(); }
int iMalloc::IsReady() const { return pMalloc != nullptr; }
HRESULT iMalloc::GetResult() const { return hr; }
