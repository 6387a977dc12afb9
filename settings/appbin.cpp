/*
 * Reads and writes one binary value directly under the product's application root key through
 * RegKey. The load side opens the key for reading, asks the value's size, and only then allocates
 * a block and fills it. The store side opens the key for writing.
 */
#include "settings/appbin.h"
#include "foundation/productinfo.h"
#include "settings/regkey.h"
#include <stdlib.h>

int LoadAppRootBin(const wchar_t* name, unsigned char*& data, unsigned& size)
{
    data = nullptr;
    size = 0;
    RegKey key(GetMyProductInfo()->GetAppRootKey(), 0);
    if (!key.IsReady())
        return 1;
    unsigned stored = key.GetBinSize(name);
    // A stored value of one byte or less counts as nothing stored.
    if (stored <= 1)
        return 1;
    unsigned char* block = (unsigned char*)malloc(stored);
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (!key.GetBin(name, block, stored)) {
        // The read error is kept across free and set again for the caller.
        DWORD e = GetLastError();
        free(block);
        SetLastError(e);
        return 0;
    }
    data = block;
    size = stored;
    return 1;
}

int StoreAppRootBin(const wchar_t* name, const void* data, unsigned size)
{
    RegKey key(GetMyProductInfo()->GetAppRootKey(), 1);
    return key.IsReady() && key.PutBin(name, data, size, REG_BINARY);
}
