// A binary value directly under the application root key, as the stored lists keep themselves.
// Internal to the library.
#pragma once
#include <windows.h>

// Reads the value into a block from malloc (the caller frees it). Nothing stored (no key, no
// value, one byte or less) is no failure: 1 with data null and size 0.
int LoadAppRootBin(const wchar_t* name, unsigned char*& data, unsigned& size);

// Writes the value as REG_BINARY, creating the key when needed.
int StoreAppRootBin(const wchar_t* name, const void* data, unsigned size);
