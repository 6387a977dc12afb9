// Image lists filled from resources, the late-bound image-list exports, and icons.
#include "canvas.h"
#include <gtest/gtest.h>

namespace {

const int kStrip = 201, kAppIcon = 202, kLibIcon = -105;
const COLORREF kMagenta = RGB(255, 0, 255);

// The test program's own module, from which the strip and the application icon are loaded.
HINSTANCE Exe()
{
    return GetModuleHandleW(nullptr);
}

TEST(ImageList, FromBitmapSplitsTheStripAndMasksTheColour)
{
    OvImageList il;
    // The strip bitmap is expected to yield three 16x16 images, 48x16 in all.
    ASSERT_TRUE(il.CreateFromBitmap(16, 16, 4, 4, kStrip, Exe(), kMagenta));
    EXPECT_EQ(3, ImageList_GetImageCount(il));
    EXPECT_EQ(48, il.GetBitmapWidth());
    EXPECT_EQ(16, il.GetBitmapHeight());
    EXPECT_EQ(DWORD(MAKELONG(16, 16)), il.GetIconSize());
    // Drawn transparently on grey: the masked corner shows the background.
    zt::Canvas cv(48, 16, RGB(128, 128, 128));
    // ILD_TRANSPARENT lets the magenta-masked corner show the grey canvas instead of the image.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(il.Draw(i, cv.Dc(), i * 16, 0, ILD_TRANSPARENT));
    const COLORREF body[] = { RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255) };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(body[i], cv.At(i * 16 + 8, 8)) << i;
        EXPECT_EQ(RGB(128, 128, 128), cv.At(i * 16, 0)) << i;
    }
    // A second strip appends after the first.
    EXPECT_EQ(3, il.AddFromBitmap(kStrip, Exe(), kMagenta));
    EXPECT_EQ(6, ImageList_GetImageCount(il));
}

TEST(ImageList, MissingResourcesFailCleanly)
{
    OvImageList il;
    EXPECT_EQ(-1, il.AddFromBitmap(kStrip, Exe(), kMagenta));   // no list yet
    // A missing bitmap makes creation report failure, yet the list handle exists, empty, as the
    // next check expects.
    EXPECT_FALSE(il.CreateFromBitmap(16, 16, 1, 1, 999, Exe(), kMagenta));
    ASSERT_NE(nullptr, il.GetHandle());
    EXPECT_EQ(-1, il.AddFromBitmap(-999, nullptr, kMagenta));
    EXPECT_EQ(-1, il.AddIcon(999, Exe()));
    EXPECT_EQ(0, ImageList_GetImageCount(il));
}

TEST(ImageList, IconsFromTheProgramAndTheLibrary)
{
    OvImageList il;
    ASSERT_TRUE(il.Create(32, 32, ILC_COLOR32 | ILC_MASK, 2, 2));
    // AddIcon returns each new image's index in turn, 0, 1 and 2, whether loaded from the program
    // or the library.
    EXPECT_EQ(0, il.AddIcon(kAppIcon, Exe()));
    EXPECT_EQ(1, il.AddIcon(kLibIcon, Exe()));      // negative: the library, whatever the module
    EXPECT_EQ(2, il.AddIcon(105, nullptr));         // null module: the library
    // ReplaceIcon returns the replaced index and leaves the count at 3.
    EXPECT_EQ(1, il.ReplaceIcon(1, kAppIcon, Exe()));
    EXPECT_EQ(3, ImageList_GetImageCount(il));
    EXPECT_TRUE(il.SetIconSize(16, 16));
    EXPECT_EQ(DWORD(MAKELONG(16, 16)), il.GetIconSize());
    EXPECT_EQ(0, ImageList_GetImageCount(il));      // a new size empties the list
    EXPECT_EQ(0, il.AddIcon(kLibIcon, nullptr));
    EXPECT_TRUE(il.SetOverlayImage(0, 1));
    // After Detach the object holds no handle, so destroying the list is the caller's job.
    HIMAGELIST h = il.Detach();
    EXPECT_EQ(nullptr, il.GetHandle());
    EXPECT_EQ(1, ImageList_GetImageCount(h));       // still alive: the object gave it up
    ImageList_Destroy(h);
}

TEST(ImageList, LateBoundExportsReachTheCommonControls)
{
    // The library is already loaded in this process, so its exports can be looked up without
    // LoadLibrary.
    HMODULE lib = GetModuleHandleW(L"zelvn64.dll");
    ASSERT_NE(nullptr, lib);
    typedef BOOL(*CopyFn)(HIMAGELIST, UINT, HIMAGELIST, UINT, UINT);
    typedef BOOL(*SetCountFn)(HIMAGELIST, UINT);
    auto copy = reinterpret_cast<CopyFn>(GetProcAddress(lib, "ImageList_Copy"));
    auto setCount = reinterpret_cast<SetCountFn>(GetProcAddress(lib, "ImageList_SetImageCount"));
    ASSERT_NE(nullptr, copy);
    ASSERT_NE(nullptr, setCount);
    EXPECT_EQ(1, ImageList_FixImageListInit());

    OvImageList il;
    ASSERT_TRUE(il.CreateFromBitmap(16, 16, 4, 4, kStrip, Exe(), kMagenta));
    EXPECT_TRUE(setCount(il, 5));
    EXPECT_EQ(5, ImageList_GetImageCount(il));
    // Moving image 2, the blue one, to index 4 fills one of the slots added by the count of 5.
    EXPECT_TRUE(copy(il, 4, il, 2, ILCF_MOVE));
    zt::Canvas cv(16, 16);
    il.Draw(4, cv.Dc(), 0, 0, ILD_NORMAL);
    EXPECT_EQ(RGB(0, 0, 255), cv.At(8, 8));   // the blue image now also at index 4
    EXPECT_FALSE(setCount(nullptr, 1));
}

TEST(Icons, ProgramAndLibraryIconsAtSystemOrFixedSizes)
{
    // The fields are the icon id, the small flag, the metrics flag and the expected width. Without
    // metrics the sizes are fixed at 16 and 32; with it they follow the system icon metrics.
    struct { int id; int small, metrics; int size; } cases[] = {
        { -105, 1, 0, 16 }, { -105, 0, 0, 32 },
        { -105, 1, 1, GetSystemMetrics(SM_CXSMICON) }, { -105, 0, 1, GetSystemMetrics(SM_CXICON) },
    };
    for (auto& c : cases) {
        OvIcon icon;
        ASSERT_NE(nullptr, icon.Load(c.id, c.small, c.metrics)) << c.id;
        ICONINFO ii = {};
        ASSERT_TRUE(GetIconInfo(icon, &ii));
        SIZE s = GetBitmapSize(ii.hbmColor);
        EXPECT_EQ(c.size, s.cx);
        // GetIconInfo hands out bitmap copies that the caller must delete.
        DeleteObject(ii.hbmColor);
        DeleteObject(ii.hbmMask);
    }
    OvIcon icon;
    EXPECT_EQ(nullptr, icon.Load(kAppIcon, 1, 0));   // no application registered: positive ids are not the library's
    {
        // While the application is registered, positive ids load from its module, but an id it
        // lacks still gives null.
        AppInstance app(Exe(), L"UiTests");
        EXPECT_NE(nullptr, icon.Load(kAppIcon, 1, 0));
        EXPECT_EQ(nullptr, icon.Load(999, 1, 0));
    }
    // Id 0 fails even after the registration has ended.
    EXPECT_EQ(nullptr, icon.Load(0, 0, 0));
}

} // namespace
