/*
 * Reads the shell's item array (CIDA) from a data object or from a given block. Init fetches the
 * block, locks it, and keeps it only if CheckCida finds the count and every offset within its
 * size. At then turns offset 0 into the folder and offsets 1 to cidl into the items, which
 * GetFirstPidl and GetNextPidl walk with index.
 */
#include "shell/idlist.h"
#include "shell/dataobj.h"
#include "shell/pidl.h"

CLIPFORMAT ID_List::GetFormat()
{
    static CLIPFORMAT cf = 0;
    // The format is registered once, and its identifier is cached for later calls.
    if (!cf)
        cf = (CLIPFORMAT)RegisterClipboardFormatW(L"Shell IDList Array");
    return cf;
}

ID_List::ID_List() : pDataObj(nullptr), hMem(nullptr), pCida(nullptr), index(0), ownsLock(0) {}
ID_List::ID_List(IDataObject* dataObject) : ID_List() { Init(dataObject, nullptr); }
ID_List::ID_List(HGLOBAL memory) : ID_List() { Init(nullptr, memory); }
ID_List::~ID_List() { Clear(); }

void ID_List::Clear()
{
    // Unlocked before pDataObj is deleted, since that delete releases the block itself.
    if (pCida && hMem)
        GlobalUnlock(hMem);
    pCida = nullptr;
    hMem = nullptr;
    delete pDataObj;   // releases the fetched medium and the data object
    pDataObj = nullptr;
    index = 0;
}

static bool CheckCida(const BYTE* block, SIZE_T size)
{
    if (size < sizeof(UINT) || size > 0x7FFFFFFF)
        return false;
    const CIDA* c = (const CIDA*)block;
    // The header holds the count and cidl + 1 offsets: with cidl 2 it takes 4 UINTs, 16 bytes, and
    // each offset must point at or after that and before size. This is computed in 64 bits so that
    // a huge count cannot wrap.
    unsigned long long need = (unsigned long long)(c->cidl + 2ULL) * sizeof(UINT);
    if (need > size)
        return false;
    for (UINT i = 0; i <= c->cidl; ++i) {
        UINT off = c->aoffset[i];
        if (off < need || off >= size)
            return false;
        if (!PIDL::MeasureWithin((LPCITEMIDLIST)(block + off), (unsigned)(size - off)))
            return false;
    }
    return true;
}

int ID_List::Init(IDataObject* dataObject, HGLOBAL memory)
{
    Clear();
    if (dataObject) {
        pDataObj = new iDataObj(dataObject);
        HGLOBAL fetched = nullptr;
        if (pDataObj->GetData(GetFormat(), fetched))
            memory = fetched;
    }
    hMem = memory;
    if (!hMem)
        return IsReady();
    BYTE* block = (BYTE*)GlobalLock(hMem);
    if (!block)
        return IsReady();
    if (CheckCida(block, GlobalSize(hMem)))
        pCida = (CIDA*)block;
    else
        GlobalUnlock(hMem);
    return IsReady();
}

int ID_List::IsReady() const { return (pDataObj && pDataObj->IsReady()) || hMem; }
int ID_List::GetCount() const { return pCida ? (int)pCida->cidl : 0; }

LPCITEMIDLIST ID_List::At(UINT entry) const
{
    if (!pCida || entry > pCida->cidl)
        return nullptr;
    return (LPCITEMIDLIST)((const BYTE*)pCida + pCida->aoffset[entry]);
}

LPCITEMIDLIST ID_List::GetFolderPidl() const { return At(0); }

LPCITEMIDLIST ID_List::GetFirstPidl()
{
    index = 1;
    if (!GetCount())
        return nullptr;
    return At(index++);
}

LPCITEMIDLIST ID_List::GetNextPidl()
{
    // Before GetFirstPidl, index is 0, so this returns null. With cidl 2 the walk gives items 1
    // and 2, then null.
    if (!pCida || index < 1 || (UINT)index > pCida->cidl)
        return nullptr;
    return At(index++);
}
