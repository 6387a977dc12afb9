/*
 * Wraps one image-list handle of the common controls, owned by the object: Create replaces and
 * Destroy frees it, and Detach hands it over without freeing it. Bitmaps and icons are loaded from
 * resources through ResourceModule, added to the list and then released at once. Each operation
 * answers -1, 0 or FALSE when there is no list, instead of passing a null handle on. cx and cy
 * keep the size of the last bitmap that AddFromBitmap loaded.
 */
#include "ui/imagelist.h"
#include "foundation/productinfo.h"
#include "ui/bitmaps.h"

namespace {

// Where a resource id of this class points: negative ids and a null module mean the library.
HINSTANCE ResourceModule(int& id, HINSTANCE module)
{
    // id -7 with any module loads resource 7 of the library, and id 7 with a null module does the
    // same; id 7 with a module loads that module's resource 7.
    if (id < 0 || !module) {
        // id is a reference, so the caller goes on with the absolute value.
        id = id < 0 ? -id : id;
        return GetLibraryInstance();
    }
    return module;
}

HICON LoadSizedIcon(int id, HINSTANCE module, int cx, int cy)
{
    HINSTANCE from = ResourceModule(id, module);
    // LoadImageW loads the icon at cx by cy; 0 and 0 would take the resource's own size.
    return static_cast<HICON>(LoadImageW(from, MAKEINTRESOURCEW(id), IMAGE_ICON, cx, cy, 0));
}

} // namespace

OvImageList::OvImageList() : cx(0), cy(0), himl(nullptr)
{
}

OvImageList::~OvImageList()
{
    Destroy();
}

int OvImageList::Create(int width, int height, UINT flags, int initial, int grow)
{
    // Any earlier list is destroyed first, so calling Create twice does not leave the first list
    // behind.
    Destroy();
    himl = ImageList_Create(width, height, flags, initial, grow);
    return himl != nullptr;
}

int OvImageList::CreateFromBitmap(int width, int height, int initial, int grow, int bitmapId, HINSTANCE module,
                                  COLORREF mask)
{
    if (!Create(width, height, ILC_COLOR32 | ILC_MASK, initial, grow))
        return 0;
    return AddFromBitmap(bitmapId, module, mask) != -1;
}

int OvImageList::AddFromBitmap(int bitmapId, HINSTANCE module, COLORREF mask)
{
    HINSTANCE from = ResourceModule(bitmapId, module);
    // Sizes 0 and 0 keep the bitmap's own dimensions; ImageList_AddMasked then cuts it into images
    // of the list's width, so a 160x16 strip in a 16x16 list gives 10 images.
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(from, MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, 0));
    if (!bitmap)
        return -1;
    SIZE s = GetBitmapSize(bitmap);
    cx = s.cx;
    cy = s.cy;
    int first = AddMasked(bitmap, mask);
    // Freed right after adding: the list holds the images itself.
    DeleteObject(bitmap);
    return first;
}

int OvImageList::AddMasked(HBITMAP bitmap, COLORREF mask)
{
    return himl ? ImageList_AddMasked(himl, bitmap, mask) : -1;
}

int OvImageList::AddIcon(HICON icon)
{
    return himl ? ImageList_ReplaceIcon(himl, -1, icon) : -1;
}

int OvImageList::AddIcon(int iconId, HINSTANCE module)
{
    // Index -1 makes ImageList_ReplaceIcon append the icon rather than replace one.
    return ReplaceIcon(-1, iconId, module);
}

int OvImageList::ReplaceIcon(int index, HICON icon)
{
    return himl ? ImageList_ReplaceIcon(himl, index, icon) : -1;
}

int OvImageList::ReplaceIcon(int index, int iconId, HINSTANCE module)
{
    if (!himl)
        return -1;
    int w = 0, h = 0;
    // The icon is loaded at the list's own icon size, so it is not scaled when added.
    ImageList_GetIconSize(himl, &w, &h);
    HICON icon = LoadSizedIcon(iconId, module, w, h);
    if (!icon)
        return -1;
    int r = ImageList_ReplaceIcon(himl, index, icon);
    DestroyIcon(icon);
    return r;
}

BOOL OvImageList::SetOverlayImage(int image, int overlay)
{
    return himl && ImageList_SetOverlayImage(himl, image, overlay);
}

BOOL OvImageList::SetIconSize(int width, int height)
{
    return himl && ImageList_SetIconSize(himl, width, height);
}

DWORD OvImageList::GetIconSize()
{
    int w = 0, h = 0;
    if (!himl || !ImageList_GetIconSize(himl, &w, &h))
        return 0;
    // Width 16 and height 24 give 0x00180010.
    return MAKELONG(w, h);
}

BOOL OvImageList::Draw(int index, HDC dc, int x, int y, UINT style)
{
    return himl && ImageList_Draw(himl, index, dc, x, y, style);
}

void OvImageList::Destroy()
{
    if (himl)
        ImageList_Destroy(himl);
    // Cleared even without a list, so the destructor or a second Destroy never frees the handle
    // twice.
    himl = nullptr;
}

HIMAGELIST OvImageList::Detach()
{
    HIMAGELIST h = himl;
    // From here on the caller owns the handle; the destructor leaves it alone.
    himl = nullptr;
    return h;
}

HIMAGELIST OvImageList::GetHandle() const
{
    return himl;
}

OvImageList::operator HIMAGELIST() const
{
    return himl;
}

int OvImageList::GetBitmapWidth() const
{
    return cx;
}

int OvImageList::GetBitmapHeight() const
{
    return cy;
}
