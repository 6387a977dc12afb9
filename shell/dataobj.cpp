/*
 * Wraps a data object that hands out global memory. GetData fills fmt with a content request for
 * the given format, fetches into medium, and keeps that medium until ReleaseMedium, the next
 * fetch, a new Init or destruction. Copies share the data object but not the medium.
 */
#include "shell/dataobj.h"
#include <string.h>

static void ClearFormat(FORMATETC& f, CLIPFORMAT format)
{
    f.cfFormat = format;
    f.ptd = nullptr;
    f.dwAspect = DVASPECT_CONTENT;
    f.lindex = -1;
    f.tymed = TYMED_HGLOBAL;
}

iDataObj::iDataObj() : pDataObj(nullptr), hr(S_OK)
{
    ClearFormat(fmt, 0);
    memset(&medium, 0, sizeof medium);
}

iDataObj::iDataObj(IDataObject* dataObject) : iDataObj() { Init(dataObject); }

iDataObj::iDataObj(const iDataObj& other) : iDataObj() { *this = other; }

iDataObj& iDataObj::operator=(const iDataObj& other)
{
    if (this == &other)
        return *this;
    // Init first releases this object's own medium; the other object's medium is not taken over.
    Init(other.pDataObj);
    hr = other.hr;
    fmt = other.fmt;
    return *this;
}

iDataObj::~iDataObj()
{
    ReleaseMedium();
    if (pDataObj)
        pDataObj->Release();
}

void iDataObj::Init(IDataObject* dataObject)
{
    ReleaseMedium();
    if (dataObject)
        dataObject->AddRef();
    if (pDataObj)
        pDataObj->Release();
    pDataObj = dataObject;
}

int iDataObj::GetData(CLIPFORMAT format, HGLOBAL& memory)
{
    memory = nullptr;
    ReleaseMedium();
    ClearFormat(fmt, format);
    if (!pDataObj) {
        hr = E_POINTER;
        return 0;
    }
    hr = pDataObj->GetData(&fmt, &medium);
    // A success that delivers another storage type is turned into DV_E_TYMED after that medium is
    // released, so a caller gets memory only as an HGLOBAL.
    if (FAILED(hr) || medium.tymed != TYMED_HGLOBAL || !medium.hGlobal) {
        if (SUCCEEDED(hr)) {
            ReleaseMedium();
            hr = DV_E_TYMED;
        }
        memset(&medium, 0, sizeof medium);
        return 0;
    }
    memory = medium.hGlobal;
    return 1;
}

SIZE_T iDataObj::GetDataSize() const
{
    return (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) ? GlobalSize(medium.hGlobal) : 0;
}

void iDataObj::ReleaseMedium()
{
    // A zeroed medium has TYMED_NULL, so releasing twice, or before any fetch, does nothing.
    if (medium.tymed != TYMED_NULL)
        ReleaseStgMedium(&medium);
    memset(&medium, 0, sizeof medium);
}

int iDataObj::IsReady() const { return pDataObj != nullptr; }
IDataObject* iDataObj::GetInterface() const { return pDataObj; }
HRESULT iDataObj::GetResult() const { return hr; }
