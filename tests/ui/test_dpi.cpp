// The DPI record at the screen's 96 DPI here, and at 110, 120 and 144 DPI in a second copy of this
// program started while the user's LogPixels setting says so (Wine reads it when a process starts).
#include "regutil.h"
#include <gtest/gtest.h>
#include <string>

namespace {

const wchar_t kDesktop[] = L"Control Panel\\Desktop";
const char kExpectVar[] = "ZELVN_DPI_EXPECT";

TEST(Dpi, NinetySixHere)
{
    CDPI dpi;
    EXPECT_EQ(12, dpi.PointsToPixels(9));   // before anything has read the screen
    EXPECT_EQ(9, dpi.PixelsToPoints(12));
    EXPECT_EQ(96, dpi.GetDPIX());
    EXPECT_EQ(96, dpi.GetDPIY());
    EXPECT_EQ(0, dpi.IsCustom());
    EXPECT_EQ(0, dpi.ShouldAdjustForSkin());
    EXPECT_EQ(100, dpi.ScaleX(100));
    EXPECT_EQ(100, dpi.UnscaleY(100));
    EXPECT_EQ(12, dpi.PointsToPixels(9));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), dpi.ScaledScreenWidth());
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), dpi.ScaledScreenHeight());
    EXPECT_TRUE(dpi.IsResolutionAtLeast(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    EXPECT_FALSE(dpi.IsResolutionAtLeast(GetSystemMetrics(SM_CXSCREEN) + 1, 1));
    EXPECT_EQ(PCDPI(), PCDPI());
    EXPECT_EQ(96, PCDPI()->GetDPIY());
}

// Runs in the second copy only: the DPI it was started with comes in the environment.
TEST(DpiChild, ScalesAtTheStartedDpi)
{
    char buf[16] = {};
    if (!GetEnvironmentVariableA(kExpectVar, buf, sizeof(buf)))
        GTEST_SKIP() << "runs only when started by Dpi.OtherSettings";
    int want = atoi(buf);
    SetProcessDPIAware();
    CDPI dpi;
    EXPECT_EQ(12, dpi.PointsToPixels(9));   // not read yet: still 96
    ASSERT_EQ(want, dpi.GetDPIX());
    EXPECT_EQ(want, dpi.GetDPIY());
    EXPECT_EQ(1, dpi.IsCustom());
    EXPECT_EQ(want < 120 ? 1 : 0, dpi.ShouldAdjustForSkin());
    EXPECT_EQ(MulDiv(100, want, 96), dpi.ScaleX(100));
    EXPECT_EQ(MulDiv(100, want, 96), dpi.ScaleY(100));
    EXPECT_EQ(100, dpi.UnscaleX(dpi.ScaleX(100)));
    EXPECT_EQ(MulDiv(9, want, 72), dpi.PointsToPixels(9));
    EXPECT_EQ(9, dpi.PixelsToPoints(dpi.PointsToPixels(9)));
    RECT r = { 96, 48, 192, 96 };
    dpi.ScaleRect(&r);
    EXPECT_EQ(want, r.left);
    EXPECT_EQ(want / 2, r.top);
    EXPECT_EQ(want * 2, r.right);
    EXPECT_EQ(want, r.bottom);
    SIZE s = { 96, 192 };
    dpi.ScaleSize(&s);
    EXPECT_EQ(want, s.cx);
    EXPECT_EQ(want * 2, s.cy);
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(MulDiv(cx, 96, want), dpi.ScaledScreenWidth());
    EXPECT_EQ(MulDiv(cy, 96, want), dpi.ScaledScreenHeight());
    EXPECT_TRUE(dpi.IsResolutionAtLeast(MulDiv(cx, 96, want), MulDiv(cy, 96, want)));
    EXPECT_FALSE(dpi.IsResolutionAtLeast(MulDiv(cx, 96, want) + 1, 1));
    if (want == 120)
        EXPECT_EQ(1024, dpi.ScaledScreenWidth());   // the 1280-pixel screen of the test session
    // Invalidate only marks the values unread: what was read stays until the next read.
    dpi.Invalidate();
    EXPECT_EQ(MulDiv(9, want, 72), dpi.PointsToPixels(9));
    EXPECT_EQ(want, dpi.GetDPIX());
    EXPECT_EQ(want, PCDPI()->GetDPIX());
}

// Sets LogPixels for processes started from now on and puts the old state back afterwards.
class LogPixels {
public:
    explicit LogPixels(DWORD dpi)
    {
        HKEY k;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktop, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr))
            return;
        DWORD size = sizeof(old), type = 0;
        had = RegQueryValueExW(k, L"LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&old), &size) == 0 &&
              type == REG_DWORD;
        RegSetValueExW(k, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi));
        RegCloseKey(k);
    }
    ~LogPixels()
    {
        HKEY k;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kDesktop, 0, KEY_ALL_ACCESS, &k))
            return;
        if (had)
            RegSetValueExW(k, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old), sizeof(old));
        else
            RegDeleteValueW(k, L"LogPixels");
        RegCloseKey(k);
    }
private:
    bool had = false;
    DWORD old = 0;
};

TEST(Dpi, OtherSettings)
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    for (int dpi : { 110, 120, 144 }) {
        std::string out;
        int rc;
        {
            LogPixels setting(dpi);
            SetEnvironmentVariableA(kExpectVar, std::to_string(dpi).c_str());
            rc = zt::Run(L"\"" + std::wstring(exe) + L"\" --gtest_filter=DpiChild.*", 60000, &out);
            SetEnvironmentVariableA(kExpectVar, nullptr);
        }
        EXPECT_EQ(0, rc) << "at " << dpi << " DPI:\n" << out;
        EXPECT_NE(std::string::npos, out.find("[  PASSED  ] 1 test")) << out;
    }
    // This process started at 96 and keeps it.
    CDPI here;
    EXPECT_EQ(96, here.GetDPIX());
}

} // namespace
