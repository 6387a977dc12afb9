// One favourite location: a name and up to two item identifier lists, with a compact binary form.
#pragma once
#include "foundation/api.h"
#include "shell/pidl.h"

class OvList;

class ZELVN_API FavItem {
public:
    FavItem();
    FavItem(const FavItem& other);
    FavItem& operator=(const FavItem& other);
    ~FavItem();

    // Each argument that is not null replaces its field (an empty name clears it).
    void SetData(const wchar_t* name, LPCITEMIDLIST first, LPCITEMIDLIST second);
    void ClearPidl(int first);
    const wchar_t* GetName() const;
    LPCITEMIDLIST GetFirst() const;
    LPCITEMIDLIST GetSecond() const;

    // Store: the bytes written (null buffer: only counted). Load: the bytes read, never more than
    // size; 0 when the record runs past them.
    unsigned GetPut(int store, void* buffer, unsigned size = 0xFFFFFFFFu);
    static unsigned GetPutList(OvList* list, int count, int store, void* buffer, unsigned size = 0xFFFFFFFFu);

    wchar_t* pszName;
    PIDL pidlFirst;
    PIDL pidlSecond;

protected:
    static unsigned LoadList(PIDL& list, const unsigned char* cursor, unsigned left);
};
