// Many workers created, run, cancelled and destroyed from a thread with a window: no deadlock, no leak.
#include "testutil.h"
#include "threadsutil.h"
#include "churnworker.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

using zt::ChurnWorker;
using zt::WM_WORKER_HELLO;

void Churn(HWND owner, int workers, int rounds)
{
    std::vector<ChurnWorker*> list(workers);
    for (int r = 0; r < rounds; ++r) {
        for (auto& w : list) {
            w = new ChurnWorker(owner);
            ASSERT_TRUE(w->Start());
        }
        for (auto* w : list) {
            EXPECT_TRUE(w->Destroy(INFINITE));
            delete w;
        }
    }
}

} // namespace

TEST(ThreadChurn, WorkersComeAndGoWithoutLeakingHandles)
{
    zt::CounterWindow w;
    Churn(w.Get(), 64, 1);   // warm-up: the first round creates process-wide objects
    size_t before = zt::CountHandles();
    Churn(w.Get(), 64, 3);
    size_t after = zt::CountHandles();
    EXPECT_EQ(before, after);
    EXPECT_EQ(64 * 4, w.Count(WM_WORKER_HELLO));
}
