/*
 * Stores a RECT as four DWORD values, named by a prefix followed by L, T, R or B, and stores a
 * LOGFONTW as one binary value. Both go through RegKey's prefixed and binary accessors. Font
 * records are heap blocks reached through a reference to the caller's pointer. RegNewLogFont
 * allocates only when that pointer is null, and RegDelLogFont frees the block and nulls the
 * pointer. RegGetLogFont uses both, so afterwards the caller's pointer is either a filled record
 * or null.
 */
#include "settings/reggroups.h"
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {
const wchar_t* const kRectSuffix[4] = {L"L", L"T", L"R", L"B"};

LONG* RectField(RECT* r, int i)
{
    switch (i) {
    case 0: return &r->left;
    case 1: return &r->top;
    case 2: return &r->right;
    default: return &r->bottom;
    }
}
} // namespace

int RegGetRect(RegKey& key, RECT* rect, const wchar_t* prefix)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int all = 1;
    for (int i = 0; i < 4; ++i) {
        LONG* field = RectField(rect, i);
        // The field itself is the default, so a missing value leaves it as it was.
        LONG v = (LONG)key.GetDwordPrefix(prefix, kRectSuffix[i], (unsigned long)(DWORD)*field);
        // GetDword sets ERROR_SUCCESS after a good read, so any other code here means this field
        // kept its old value. The loop still reads the remaining fields.
        if (GetLastError() != ERROR_SUCCESS)
            all = 0;
        *field = v;
    }
    return all;
}

int RegPutRect(RegKey& key, RECT* rect, const wchar_t* prefix)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int all = 1;
    for (int i = 0; i < 4; ++i)
        if (!key.PutDwordPrefix(prefix, kRectSuffix[i], (unsigned long)(DWORD)*RectField(rect, i)))
            all = 0;
    return all;
}

int RegGetLogFont(RegKey& key, const wchar_t* name, LOGFONTW*& font)
{
    // Only an exact size is accepted; a stored value of any other size falls through to freeing
    // the record.
    if (key.GetBinSize(name) == sizeof(LOGFONTW)) {
        LOGFONTW read;
        if (key.GetBin(name, (unsigned char*)&read, sizeof(read))) {
            if (!RegNewLogFont(font))
                return 0;
            *font = read;
            return 1;
        }
    }
    // The code is saved before RegDelLogFont so the one reported is the read's. A plain size
    // mismatch leaves no code pending and gets ERROR_INVALID_DATA.
    DWORD err = GetLastError();
    RegDelLogFont(font);
    SetLastError(err ? err : ERROR_INVALID_DATA);
    return 0;
}

int RegPutLogFont(RegKey& key, const wchar_t* name, LOGFONTW* font)
{
    if (!font)
        return key.DelValue(name);
    return key.PutBin(name, font, sizeof(LOGFONTW), REG_BINARY);
}

LOGFONTW* RegNewLogFont(LOGFONTW*& font)
{
    if (!font) {
        font = (LOGFONTW*)calloc(1, sizeof(LOGFONTW));
        if (!font)
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return font;
}

void RegDelLogFont(LOGFONTW*& font)
{
    free(font);
    font = nullptr;
}
