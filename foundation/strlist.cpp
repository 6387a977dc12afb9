/*
 * Keeps heap copies of strings in an OvList. Each addition copies its argument, and the callback
 * registered at construction frees an element when the list reports code 1. Searches and
 * comparisons treat null entries as empty strings.
 */
#include "foundation/strlist.h"
#include "foundation/strings_alloc.h"
#include "foundation/strings_edit.h"
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

// A null text gives a null element rather than a copy of an empty string.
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
    // Only the end of text ends the loop, so a shorter s simply fails at its terminator; "abc"
    // matches text "ab" when whole is 0, but not when it is 1, because s still holds 'c'.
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
    // Only code 1 frees the element; any other code is answered with 1 and leaves it alone.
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
        // Kept before GetNext moves pos on to the following element.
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
        // The result is the position in this list of the first string of other that matches; it is
        // not a position in other.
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
    // Without this check RemoveAll would free the very strings about to be copied.
    if (&other == this)
        return;
    RemoveAll();
    for (POS pos = other.GetHeadPos(); pos;)
        AddTail(other.GetNext(pos));
}
