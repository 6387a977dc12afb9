// An owned image list of the common controls, and its images loaded from resources.
#pragma once
#include "foundation/api.h"
#include <commctrl.h>

// Resource ids: a negative id, or a null module, names a resource of this library (by the id's
// absolute value); a positive id with a module names that module's resource. Bitmaps and icons are
// loaded for the call and released once added.
class ZELVN_API OvImageList {
public:
    OvImageList();
    // Destroys the list unless it was detached.
    ~OvImageList();
    int Create(int cx, int cy, UINT flags, int initial, int grow);
    // A 32-bit list with a mask (flags 33) holding the bitmap's images; 0 when either step fails.
    int CreateFromBitmap(int cx, int cy, int initial, int grow, int bitmapId, HINSTANCE module, COLORREF mask);
    // Index of the first image added, or -1 when the bitmap cannot be loaded or added.
    int AddFromBitmap(int bitmapId, HINSTANCE module, COLORREF mask);
    int AddMasked(HBITMAP bitmap, COLORREF mask);
    int AddIcon(HICON icon);
    // The icon loaded at the list's icon size.
    int AddIcon(int iconId, HINSTANCE module);
    int ReplaceIcon(int index, HICON icon);
    int ReplaceIcon(int index, int iconId, HINSTANCE module);
    BOOL SetOverlayImage(int image, int overlay);
    BOOL SetIconSize(int cx, int cy);
    // Height in the high word, width in the low word; 0 without a list.
    DWORD GetIconSize();
    BOOL Draw(int index, HDC dc, int x, int y, UINT style);
    void Destroy();
    // Gives the list up to the caller.
    HIMAGELIST Detach();
    HIMAGELIST GetHandle() const;
    operator HIMAGELIST() const;
    // Width and height of the last bitmap added.
    int GetBitmapWidth() const;
    int GetBitmapHeight() const;

protected:
    int cx;
    int cy;
    HIMAGELIST himl;

private:
    OvImageList(const OvImageList&) = delete;
    OvImageList& operator=(const OvImageList&) = delete;
};

// ImageList_SetImageCount and ImageList_Copy of the loaded common controls, looked up once. Non-zero
// when the first was found. This library also exports both functions under those names (declared by
// commctrl.h): they return 0 where the common controls lack them.
ZELVN_C int ImageList_FixImageListInit();
