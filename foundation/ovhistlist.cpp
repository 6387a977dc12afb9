/*
 * Keeps a history of heap copies of strings in an OvList, and OvListCallBack frees each copy when
 * its node is removed. Update puts a text at the head. Before that it removes an equal entry and
 * trims from the tail, so the list stays within maxSize.
 */
#include "foundation/ovhistlist.h"
#include "foundation/strings_alloc.h"
#include "foundation/strings_edit.h"
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

// Null counts as empty; without matchCase, each character is compared after CharToUpper.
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

// Code 1 is what OvList passes when it frees a node, so every removal, including RemoveAll in the
// destructor, frees the string.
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
    // Trimming to below maxSize leaves room for the new head: with maxSize 3 and three entries,
    // one is dropped. With a maxSize of 0 or less the list is emptied and the new entry is still
    // added, leaving one entry.
    while (!IsEmpty() && GetCount() >= maxSize)
        RemoveTail();
    OvList::AddHead(copy);
}
