// The selection the shell hands over in a data object: the parent folder and its items.
#pragma once
#include "foundation/api.h"
#include <shlobj.h>

class iDataObj;

class ZELVN_API ID_List {
public:
    ID_List();
    explicit ID_List(IDataObject* dataObject);
    explicit ID_List(HGLOBAL memory);
    ~ID_List();

    // A block from another program is checked within its size: a count or an offset outside it,
    // or a list that runs past it, leaves the selection empty.
    int Init(IDataObject* dataObject, HGLOBAL memory);
    int IsReady() const;
    int GetCount() const;
    LPCITEMIDLIST GetFolderPidl() const;
    LPCITEMIDLIST GetFirstPidl();
    LPCITEMIDLIST GetNextPidl();
    static CLIPFORMAT GetFormat();

protected:
    void Clear();
    LPCITEMIDLIST At(UINT entry) const;

    iDataObj* pDataObj;
    HGLOBAL hMem;
    CIDA* pCida;
    int index;
    int ownsLock;

private:
    ID_List(const ID_List&) = delete;
    ID_List& operator=(const ID_List&) = delete;
};
