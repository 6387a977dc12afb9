// Subclassing real windows (under Xvfb) on the system chain and on the property fallback.
#include "testutil.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Every WM_USER to WM_USER + 99 message that reaches BaseProc, in order of arrival; SetUp clears
// it.
std::vector<UINT> g_baseSeen;

// Answers 1000 plus the offset from WM_USER, so WM_USER + 2 returns 1002 and a test can tell the
// window procedure's answer from a subclass's.
LRESULT CALLBACK BaseProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m >= WM_USER && m < WM_USER + 100) {
        g_baseSeen.push_back(m);
        return 1000 + (m - WM_USER);
    }
    return DefWindowProcW(w, m, wp, lp);
}

HWND MakeWindow()
{
    // The class is registered once per process; every call then creates a fresh window of it.
    static ATOM cls = 0;
    if (!cls) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = BaseProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZeltSubclassTarget";
        cls = RegisterClassW(&wc);
    }
    return CreateWindowExW(0, L"ZeltSubclassTarget", L"target", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Records every message it sees. WM_USER + 1 is answered with 77, while WM_USER + 2 goes on down
// the chain and comes back with tag added, so each object on a window adds its own tag to the
// result.
struct Recorder : ShellSubclasser {
    explicit Recorder(UINT_PTR id = 1, int tag = 1) : ShellSubclasser(id), tag(tag) {}
    std::vector<UINT> seen;
    int tag;
    bool deleteOnNcDestroy = false;
    std::vector<int>* order = nullptr;
    LRESULT OnWndMsg(HWND w, UINT m, WPARAM wp, LPARAM lp) override
    {
        seen.push_back(m);
        if (order && m >= WM_USER)
            order->push_back(tag);
        if (m == WM_USER + 1)
            return 77;   // handled here, never reaches the window procedure
        LRESULT r = ShellSubclasser::OnWndMsg(w, m, wp, lp);
        // r is taken before the delete, and nothing of the object is touched afterwards.
        if (m == WM_NCDESTROY && deleteOnNcDestroy) {
            delete this;
            return r;
        }
        return m == WM_USER + 2 ? r + tag : r;
    }
    bool Saw(UINT m) const { return std::find(seen.begin(), seen.end(), m) != seen.end(); }
};

class Subclassing : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // true sets -1, under which readiness is determined anew and the system chain is used;
        // false sets 0 and forces the property fallback. The assertion checks that the intended
        // path is in effect.
        ShellSubclass::SetReadiness(GetParam() ? -1 : 0);
        ASSERT_EQ(GetParam(), ShellSubclass::IsReady() != 0);
        g_baseSeen.clear();
        wnd = MakeWindow();
        ASSERT_NE(nullptr, wnd);
    }
    void TearDown() override
    {
        if (IsWindow(wnd))
            DestroyWindow(wnd);
        // Restores the defaults that tests change, so no setting carries into the next test.
        ShellSubclass::SetReadiness(-1);
        ShellSubclasser::SetWndPropText_Win2K(L"ZLV");
    }
    HWND wnd = nullptr;
};

} // namespace

TEST(ShellSubclassSetup, ReadyAtLoadBecauseTheCommonControlsAreLoaded)
{
    ASSERT_NE(nullptr, GetModuleHandleW(L"COMCTL32"));
    EXPECT_TRUE(ShellSubclass::IsReady());
    ShellSubclass::SetReadiness(0);
    EXPECT_FALSE(ShellSubclass::IsReady());
    ShellSubclass::SetReadiness(-1);   // determined anew
    EXPECT_TRUE(ShellSubclass::IsReady());
}

TEST_P(Subclassing, MessagesPassTheObjectThenTheWindowProcedure)
{
    Recorder r;
    EXPECT_FALSE(r.IsSubclassed());
    ASSERT_TRUE(r.Subclass(wnd));
    EXPECT_TRUE(r.IsSubclassed());
    EXPECT_EQ(wnd, r.GetWindow());
    EXPECT_EQ(77, SendMessageW(wnd, WM_USER + 1, 0, 0));
    EXPECT_TRUE(g_baseSeen.empty());
    // The base answers 1002 and the object adds its tag, 1.
    EXPECT_EQ(1002 + 1, SendMessageW(wnd, WM_USER + 2, 0, 0));
    EXPECT_EQ(std::vector<UINT>{WM_USER + 2}, g_baseSeen);
    ASSERT_TRUE(r.Unsubclass());
    EXPECT_FALSE(r.IsSubclassed());
    EXPECT_EQ(1001, SendMessageW(wnd, WM_USER + 1, 0, 0));
    EXPECT_FALSE(r.Unsubclass());   // nothing in place
    EXPECT_EQ((LONG_PTR)BaseProc, GetWindowLongPtrW(wnd, GWLP_WNDPROC));
}

TEST_P(Subclassing, DestroyedWindowIsUnsubclassedAfterNcDestroy)
{
    Recorder r;
    ASSERT_TRUE(r.Subclass(wnd));
    // DestroyWindow sends WM_DESTROY and WM_NCDESTROY through the object, which detaches after the
    // last one.
    DestroyWindow(wnd);
    EXPECT_TRUE(r.Saw(WM_DESTROY));
    EXPECT_TRUE(r.Saw(WM_NCDESTROY));
    EXPECT_FALSE(r.IsSubclassed());
    EXPECT_EQ(nullptr, r.GetWindow());
    EXPECT_FALSE(r.Unsubclass());
}

TEST_P(Subclassing, DestructorRemovesTheSubclass)
{
    auto* r = new Recorder;
    ASSERT_TRUE(r->Subclass(wnd));
    delete r;
    // The window outlives the object: its messages go straight to the window procedure.
    EXPECT_EQ(1001, SendMessageW(wnd, WM_USER + 1, 0, 0));
    EXPECT_EQ((LONG_PTR)BaseProc, GetWindowLongPtrW(wnd, GWLP_WNDPROC));
    DestroyWindow(wnd);
}

TEST_P(Subclassing, ObjectThatDeletesItselfOnNcDestroy)
{
    auto* r = new Recorder;
    r->deleteOnNcDestroy = true;
    ASSERT_TRUE(r->Subclass(wnd));
    EXPECT_TRUE(DestroyWindow(wnd));   // no call into the freed object afterwards
    EXPECT_FALSE(IsWindow(wnd));
}

TEST_P(Subclassing, ACopyIsNotSubclassed)
{
    Recorder r;
    ASSERT_TRUE(r.Subclass(wnd));
    {
        // A copy starts unattached, and its destructor must not remove the original's subclass.
        Recorder copy(r);
        EXPECT_FALSE(copy.IsSubclassed());
    }
    EXPECT_EQ(77, SendMessageW(wnd, WM_USER + 1, 0, 0));
    EXPECT_TRUE(r.IsSubclassed());
}

TEST_P(Subclassing, SubclassingTwiceFails)
{
    Recorder r;
    ASSERT_TRUE(r.Subclass(wnd));
    EXPECT_FALSE(r.Subclass(wnd));
    EXPECT_FALSE(r.Subclass(nullptr));
    EXPECT_TRUE(r.Unsubclass());
}

INSTANTIATE_TEST_SUITE_P(Path, Subclassing, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "SystemChain" : "Fallback"; });

TEST(SubclassChain, TwoObjectsOnOneWindowBothSeeMessagesNewestFirst)
{
    ShellSubclass::SetReadiness(-1);
    HWND wnd = MakeWindow();
    std::vector<int> order;
    Recorder a(1, 10), b(2, 20);
    a.order = b.order = &order;
    ASSERT_TRUE(a.Subclass(wnd));
    ASSERT_TRUE(b.Subclass(wnd));
    // b, subclassed last, sees the message first; the result is the base's 1002, plus 10 from a,
    // plus 20 from b.
    EXPECT_EQ(1002 + 10 + 20, SendMessageW(wnd, WM_USER + 2, 0, 0));
    EXPECT_EQ((std::vector<int>{20, 10}), order);
    EXPECT_TRUE(a.Unsubclass());
    EXPECT_EQ(1002 + 20, SendMessageW(wnd, WM_USER + 2, 0, 0));
    DestroyWindow(wnd);
    EXPECT_FALSE(b.IsSubclassed());
}

TEST(SubclassFallback, WindowCarryingThePropertyIsRefused)
{
    ShellSubclass::SetReadiness(0);
    HWND wnd = MakeWindow();
    // In the fallback the object pointer is kept in a property of this name, so a window already
    // carrying it is refused and its procedure left alone.
    SetPropW(wnd, L"ZLV", (HANDLE)1);
    Recorder r;
    EXPECT_FALSE(r.Subclass(wnd));
    EXPECT_EQ((LONG_PTR)BaseProc, GetWindowLongPtrW(wnd, GWLP_WNDPROC));
    RemovePropW(wnd, L"ZLV");
    // A second object on the same window is refused while the first holds it.
    ASSERT_TRUE(r.Subclass(wnd));
    EXPECT_EQ((HANDLE)&r, GetPropW(wnd, L"ZLV"));
    Recorder other;
    EXPECT_FALSE(other.Subclass(wnd));
    EXPECT_TRUE(r.Unsubclass());
    EXPECT_EQ(nullptr, GetPropW(wnd, L"ZLV"));
    DestroyWindow(wnd);
    ShellSubclass::SetReadiness(-1);
}

TEST(SubclassFallback, PropertyNameIsAtMostFourCharacters)
{
    ShellSubclass::SetReadiness(0);
    ShellSubclasser::SetWndPropText_Win2K(L"ABCDEFG");
    HWND wnd = MakeWindow();
    Recorder r;
    ASSERT_TRUE(r.Subclass(wnd));
    // Only the first four characters of "ABCDEFG" are used as the property name.
    EXPECT_EQ((HANDLE)&r, GetPropW(wnd, L"ABCD"));
    EXPECT_EQ(77, SendMessageW(wnd, WM_USER + 1, 0, 0));
    EXPECT_TRUE(r.Unsubclass());
    DestroyWindow(wnd);
    ShellSubclasser::SetWndPropText_Win2K(L"ZLV");
    ShellSubclass::SetReadiness(-1);
}

TEST(SubclassChain, SetAndRemoveWrapTheSystemCalls)
{
    ShellSubclass::SetReadiness(-1);
    HWND wnd = MakeWindow();
    // It is static so the lambda can count without capturing anything, which lets it convert to
    // SUBCLASSPROC.
    static int calls = 0;
    SUBCLASSPROC proc = [](HWND w, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) -> LRESULT {
        if (m == WM_USER + 5) {
            ++calls;
            return (LRESULT)data;
        }
        return ShellSubclass::Default(w, m, wp, lp);
    };
    // Uses id 9 and reference data 4242, which the procedure returns for WM_USER + 5. Other
    // messages go on through Default to BaseProc, hence 1006.
    ASSERT_TRUE(ShellSubclass::Set(wnd, proc, 9, 4242));
    EXPECT_EQ(4242, SendMessageW(wnd, WM_USER + 5, 0, 0));
    EXPECT_EQ(1006, SendMessageW(wnd, WM_USER + 6, 0, 0));
    EXPECT_TRUE(ShellSubclass::Remove(wnd, proc, 9));
    // A second Remove finds nothing under that procedure and id.
    EXPECT_FALSE(ShellSubclass::Remove(wnd, proc, 9));
    EXPECT_EQ(1005, SendMessageW(wnd, WM_USER + 5, 0, 0));
    // After removal WM_USER + 5 reaches BaseProc (1005), so the procedure ran only once.
    EXPECT_EQ(1, calls);
    DestroyWindow(wnd);
}
