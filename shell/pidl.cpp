/*
 * Manages shell item identifier lists. The static helpers walk any list by each item's leading
 * byte count until they reach a zero count. A PIDL object owns one list taken from the shared
 * csiMem allocator. AllocCopy builds every owned block and ReallocAppend grows it, and both write
 * a two-byte zero terminator after the items, so the size, count and last-item walks stop there.
 * Comparison and root cutting go through iShellFolder and the path helpers, binding level by level
 * from the desktop. GetPut, GetPutPIDLList and Persist move lists to and from flat byte blocks and
 * registry values, measuring outside blocks with MeasureWithin before copying them.
 */
#include "shell/pidl.h"
#include "shell/shellfolder.h"
#include "shell/shellnames.h"
#include "foundation/ovlist.h"
#include "foundation/paths.h"
#include "settings/regkey.h"
#include <shlobj.h>
#include <string.h>

// Shared allocator behind Alloc, Free and ReallocAppend for every PIDL object.
iMalloc PIDL::csiMem;

namespace {

// A null item counts as zero bytes, the same as a terminator.
inline USHORT ItemSize(LPCITEMIDLIST item) { return item ? item->mkid.cb : 0; }
// Steps without any check; callers pass only the count read from the current item, so the step
// lands on the next item or on the terminator.
inline LPITEMIDLIST Advance(LPCITEMIDLIST item, unsigned bytes)
{
    return (LPITEMIDLIST)((const BYTE*)item + bytes);
}

} // namespace

// ---- Any list ----

LPITEMIDLIST PIDL::Alloc(SIZE_T bytes) { return (LPITEMIDLIST)csiMem.Alloc(bytes); }
void PIDL::Free(LPITEMIDLIST list) { if (list) csiMem.Free(list); }
// A zero count skips memcpy, so a null source with nothing to copy is never read.
void PIDL::Copy(void* destination, const void* source, SIZE_T bytes) { if (bytes) memcpy(destination, source, bytes); }
// Size of the first item only, including its own two-byte count; 0 for a null or empty list.
unsigned PIDL::GetSizeOne(LPCITEMIDLIST list) { return ItemSize(list); }

// Null for an empty list as well as a null one, so loops such as iShellFolder::BindToAbs end on
// either.
LPITEMIDLIST PIDL::GetFirst(LPCITEMIDLIST list) { return (list && list->mkid.cb) ? (LPITEMIDLIST)list : nullptr; }

// The result may be the terminator; it is null only when this item is null or is already the
// terminator.
LPITEMIDLIST PIDL::GetNext(LPCITEMIDLIST item)
{
    if (!item || !item->mkid.cb)
        return nullptr;
    return Advance(item, item->mkid.cb);
}

// Sums the item sizes without the terminator: items of 20 and 14 bytes give 34.
unsigned PIDL::GetSizeAll(LPCITEMIDLIST list)
{
    unsigned sum = 0;
    for (LPCITEMIDLIST p = list; p && p->mkid.cb; p = Advance(p, p->mkid.cb))
        sum += p->mkid.cb;
    return sum;
}

// Adds the two-byte terminator, so the 34-byte example gives 36, the size a copy must allocate; a
// null list gives 0, while an empty one gives 2.
unsigned PIDL::GetSizeTotal(LPCITEMIDLIST list) { return list ? GetSizeAll(list) + iMinSize : 0; }

int PIDL::GetCount(LPCITEMIDLIST list)
{
    int n = 0;
    for (LPCITEMIDLIST p = list; p && p->mkid.cb; p = Advance(p, p->mkid.cb))
        ++n;
    return n;
}

int PIDL::IsEmpty(LPCITEMIDLIST list) { return !list || !list->mkid.cb; }

// Keeps the last non-terminator item it saw; null when the list is empty.
LPITEMIDLIST PIDL::GetLast(LPCITEMIDLIST list)
{
    LPCITEMIDLIST last = nullptr;
    for (LPCITEMIDLIST p = list; p && p->mkid.cb; p = Advance(p, p->mkid.cb))
        last = p;
    return (LPITEMIDLIST)last;
}

// Points at the terminator, where appended items would go; it is null for an empty list even
// though that list has a terminator.
LPITEMIDLIST PIDL::GetEnd(LPCITEMIDLIST list)
{
    if (IsEmpty(list))
        return nullptr;
    return Advance(list, GetSizeAll(list));
}

// Checks that two bytes still fit inside bytes before each count is read, so the walk never leaves
// the block. Example with bytes 10: counts of 4 and 4 move pos to 8, and the zero count there
// returns 10. A count of 1 returns 0, because such a step could not move past its own count.
unsigned PIDL::MeasureWithin(LPCITEMIDLIST list, unsigned bytes)
{
    if (!list)
        return 0;
    const BYTE* p = (const BYTE*)list;
    unsigned pos = 0;
    for (;;) {
        // The first test keeps bytes - iMinSize from wrapping below zero.
        if (bytes < iMinSize || pos > bytes - iMinSize)
            return 0;                       // no room left for a count field
        USHORT cb;
        memcpy(&cb, p + pos, sizeof cb);    // outside blocks need not be aligned
        if (!cb)
            return pos + iMinSize;
        if (cb < iMinSize)
            return 0;                       // an item must at least hold its own count
        pos += cb;
    }
}

// A null list is valid only with zero bytes; otherwise the terminator must end exactly at bytes,
// so any trailing bytes make the block invalid.
int PIDL::IsValid(LPCITEMIDLIST list, unsigned bytes)
{
    if (!list)
        return bytes == 0;
    unsigned n = MeasureWithin(list, bytes);
    return n != 0 && n == bytes;
}

// Walks two absolute lists level by level from the desktop. stopAtEndOfB: give back where a
// stands when b runs out first (for GetChildOf).
static int WalkAbs(LPCITEMIDLIST a, LPCITEMIDLIST b, LPCITEMIDLIST* restOfA)
{
    // Returns 0 when both lists end together, -2 when a ends first, 2 when b ends first (a's
    // remaining items go to restOfA), -1 or 1 at the first level that differs, and 1 whenever
    // binding or comparing fails.
    iShellFolder folder;
    if (!folder.BindTo(nullptr))
        return 1;
    PIDL oneA, oneB;
    for (;;) {
        const bool endA = PIDL::IsEmpty(a), endB = PIDL::IsEmpty(b);
        if (endA && endB)
            return 0;
        if (endA)
            return -2;
        if (endB) {
            if (restOfA)
                *restOfA = a;
            return 2;
        }
        // Each level is compared inside the folder that holds it, so both items are copied into
        // standalone one-item lists.
        oneA.CopyOne(a);
        oneB.CopyOne(b);
        int result = 0;
        if (!folder.Compare(oneA.GetLpidl(), oneB.GetLpidl(), 0, result, 0))
            return 1;   // the folder cannot tell: never claim the two are equal
        if (result)
            return result < 0 ? -1 : 1;
        a = PIDL::GetNext(a);
        b = PIDL::GetNext(b);
        // The folder steps into a's item, which equals b's here; the bind is skipped once both
        // lists have ended, since the next pass returns 0.
        if ((!PIDL::IsEmpty(a) || !PIDL::IsEmpty(b)) && !folder.BindTo(oneA.GetLpidl()))
            return 1;   // cannot look further down, so the rest is unknown
    }
}

// Null comes before any list, using the same -2 and 2 as a shorter list; two non-null lists depend
// on the shell binding each level.
int PIDL::CompareAbs(LPCITEMIDLIST a, LPCITEMIDLIST b)
{
    if (!a && !b)
        return 0;
    if (!a)
        return -2;
    if (!b)
        return 2;
    return WalkAbs(a, b, nullptr);
}

// Works on a copy because the object form frees and reallocates, then writes a terminator into the
// caller's block at the size the copy kept.
void PIDL::MakeRoot(LPITEMIDLIST list)
{
    if (IsEmpty(list))
        return;
    PIDL copy(list);
    copy.MakeRoot();
    // The object form only cuts items off the end (or empties the list), so the caller's block
    // is cut at the same place and stays valid.
    unsigned keep = copy.GetSizeAll();
    USHORT zero = 0;
    memcpy((BYTE*)list + keep, &zero, sizeof zero);
}

// Storing writes each list with its terminator back to back and returns the byte total, where a
// null buffer only measures. Loading fills the existing PIDL objects in list order, gives each the
// unread remainder capped at 4,096 bytes, and stops at the first one that cannot be read.
unsigned PIDL::GetPutPIDLList(OvList* list, int count, int store, void* buffer, unsigned bytes)
{
    if (!list)
        return 0;
    unsigned total = 0;
    BYTE* cursor = (BYTE*)buffer;
    for (POS pos = list->GetHeadPos(); pos;) {
        PIDL* item = (PIDL*)list->GetNext(pos);
        // Null entries are skipped without using any bytes.
        if (!item)
            continue;
        if (store) {
            unsigned n = item->GetPut(1, cursor ? cursor + total : nullptr);
            total += n;
        } else {
            // Stops once the buffer is used up, so later objects keep their current lists.
            if (!cursor || total >= bytes)
                break;
            unsigned left = bytes - total;
            unsigned n = item->GetPut(0, cursor + total, left < (unsigned)iMaxStoredSize ? left : (unsigned)iMaxStoredSize);
            if (!n)
                break;
            total += n;
        }
    }
    return total;
}

// ---- One owned list ----

PIDL::PIDL() : pidl(nullptr) {}
// Copying always allocates a fresh block; if that fails the object stays null.
PIDL::PIDL(LPCITEMIDLIST list) : pidl(nullptr) { CopyAll(list); }
PIDL::PIDL(const PIDL& other) : pidl(nullptr) { CopyAll(other.pidl); }
// CopyAll allocates before it frees, so a failed allocation leaves this object's old list in
// place.
PIDL& PIDL::operator=(const PIDL& other)
{
    if (this != &other) {
        if (other.pidl)
            CopyAll(other.pidl);
        else
            Free();
    }
    return *this;
}
PIDL::~PIDL() { Free(); }

// Takes ownership of the caller's list; the list held before is freed unless it is the same
// pointer, so attaching the same list twice does not free it.
void PIDL::Attach(LPITEMIDLIST list)
{
    if (list != pidl)
        Free();
    pidl = list;
}

// On failure the object is left null and 0 is returned.
int PIDL::Attach(int csidl)
{
    Free();
    LPITEMIDLIST p = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &p)))
        p = nullptr;
    pidl = p;
    return pidl != nullptr;
}

// Detach hands ownership to the caller, while GetLpidl keeps ownership here.
LPITEMIDLIST PIDL::Detach() { LPITEMIDLIST p = pidl; pidl = nullptr; return p; }
LPITEMIDLIST PIDL::GetLpidl() const { return pidl; }
void PIDL::Free() { Free(pidl); pidl = nullptr; }
void PIDL::RemoveAll() { Free(); }

// Holds an empty list, a two-byte block with a zero count: IsEmpty reports it empty, but GetLpidl
// does not return null.
int PIDL::Make()
{
    Free();
    pidl = Alloc(iMinSize);
    if (pidl)
        pidl->mkid.cb = 0;
    return pidl != nullptr;
}

int PIDL::Reset() { return Make(); }

// bytes counts items only, so CopyAll of a 34-byte list allocates 36. The old block is freed only
// after the new one exists. CopyAll of null gives an empty list, not a null one.
int PIDL::AllocCopy(LPCITEMIDLIST list, unsigned bytes)
{
    LPITEMIDLIST p = Alloc(bytes + iMinSize);
    if (!p)
        return 0;
    if (list)
        Copy(p, list, bytes);
    USHORT zero = 0;
    // bytes may be odd, so the terminator is written with memcpy at a possibly unaligned offset.
    memcpy((BYTE*)p + bytes, &zero, sizeof zero);
    Free();
    pidl = p;
    return 1;
}

// The new items overwrite the old terminator at offset have, and a fresh terminator follows them;
// when nothing is held this falls back to AllocCopy.
int PIDL::ReallocAppend(LPCITEMIDLIST list, unsigned bytes)
{
    if (!pidl)
        return AllocCopy(list, bytes);
    if (!bytes)
        return 1;
    unsigned have = GetSizeAll(pidl);
    // The source may lie inside the held block, which the reallocation can move.
    BYTE* src = (BYTE*)HeapAlloc(GetProcessHeap(), 0, bytes);
    if (!src)
        return 0;
    memcpy(src, list, bytes);
    LPITEMIDLIST p = (LPITEMIDLIST)csiMem.Realloc(pidl, have + bytes + iMinSize);
    if (!p) {
        HeapFree(GetProcessHeap(), 0, src);
        return 0;   // the old block is untouched and still held
    }
    memcpy((BYTE*)p + have, src, bytes);
    USHORT zero = 0;
    memcpy((BYTE*)p + have + bytes, &zero, sizeof zero);
    HeapFree(GetProcessHeap(), 0, src);
    pidl = p;
    return 1;
}

int PIDL::CopyOne(LPCITEMIDLIST list) { return AllocCopy(list, GetSizeOne(list)); }
int PIDL::CopyAll(LPCITEMIDLIST list) { return AllocCopy(list, GetSizeAll(list)); }
// A null source counts as nothing to append and reports success.
int PIDL::AppendOne(LPCITEMIDLIST list) { return list ? ReallocAppend(list, GetSizeOne(list)) : 1; }
int PIDL::AppendAll(LPCITEMIDLIST list) { return list ? ReallocAppend(list, GetSizeAll(list)) : 1; }

// Cuts in place by turning the last item's count into a terminator; the block keeps its allocated
// size.
void PIDL::RemoveLast()
{
    LPITEMIDLIST last = GetLast(pidl);
    if (last)
        last->mkid.cb = 0;
}

unsigned PIDL::GetSizeOne() const { return GetSizeOne(pidl); }
unsigned PIDL::GetSizeAll() const { return GetSizeAll(pidl); }
unsigned PIDL::GetSizeTotal() const { return GetSizeTotal(pidl); }
int PIDL::GetCount() const { return GetCount(pidl); }
int PIDL::IsEmpty() const { return IsEmpty(pidl); }
LPITEMIDLIST PIDL::GetLast() const { return GetLast(pidl); }
LPITEMIDLIST PIDL::GetEnd() const { return GetEnd(pidl); }
int PIDL::CompareAbs(LPCITEMIDLIST other) const { return CompareAbs(pidl, other); }

// Compares with the shell's list for csidl through CompareAbs, then frees that list; returns 0
// when the shell cannot supply it.
int PIDL::IsSpecialFolder(HWND owner, int csidl) const
{
    LPITEMIDLIST special = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(owner, csidl, &special)) || !special)
        return 0;
    int same = CompareAbs(pidl, special) == 0;
    Free(special);
    return same;
}

int PIDL::IsIE(HWND owner) const { return IsSpecialFolder(owner, CSIDL_INTERNET); }

// Returns a pointer into the held list just past parent's items, not a copy, so it is valid only
// while this object's list is. An empty parent gives the whole list; equal lists, a parent that is
// not a prefix, or a failed walk give null.
LPITEMIDLIST PIDL::GetChildOf(LPCITEMIDLIST parent) const
{
    if (!pidl || !parent)
        return nullptr;
    if (IsEmpty(parent))
        return IsEmpty(pidl) ? nullptr : pidl;
    LPCITEMIDLIST rest = nullptr;
    if (WalkAbs(pidl, parent, &rest) == 2 && rest)
        return (LPITEMIDLIST)rest;
    return nullptr;
}

// Drops items from the end until IsRootFolder accepts the path of what remains. A list with no
// path is emptied, and one whose path already passes is left as it is; if no shorter list passes,
// the loop ends on an empty list.
void PIDL::MakeRoot()
{
    if (IsEmpty())
        return;
    wchar_t path[MAX_PATH];
    GetPathOf(pidl, path, MAX_PATH, 0, 0);
    if (IsRootFolder(path, 1))
        return;
    if (!path[0]) {
        Reset();
        return;
    }
    while (!IsEmpty()) {
        RemoveLast();
        GetPathOf(pidl, path, MAX_PATH, 0, 0);
        if (IsRootFolder(path, 1))
            break;
    }
}

// Storing returns the size including the terminator. Loading returns the bytes consumed,
// terminator included, or 0 when the block does not end within the limit or the allocation fails.
unsigned PIDL::GetPut(int store, void* buffer, unsigned bytes)
{
    if (store) {
        unsigned n = GetSizeTotal(pidl);
        if (n && buffer)
            Copy(buffer, pidl, n);
        return n;
    }
    if (!buffer)
        return 0;
    if (bytes > (unsigned)iMaxStoredSize)
        bytes = iMaxStoredSize;
    unsigned n = MeasureWithin((LPCITEMIDLIST)buffer, bytes);
    if (!n)
        return 0;
    // The stored block need not be aligned: copy it as bytes.
    return AllocCopy((LPCITEMIDLIST)buffer, n - iMinSize) ? n : 0;
}

// Always returns 1. Saving writes the list with its terminator, or deletes the value when nothing
// is held. Loading replaces the held list only when the value fits in 4,096 bytes, can be read and
// ends exactly at its size; otherwise the current list stays.
int PIDL::Persist(int save, RegKey& key, const wchar_t* valueName)
{
    if (save) {
        if (pidl)
            key.PutBin(valueName, pidl, GetSizeTotal(pidl));
        else
            key.DelValue(valueName);
        return 1;
    }
    unsigned size = key.GetBinSize(valueName);
    if (size < 1 || size > (unsigned)iMaxStoredSize)
        return 1;
    BYTE buf[iMaxStoredSize];
    if (key.GetBin(valueName, buf, size) && IsValid((LPCITEMIDLIST)buf, size))
        CopyAll((LPCITEMIDLIST)buf);
    return 1;
}

// ---- Plain functions ----

LPITEMIDLIST AllocPIDL(unsigned short bytes)
{
    IMalloc* m = nullptr;
    if (FAILED(SHGetMalloc(&m)) || !m)
        return nullptr;
    void* p = m->Alloc(bytes);
    if (p)
        memset(p, 0, bytes);
    m->Release();
    return (LPITEMIDLIST)p;
}

LPITEMIDLIST AllocPIDL(LPCITEMIDLIST list)
{
    if (!list)
        return nullptr;
    // The size includes the terminator, so the copy is a complete list.
    unsigned short n = GetPidlSizeFull(list);
    LPITEMIDLIST p = AllocPIDL(n);
    if (p)
        memcpy(p, list, n);
    return p;
}

unsigned short GetPidlSizeFull(LPCITEMIDLIST list) { return (unsigned short)PIDL::GetSizeTotal(list); }
