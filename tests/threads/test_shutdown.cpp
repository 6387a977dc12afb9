// Asking the product's other modules to end.
#include "testutil.h"
#include "progressutil.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Listener appends the wParam and lParam of each product message in arrival order. The test clears
// both vectors before use.
std::vector<WPARAM> g_codes;
std::vector<LPARAM> g_params;

LRESULT CALLBACK Listener(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Only the product's registered message is recorded; everything else goes to the default
    // procedure.
    if (msg == ProductInfo::GetMyMessage()) {
        g_codes.push_back(wp);
        g_params.push_back(lp);
        return 0;
    }
    return DefWindowProcW(wnd, msg, wp, lp);
}

typedef zt::CountingProgress Counting;

} // namespace

TEST(ProductInfo, ShutDownMyModulesBroadcastsEndTwiceAndStepsEachSecond)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Listener;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZtShutdownListener";
    RegisterClassW(&wc);
    // The listener window must exist before ShutDownMyModules, or it receives nothing.
    HWND wnd = CreateWindowW(L"ZtShutdownListener", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, wnd);
    g_codes.clear();
    g_params.clear();
    Counting progress;
    progress.Setup(0, 10, 0);
    // With a progress object and 2 seconds, two messages (codes 1 and 16, same lParam) are
    // expected, plus one progress step per second.
    GetMyProductInfo()->ShutDownMyModules(nullptr, &progress, 2);
    // The messages arrive through the queue, so it is pumped before the vectors are read.
    ProcessAllMessages(nullptr);
    ASSERT_EQ(2u, g_codes.size());
    EXPECT_EQ(1u, g_codes[0]);
    EXPECT_EQ(16u, g_codes[1]);
    EXPECT_EQ(42361, (int)g_params[0]);
    EXPECT_EQ(42361, (int)g_params[1]);
    EXPECT_EQ(2, progress.steps);
    EXPECT_EQ(2, progress.pos);
    // No progress object and no seconds: the broadcasts alone.
    GetMyProductInfo()->ShutDownMyModules(nullptr, nullptr, 0);
    ProcessAllMessages(nullptr);
    EXPECT_EQ(4u, g_codes.size());
    DestroyWindow(wnd);
}
