// Window objects on real windows (under Xvfb): binding, hooks, subclassing, teardown, threads.
#include "testutil.h"
#include "uitestutil.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Registered and unregistered once for each OvWndTest test.
const wchar_t* kClass = L"ZeltOvWnd";

// A fixture member, so the class exists for exactly the duration of one test.
struct ClassReg {
    ClassReg() { OvWnd::RegisterClassExW(kClass, 0, nullptr, nullptr, nullptr, LoadCursorW(nullptr, IDC_ARROW), nullptr, 0, 0); }
    ~ClassReg() { OvWnd::UnregisterClassW(kClass); }
};

// A global, because the handler writes it and the test reads it after the object may already be
// gone.
int g_deletedSeenInHandler = -1;

// A window with a message map: it answers WM_USER + 1 itself and records what reaches it.
struct MapWnd : OvWnd {
    // del goes to OvWnd. Objects built with 1 are deleted when their window is destroyed, as the
    // subclass tests show.
    explicit MapWnd(int del = 0, int* deleted = nullptr) : OvWnd(del), deleted(deleted) {}
    ~MapWnd() override
    {
        if (deleted)
            ++*deleted;
    }
    int* deleted;
    int preInits = 0, activations = 0, enables = 0, settings = 0;
    // Copied from wnd in PreInit, showing the handle is already set before PreInit runs.
    HWND boundInPreInit = nullptr;
    std::vector<UINT> seen;
    bool destroyInHandler = false;
    void PreInit() override
    {
        ++preInits;
        boundInPreInit = wnd;
    }
    // Activation adds 1 and deactivation adds 100, so a total of 101 means one of each.
    void OnActivate(int a) override { activations += a ? 1 : 100; }
    void OnEnable(int) override { ++enables; }
    void OnSystemSettingChange(WPARAM, LPARAM) override { ++settings; }
    LRESULT OnWndMessage(UINT m, WPARAM wp, LPARAM lp) override
    {
        switch (m) {
        case WM_USER + 1:
            // The answer is 41 plus wParam, so wParam 2 gives 43.
            return 41 + (LRESULT)wp;
        case WM_USER + 2:
            if (destroyInHandler) {
                // The window is destroyed while its own handler is still running.
                DestroyWindow(wnd);
                // Still here after the window is gone: the object outlives its own handler.
                g_deletedSeenInHandler = deleted ? *deleted : -1;
                seen.push_back(m);
                return 5;
            }
            break;
        }
        // Only private messages not answered above are recorded, then they pass to the base.
        if (m >= WM_USER)
            seen.push_back(m);
        return OvWnd::OnWndMessage(m, wp, lp);
    }
};

// A hook that answers chosen messages, or asks the rest of the chain.
struct TestHook : WMHook {
    // The single message this hook answers; every other message is declined with 0.
    UINT answer = 0;
    LRESULT value = 0;
    bool passOn = false;
    bool removeAll = false;
    std::vector<UINT> seen;
    int OnWndMessage(OvWnd* w, UINT m, WPARAM wp, LPARAM lp, LRESULT* r) override
    {
        if (m >= WM_USER)
            seen.push_back(m);
        if (m != answer)
            return 0;
        if (removeAll)
            w->RemoveAllWndHooks();
        *r = passOn ? w->DoWndMessage(m, wp, lp, this) + 1000 : value;
        return 1;
    }
};

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    // 300 marks that the previous, unsubclassed procedure was reached.
    if (m == WM_USER + 3)
        return 300;
    return DefWindowProcW(w, m, wp, lp);
}

HWND MakePlain()
{
    // Registered once per process. Later calls reuse the class.
    static ATOM a = 0;
    if (!a) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZeltPlain";
        a = RegisterClassW(&wc);
    }
    return CreateWindowExW(0, L"ZeltPlain", L"plain", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

class OvWndTest : public testing::Test {
protected:
    ClassReg reg;
};

TEST_F(OvWndTest, CreateBindsPreInitsAndDispatchesThroughTheMap)
{
    MapWnd w;
    ASSERT_TRUE(w.Create(kClass, L"t", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    EXPECT_EQ(1, w.preInits);
    EXPECT_EQ(w.GetHandle(), w.boundInPreInit);
    // Once creation has finished, the pending creation object is cleared.
    EXPECT_EQ(&w, OvWnd::FromHandle(w));
    EXPECT_EQ(nullptr, OvWnd::GetWndInit());
    // 41 plus wParam 2.
    EXPECT_EQ(43, SendMessageW(w, WM_USER + 1, 2, 0));
    // Unanswered messages pass the default procedure and are seen by the object afterwards.
    EXPECT_EQ(0, SendMessageW(w, WM_USER + 7, 0, 0));
    EXPECT_EQ(std::vector<UINT>{WM_USER + 7}, w.seen);
    // WM_ENABLE reaches OnEnable and WM_WININICHANGE reaches OnSystemSettingChange.
    SendMessageW(w, WM_ENABLE, 1, 0);
    SendMessageW(w, WM_WININICHANGE, 0, 0);
    EXPECT_EQ(1, w.enables);
    EXPECT_EQ(1, w.settings);
    EXPECT_TRUE(w.Destroy());
    EXPECT_EQ(nullptr, w.GetHandle());
}

TEST_F(OvWndTest, PropertyOfAnotherObjectIsNoBinding)
{
    MapWnd a, b;
    ASSERT_TRUE(a.Create(kClass, L"a", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(b.Attach(MakePlain()));
    // The property holds a live object's address, but that object's handle is a's window, not b's.
    SetPropW(b, OVWND_PROP, (HANDLE)&a);   // names an object whose handle differs
    // The lookup rejects the property because the object's handle does not match.
    EXPECT_EQ(nullptr, OvWnd::FromHandle(b));
    RemovePropW(b, OVWND_PROP);
    DestroyWindow(b.Detach());
    a.Destroy();
}

TEST_F(OvWndTest, IsKindOfIsExactAndCaseSensitive)
{
    // The first number is OvWnd's answer and the second is OvCtrl's. Only exact names match: lower
    // case, a trailing space and an empty name all fail, and OvCtrl also answers to OvWnd.
    struct Case { const wchar_t* name; int wnd, ctrl; } cases[] = {
        {L"OvWnd", 1, 1}, {L"ovwnd", 0, 0}, {L"OvCtrl", 0, 1}, {L"OvCtrl ", 0, 0}, {L"OvDlg", 0, 0}, {L"", 0, 0}};
    OvWnd w;
    OvCtrl c;
    for (const Case& k : cases) {
        EXPECT_EQ(k.wnd, w.IsKindOf(k.name) != 0) << zt::Narrow(k.name);
        EXPECT_EQ(k.ctrl, c.IsKindOf(k.name) != 0) << zt::Narrow(k.name);
    }
    EXPECT_FALSE(w.IsDlg());
}

TEST_F(OvWndTest, WindowOfTheClassWithNoObjectGetsNoDefaultProcessing)
{
    // The class is created without an object to bind.
    HWND h = CreateWindowExW(0, kClass, L"x", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                             GetLibraryInstance(), nullptr);
    EXPECT_EQ(nullptr, h);   // WM_NCCREATE answered 0
}

TEST_F(OvWndTest, HookChain)
{
    MapWnd w;
    ASSERT_TRUE(w.Create(kClass, L"t", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    TestHook older, newer;
    older.answer = WM_USER + 3;
    older.value = 7;
    newer.answer = WM_ACTIVATE;
    newer.value = 9;
    w.AddWndHook(&older);
    // newer is added after older through the hook's own call.
    newer.AddToWnd(&w);
    // The newest hook is asked first; a hook that answers hides the message from those behind it
    // and from the window procedure; the object's handlers still run.
    EXPECT_EQ(9, SendMessageW(w, WM_ACTIVATE, WA_ACTIVE, 0));
    // The handler ran even though the hook answered the message.
    EXPECT_EQ(1, w.activations);
    EXPECT_TRUE(older.seen.empty());
    EXPECT_EQ(7, SendMessageW(w, WM_USER + 3, 0, 0));
    EXPECT_EQ((std::vector<UINT>{WM_USER + 3}), newer.seen);
    // older answered 7, yet the object's map still recorded the message.
    EXPECT_EQ((std::vector<UINT>{WM_USER + 3}), w.seen);
    // Passing on with itself as "after": the rest of the chain and the window procedure answer.
    newer.passOn = true;
    newer.answer = WM_USER + 3;
    // DoWndMessage after newer reaches older, which answers 7; adding 1000 gives 1007.
    EXPECT_EQ(1007, SendMessageW(w, WM_USER + 3, 0, 0));
    newer.RemoveFromWnd(&w);
    EXPECT_FALSE(w.HasWndHook(&newer));
    EXPECT_TRUE(w.HasWndHook(&older));
    w.Destroy();
    // The window's last message removed the remaining hooks.
    EXPECT_FALSE(w.HasWndHook(&older));
}

TEST_F(OvWndTest, RemovingAllHooksInsideAHookWaitsForTheOutermostDispatch)
{
    MapWnd w;
    ASSERT_TRUE(w.Create(kClass, L"t", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    TestHook a, b;
    a.answer = 0;
    b.answer = WM_USER + 3;
    b.removeAll = true;
    b.passOn = true;   // the walk goes on behind b after the removal was asked for
    w.AddWndHook(&a);
    w.AddWndHook(&b);
    // a declines because its answer is 0, so the message reaches the window procedure, which gives
    // 0. b adds 1000.
    EXPECT_EQ(1000, SendMessageW(w, WM_USER + 3, 0, 0));
    EXPECT_EQ((std::vector<UINT>{WM_USER + 3}), a.seen);   // still asked during that dispatch
    // Both hooks are gone once the outermost dispatch has finished.
    EXPECT_FALSE(w.HasWndHook(&a));
    EXPECT_FALSE(w.HasWndHook(&b));
    // The window is still bound and running.
    EXPECT_EQ(&w, OvWnd::FromHandle(w));
    // The map still answers: 41 plus wParam 0.
    EXPECT_EQ(41, SendMessageW(w, WM_USER + 1, 0, 0));
    w.Destroy();
}

class SubclassModes : public testing::TestWithParam<bool> {
protected:
    // Each test runs with readiness -1 and with 0. TearDown restores -1 for later tests.
    void SetUp() override { ShellSubclass::SetReadiness(GetParam() ? -1 : 0); }
    void TearDown() override { ShellSubclass::SetReadiness(-1); }
};

TEST_P(SubclassModes, SubclassPassesMessagesAndUnsubclassRestores)
{
    HWND h = MakePlain();
    ASSERT_TRUE(h);
    // Saved to compare after Unsubclass.
    WNDPROC before = (WNDPROC)GetWindowLongPtrW(h, GWLP_WNDPROC);
    MapWnd w;
    ASSERT_TRUE(w.Subclass(h));
    EXPECT_EQ(&w, OvWnd::FromHandle(h));
    // The map does not answer WM_USER + 3, so it reaches PlainProc.
    EXPECT_EQ(300, SendMessageW(h, WM_USER + 3, 0, 0));   // previous procedure
    EXPECT_EQ(41, SendMessageW(h, WM_USER + 1, 0, 0));    // the map
    TestHook hook;
    hook.answer = WM_USER + 3;
    hook.value = 5;
    w.AddWndHook(&hook);
    EXPECT_EQ(5, SendMessageW(h, WM_USER + 3, 0, 0));
    w.RemoveWndHook(&hook);
    ASSERT_TRUE(w.Unsubclass());
    EXPECT_EQ(nullptr, OvWnd::FromHandle(h));
    // Unsubclass removes the binding property and restores the saved procedure, and the map no
    // longer answers.
    EXPECT_EQ(nullptr, GetPropW(h, OVWND_PROP));
    EXPECT_EQ(before, (WNDPROC)GetWindowLongPtrW(h, GWLP_WNDPROC));
    EXPECT_EQ(300, SendMessageW(h, WM_USER + 3, 0, 0));
    EXPECT_EQ(0, SendMessageW(h, WM_USER + 1, 0, 0));
    DestroyWindow(h);
}

TEST_P(SubclassModes, DestroyInsideOwnHandlerDeletesAfterTheHandlerReturned)
{
    int deleted = 0;
    HWND h = MakePlain();
    MapWnd* w = new MapWnd(1, &deleted);
    ASSERT_TRUE(w->Subclass(h));
    w->destroyInHandler = true;
    g_deletedSeenInHandler = -1;
    // 5 is the in-handler answer.
    EXPECT_EQ(5, SendMessageW(h, WM_USER + 2, 0, 0));
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(0, g_deletedSeenInHandler);   // the handler ran on after DestroyWindow, object alive
    EXPECT_EQ(1, deleted);                  // and the object went once the handler had returned
}

TEST_P(SubclassModes, DeleteOnDestroyControlGoesWithItsWindow)
{
    int deleted = 0;
    HWND h = MakePlain();
    // The delete-on-destroy object is deleted with its window, with no explicit delete.
    MapWnd* w = new MapWnd(1, &deleted);
    ASSERT_TRUE(w->Subclass(h));
    DestroyWindow(h);
    EXPECT_EQ(1, deleted);
}

// The parameter names the runs "Chain" and "Property".
INSTANTIATE_TEST_SUITE_P(Ui, SubclassModes, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Chain" : "Property"; });

// The binding of a window being created belongs to the creating thread: thread B creates a window
// while thread A is inside its own CreateWindowExW, between setting its object and the first message.
namespace race {
// g_aInside is signalled once, when A reaches window creation. g_bDone is signalled by B after its
// creation and binding check.
HANDLE g_aInside, g_bDone;
HHOOK g_cbt;
LRESULT CALLBACK Cbt(int code, WPARAM wp, LPARAM lp)
{
    // HCBT_CREATEWND arrives before the new window gets any message. A is held here, with its
    // object pending, until B is done or 5 s pass.
    if (code == HCBT_CREATEWND && g_aInside) {
        HANDLE e = g_aInside;
        g_aInside = nullptr;   // once
        SetEvent(e);
        WaitForSingleObject(g_bDone, 5000);
    }
    return CallNextHookEx(g_cbt, code, wp, lp);
}
struct Result {
    MapWnd obj;
    int created = 0;
    bool bound = false;
};
DWORD WINAPI CreateB(void* p)
{
    Result* r = (Result*)p;
    r->created = r->obj.Create(kClass, L"B", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr);
    // Needs both the lookup and the handle recorded in PreInit to point at B's own object and
    // window.
    r->bound = OvWnd::FromHandle(r->obj) == &r->obj && r->obj.boundInPreInit == r->obj.GetHandle();
    SetEvent(g_bDone);
    // Keep the window until A has checked its own.
    MSG m;
    // The loop keeps B's window alive until the test posts WM_QUIT.
    while (GetMessageW(&m, nullptr, 0, 0) > 0)
        DispatchMessageW(&m);
    r->obj.Destroy();
    return 0;
}
} // namespace race

TEST_F(OvWndTest, TwoThreadsCreatingAtOnceEachBindTheirOwnObject)
{
    using namespace race;
    // Manual-reset events, so a wait that comes after the signal still succeeds.
    HANDLE inside = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_bDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_aInside = inside;
    // Installed only on this thread, so B's creation does not run it.
    g_cbt = SetWindowsHookExW(WH_CBT, Cbt, nullptr, GetCurrentThreadId());
    Result b;
    struct Start {
        HANDLE inside;
        Result* b;
        HANDLE thread;
        DWORD id;
    } start = {inside, &b, nullptr, 0};
    // Starts B as soon as A is inside its creation.
    HANDLE starter = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            // The starter thread creates B only once A is inside its creation.
            Start* s = (Start*)p;
            WaitForSingleObject(s->inside, 5000);
            s->thread = CreateThread(nullptr, 0, CreateB, s->b, 0, &s->id);
            return 0;
        },
        &start, 0, nullptr);
    MapWnd a;
    // Blocks inside the hook until B has created and checked its window.
    int created = a.Create(kClass, L"A", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr);
    UnhookWindowsHookEx(g_cbt);
    WaitForSingleObject(starter, 5000);
    CloseHandle(starter);
    // Read only after the starter thread has finished writing it.
    HANDLE bThread = start.thread;
    DWORD bId = start.id;
    ASSERT_TRUE(bThread);
    WaitForSingleObject(g_bDone, 5000);
    EXPECT_TRUE(created);
    EXPECT_EQ(&a, OvWnd::FromHandle(a));
    EXPECT_EQ(a.GetHandle(), a.boundInPreInit);
    EXPECT_TRUE(b.created);
    EXPECT_TRUE(b.bound);
    EXPECT_NE(a.GetHandle(), b.obj.GetHandle());
    // Ends B's loop, after which B destroys its own window.
    PostThreadMessageW(bId, WM_QUIT, 0, 0);
    WaitForSingleObject(bThread, 5000);
    CloseHandle(bThread);
    CloseHandle(inside);
    CloseHandle(g_bDone);
    a.Destroy();
}

// ---- OvWndEx ----

struct Reporter {
    // A copy of every report received, in order.
    std::vector<MSG_CALLBACK_DATA> calls;
    // handleBefore answers the before-report; change rewrites the message in it.
    int handleBefore = 0, change = 0;
};

LRESULT CALLBACK ReporterProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_APP + 5) {
        // The Reporter is reached through the window's user data; lParam carries the report block.
        Reporter* r = (Reporter*)GetWindowLongPtrW(w, GWLP_USERDATA);
        MSG_CALLBACK_DATA* d = (MSG_CALLBACK_DATA*)lp;
        r->calls.push_back(*d);
        // Marking the before-report handled makes 555 the message's answer.
        if (!d->after && r->handleBefore) {
            d->handled = 1;
            return 555;
        }
        if (!d->after && r->change) {
            // Rewriting in the before-report changes which message is then handled.
            d->changed = 1;
            d->message = WM_USER + 3;
        }
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

TEST_F(OvWndTest, ExReportsBeforeAndAfterAndLetsTheReceiverAnswerOrChange)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ReporterProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZeltReporter";
    RegisterClassW(&wc);
    // A message-only window that only receives reports.
    HWND target = CreateWindowExW(0, L"ZeltReporter", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    Reporter rep;
    SetWindowLongPtrW(target, GWLP_USERDATA, (LONG_PTR)&rep);

    HWND h = MakePlain();
    OvWndEx ex;
    ASSERT_TRUE(ex.SubclassEx(h));
    EXPECT_TRUE(ex.IsSubclassed());
    EXPECT_EQ(&ex, (OvWndEx*)GetPropW(h, OVEX_PROP));
    // WM_USER + 3 is reported before and after, and WM_USER + 4 only after. A zero entry ends the
    // table.
    MSG_CALLBACK_ITEM table[] = {{WM_USER + 3, MSGCB_BEFORE | MSGCB_AFTER}, {WM_USER + 4, MSGCB_AFTER}, {0, 0}};
    ex.SetMsgCallback(target, table, WM_APP + 5, 9);
    // Reporting leaves the answer to PlainProc's 300.
    EXPECT_EQ(300, SendMessageW(h, WM_USER + 3, 1, 2));
    ASSERT_EQ(2u, rep.calls.size());
    EXPECT_EQ(0, rep.calls[0].after);
    EXPECT_EQ(1, rep.calls[1].after);
    EXPECT_EQ((UINT)(WM_USER + 3), rep.calls[1].message);
    // The after-report carries the message's lParam, 2.
    EXPECT_EQ(2, rep.calls[1].lParam);
    rep.calls.clear();
    SendMessageW(h, WM_USER + 4, 0, 0);
    ASSERT_EQ(1u, rep.calls.size());
    EXPECT_EQ(1, rep.calls[0].after);
    rep.calls.clear();
    rep.handleBefore = 1;
    // Handled before: PlainProc is skipped and only the before-report is sent.
    EXPECT_EQ(555, SendMessageW(h, WM_USER + 3, 0, 0));
    EXPECT_EQ(1u, rep.calls.size());
    rep.calls.clear();
    rep.handleBefore = 0;
    // A changed message is handled as the receiver rewrote it.
    table[0].message = WM_USER + 6;
    rep.change = 1;
    // The rewrite to WM_USER + 3 makes PlainProc answer 300 instead of 0.
    EXPECT_EQ(300, SendMessageW(h, WM_USER + 6, 0, 0));
    rep.change = 0;
    rep.calls.clear();
    // A table that ends at once reports nothing.
    MSG_CALLBACK_ITEM empty[] = {{WM_USER + 3, 0}, {WM_USER + 3, MSGCB_BEFORE}};
    ex.SetMsgCallback(target, empty, WM_APP + 5, 0);
    SendMessageW(h, WM_USER + 3, 0, 0);
    EXPECT_TRUE(rep.calls.empty());
    // With no target window, nothing is reported.
    ex.SetMsgCallback(nullptr, table, 1, 1);
    SendMessageW(h, WM_USER + 3, 0, 0);
    EXPECT_TRUE(rep.calls.empty());

    // Notifications: the callback first, then the post-notify with the result.
    static LRESULT s_post = -1;
    // Answers only code 7, using the data value 77 passed below.
    ex.SetNotifyCallback([](UINT_PTR d, NMHDR* nm, LRESULT* r) -> int {
        if (nm->code != 7)
            return 0;
        *r = (LRESULT)d;
        return 1;
    }, 77);
    ex.SetPostNotifyCallback([](UINT_PTR, NMHDR*, LRESULT r) { s_post = r; }, 0);
    NMHDR nm = {h, 1, 7};
    EXPECT_EQ(77, SendMessageW(h, WM_NOTIFY, 1, (LPARAM)&nm));
    // The post-notify callback was not called, because the first callback answered.
    EXPECT_EQ(-1, s_post);
    nm.code = 8;
    EXPECT_EQ(0, SendMessageW(h, WM_NOTIFY, 1, (LPARAM)&nm));
    // An unanswered notification gives 0, which is passed to the post-notify callback.
    EXPECT_EQ(0, s_post);

    ASSERT_TRUE(ex.UnsubclassEx());
    // UnsubclassEx removes both properties.
    EXPECT_EQ(nullptr, GetPropW(h, OVEX_PROP));
    EXPECT_EQ(nullptr, GetPropW(h, OVWND_PROP));
    DestroyWindow(h);
    DestroyWindow(target);
    UnregisterClassW(L"ZeltReporter", GetModuleHandleW(nullptr));
}

TEST_F(OvWndTest, ExUnbindsWhenItsWindowIsDestroyed)
{
    HWND h = MakePlain();
    OvWndEx ex;
    ASSERT_TRUE(ex.SubclassEx(h));
    DestroyWindow(h);
    // Destroying the window clears the object's handle.
    EXPECT_EQ(nullptr, ex.GetHandle());
}

// ---- texts ----

TEST_F(OvWndTest, TextsFromOutsideAreNeverFormats)
{
    MapWnd w;
    ASSERT_TRUE(w.Create(kClass, L"t", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    wchar_t buf[64];
    // The first string is the format, and "50%s %n done" is inserted literally.
    w.SetTextFmt(L"%s: %d", L"50%s %n done", 3);
    w.GetText(buf, 64);
    EXPECT_STREQ(L"50%s %n done: 3", buf);
    w.SetText(L"%s-%s");
    // "%s-%s" is 5 characters.
    EXPECT_EQ(5, w.GetTextLength());
    SetWndTextFmtCtrl(w, L"x", L"%s");   // the window's own text is the format, the arguments are not
    w.GetText(buf, 64);
    EXPECT_STREQ(L"x-%s", buf);
    // Reads into a caller's buffer stop inside it.
    w.SetText(L"abcdefgh");
    wchar_t small[5] = {L'#', L'#', L'#', L'#', L'#'};
    // A size of 4 gets 3 characters and a terminator, and small[4] is left untouched.
    w.GetText(small, 4);
    EXPECT_STREQ(L"abc", small);
    EXPECT_EQ(L'#', small[4]);
    w.Destroy();
}

TEST_F(OvWndTest, EditLinesAreReadBounded)
{
    HWND e = CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | ES_MULTILINE, 0, 0, 300, 200, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_TRUE(e);
    SetWindowTextW(e, L"first line\r\nsecond\r\nlast one here");
    // "first line" is 10 characters plus CR and LF; "last one here" is 13.
    EXPECT_EQ(12, EditCtrl_GetLineSize(e, 0));   // with its line break
    EXPECT_EQ(13, EditCtrl_GetLineSize(e, 2));   // the last line up to the end
    wchar_t buf[8];
    wmemset(buf, L'#', 8);
    // A 6-character buffer gets 5 characters and a NUL, and buf[6] is untouched.
    EXPECT_EQ(5, EditCtrl_GetLine(e, 0, buf, 6));
    EXPECT_STREQ(L"first", buf);
    EXPECT_EQ(L'#', buf[6]);
    EXPECT_EQ(6, EditCtrl_GetLine(e, 1, buf, 8));
    EXPECT_STREQ(L"second", buf);
    // A buffer of 1 holds only the terminator.
    EXPECT_EQ(0, EditCtrl_GetLine(e, 1, buf, 1));
    EXPECT_STREQ(L"", buf);
    DestroyWindow(e);
}

TEST_F(OvWndTest, CenterWindowOnAZeroSizedOwnerUsesTheMonitor)
{
    HWND w = MakePlain();
    // A zero-sized popup owner, so there is no owner area to centre on.
    HWND owner = CreateWindowExW(0, L"ZeltPlain", L"", WS_POPUP, 10, 10, 0, 0, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    SetWindowPos(w, nullptr, 0, 0, 200, 100, SWP_NOZORDER);
    SetWindowPos(owner, nullptr, 10, 10, 0, 0, SWP_NOZORDER);
    CenterWindow(w, owner);
    RECT r;
    GetWindowRect(w, &r);
    MONITORINFO mi = {sizeof(mi)};
    GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi);
    // Centred on the monitor: on a 1024-wide monitor, (1024 - 200) / 2 = 412.
    EXPECT_EQ((mi.rcMonitor.right - mi.rcMonitor.left - 200) / 2, r.left);
    EXPECT_EQ((mi.rcMonitor.bottom - mi.rcMonitor.top - 100) / 2, r.top);
    // A window hanging off the monitor is pulled inside, left and top edges first.
    SetWindowPos(owner, nullptr, mi.rcMonitor.right - 50, mi.rcMonitor.bottom - 20, 100, 40, SWP_NOZORDER);
    CenterWindow(w, owner);
    GetWindowRect(w, &r);
    EXPECT_EQ(mi.rcMonitor.right, r.right);
    EXPECT_EQ(mi.rcMonitor.bottom, r.bottom);
    DestroyWindow(w);
    DestroyWindow(owner);
}

TEST_F(OvWndTest, IsClassNameAndPopupParent)
{
    HWND top = MakePlain();
    HWND child = CreateWindowExW(0, L"BUTTON", L"b", WS_CHILD, 0, 0, 10, 10, top, (HMENU)5, nullptr, nullptr);
    // A third argument of 1 ignores case, and 0 compares exactly.
    EXPECT_TRUE(IsClassName(child, L"bUTTON", 1));
    EXPECT_TRUE(IsClassName(child, L"Button", 0));   // the system's own spelling
    EXPECT_FALSE(IsClassName(child, L"bUTTON", 0));
    // A null window is never a match.
    EXPECT_FALSE(IsClassName(nullptr, L"", 1));
    // For this child, both the popup parent and the top parent are the top-level window.
    EXPECT_EQ(top, GetPopupParent(child));
    EXPECT_EQ(top, GetTopParent(child));
    DestroyWindow(top);
}

TEST(OvTimerTest, StartsAndStops)
{
    zt::ModalWatchdog wd;
    HWND h = MakePlain();
    // The timer id 5 is the wParam expected below.
    OvTimer t(5);
    ASSERT_TRUE(t.Start(h, 10));
    EXPECT_TRUE(t.IsTicking());
    MSG m;
    bool ticked = false;
    // Reads until this timer's WM_TIMER arrives; the watchdog guards the wait.
    while (!ticked && GetMessageW(&m, nullptr, 0, 0) > 0)
        ticked = m.message == WM_TIMER && m.hwnd == h && m.wParam == 5;
    EXPECT_TRUE(ticked);
    t.Stop();
    EXPECT_FALSE(t.IsTicking());
    EXPECT_FALSE(wd.Fired());
    DestroyWindow(h);
    {
        // A null handle is accepted.
        OvWndEnabler off(nullptr);
    }
    HWND h2 = MakePlain();
    {
        // Disabled for the enabler's lifetime and enabled again when it goes out of scope.
        OvWndEnabler off(h2);
        EXPECT_FALSE(IsWindowEnabled(h2));
    }
    EXPECT_TRUE(IsWindowEnabled(h2));
    DestroyWindow(h2);
}

} // namespace
