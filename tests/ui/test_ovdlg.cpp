// Dialogs from the test program's own templates (and the library's), driven by timers inside their
// modal loops, with a watchdog against anything that would hang.
#include "msgboxutil.h"
#include "testutil.h"
#include "uitestids.h"
#include "uitestutil.h"
#include <gtest/gtest.h>
#include <shlobj.h>
#include <string>
#include <vector>

namespace {

// Module of the running test executable, passed as the template source so that dialogs are looked
// up in the test program's own resources.
HINSTANCE Exe() { return GetModuleHandleW(nullptr); }

// A control that counts how often the dialog told it to store its contents.
struct CountingCtrl : OvCtrl {
    // Raised by each OnOK call. The tests read it to see whether closing the dialog made its
    // controls store their contents.
    int oks = 0;
    void OnOK() override { ++oks; }
};

// A dialog whose script runs from a timer once it is up.
struct ScriptDlg : OvDlg {
    // Set before Modal or Modeless. OnInitDialog schedules it once, 20 ms later, so it runs from a
    // timer after initialisation has returned and the dialog's loop is pumping messages.
    std::function<void(ScriptDlg&)> script;
    // When set, its result decides CanClose. When empty, CanClose returns 1 and every close is
    // allowed.
    std::function<int(int)> canClose;
    std::function<const wchar_t*(UINT)> page;
    CountingCtrl edit;
    // Counters the tests check afterwards, for example exactly one UpdateData per OK close.
    int updates = 0, inits = 0, helpErrors = 0, pagesAsked = 0;
    // Starts at all ones, so a query made with id 0 can be told apart from no query at all.
    UINT pageAskedFor = 0xFFFFFFFF;
    std::wstring helpErrorTopic;
    std::vector<SIZE> resizes;
    INT_PTR OnInitDialog(WPARAM wp, LPARAM lp) override
    {
        ++inits;
        // The base runs first so the window and its controls exist before the edit is bound.
        INT_PTR r = OvDlg::OnInitDialog(wp, lp);
        // Templates without the edit leave edit unbound, so its oks counter stays 0 for them.
        if (GetDlgItem(IDC_T_EDIT))
            edit.Init(this, IDC_T_EDIT);
        if (script)
            zt::RunLater(20, [this] { script(*this); });
        return r;
    }
    int UpdateData() override
    {
        ++updates;
        // Counted first, then delegated, so the count includes calls whose store step fails.
        return OvDlg::UpdateData();
    }
    int CanClose(int r) override { return canClose ? canClose(r) : 1; }
    const wchar_t* GetHtmlPage(UINT id) override
    {
        ++pagesAsked;
        pageAskedFor = id;
        // With no page function the answer is nullptr, which the help tests rely on.
        return page ? page(id) : nullptr;
    }
    void OnHtmlHelpError(const wchar_t* t) override
    {
        ++helpErrors;
        // Keeps only the most recent failing topic; helpErrors counts every call.
        helpErrorTopic = t;
    }
    // Each resize delta is recorded in call order. The resize tests expect exactly one entry for a
    // single accepted change.
    void OnResize(int dx, int dy) override { resizes.push_back(SIZE{dx, dy}); }
};

// Reads at most 255 characters into a zeroed buffer. A window with no text, or a failed read,
// gives an empty string.
std::wstring Text(HWND w)
{
    wchar_t b[256] = L"";
    GetWindowTextW(w, b, 256);
    return b;
}

TEST(OvDlgTest, ModalRunsItsTemplateAndClosesInOrder)
{
    // The watchdog guards this test's modal loop against hanging; the test checks at the end that
    // it did not fire.
    zt::ModalWatchdog wd;
    ScriptDlg d;
    HWND seen = nullptr;
    bool bound = false;
    d.script = [&](ScriptDlg& s) {
        seen = s.GetHandle();
        // During the dialog, both the dialog lookup and the generic window lookup must return this
        // same object.
        bound = OvDlg::FromDlgHandle(seen) == &s && OvWnd::FromHandle(seen) == &s;
        s.SimulateButton(IDOK);
    };
    // Modal returns only after the script's simulated OK has closed the dialog, and its result is
    // that button's code.
    EXPECT_EQ(IDOK, d.Modal(IDD_T_PLAIN, Exe(), nullptr));
    EXPECT_TRUE(bound);
    EXPECT_EQ((UINT)IDD_T_PLAIN, d.GetTemplateId());
    EXPECT_EQ(1, d.inits);
    // One UpdateData call and one control store per OK close.
    EXPECT_EQ(1, d.updates);
    EXPECT_EQ(1, d.edit.oks);
    EXPECT_TRUE(d.IsClosed());
    EXPECT_TRUE(d.IsInitialized());
    EXPECT_TRUE(d.WereControlsUpdated());
    EXPECT_EQ(IDOK, d.GetResultCode());
    // By the time Modal returns, the handle seen inside the script is destroyed and the object no
    // longer holds it.
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_EQ(nullptr, d.GetHandle());
    EXPECT_FALSE(wd.Fired());
}

TEST(OvDlgTest, NegativeOrNullModuleTemplatesAreTheLibrarys)
{
    // Three ways to ask for the library's template: a negative id with the test module, a positive
    // id with no module, or both. All must yield the same caption and a control 100.
    struct Case { int id; HINSTANCE module; } cases[] = {{-27041, Exe()}, {27041, nullptr}, {-27041, nullptr}};
    for (const Case& c : cases) {
        zt::ModalWatchdog wd;
        ScriptDlg d;
        std::wstring caption;
        HWND text = nullptr;
        d.script = [&](ScriptDlg& s) {
            caption = Text(s);
            text = s.GetDlgItem(100);
            s.SimulateButton(IDCANCEL);
        };
        EXPECT_EQ(IDCANCEL, d.Modal(c.id, c.module, nullptr)) << c.id;
        EXPECT_EQ(L"Zelvane", caption);
        EXPECT_TRUE(text != nullptr);
        // A negative id is stored as its positive value: -27041 is kept as 27041.
        EXPECT_EQ(27041u, d.GetTemplateId());
        EXPECT_FALSE(wd.Fired());
    }
    // The test program has no template 27041 of its own, and a missing template fails.
    ScriptDlg none;
    // 4321 is not a template of the test program, so Modal returns -1 without creating a window.
    EXPECT_EQ(-1, none.Modal(4321, Exe(), nullptr));
    EXPECT_EQ(nullptr, none.GetHandle());
    // After the failed creation, GetDlgInit reports no object, so nothing from this attempt is
    // left for the next dialog made on this thread.
    EXPECT_EQ(nullptr, OvDlg::GetDlgInit());
}

TEST(OvDlgTest, CloseDialogRunsTheControlsOnlyWhenAsked)
{
    // okControls -1 follows the result: controls run for IDOK and IDYES but not for IDCANCEL. A
    // value of 1 runs them even on cancel, and 0 skips them even on OK.
    struct Case { int result, okControls, oks; } cases[] = {
        {IDCANCEL, -1, 0}, {IDOK, -1, 1}, {IDCANCEL, 1, 1}, {IDOK, 0, 0}, {IDYES, -1, 1}};
    for (const Case& c : cases) {
        zt::ModalWatchdog wd;
        ScriptDlg d;
        d.script = [&](ScriptDlg& s) { s.CloseDialog(c.result, c.okControls); };
        EXPECT_EQ(c.result, d.Modal(IDD_T_PLAIN, Exe(), nullptr));
        EXPECT_EQ(c.oks, d.edit.oks) << c.result << " " << c.okControls;
        EXPECT_FALSE(wd.Fired());
    }
}

TEST(OvDlgTest, SecondOkAfterValidationClosesWithoutValidatingAgain)
{
    zt::ModalWatchdog wd;
    ScriptDlg d;
    int asked = 0;
    // ++asked > 1 gives 0 on the first call (1 > 1) and 1 on the second (2 > 1).
    d.canClose = [&](int) { return ++asked > 1; };   // refuses the first time
    d.script = [&](ScriptDlg& s) {
        // The click is handled synchronously. CanClose refuses, so control comes back here with
        // the window open.
        s.SendMsg(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(IsWindow(s));   // still open
        EXPECT_FALSE(s.IsClosing());
        s.SimulateButton(IDOK);
    };
    EXPECT_EQ(IDOK, d.Modal(IDD_T_PLAIN, Exe(), nullptr));
    // UpdateData ran once over two OK attempts, while CanClose was asked both times.
    EXPECT_EQ(1, d.updates);
    EXPECT_EQ(2, asked);
    EXPECT_FALSE(wd.Fired());
}

// A modeless dialog that answers help-topic queries for the dialogs it owns.
struct OwnerDlg : OvDlg {
    // Each template id this owner was asked about, in order.
    std::vector<UINT> asked;
    const wchar_t* GetHtmlPage(UINT id) override
    {
        asked.push_back(id);
        // Only the plain template gets a topic, so queries for any other id fall through.
        return id == IDD_T_PLAIN ? L"owned/plain.htm" : nullptr;
    }
};

TEST(OvDlgTest, HelpTopicComesFromTheOwnerChain)
{
    zt::ModalWatchdog wd;
    OwnerDlg owner;
    // Kept hidden. Its handle becomes the owner of the modal dialog below, which has no page
    // function and so must ask up the owner chain.
    owner.SetFlags(OVDLG_HIDDEN, 1);
    HWND o = owner.Modeless(IDD_T_GROUPS, Exe(), nullptr);
    ASSERT_TRUE(o);
    ScriptDlg d;
    zt::BoxCatcher boxes;
    d.script = [&](ScriptDlg& s) {
        // The help file is missing: a message box, then the dialog's error handler.
        boxes.Run([&] { return (int)s.SendMsg(WM_COMMAND, MAKEWPARAM(IDHELP, BN_CLICKED), 0); });
        s.SimulateButton(IDCANCEL);
    };
    d.Modal(IDD_T_PLAIN, Exe(), o);
    // The owner was asked exactly once, and for the owned dialog's template id rather than its
    // own.
    EXPECT_EQ(std::vector<UINT>{IDD_T_PLAIN}, owner.asked);
    EXPECT_EQ(1, d.helpErrors);
    // The error handler receives the topic that came from the owner.
    EXPECT_EQ(L"owned/plain.htm", d.helpErrorTopic);
    bool reported = false;
    for (const zt::SeenBox& b : boxes.boxes)
        reported |= b.text.find(L"zelvn.chm") != std::wstring::npos && b.text.find(L"cannot be found") != std::wstring::npos;
    EXPECT_TRUE(reported);
    DestroyWindow(o);
    EXPECT_FALSE(wd.Fired());
}

TEST(OvDlgTest, HelpWithoutTopicOrOwnerDoesNothing)
{
    zt::ModalWatchdog wd;
    ScriptDlg d;
    zt::BoxCatcher boxes;
    d.script = [&](ScriptDlg& s) {
        // With no page function and no owner, WM_HELP leads to one query for id 0. The null answer
        // ends it without any box or error call.
        boxes.Run([&] { return (int)s.SendMsg(WM_HELP, 0, 0); });
        s.SimulateButton(IDCANCEL);
    };
    EXPECT_EQ(IDCANCEL, d.Modal(IDD_T_PLAIN, Exe(), nullptr));
    EXPECT_EQ(1, d.pagesAsked);
    EXPECT_EQ(0u, d.pageAskedFor);
    EXPECT_EQ(0, d.helpErrors);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(wd.Fired());
}

TEST(OvDlgTest, HelpQueryBlocksNotMadeHereAreNeitherReadNorWritten)
{
    OwnerDlg d;
    d.SetFlags(OVDLG_HIDDEN, 1);
    HWND h = d.Modeless(IDD_T_GROUPS, Exe(), nullptr);
    ASSERT_TRUE(h);
    // Looks like a query, but no dialog of this process sent it (as a pointer from another process).
    HELP_TOPIC_QUERY forged = {IDD_T_PLAIN, nullptr};
    SendMessageW(h, ProductInfo::GetMyMessage(), KMSG_HELP_TOPIC, (LPARAM)&forged);
    EXPECT_TRUE(d.asked.empty());
    // The topic was not written, and the owner's GetHtmlPage was never called.
    EXPECT_EQ(nullptr, forged.topic);
    // The test gets past this send only if the handler rejects the value without reading through
    // it.
    SendMessageW(h, ProductInfo::GetMyMessage(), KMSG_HELP_TOPIC, (LPARAM)0x12345678);   // never dereferenced
    EXPECT_TRUE(d.asked.empty());
    DestroyWindow(h);
}

TEST(OvDlgTest, UniqueIdFindsTheRunningDialog)
{
    OvDlg d;
    // The id is set before creation, so the running dialog answers for it.
    d.SetUniqueId(4242);
    HWND h = d.Modeless(IDD_T_GROUPS, Exe(), nullptr);
    ASSERT_TRUE(h);
    // The unique-id query returns 1 only for the matching id, and 0 for any other.
    EXPECT_EQ(1, SendMessageW(h, ProductInfo::GetMyMessage(), KMSG_UNIQUE_ID, 4242));
    EXPECT_EQ(0, SendMessageW(h, ProductInfo::GetMyMessage(), KMSG_UNIQUE_ID, 4243));
    ShowWindow(h, SW_MINIMIZE);
    // ActivatePrevDlg finds the running dialog by id, returns 1 and restores it from minimised. It
    // returns 0 when no dialog has the id.
    EXPECT_EQ(1, OvDlg::ActivatePrevDlg(4242));
    EXPECT_FALSE(IsIconic(h));
    EXPECT_EQ(0, OvDlg::ActivatePrevDlg(999));
    DestroyWindow(h);
}

// ---- own loop ----

TEST(OvDlgTest, ModelessWithLoopDisablesTheOwnerAndReturnsTheResult)
{
    zt::ModalWatchdog wd;
    OvDlg ownerDlg;
    HWND owner = ownerDlg.Modeless(IDD_T_GROUPS, Exe(), nullptr);
    ASSERT_TRUE(owner);
    ScriptDlg d;
    bool ownerWasDisabled = false;
    d.script = [&](ScriptDlg& s) {
        ownerWasDisabled = !IsWindowEnabled(owner);
        s.SimulateButton(IDOK);
    };
    HWND created = nullptr;
    // The call runs its own loop and returns the close code. created receives the dialog handle,
    // which has been destroyed by the time the call returns.
    EXPECT_EQ(IDOK, d.ModelessWithLoop(1, IDD_T_PLAIN, Exe(), owner, &created));
    EXPECT_TRUE(ownerWasDisabled);
    // The owner, disabled while the loop ran, is enabled again after it ends.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_TRUE(created != nullptr);
    EXPECT_FALSE(IsWindow(created));
    EXPECT_EQ(1, d.edit.oks);
    DestroyWindow(owner);
    EXPECT_FALSE(wd.Fired());
}

TEST(OvDlgTest, ModelessWithLoopThatMeetsQuitEndsAndPassesTheQuitOn)
{
    zt::ModalWatchdog wd;
    ScriptDlg d;
    // WM_QUIT is posted from inside the dialog's own loop, with no close request at all.
    d.script = [&](ScriptDlg&) { PostQuitMessage(37); };
    HWND created = nullptr;
    // The loop ends on the quit, destroys the dialog and returns -1, because no result code was
    // ever set.
    EXPECT_EQ(-1, d.ModelessWithLoop(0, IDD_T_PLAIN, Exe(), nullptr, &created));   // never closed: no code
    EXPECT_FALSE(IsWindow(created));
    EXPECT_EQ(nullptr, d.GetHandle());
    MSG m;
    // The quit was posted again to the thread queue with its exit code 37, so an outer loop would
    // still see it.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(37u, m.wParam);
    // A window handle of -1 limits PeekMessage to messages posted to the thread with no window.
    EXPECT_FALSE(PeekMessageW(&m, (HWND)-1, OVDLG_END_LOOP, OVDLG_END_LOOP, PM_REMOVE));   // no stray end
    EXPECT_FALSE(wd.Fired());
    // A missing template also gives -1, and a null created pointer is accepted.
    EXPECT_EQ(-1, d.ModelessWithLoop(0, 4321, Exe(), nullptr, nullptr));
}

// A hook that removes all window hooks while a message is being handled.
struct RemovingHook : WMHook {
    int fired = 0;
    int OnWndMessage(OvWnd* w, UINT m, WPARAM, LPARAM, LRESULT*) override
    {
        // Reacts only to this private message. It returns 0, so the message carries on after the
        // removal has been requested.
        if (m == WM_USER + 50) {
            ++fired;
            w->RemoveAllWndHooks();
        }
        return 0;
    }
};

TEST(OvDlgTest, DeferredHookRemovalKeepsTheDialogBoundAndItsLoopRunning)
{
    zt::ModalWatchdog wd;
    ScriptDlg d;
    RemovingHook hook;
    bool boundAfter = false, hooksGone = false;
    d.script = [&](ScriptDlg& s) {
        s.AddWndHook(&hook);
        // Sent synchronously, so the removal is requested while the hook is still being called.
        s.SendMsg(WM_USER + 50, 0, 0);
        // Checked after the dispatch has unwound: the dialog must still be bound and the hook
        // gone.
        boundAfter = OvDlg::FromDlgHandle(s) == &s && OvWnd::FromHandle(s) == &s;
        hooksGone = !s.HasWndHook(&hook);
        // A fresh timer closes the dialog later, so the result shows the loop kept running after
        // the hook removal.
        zt::RunLater(20, [&s] { s.SimulateButton(IDOK); });   // the loop still runs and still closes
    };
    EXPECT_EQ(IDOK, d.ModelessWithLoop(0, IDD_T_PLAIN, Exe(), nullptr, nullptr));
    EXPECT_EQ(1, hook.fired);
    EXPECT_TRUE(boundAfter);
    EXPECT_TRUE(hooksGone);
    EXPECT_FALSE(wd.Fired());
}

// ---- per-thread creation ----

DWORD WINAPI DialogOnThread(void* p)
{
    // Points at the spawning test's int. It is set to 1 only on full success.
    int* result = (int*)p;
    zt::ModalWatchdog wd;
    ScriptDlg d;
    bool bound = false;
    d.script = [&](ScriptDlg& s) {
        bound = OvDlg::FromDlgHandle(s) == &s;
        s.SimulateButton(IDOK);
    };
    *result = d.Modal(IDD_T_PLAIN, Exe(), nullptr) == IDOK && bound && !wd.Fired();
    return 0;
}

TEST(OvDlgTest, DialogsOnTwoThreadsAtOnceBindTheirOwnObjects)
{
    zt::ModalWatchdog wd;
    ScriptDlg d;
    int other = 0;
    HANDLE t = nullptr;
    bool bound = false;
    d.script = [&](ScriptDlg& s) {
        // The thread is started from inside this dialog's script, so the second dialog is created
        // while this one is still running.
        t = CreateThread(nullptr, 0, DialogOnThread, &other, 0, nullptr);
        // Both are being made and running at once; this one waits for the other one to finish.
        while (WaitForSingleObject(t, 0) == WAIT_TIMEOUT && !wd.Fired())
            MsgWaitForMultipleObjects(1, &t, FALSE, 100, QS_ALLINPUT), zt::Pump();
        // After the other thread's dialog has come and gone, this handle must still map to this
        // object.
        bound = OvDlg::FromDlgHandle(s) == &s;
        s.SimulateButton(IDOK);
    };
    EXPECT_EQ(IDOK, d.Modal(IDD_T_PLAIN, Exe(), nullptr));
    // A bounded wait for the thread to finish before its handle is closed.
    WaitForSingleObject(t, 5000);
    CloseHandle(t);
    EXPECT_EQ(1, other);
    EXPECT_TRUE(bound);
    EXPECT_FALSE(wd.Fired());
}

// ---- resizing ----

SIZE WndSize(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    // The outer window rectangle, frame included, as a width and height.
    return SIZE{r.right - r.left, r.bottom - r.top};
}

TEST(OvDlgTest, ResizableDialogKeepsItsTemplateSizeAsMinimumAndReportsChanges)
{
    // Shrinking below the template size is refused. Growth is kept only along the enabled axes; a
    // disabled axis keeps its template extent.
    struct Case { DWORD flags; int dw, dh; int wantDw, wantDh; } cases[] = {
        {OVDLG_RESIZE_X | OVDLG_RESIZE_Y, -50, -40, 0, 0},
        {OVDLG_RESIZE_X | OVDLG_RESIZE_Y, 60, 30, 60, 30},
        {OVDLG_RESIZE_X, 60, 30, 60, 0},   // width only: the height is held
        {OVDLG_RESIZE_Y, 60, 30, 0, 30},
    };
    for (const Case& c : cases) {
        ScriptDlg d;
        d.EnableResizing(c.flags);
        HWND h = d.Modeless(IDD_T_SIZE, Exe(), nullptr);
        ASSERT_TRUE(h);
        // The size at creation is the template size, which is also the minimum.
        SIZE init = WndSize(h);
        EXPECT_EQ(init.cx, d.GetInitialSize().cx);
        SetWindowPos(h, nullptr, 0, 0, init.cx + c.dw, init.cy + c.dh, SWP_NOMOVE | SWP_NOZORDER);
        SIZE now = WndSize(h);
        EXPECT_EQ(init.cx + c.wantDw, now.cx) << c.flags;
        EXPECT_EQ(init.cy + c.wantDh, now.cy) << c.flags;
        // An accepted change is reported once, with its delta. A refused one is not reported at
        // all.
        if (c.wantDw || c.wantDh) {
            ASSERT_EQ(1u, d.resizes.size());
            EXPECT_EQ(c.wantDw, d.resizes[0].cx);
            EXPECT_EQ(c.wantDh, d.resizes[0].cy);
        } else {
            EXPECT_TRUE(d.resizes.empty());
        }
        // GetResizeData's width matches the accepted width delta: 0 when refused, 60 when grown.
        EXPECT_EQ(c.wantDw, d.GetResizeData().cx);
        DestroyWindow(h);
    }
}

TEST(OvDlgTest, PlacementRecordBringsBackTheSize)
{
    // Filled in by the first dialog and read by the second.
    MyWindowPlacement place;
    SIZE init;
    {
        ScriptDlg d;
        d.EnableResizing(OVDLG_RESIZE_X | OVDLG_RESIZE_Y, &place);
        HWND h = d.Modeless(IDD_T_SIZE, Exe(), nullptr);
        ASSERT_TRUE(h);
        // The record's length is set to the WINDOWPLACEMENT size once resizing is enabled with it.
        EXPECT_EQ(sizeof(WINDOWPLACEMENT), place.length);
        init = WndSize(h);
        SetWindowPos(h, nullptr, 40, 50, init.cx + 80, init.cy + 20, SWP_NOZORDER);
        // Closing with 0 skips the control store; the placement of a window 80 wider and 20 taller
        // is kept in place.
        d.CloseDialog(IDCANCEL, 0);
        EXPECT_FALSE(IsWindow(h));
    }
    ScriptDlg again;
    again.EnableResizing(OVDLG_RESIZE_X | OVDLG_RESIZE_Y, &place);
    HWND h = again.Modeless(IDD_T_SIZE, Exe(), nullptr);
    ASSERT_TRUE(h);
    SIZE now = WndSize(h);
    // The second dialog opens at the saved size rather than the template size.
    EXPECT_EQ(init.cx + 80, now.cx);
    EXPECT_EQ(init.cy + 20, now.cy);
    ASSERT_FALSE(again.resizes.empty());
    // The deltas are reported during initialisation, measured against the template size.
    EXPECT_EQ(80, again.resizes[0].cx);   // told at initialisation how far it is from the template
    EXPECT_EQ(20, again.resizes[0].cy);
    DestroyWindow(h);
}

TEST(OvDlgTest, GripHitTestAndPixels)
{
    ScriptDlg d;
    d.EnableResizing(OVDLG_RESIZE_X | OVDLG_RESIZE_Y);
    HWND h = d.Modeless(IDD_T_SIZE, Exe(), nullptr);
    ASSERT_TRUE(h);
    RECT rc;
    GetClientRect(h, &rc);
    // WM_NCHITTEST takes screen coordinates, so the client point is converted first.
    auto hit = [&](int x, int y) {
        POINT p = {x, y};
        ClientToScreen(h, &p);
        return SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    };
    EXPECT_EQ(HTBOTTOMRIGHT, hit(rc.right - 8, rc.bottom - 7));   // 15 from the corner
    EXPECT_NE(HTBOTTOMRIGHT, hit(rc.right - 8, rc.bottom - 8));   // 16
    // IsPtInResizingCorner gives the same answer as the hit test for both points.
    EXPECT_EQ(1, d.IsPtInResizingCorner(rc.right - 8, rc.bottom - 7, rc));
    EXPECT_EQ(0, d.IsPtInResizingCorner(rc.right - 8, rc.bottom - 8, rc));
    // The grip's dots, read back from the window.
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(h);
    // Pixel colours are compared exactly, so the grip must be drawn with exactly these colours at
    // these offsets.
    EXPECT_EQ(RGB(184, 180, 163), GetPixel(dc, rc.right - 4, rc.bottom - 4));
    EXPECT_EQ(RGB(184, 180, 163), GetPixel(dc, rc.right - 7, rc.bottom - 3));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, rc.right - 2, rc.bottom - 2));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, rc.right - 6, rc.bottom - 2));
    ReleaseDC(h, dc);
    DestroyWindow(h);
}

TEST(OvDlgTest, FullWindowDraggerTurnsTheSurfaceIntoACaption)
{
    OvDlg d;
    HWND h = d.Modeless(IDD_T_GROUPS, Exe(), nullptr);
    ASSERT_TRUE(h);
    // Full-window dragging is already on for this dialog without any call enabling it.
    EXPECT_TRUE(d.IsFullDrag());
    RECT rc;
    GetClientRect(h, &rc);
    // A point on empty client surface, away from any control.
    POINT p = {rc.right - 3, rc.bottom / 2};   // empty surface
    ClientToScreen(h, &p);
    EXPECT_EQ(HTCAPTION, SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)));
    d.EnableFullDrag(0);
    EXPECT_FALSE(d.IsFullDrag());
    EXPECT_EQ(HTCLIENT, SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)));
    DestroyWindow(h);
}

// ---- controls and groups ----

TEST(OvDlgTest, ControlsAreBoundAndAnOwnedTextIsTheFormat)
{
    OvDlg d;
    HWND h = d.Modeless(IDD_T_PLAIN, Exe(), nullptr);
    ASSERT_TRUE(h);
    // Controls from the template already have objects. The static text's object is owned by the
    // dialog and deleted with it.
    OvCtrl* text = d.GetDlgCtrl(IDC_T_TEXT);
    ASSERT_TRUE(text != nullptr);
    EXPECT_TRUE(text->IsDeleteOnDestroy());
    EXPECT_EQ((UINT)IDC_T_TEXT, text->GetID());
    EXPECT_TRUE(d.GetDlgCtrl(IDOK) != nullptr);
    // The control's template text is the format and the passed string is an argument. "%d%s" fills
    // the %s slot literally and 7 fills %d.
    d.SetDlgItemTextFmtCtrl(IDC_T_TEXT, L"%d%s", 7);
    wchar_t buf[64];
    d.GetDlgItemTextW(IDC_T_TEXT, buf, 64);
    EXPECT_STREQ(L"Value %d%s of 7", buf);
    // Each call formats again from the template text, not from the previous result.
    d.SetDlgItemTextFmtCtrl(IDC_T_TEXT, L"x", 8);   // the original text stays the format
    d.GetDlgItemTextW(IDC_T_TEXT, buf, 64);
    EXPECT_STREQ(L"Value x of 8", buf);
    EXPECT_STREQ(L"Value %s of %d", text->GetOriginalText());
    // Here the given string is the format, and "%s%d" is inserted as plain text.
    d.SetDlgItemTextFmt(IDC_T_EDIT, L"[%s]", L"%s%d");
    d.GetDlgItemTextW(IDC_T_EDIT, buf, 64);
    EXPECT_STREQ(L"[%s%d]", buf);
    // A negative id loads the text from resources; the check below pins the exact string.
    d.SetDlgItemTextW(IDC_T_EDIT, -20022, nullptr);
    d.GetDlgItemTextW(IDC_T_EDIT, buf, 64);
    EXPECT_STREQ(L"&About...", buf);
    // A 5-character buffer holds 4 characters and the terminator, and the return value counts the
    // copied characters.
    EXPECT_EQ(4, d.GetDlgItemTextW(IDC_T_EDIT, buf, 5));
    EXPECT_STREQ(L"&Abo", buf);
    DestroyWindow(h);
}

// No overrides: drop handling comes from the flags given to OvCtrl::Init.
struct DroppingCtrl : OvCtrl {};

HGLOBAL MakeDrop(const std::wstring& path)
{
    // The DROPFILES header, then the path, then two wide NULs. GHND zero-fills the block, so the
    // uncopied tail supplies the terminators.
    size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
    HGLOBAL g = GlobalAlloc(GHND, bytes);
    DROPFILES* df = (DROPFILES*)GlobalLock(g);
    // The file list starts right after the header.
    df->pFiles = sizeof(DROPFILES);
    df->fWide = TRUE;
    memcpy((char*)df + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(wchar_t));
    GlobalUnlock(g);
    return g;
}

TEST(OvDlgTest, DroppedFilesSetTheTextByTheControlFlags)
{
    zt::TempDir tmp(L"drop");
    std::wstring file = tmp.File(L"a %s file.txt");
    ASSERT_TRUE(zt::WriteFileBytes(file, "x"));
    std::wstring missing = tmp.File(L"missing.txt");
    // The expected text is the path after DosPathToShellPath, cut to MAX_PATH - 1 characters.
    auto shellForm = [](std::wstring p) {   // dropped paths are shown as the shell names them
        wchar_t b[MAX_PATH];
        wcsncpy(b, p.c_str(), MAX_PATH - 1);
        b[MAX_PATH - 1] = 0;
        DosPathToShellPath(b);
        return std::wstring(b);
    };
    // PATH shows the full path and NAME just the file name. FOLDER shows the containing folder, or
    // a dropped folder itself. FILE accepts only an existing file and keeps "before" for a missing
    // file or a folder.
    struct Case { DWORD flags; const std::wstring* path; std::wstring want; } cases[] = {
        {OVCTRL_DROP_PATH, &file, shellForm(file)},
        {OVCTRL_DROP_NAME, &file, L"a %s file.txt"},
        {OVCTRL_DROP_FOLDER, &file, shellForm(tmp.Path())},
        {OVCTRL_DROP_FOLDER, &tmp.Path(), shellForm(tmp.Path())},
        {OVCTRL_DROP_FILE, &file, shellForm(file)},
        {OVCTRL_DROP_FILE, &missing, L"before"},
        {OVCTRL_DROP_FILE, &tmp.Path(), L"before"},
    };
    for (const Case& c : cases) {
        OvDlg d;
        HWND h = d.Modeless(IDD_T_PLAIN, Exe(), nullptr);
        ASSERT_TRUE(h);
        DroppingCtrl* ctl = new DroppingCtrl;
        ctl->SetDeleteOnDestroy(1);
        // Binding with drop flags replaces the dialog's own object for the edit and turns on
        // WS_EX_ACCEPTFILES.
        ctl->Init(&d, IDC_T_EDIT, nullptr, c.flags);
        EXPECT_EQ(ctl, d.GetDlgCtrl(IDC_T_EDIT));   // replaced the automatic binding
        EXPECT_TRUE(GetWindowLongPtrW(ctl->GetHandle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
        SetDlgItemTextW(h, IDC_T_EDIT, L"before");
        // Sent straight to the control, so no real drag operation is needed.
        SendMessageW(ctl->GetHandle(), WM_DROPFILES, (WPARAM)MakeDrop(*c.path), 0);
        wchar_t buf[MAX_PATH];
        d.GetDlgItemTextW(IDC_T_EDIT, buf, MAX_PATH);
        EXPECT_EQ(c.want, buf) << std::hex << c.flags;
        DestroyWindow(h);
    }
}

TEST(OvDlgTest, ControlGroupsCollapseAndExpand)
{
    OvDlg d;
    // A group is declared by its first and last control ids, before the dialog is created.
    d.AddCtrlGroup(IDC_T_G1_FIRST, IDC_T_G1_LAST);
    HWND h = d.Modeless(IDD_T_GROUPS, Exe(), nullptr);
    ASSERT_TRUE(h);
    RECT before, after, first, next;
    d.GetDlgItemRect(IDC_T_G2_FIRST, &before);
    d.GetDlgItemRect(IDC_T_G1_FIRST, &first);
    d.GetDlgItemRect(IDC_T_G2_FIRST, &next);
    // ShowCtrlGroup returns the vertical shift it applied to the controls below the group.
    EXPECT_EQ(0, d.ShowCtrlGroup(IDC_T_G1_FIRST, 1));   // already shown: nothing changes
    int change = d.ShowCtrlGroup(IDC_T_G1_FIRST, 0);
    // Hiding moves later controls up by the gap between the groups' first controls. If G1 starts
    // at 10 and G2 at 60, the change is -50.
    EXPECT_EQ(-(next.top - first.top), change);
    EXPECT_FALSE(d.IsDlgItemVisible(IDC_T_G1_LAST));
    // Hidden group controls are also disabled.
    EXPECT_FALSE(d.IsDlgItemEnabled(IDC_T_G1_LAST));
    d.GetDlgItemRect(IDC_T_G2_FIRST, &after);
    EXPECT_EQ(before.top + change, after.top);
    EXPECT_TRUE(d.IsDlgItemVisible(IDC_T_G2_FIRST));
    // Showing the group again moves the controls back by the same amount.
    EXPECT_EQ(-change, d.ShowCtrlGroup(IDC_T_G1_FIRST, 1));
    d.GetDlgItemRect(IDC_T_G2_FIRST, &after);
    EXPECT_EQ(before.top, after.top);
    EXPECT_TRUE(d.IsDlgItemVisible(IDC_T_G1_LAST));
    // An unknown group id changes nothing and returns 0.
    EXPECT_EQ(0, d.ShowCtrlGroup(4444, 0));
    DestroyWindow(h);
}

// A delete-on-destroy control that destroys its own dialog from its command handler.
struct SelfDestroying : OvCtrl {
    int* deleted;
    int* seenInHandler;
    explicit SelfDestroying(int* d, int* s) : OvCtrl(1), deleted(d), seenInHandler(s) {}
    ~SelfDestroying() override { ++*deleted; }
    int OnCommand(WORD, LRESULT* r) override
    {
        // dlg is the owning dialog set by Init. Its whole window goes while this handler is still
        // on the stack.
        DestroyWindow(dlg->GetHandle());
        *seenInHandler = *deleted;   // still alive after its window went
        *r = 1;
        return 1;
    }
};

TEST(OvDlgTest, DestroyingFromInsideAControlHandlerIsSafe)
{
    OvDlg d;
    HWND h = d.Modeless(IDD_T_PLAIN, Exe(), nullptr);
    ASSERT_TRUE(h);
    int deleted = 0, seen = -1;
    SelfDestroying* c = new SelfDestroying(&deleted, &seen);
    // Binding to IDOK replaces the dialog's own object for the button.
    c->Init(&d, IDOK);
    HWND ok = c->GetHandle();
    // The dialog routes the command to the bound control's OnCommand.
    SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)ok);
    EXPECT_FALSE(IsWindow(h));
    // 0 shows the object was still alive inside its handler, and 1 below shows it was deleted once
    // the handler returned.
    EXPECT_EQ(0, seen);
    EXPECT_EQ(1, deleted);
    EXPECT_EQ(nullptr, d.GetHandle());
}

} // namespace
