#include "foundation/strlist.h"
#include "foundation/appbin.h"
#include "foundation/strings_alloc.h"
#include "foundation/strings_edit.h"
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

wchar_t* Copy(const wchar_t* text)
{
    if (!text)
        return nullptr;
    wchar_t* p = nullptr;
    unsigned len = 0;
    StrAllocCopy(p, len, text);
    return p;
}

// Equal (whole) or beginning with text, case-blind through the system's upper-case mapping.
int Matches(const wchar_t* s, const wchar_t* text, int whole, int ignoreCase)
{
    if (!s)
        s = L"";
    for (;; ++s, ++text) {
        if (!*text)
            return !whole || !*s;
        wchar_t a = *s, b = *text;
        if (ignoreCase) {
            a = (wchar_t)CharToUpper((unsigned short)a);
            b = (wchar_t)CharToUpper((unsigned short)b);
        }
        if (a != b)
            return 0;
    }
}

} // namespace

int StrList::OvListCallBack(ULONG_PTR, unsigned code, void* element)
{
    if (code == 1)
        free(element);
    return 1;
}

StrList::StrList(const wchar_t* name) : valueName(name) { SetCallback(0, OvListCallBack); }

StrList::~StrList() { RemoveAll(); }

POS StrList::AddHead(const wchar_t* text) { return OvList::AddHead(Copy(text)); }
POS StrList::AddTail(const wchar_t* text) { return OvList::AddTail(Copy(text)); }
POS StrList::AddHead(wchar_t* text) { return AddHead(static_cast<const wchar_t*>(text)); }
POS StrList::AddTail(wchar_t* text) { return AddTail(static_cast<const wchar_t*>(text)); }

const wchar_t* StrList::GetNext(POS& pos) { return static_cast<const wchar_t*>(OvList::GetNext(pos)); }

void StrList::ReplaceAt(POS pos, const wchar_t* text)
{
    if (!pos)
        return;
    wchar_t* copy = Copy(text);   // before freeing: text may be the old string
    free(GetAt(pos));
    SetAt(pos, copy);
}

POS StrList::FindStr(const wchar_t* text, int whole, int ignoreCase)
{
    if (!text)
        text = L"";
    for (POS pos = GetHeadPos(); pos;) {
        POS at = pos;
        if (Matches(GetNext(pos), text, whole, ignoreCase))
            return at;
    }
    return nullptr;
}

POS StrList::FindStrExactIgnoreCase(const wchar_t* text) { return FindStr(text, 1, 1); }

POS StrList::FindStrExactIgnoreCase(StrList& other)
{
    for (POS pos = other.GetHeadPos(); pos;) {
        POS found = FindStr(other.GetNext(pos), 1, 1);
        if (found)
            return found;
    }
    return nullptr;
}

int StrList::IsDifferent(StrList& other)
{
    if (GetCount() != other.GetCount())
        return 1;
    POS a = GetHeadPos(), b = other.GetHeadPos();
    while (a && b) {
        const wchar_t* x = GetNext(a);
        const wchar_t* y = other.GetNext(b);
        if (wcscmp(x ? x : L"", y ? y : L""))
            return 1;
    }
    return 0;
}

void StrList::CopyFrom(StrList& other)
{
    if (&other == this)
        return;
    RemoveAll();
    for (POS pos = other.GetHeadPos(); pos;)
        AddTail(other.GetNext(pos));
}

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
