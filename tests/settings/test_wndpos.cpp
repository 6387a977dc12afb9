// Rectangles and fonts as value groups; window positions of real windows under Xvfb.
#include "regutil.h"
#include <gtest/gtest.h>

namespace {

// Owns one real top-level window for a test; the destructor destroys it, so each test starts with
// a fresh window and leaves none behind.
class TestWindow {
public:
    TestWindow(int x, int y, int w, int h)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZelvaneTestPosWnd";
        RegisterClassW(&wc);   // fails harmlessly when already registered
        // x, y, w and h give the outer rectangle that Rect() reads back through GetWindowRect, so
        // the tests compare against these numbers directly.
        wnd = CreateWindowExW(0, L"ZelvaneTestPosWnd", L"position", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, w, h,
                              nullptr, nullptr, wc.hInstance, nullptr);
    }
    ~TestWindow()
    {
        if (wnd)
            DestroyWindow(wnd);
    }
    HWND Get() const { return wnd; }
    // SWP_NOSIZE keeps width and height, so size checks after a restore compare against the size
    // given at creation.
    void MoveTo(int x, int y) { SetWindowPos(wnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }
    RECT Rect() const
    {
        RECT r = {};
        GetWindowRect(wnd, &r);
        return r;
    }

private:
    HWND wnd = nullptr;
};

// Writes an integer straight into HKCU under the scratch path, bypassing WndStorePosition, so a
// test can seed positions a real window never had. ASSERT_TRUE inside this void helper returns
// only from the helper, not from the calling test.
void RawSetInt(const std::wstring& sub, const wchar_t* name, int v)
{
    RegKey k((L"HKCU\\" + sub).c_str(), 1);
    ASSERT_TRUE(k.PutInt(name, v));
}

} // namespace

TEST(RegGroups, RectanglesAsFourValues)
{
    zt::ScratchRoot root(L"rect");
    RegKey k(root.Key().c_str(), 1);
    RECT r = {-10, 20, 300, 400};
    // RegPutRect stores one integer per side, under the prefix plus L, T, R and B; -10 reads back
    // outside as 0xfffffff6, its 32-bit two's complement form, and 300 as 0x12c.
    EXPECT_TRUE(RegPutRect(k, &r, L"Main"));
    EXPECT_EQ("0xfffffff6", zt::RegValueOutside(root.Key(), L"MainL").data);
    EXPECT_EQ("0x14", zt::RegValueOutside(root.Key(), L"MainT").data);
    EXPECT_EQ("0x12c", zt::RegValueOutside(root.Key(), L"MainR").data);
    EXPECT_EQ("0x190", zt::RegValueOutside(root.Key(), L"MainB").data);
    // Starting from different values makes a successful read visibly overwrite all four fields.
    RECT back = {1, 2, 3, 4};
    EXPECT_TRUE(RegGetRect(k, &back, L"Main"));
    EXPECT_TRUE(EqualRect(&r, &back));

    // A missing value leaves its field as it was.
    k.DelValue(L"MainT");
    RECT partial = {7, 7, 7, 7};
    // With MainT deleted the read reports failure yet still fills L, R and B, which gives {-10, 7,
    // 300, 400}.
    EXPECT_FALSE(RegGetRect(k, &partial, L"Main"));
    RECT expected = {-10, 7, 300, 400};
    EXPECT_TRUE(EqualRect(&expected, &partial));
    RECT none = {1, 2, 3, 4}, same = none;
    // A prefix with no values at all fails and changes nothing.
    EXPECT_FALSE(RegGetRect(k, &none, L"Other"));
    EXPECT_TRUE(EqualRect(&same, &none));
}

TEST(RegGroups, FontsAsOneRecord)
{
    zt::ScratchRoot root(L"font");
    RegKey k(root.Key().c_str(), 1);
    // The stored value is the raw LOGFONTW record, so its size fixes the value length checked
    // below.
    ASSERT_EQ(92u, sizeof(LOGFONTW));
    LOGFONTW* font = nullptr;
    // RegNewLogFont allocates through the reference; the zero height shows that the record starts
    // cleared.
    RegNewLogFont(font);
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(0, font->lfHeight);
    font->lfHeight = -13;
    font->lfWeight = FW_BOLD;
    wcscpy(font->lfFaceName, L"Tahoma");
    EXPECT_TRUE(RegPutLogFont(k, L"Font", font));
    zt::OutsideValue v = zt::RegValueOutside(root.Key(), L"Font");
    EXPECT_EQ("REG_BINARY", v.type);
    // 92 bytes print as 184 hex digits; the first four bytes are lfHeight -13 (0xFFFFFFF3) in
    // little-endian order, hence F3FFFFFF.
    EXPECT_EQ(184u, v.data.size());
    EXPECT_EQ("F3FFFFFF", v.data.substr(0, 8));

    LOGFONTW* read = nullptr;
    EXPECT_TRUE(RegGetLogFont(k, L"Font", read));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(0, memcmp(font, read, sizeof(LOGFONTW)));

    // 91 bytes: not a font; the record is freed and set null.
    k.PutBin(L"Short", font, 91);
    EXPECT_FALSE(RegGetLogFont(k, L"Short", read));
    EXPECT_EQ(nullptr, read);
    EXPECT_FALSE(RegGetLogFont(k, L"Missing", read));
    EXPECT_EQ(nullptr, read);

    // Storing a null font removes the value instead of writing one.
    EXPECT_TRUE(RegPutLogFont(k, L"Font", nullptr));
    EXPECT_FALSE(zt::RegValueOutside(root.Key(), L"Font").found);
    RegDelLogFont(font);
    EXPECT_EQ(nullptr, font);
}

TEST(MyWindowPlacement, RecordOfFortyFourBytes)
{
    MyWindowPlacement p;
    EXPECT_EQ(44u, sizeof(WINDOWPLACEMENT));
    // Equal sizes let a MyWindowPlacement go straight into GetWindowPlacement, as done below.
    EXPECT_EQ(44u, sizeof(MyWindowPlacement));
    // A fresh record has length 0 and cleared fields until Initialize sets length to 44.
    EXPECT_FALSE(p.IsInitialized());
    EXPECT_EQ(0u, p.flags);
    EXPECT_EQ(0, p.rcNormalPosition.right);
    p.Initialize();
    EXPECT_EQ(44u, p.length);
    EXPECT_TRUE(p.IsInitialized());
    TestWindow w(30, 40, 300, 200);
    ASSERT_NE(nullptr, w.Get());
    EXPECT_TRUE(GetWindowPlacement(w.Get(), &p));
    EXPECT_EQ(30, p.rcNormalPosition.left);
}

TEST(WindowPosition, StoreAndRestoreARealWindow)
{
    zt::ScratchRoot root(L"wndpos");
    TestWindow w(100, 120, 400, 300);
    ASSERT_NE(nullptr, w.Get());
    w.MoveTo(321, 234);
    // Only left and top are stored, under the prefix plus posLeft and posTop: 321 is 0x141 and 234
    // is 0xea.
    EXPECT_TRUE(WndStorePosition(w.Get(), L"Main"));
    EXPECT_EQ("0x141", zt::RegValueOutside(root.Key(), L"MainposLeft").data);
    EXPECT_EQ("0xea", zt::RegValueOutside(root.Key(), L"MainposTop").data);
    w.MoveTo(10, 10);
    EXPECT_TRUE(WndRestorePosition(w.Get(), L"Main"));
    RECT r = w.Rect();
    EXPECT_EQ(321, r.left);
    EXPECT_EQ(234, r.top);
    EXPECT_EQ(400, r.right - r.left);   // the size stays
    EXPECT_EQ(300, r.bottom - r.top);

    // A negative position is stored as a 32-bit value and comes back.
    w.MoveTo(-30, 5);
    // A null prefix writes the bare names; -30 becomes 0xffffffe2.
    EXPECT_TRUE(WndStorePosition(w.Get(), nullptr));
    EXPECT_EQ("0xffffffe2", zt::RegValueOutside(root.Key(), L"posLeft").data);
}

// At most half the window hangs off the left, right or bottom edge, none off the top.
TEST(WindowPosition, RestoreKeepsTheWindowOnTheScreen)
{
    zt::ScratchRoot root(L"clamp");
    // The limits depend on the running display, so expected values are computed from these
    // metrics.
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    TestWindow w(0, 0, 400, 300);
    ASSERT_NE(nullptr, w.Get());
    // The limits below assume a 400 by 300 window, so stop if the window was not created at that
    // width.
    ASSERT_EQ(400, w.Rect().right - w.Rect().left);
    // Each case stores x and y and expects the restored left and top. A 400-wide window may have
    // its left go down to -200 and up to cx-200; a 300-high one keeps its top between 0 and
    // cy-150. So -500 and -201 become -200, and 5000 becomes cx-200.
    struct Case {
        int x, y;
        int wantX, wantY;
    } cases[] = {
        {-500, 100, -200, 100},
        {100, -50, 100, 0},
        {-200, 0, -200, 0},
        {-201, 0, -200, 0},
        {cx - 200, cy - 150, cx - 200, cy - 150},
        {cx - 199, cy - 149, cx - 200, cy - 150},
        {5000, 5000, cx - 200, cy - 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        RawSetInt(root.SubPath(), L"WposLeft", c.x);
        RawSetInt(root.SubPath(), L"WposTop", c.y);
        // Moving elsewhere first shows that the result comes from the stored values, not from the
        // window staying put.
        w.MoveTo(50, 60);
        EXPECT_TRUE(WndRestorePosition(w.Get(), L"W"));
        RECT r = w.Rect();
        EXPECT_EQ(c.wantX, r.left);
        EXPECT_EQ(c.wantY, r.top);
    }
    // Nothing stored: the current position, clamped.
    w.MoveTo(-1000, 40);
    // No values under this prefix: restore still succeeds and applies the same limits to the
    // current position, so -1000 becomes -200.
    EXPECT_TRUE(WndRestorePosition(w.Get(), L"Nothing"));
    EXPECT_EQ(-200, w.Rect().left);
    EXPECT_EQ(40, w.Rect().top);
    w.MoveTo(70, -90);
    EXPECT_TRUE(WndRestorePosition(w.Get(), L"Nothing"));
    EXPECT_EQ(70, w.Rect().left);
    EXPECT_EQ(0, w.Rect().top);
}

TEST(WindowPosition, MissingKeyAndOverLongNames)
{
    zt::ScratchRoot root(L"wndmiss");
    TestWindow w(10, 20, 200, 100);
    // No application key yet: nothing to restore, the window stays.
    EXPECT_FALSE(WndRestorePosition(w.Get(), L"X"));
    EXPECT_EQ(10, w.Rect().left);
    // The failed restore must not create the key.
    EXPECT_FALSE(zt::RegKeyExistsOutside(root.Key()));
    // A prefix that would make a name over 255 characters is refused, nothing is written.
    std::wstring prefix(249, L'p');   // + "posLeft" = 256
    // 249 characters plus the seven of posLeft make 256, one over the limit, so the store fails
    // with this error and writes nothing.
    EXPECT_FALSE(WndStorePosition(w.Get(), prefix.c_str()));
    EXPECT_EQ(ERROR_FILENAME_EXCED_RANGE, GetLastError());
    EXPECT_FALSE(zt::RegKeyExistsOutside(root.Key()));
    std::wstring fits(248, L'p');
    EXPECT_TRUE(WndStorePosition(w.Get(), fits.c_str()));
    // 248 plus 7 make 255, which fits; the window's left of 10 is stored as 0xa.
    EXPECT_EQ("0xa", zt::RegValueOutside(root.Key(), (fits + L"posLeft").c_str()).data);
}
