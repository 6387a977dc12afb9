// The shell's data objects: one reference held, data fetched as global memory.
#pragma once
#include "foundation/api.h"
#include <objidl.h>

class ZELVN_API iDataObj {
public:
    iDataObj();
    explicit iDataObj(IDataObject* dataObject);
    // A copy holds a reference of its own and the request format; the fetched medium stays with
    // the original, so that it is released once.
    iDataObj(const iDataObj& other);
    iDataObj& operator=(const iDataObj& other);
    virtual ~iDataObj();

    // memory belongs to the medium until ReleaseMedium (or the next fetch, or destruction).
    int GetData(CLIPFORMAT format, HGLOBAL& memory);
    // The bytes the fetched block holds (0 without one).
    SIZE_T GetDataSize() const;
    void ReleaseMedium();
    int IsReady() const;
    IDataObject* GetInterface() const;
    HRESULT GetResult() const;

    IDataObject* pDataObj;
    HRESULT hr;
    FORMATETC fmt;
    STGMEDIUM medium;

protected:
    void Init(IDataObject* dataObject);
};
