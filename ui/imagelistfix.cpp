// The two image-list exports carry the common controls' own names, so this file stays clear of
// commctrl.h, whose declarations of them would collide with these definitions.
#include "foundation/api.h"

struct _IMAGELIST;
typedef struct _IMAGELIST* HIMAGELIST;

ZELVN_C int ImageList_FixImageListInit();
ZELVN_C BOOL ImageList_Copy(HIMAGELIST dst, UINT iDst, HIMAGELIST src, UINT iSrc, UINT flags);
ZELVN_C BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count);

namespace {

typedef BOOL(WINAPI* CopyFn)(HIMAGELIST, int, HIMAGELIST, int, UINT);
typedef BOOL(WINAPI* SetCountFn)(HIMAGELIST, UINT);

struct Found {
    CopyFn copy;
    SetCountFn setCount;
};

const Found& Lookup()
{
    // Looked up once; the library links the common controls, so the module is loaded.
    static const Found found = [] {
        Found f = { nullptr, nullptr };
        if (HMODULE cc = GetModuleHandleW(L"comctl32.dll")) {
            f.copy = reinterpret_cast<CopyFn>(GetProcAddress(cc, "ImageList_Copy"));
            f.setCount = reinterpret_cast<SetCountFn>(GetProcAddress(cc, "ImageList_SetImageCount"));
        }
        return f;
    }();
    return found;
}

} // namespace

int ImageList_FixImageListInit()
{
    return Lookup().setCount != nullptr;
}

BOOL ImageList_Copy(HIMAGELIST dst, UINT iDst, HIMAGELIST src, UINT iSrc, UINT flags)
{
    CopyFn f = Lookup().copy;
    return f ? f(dst, static_cast<int>(iDst), src, static_cast<int>(iSrc), flags) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count)
{
    SetCountFn f = Lookup().setCount;
    return f ? f(list, count) : 0;
}
