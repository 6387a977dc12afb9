// Shell item identifier lists: one owned list and the arithmetic on lists.
#pragma once
#include "foundation/api.h"
#include "shell/imalloc.h"
#include <shtypes.h>

class OvList;
class RegKey;

class ZELVN_API PIDL {
public:
    enum { iMinSize = 2, iMaxStoredSize = 4096 };
    static iMalloc csiMem;

    // ---- Any list (null allowed) ----
    static LPITEMIDLIST Alloc(SIZE_T bytes);
    static void Free(LPITEMIDLIST list);
    static void Copy(void* destination, const void* source, SIZE_T bytes);
    static unsigned GetSizeOne(LPCITEMIDLIST list);
    static LPITEMIDLIST GetFirst(LPCITEMIDLIST list);
    static LPITEMIDLIST GetNext(LPCITEMIDLIST item);
    static unsigned GetSizeAll(LPCITEMIDLIST list);
    static unsigned GetSizeTotal(LPCITEMIDLIST list);
    static int GetCount(LPCITEMIDLIST list);
    static int IsEmpty(LPCITEMIDLIST list);
    static LPITEMIDLIST GetLast(LPCITEMIDLIST list);
    static LPITEMIDLIST GetEnd(LPCITEMIDLIST list);
    // The items end in a terminator exactly at bytes; the walk never reads past bytes.
    static int IsValid(LPCITEMIDLIST list, unsigned bytes);
    // The total size of a list that ends within bytes (0 when it runs past them).
    static unsigned MeasureWithin(LPCITEMIDLIST list, unsigned bytes);
    // 0 when both name the same place; items the shell cannot compare count as different.
    static int CompareAbs(LPCITEMIDLIST a, LPCITEMIDLIST b);
    // Cuts a list the caller owns back to its drive or share root (to empty without a path).
    static void MakeRoot(LPITEMIDLIST list);
    // A list of PIDL objects one behind the other. Loading reads at most bytes from buffer.
    static unsigned GetPutPIDLList(OvList* list, int count, int store, void* buffer, unsigned bytes = 0xFFFFFFFFu);

    // ---- One owned list ----
    PIDL();
    explicit PIDL(LPCITEMIDLIST list);
    PIDL(const PIDL& other);
    PIDL& operator=(const PIDL& other);
    ~PIDL();

    void Attach(LPITEMIDLIST list);
    int Attach(int csidl);
    LPITEMIDLIST Detach();
    LPITEMIDLIST GetLpidl() const;
    void Free();
    void RemoveAll();
    int Make();
    int Reset();
    int CopyOne(LPCITEMIDLIST list);
    int CopyAll(LPCITEMIDLIST list);
    int AppendOne(LPCITEMIDLIST list);
    int AppendAll(LPCITEMIDLIST list);
    void RemoveLast();
    unsigned GetSizeOne() const;
    unsigned GetSizeAll() const;
    unsigned GetSizeTotal() const;
    int GetCount() const;
    int IsEmpty() const;
    LPITEMIDLIST GetLast() const;
    LPITEMIDLIST GetEnd() const;
    int CompareAbs(LPCITEMIDLIST other) const;
    int IsSpecialFolder(HWND owner, int csidl) const;
    int IsIE(HWND owner) const;
    LPITEMIDLIST GetChildOf(LPCITEMIDLIST parent) const;
    void MakeRoot();
    // Store: copy out (null buffer: only measure). Load: at most bytes (never more than 4,096) are read.
    unsigned GetPut(int store, void* buffer, unsigned bytes = iMaxStoredSize);
    int Persist(int save, RegKey& key, const wchar_t* valueName);

protected:
    int AllocCopy(LPCITEMIDLIST list, unsigned bytes);
    int ReallocAppend(LPCITEMIDLIST list, unsigned bytes);

    LPITEMIDLIST pidl;
};

ZELVN_API LPITEMIDLIST AllocPIDL(unsigned short bytes);
ZELVN_API LPITEMIDLIST AllocPIDL(LPCITEMIDLIST list);
ZELVN_API unsigned short GetPidlSizeFull(LPCITEMIDLIST list);
