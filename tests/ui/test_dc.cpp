// Scoped device contexts: what they hold, what they restore and what they give back.
#include "canvas.h"
#include <gtest/gtest.h>

namespace {

struct TestWindow {
    HWND wnd;
    TestWindow()
    {
        // The window is a visible frameless pop-up at screen position 20,20, sized 80x60. Later
        // checks compare the context origin with that position. If creation fails, wnd stays null,
        // which the tests assert on.
        wnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 20, 20, 80, 60, nullptr, nullptr, nullptr,
                              nullptr);
    }
    ~TestWindow()
    {
        // This guard skips DestroyWindow when creation failed or the window is already gone, as in
        // the test that destroys its window before using the handle.
        if (IsWindow(wnd))
            DestroyWindow(wnd);
    }
};

TEST(DeviceContexts, CallersContextIsRestoredOnlyWhenSaved)
{
    // A fresh memory context selects the stock black pen, so the pen check after the first scope
    // tells whether the wrapper put it back.
    zt::Canvas cv(4, 4);
    SetTextColor(cv.Dc(), RGB(1, 1, 1));
    {
        // Given only the caller's context, the wrapper hands back that same handle. The checks
        // after the scope expect its colour and pen changes to be undone when it ends.
        OvDC dc(cv.Dc());
        EXPECT_EQ(cv.Dc(), static_cast<HDC>(dc));
        SetTextColor(dc, RGB(9, 9, 9));
        SelectObject(dc, GetStockObject(WHITE_PEN));
    }
    EXPECT_EQ(RGB(1, 1, 1), GetTextColor(cv.Dc()));
    EXPECT_EQ(GetStockObject(BLACK_PEN), GetCurrentObject(cv.Dc(), OBJ_PEN));
    {
        // With a second argument of 0 nothing is saved, so the colour set inside the scope stays
        // on the caller's context.
        OvDC dc(cv.Dc(), 0);
        SetTextColor(dc, RGB(9, 9, 9));
    }
    EXPECT_EQ(RGB(9, 9, 9), GetTextColor(cv.Dc()));
    // Never deleted: it belongs to the caller.
    EXPECT_EQ(DWORD(OBJ_MEMDC), GetObjectType(cv.Dc()));
}

TEST(DeviceContexts, OwnedContextsAreDeleted)
{
    HDC display, memory;
    {
        // Default-constructed, the wrapper holds a display context of its own. After the scope,
        // GetObjectType returning 0 shows that handle was deleted.
        OvDC dc;
        display = dc;
        EXPECT_EQ(DWORD(OBJ_DC), GetObjectType(display));
        EXPECT_GT(GetDeviceCaps(display, HORZRES), 0);
    }
    EXPECT_EQ(0u, GetObjectType(display));
    {
        // With a null source the memory context is made compatible with the screen. It is deleted
        // at the end of the scope, like the display one.
        CompatibleDC dc(nullptr);
        memory = dc;
        EXPECT_EQ(DWORD(OBJ_MEMDC), GetObjectType(memory));
        // Saved at construction: a second save is level 2.
        EXPECT_EQ(2, SaveDC(dc));
    }
    EXPECT_EQ(0u, GetObjectType(memory));
}

TEST(DeviceContexts, WindowContextsComeFromTheWindowAndGoBack)
{
    TestWindow w;
    ASSERT_NE(nullptr, w.wnd);
    {
        // The client context must map back to its window. The colour set here is later expected
        // not to carry over to a fresh GetDC.
        ClientDC dc(w.wnd);
        EXPECT_EQ(w.wnd, WindowFromDC(dc));
        SetTextColor(dc, RGB(7, 7, 7));
        POINT org;
        GetDCOrgEx(dc, &org);
        EXPECT_EQ(20, org.x);   // the client area of a frameless pop-up
        EXPECT_EQ(20, org.y);
    }
    {
        // DCWindow likewise yields a context tied to the window, used here to paint the whole
        // 80x60 area.
        DCWindow dc(w.wnd);
        EXPECT_EQ(w.wnd, WindowFromDC(dc));
        PaintRect(dc, 0, 0, 80, 60, RGB(0, 255, 0));
    }
    // The same window's next context starts fresh: the colour set in the scope is gone.
    HDC again = GetDC(w.wnd);
    EXPECT_NE(RGB(7, 7, 7), GetTextColor(again));
    ReleaseDC(w.wnd, again);
}

TEST(DeviceContexts, GoneWindowStillGivesAUsableDisplayContext)
{
    HWND gone;
    {
        TestWindow w;
        gone = w.wnd;
    }
    ASSERT_FALSE(IsWindow(gone));
    HDC held, held2;
    {
        // For a destroyed window, both wrappers still return display contexts with no window
        // behind them, and both are freed when the scope ends.
        ClientDC dc(gone);
        held = dc;
        ASSERT_NE(nullptr, held);
        EXPECT_EQ(DWORD(OBJ_DC), GetObjectType(held));
        EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0);
        EXPECT_EQ(nullptr, WindowFromDC(dc));
        DCWindow dc2(gone);
        held2 = dc2;
        EXPECT_GT(GetDeviceCaps(dc2, VERTRES), 0);
    }
    EXPECT_EQ(0u, GetObjectType(held));
    EXPECT_EQ(0u, GetObjectType(held2));
}

} // namespace
