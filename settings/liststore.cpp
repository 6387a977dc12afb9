// Stored lists keep themselves in a binary value under the application root key, so their
// loading and storing belong with the registry code rather than with the lists.
#include "foundation/strlist.h"
#include "foundation/ovhistlist.h"
#include "foundation/strings_alloc.h"
#include "settings/appbin.h"
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

int StrList::Store()
{
    if (!valueName || !*valueName)
        return 0;
    size_t chars = 1;
    for (POS pos = GetHeadPos(); pos;) {
        const wchar_t* s = GetNext(pos);
        if (s && *s)
            chars += wcslen(s) + 1;
    }
    if (chars * sizeof(wchar_t) > 0xFFFFFFFFu) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    wchar_t* data = (wchar_t*)malloc(chars * sizeof(wchar_t));
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    wchar_t* w = data;
    for (POS pos = GetHeadPos(); pos;) {
        const wchar_t* s = GetNext(pos);
        if (s && *s) {
            size_t n = wcslen(s) + 1;
            memcpy(w, s, n * sizeof(wchar_t));
            w += n;
        }
    }
    *w = 0;
    int ok = StoreAppRootBin(valueName, data, (unsigned)(chars * sizeof(wchar_t)));
    free(data);
    return ok;
}

int StrList::Load()
{
    if (!valueName || !*valueName)
        return 0;
    RemoveAll();
    unsigned char* data;
    unsigned size;
    if (!LoadAppRootBin(valueName, data, size))
        return 0;
    if (!data)
        return 1;   // nothing stored: an empty list
    // Strings up to an empty one or the end of the data, whatever the bytes hold.
    size_t chars = size / sizeof(wchar_t);
    const wchar_t* text = (const wchar_t*)data;
    size_t i = 0;
    while (i < chars) {
        size_t end = i;
        while (end < chars && text[end])
            ++end;
        if (end == i)
            break;
        wchar_t* s = (wchar_t*)malloc((end - i + 1) * sizeof(wchar_t));
        if (!s)
            break;
        memcpy(s, text + i, (end - i) * sizeof(wchar_t));
        s[end - i] = 0;
        OvList::AddTail(s);
        i = end + 1;
    }
    free(data);
    return 1;
}

int OvHistList::Load(const wchar_t* name, int max)
{
    RemoveAll();
    valueName = name;
    maxSize = max;
    if (!name || !*name)
        return 0;
    unsigned char* data;
    unsigned size;
    if (!LoadAppRootBin(name, data, size))
        return 0;
    if (!data)
        return 1;   // nothing stored: an empty list
    if (size >= 4) {
        int stored;
        memcpy(&stored, data, 4);
        maxSize = stored;
        // Entries up to the empty string, the maximum or the end of the value, whichever comes first.
        size_t chars = (size - 4) / sizeof(wchar_t);
        wchar_t* text = (wchar_t*)malloc((chars + 1) * sizeof(wchar_t));
        if (text) {
            memcpy(text, data + 4, chars * sizeof(wchar_t));
            text[chars] = 0;
            size_t i = 0;
            for (int n = 0; n < stored && i < chars; ++n) {
                size_t len = wcslen(text + i);
                if (!len)
                    break;
                const wchar_t* entry = (len == 1 && text[i] == L'\n') ? L"" : text + i;
                wchar_t* copy = nullptr;
                unsigned copyLen = 0;
                if (!StrAllocCopy(copy, copyLen, entry))
                    break;
                OvList::AddTail(copy);
                i += len + 1;
            }
            free(text);
        }
    }
    free(data);
    return 1;
}

int OvHistList::Store()
{
    // Without a name the list would land on the key's default value.
    if (!valueName || !*valueName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t chars = 1;
    for (POS pos = GetHeadPos(); pos;) {
        const wchar_t* s = (const wchar_t*)GetNext(pos);
        size_t len = s ? wcslen(s) : 0;
        chars += (len ? len : 1) + 1;
    }
    size_t bytes = 4 + chars * sizeof(wchar_t);
    if (bytes > 0xFFFFFFFFu) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    unsigned char* data = (unsigned char*)malloc(bytes);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    memcpy(data, &maxSize, 4);
    wchar_t* w = (wchar_t*)(data + 4);
    for (POS pos = GetHeadPos(); pos;) {
        const wchar_t* s = (const wchar_t*)GetNext(pos);
        if (!s || !*s)
            s = L"\n";
        size_t n = wcslen(s) + 1;
        memcpy(w, s, n * sizeof(wchar_t));
        w += n;
    }
    *w = 0;
    int ok = StoreAppRootBin(valueName, data, (unsigned)bytes);
    free(data);
    return ok;
}
