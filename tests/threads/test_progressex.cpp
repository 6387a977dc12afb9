// 64-bit progress values on a 32-bit bar, and step timing.
#include "testutil.h"
#include "progressutil.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Records the bar operations.
struct BarLog : ProgressEx {
    // Each override appends one entry, so tests can check both the order and the number of bar
    // operations.
    std::vector<std::wstring> ops;
    std::wstring text;
    int lastIndex = -1;
    void DoStepIt() override { ops.push_back(L"step"); }
    void DoSetPos(int p) override { ops.push_back(L"pos " + std::to_wstring(p)); }
    void DoSetRange(int l, int h) override { ops.push_back(L"range " + std::to_wstring(l) + L" " + std::to_wstring(h)); }
    // Left empty so that no message pumping happens in the tests.
    void ProcessAllMessages() override {}
    // Formats into a 64-character buffer and records which index the text was meant for. The using
    // declaration below keeps the base's variadic SetText visible, since this override would
    // otherwise hide it.
    void SetText(int index, const wchar_t* fmt, va_list args) override
    {
        wchar_t buf[64];
        FormatStrV(buf, 64, fmt, args);
        text = buf;
        lastIndex = index;
    }
    using ProgressEx::SetText;
};

// The base keeps SetText silent.
typedef zt::CountingProgress Quiet;

} // namespace

TEST(ProgressEx, StartsWithScaleOneAndNothingElse)
{
    Quiet q;
    EXPECT_EQ(1u, q.scale);
    EXPECT_EQ(0, q.low);
    EXPECT_EQ(0, q.high);
    EXPECT_EQ(0, q.pos);
    EXPECT_EQ(0, q.IsCanceled());
    // With low == high == 0, the percentage must come out as 0 rather than dividing by zero.
    EXPECT_EQ(0, q.GetPercentCompleted());   // empty range: no division by zero
    EXPECT_EQ(0u, q.GetSecondsRemaining());
    // Only shows that the base SetText accepts formatted text and produces nothing.
    q.SetText(0, L"%s", L"ignored");
}

TEST(ProgressEx, RangesAreScaledIntoTheBar)
{
    // Each row gives a 64-bit range, the scale expected from it, and the bar ends, which are the
    // range ends divided by the scale. For example, 200000 / 4 = 50000, and 10000000000 / 152591
    // truncates to 65534. The empty range keeps scale 1.
    struct Case {
        long long low, high;
        unsigned scale;
        int barLow, barHigh;
    } cases[] = {
        {0, 100, 1, 0, 100},
        {0, 65535, 1, 0, 65535},
        {0, 65536, 2, 0, 32768},
        {0, 200000, 4, 0, 50000},
        {-100000, 100000, 4, -25000, 25000},
        {-65535, 10, 1, -65535, 10},
        {-65536, 10, 2, -32768, 5},
        {0, 10000000000LL, 152591, 0, 65534},
        {0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        BarLog b;
        // subSteps is made nonzero beforehand, so the check below shows that SetRange64 resets it.
        b.subSteps = 3;
        b.SetRange64(c.low, c.high);
        EXPECT_EQ(c.scale, b.scale) << c.low << ".." << c.high;
        EXPECT_EQ(c.barLow, b.low) << c.low << ".." << c.high;
        EXPECT_EQ(c.barHigh, b.high) << c.low << ".." << c.high;
        EXPECT_EQ(0u, b.subSteps);
        // SetRange64 issues exactly one bar operation, the range.
        ASSERT_EQ(1u, b.ops.size());
        EXPECT_EQ(L"range " + std::to_wstring(c.barLow) + L" " + std::to_wstring(c.barHigh), b.ops[0]);
    }
}

TEST(ProgressEx, HugeRangesKeepTheBarWithin32Bits)
{
    BarLog b;
    // For a span near 2^63 the scale stops at its 32-bit maximum. The ends still fit an int: 2^62
    // / 4294967295 truncates to 1073741824.
    b.SetRange64(-(1LL << 62), 1LL << 62);
    EXPECT_EQ(0xFFFFFFFFu, b.scale);
    EXPECT_GE(b.low, INT_MIN);
    EXPECT_LE(b.high, INT_MAX);
}

TEST(ProgressEx, StepsMoveTheBarOncePerScale)
{
    BarLog b;
    b.SetRange64(0, 200000);
    b.ops.clear();
    int moved = 0;
    // With scale 4, StepIt counts sub-steps and moves the bar only on every fourth call. So 12
    // calls give 3 moves and 3 "step" operations. A 13th call returns 0 and leaves subSteps at 1.
    for (int i = 0; i < 12; ++i)
        moved += b.StepIt();
    EXPECT_EQ(3, moved);
    EXPECT_EQ(3, b.pos);
    EXPECT_EQ(3u, b.ops.size());
    EXPECT_EQ(0, b.StepIt());
    EXPECT_EQ(1u, b.subSteps);
}

TEST(ProgressEx, PositionsAndSetupDivideByTheScale)
{
    BarLog b;
    // Setup sets the range and then the position: 100003 / 4 truncates to 25000. That gives the
    // second operation "pos 25000", which is half of 0..50000.
    b.Setup(0, 200000, 100003);
    EXPECT_EQ(4u, b.scale);
    EXPECT_EQ(25000, b.pos);
    ASSERT_EQ(2u, b.ops.size());
    EXPECT_EQ(L"pos 25000", b.ops[1]);
    EXPECT_EQ(50, b.GetPercentCompleted());
    // 200000 / 4 = 50000, the bar's high end, so 100 percent.
    b.SetPos64(200000);
    EXPECT_EQ(100, b.GetPercentCompleted());
    // C++ integer division gives -7 / 4 = -1.
    b.SetPos64(-7);
    EXPECT_EQ(-1, b.pos);   // truncates toward zero
    BarLog n;
    // The percentage is measured from low: 0 lies halfway between -50 and 50.
    n.Setup(-50, 50, 0);
    EXPECT_EQ(50, n.GetPercentCompleted());
    // A zero-width range gives 0 here as well.
    n.Setup(10, 10, 10);
    EXPECT_EQ(0, n.GetPercentCompleted());
}

TEST(ProgressEx, TextAndCancelAreForwarded)
{
    BarLog b;
    // The base's variadic SetText passes its arguments as a va_list to the override, with index 2
    // unchanged.
    b.SetText(2, L"%s of %d", L"file", 7);
    EXPECT_EQ(2, b.lastIndex);
    EXPECT_EQ(L"file of 7", b.text);
    // Cancel stores the flag, and Cancel(0) clears it again.
    b.Cancel(1);
    EXPECT_EQ(1, b.IsCanceled());
    b.Cancel(0);
    EXPECT_EQ(0, b.IsCanceled());
}

TEST(ProgressTracker, MeasuresIntervalsBetweenEvents)
{
    ProgressTracker t;
    EXPECT_EQ(0u, t.GetAverageEventDuration());
    EXPECT_EQ(0u, t.GetAverageEventsDuration(1000));
    EXPECT_EQ(0u, t.GetAverageEventsPerSeconds(1));
    // The first Update only records lastTick. An interval is counted only between two Updates.
    t.Update();   // starts timing only
    EXPECT_EQ(0u, t.count);
    EXPECT_NE(0u, t.lastTick);
    DWORD first = t.lastTick;
    Sleep(30);
    t.Update();
    EXPECT_EQ(1u, t.count);
    // total sums the ticks between Updates; after one interval it equals lastTick minus first.
    EXPECT_EQ((ULONGLONG)(t.lastTick - first), t.total);
    // Pause(1) clears lastTick and raises pauseDepth, so the time spent paused is never added. The
    // next Update only starts timing again.
    t.Pause(1);
    EXPECT_EQ(0u, t.lastTick);
    EXPECT_EQ(1, t.pauseDepth);
    Sleep(100);
    t.Update();   // after a pause: only starts timing again
    EXPECT_EQ(1u, t.count);
    t.Pause(0);
    EXPECT_EQ(0, t.pauseDepth);
}

TEST(ProgressTracker, AveragesFromTheSums)
{
    ProgressTracker t;
    // The averages come from total and count: 5000 / 100 = 50 ms per event, 50 × 1000 = 50000 ms
    // for 1000 events, and 1000 / 50 = 20 events per second.
    t.total = 5000;
    t.count = 100;
    EXPECT_EQ(50u, t.GetAverageEventDuration());
    EXPECT_EQ(50000u, t.GetAverageEventsDuration(1000));
    EXPECT_EQ(20u, t.GetAverageEventsPerSeconds(1));
    // Many quick events over a long run: the product passes 32 bits.
    t.total = 3600000;
    // 2000000 events × 60 s × 1000 ms = 1.2e11, which does not fit in 32 bits. Divided by the
    // 3600000 ms total, that truncates to 33333.
    t.count = 2000000;
    EXPECT_EQ(33333u, t.GetAverageEventsPerSeconds(60));
}

TEST(ProgressEx, TimeRemainingFromTheAverageStep)
{
    Quiet q;
    q.Setup(0, 1000, 0);
    // With count still 0, nothing is estimated. GetTextRemaining then returns 0 and empties the
    // text.
    EXPECT_EQ(0u, q.GetSecondsRemaining());   // nothing measured yet
    wchar_t text[64] = L"x", expected[64];
    EXPECT_EQ(0, q.GetTextRemaining(text, 64, 1));
    EXPECT_STREQ(L"", text);
    q.tracker.total = 2000;
    // 2000 / 10 = 200 ms per step. With 1000 - 400 = 600 steps left, 600 × 200 ms = 120 s.
    q.tracker.count = 10;   // 200 ms a step
    q.pos = 400;
    EXPECT_EQ(200u, q.GetAverageStepDuration());
    EXPECT_EQ(120u, q.GetSecondsRemaining());
    // The short and long forms must both match the free GetTextRemaining for 120 seconds.
    for (int longForm = 0; longForm < 2; ++longForm) {
        int r = q.GetTextRemaining(text, 64, longForm);
        EXPECT_EQ(GetTextRemaining(120, expected, 64, longForm), r);
        EXPECT_STREQ(expected, text);
        EXPECT_NE(L'\0', text[0]);
    }
    // Long runs: 20 s a step, 60000 steps left, far beyond 32-bit milliseconds.
    q.Setup(0, 60000, 0);
    // 200000 / 10 = 20000 ms per step. 60000 steps × 20000 ms = 1.2e9 ms, which is 1200000 s.
    q.tracker.total = 200000;
    q.tracker.count = 10;
    EXPECT_EQ(1200000u, q.GetSecondsRemaining());
    // A position beyond the high end gives 0 rather than a negative time.
    q.pos = 70000;
    EXPECT_EQ(0u, q.GetSecondsRemaining());
    q.tracker.total = 1000;
    q.tracker.count = 10;
    // 1000 / 10 = 100 ms per step, which is 10 steps a second. Each bar step stands for 4 events,
    // giving 40.
    q.scale = 4;
    EXPECT_EQ(40u, q.GetEventsPerSeconds(1));
}

TEST(ProgressEx, PauseReachesTheTracker)
{
    Quiet q;
    q.tracker.lastTick = 5;
    // ProgressEx::Pause passes the request to its tracker, with the same effect as
    // ProgressTracker::Pause.
    q.Pause(1);
    EXPECT_EQ(0u, q.tracker.lastTick);
    EXPECT_EQ(1, q.tracker.pauseDepth);
    q.Pause(0);
    EXPECT_EQ(0, q.tracker.pauseDepth);
}
