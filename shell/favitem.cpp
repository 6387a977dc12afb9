/*
 * Keeps a favourite's name and two item identifier lists, and turns them into a byte record and
 * back. GetPut writes the name, then the first list or two zero bytes for an empty one, then a
 * flag of 1 or 0, then the second list when the flag is 1; it reads in the same order. GetPutList
 * runs GetPut over the FavItem objects of an OvList, one record after another.
 */
#include "shell/favitem.h"
#include "foundation/ovlist.h"
#include "foundation/strings_records.h"
#include <stdlib.h>
#include <string.h>

FavItem::FavItem() : pszName(nullptr) {}
FavItem::FavItem(const FavItem& other) : pszName(nullptr) { *this = other; }
FavItem& FavItem::operator=(const FavItem& other)
{
    if (this != &other) {
        // Passing null lists keeps SetData from copying them, and the lists are then assigned as
        // whole PIDL objects. A null name in other becomes an empty one, which leaves pszName
        // null.
        SetData(other.pszName ? other.pszName : L"", nullptr, nullptr);
        pidlFirst = other.pidlFirst;
        pidlSecond = other.pidlSecond;
    }
    return *this;
}
FavItem::~FavItem() { free(pszName); }

void FavItem::SetData(const wchar_t* name, LPCITEMIDLIST first, LPCITEMIDLIST second)
{
    if (name) {
        free(pszName);
        pszName = nullptr;
        // An empty name is kept as null rather than as an allocated empty string.
        if (*name) {
            size_t n = (wcslen(name) + 1) * sizeof(wchar_t);
            pszName = (wchar_t*)malloc(n);
            if (pszName)
                memcpy(pszName, name, n);
        }
    }
    if (first)
        pidlFirst.CopyAll(first);
    if (second)
        pidlSecond.CopyAll(second);
}

void FavItem::ClearPidl(int first) { (first ? pidlFirst : pidlSecond).Free(); }
const wchar_t* FavItem::GetName() const { return pszName; }
LPCITEMIDLIST FavItem::GetFirst() const { return pidlFirst.GetLpidl(); }
LPCITEMIDLIST FavItem::GetSecond() const { return pidlSecond.GetLpidl(); }

// The bytes one stored list takes, taken into list when it is usable; 0 when it runs past left.
unsigned FavItem::LoadList(PIDL& list, const unsigned char* cursor, unsigned left)
{
    // MeasureWithin gives 0 for a list whose end lies past left, and that fails the whole record.
    unsigned n = PIDL::MeasureWithin((LPCITEMIDLIST)cursor, left);
    if (!n)
        return 0;
    if (n <= (unsigned)PIDL::iMaxStoredSize)
        list.GetPut(0, (void*)cursor, n);
    else
        list.Free();   // too long to take, but its length is known: the rest still reads right
    return n;
}

unsigned FavItem::GetPut(int store, void* buffer, unsigned size)
{
    unsigned char* cursor = (unsigned char*)buffer;
    if (store) {
        unsigned total = StoreStr(pszName ? pszName : L"", cursor);
        if (pidlFirst.GetLpidl()) {
            unsigned n = pidlFirst.GetPut(1, cursor);
            // With a null cursor nothing is written and only total grows, so the same pass
            // measures the record's size.
            if (cursor)
                cursor += n;
            total += n;
        } else {
            static const unsigned char empty[2] = {0, 0};
            if (cursor) {
                memcpy(cursor, empty, 2);
                cursor += 2;
            }
            total += 2;
        }
        const bool two = pidlSecond.GetLpidl() != nullptr;
        total += StoreUInt(two ? 1 : 0, cursor);
        if (two)
            total += pidlSecond.GetPut(1, cursor);
        return total;
    }
    if (!buffer)
        return 0;
    const unsigned char* start = (const unsigned char*)buffer;
    const unsigned char* end = start + size;
    const unsigned char* p = start;
    wchar_t* name = nullptr;
    if (!LoadStr(name, p, end))
        return 0;
    free(pszName);
    pszName = name;
    unsigned n = LoadList(pidlFirst, p, (unsigned)(end - p));
    if (!n)
        return 0;
    p += n;
    unsigned flag = 0;
    if (!LoadUInt(flag, p, end))
        return 0;
    // Any flag other than 1 is read as no second list, and the old second list is freed.
    if (flag == 1) {
        n = LoadList(pidlSecond, p, (unsigned)(end - p));
        if (!n)
            return 0;
        p += n;
    } else {
        pidlSecond.Free();
    }
    return (unsigned)(p - start);
}

unsigned FavItem::GetPutList(OvList* list, int count, int store, void* buffer, unsigned size)
{
    if (!list)
        return 0;
    unsigned char* cursor = (unsigned char*)buffer;
    unsigned total = 0;
    for (POS pos = list->GetHeadPos(); pos;) {
        FavItem* item = (FavItem*)list->GetNext(pos);
        if (!item)
            continue;
        if (store) {
            // Each record goes right after the previous one, at cursor + total; a null buffer only
            // sums the sizes.
            total += item->GetPut(1, cursor ? cursor + total : nullptr);
        } else {
            // Loading fills the items already in the list, in order, and stops at the first record
            // that does not fit in what is left of size. The bytes read so far are returned.
            if (!cursor || total >= size)
                break;
            unsigned n = item->GetPut(0, cursor + total, size - total);
            if (!n)
                break;
            total += n;
        }
    }
    return total;
}
