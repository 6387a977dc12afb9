#include "foundation/ovhistlist.h"
#include "foundation/appbin.h"
#include "foundation/strings_alloc.h"
#include "foundation/strings_edit.h"
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

int SameText(const wchar_t* a, const wchar_t* b, int matchCase)
{
    if (!a)
        a = L"";
    if (!b)
        b = L"";
    for (;; ++a, ++b) {
        wchar_t x = *a, y = *b;
        if (!matchCase) {
            x = (wchar_t)CharToUpper((unsigned short)x);
            y = (wchar_t)CharToUpper((unsigned short)y);
        }
        if (x != y)
            return 0;
        if (!x)
            return 1;
    }
}

} // namespace

int OvHistList::OvListCallBack(ULONG_PTR, unsigned code, void* element)
{
    if (code == 1)
        free(element);
    return 1;
}

OvHistList::OvHistList() : valueName(nullptr), maxSize(0) { SetCallback(0, OvListCallBack); }

OvHistList::~OvHistList() { RemoveAll(); }

int OvHistList::GetMaxHistSize() const { return maxSize; }
void OvHistList::SetMaxHistSize(int n) { maxSize = n; }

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

void OvHistList::Update(const wchar_t* text, int allowEmpty, int matchCase)
{
    if (!text)
        text = L"";
    if (!*text && !allowEmpty)
        return;
    wchar_t* copy = nullptr;   // before removing: text may be one of the entries
    unsigned len = 0;
    if (!StrAllocCopy(copy, len, text))
        return;
    for (POS pos = GetHeadPos(); pos;) {
        POS at = pos;
        if (SameText((const wchar_t*)GetNext(pos), copy, matchCase)) {
            RemoveAt(at);
            break;
        }
    }
    while (!IsEmpty() && GetCount() >= maxSize)
        RemoveTail();
    OvList::AddHead(copy);
}
