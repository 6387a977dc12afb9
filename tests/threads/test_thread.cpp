// Worker threads: start-up, stopping, waits that keep the interface alive, self-deleting workers.
#include "testutil.h"
#include "threadsutil.h"
#include <gtest/gtest.h>
#include <atomic>

namespace {

// A worker that reports ready, waits for the cancel request and reports done.
DWORD CooperativeProc(void* p)
{
    OvThread* t = static_cast<OvThread*>(p);
    t->SetReady();
    WaitForSingleObject(t->hCancel, INFINITE);
    t->SetDone();
    return 7;
}

// Ends when the test lets it, whatever the object asks; counts what it did.
struct Stubborn : OvThreadEx {
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> afterRelease{0};
    ~Stubborn() override
    {
        SetEvent(release);
        WaitForWorkerEnd(INFINITE);
        CloseHandle(release);
    }
    DWORD DoThreadEx() override
    {
        WaitForSingleObject(release, INFINITE);
        afterRelease = IsCanceled() ? 2 : 1;
        return 0;
    }
};

} // namespace

TEST(OvThread, ObjectWithoutWorkerAnswersTrue)
{
    OvThread t;
    EXPECT_EQ(OVTHREAD_VALID_MARK, t.validMark);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(nullptr, (void*)t);
    EXPECT_TRUE(t.IsReady());
    EXPECT_TRUE(t.IsDone());
    EXPECT_TRUE(t.IsCanceled());
    EXPECT_TRUE(t.WaitForDone(INFINITE));
    EXPECT_TRUE(t.WaitForThread(INFINITE));
    EXPECT_TRUE(t.Destroy(INFINITE));
    // The events exist, unsignalled, from construction on.
    ASSERT_NE(nullptr, t.hReady);
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(t.hCancel, 0));
}

TEST(OvThread, CreateRunsTheProcedureAndDestroyCancelsIt)
{
    OvThread t;
    ASSERT_TRUE(t.Create(CooperativeProc, &t, THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_TRUE(t.IsRunning());
    EXPECT_TRUE(t.IsReady());
    EXPECT_FALSE(t.IsDone());
    EXPECT_FALSE(t.IsCanceled());
    EXPECT_EQ(THREAD_PRIORITY_ABOVE_NORMAL, GetThreadPriority(t.hThread));
    EXPECT_FALSE(t.WaitForDone(0));
    EXPECT_TRUE(t.Destroy(INFINITE));
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(t.hDone, 0));
    EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(t.hCancel, 0));
}

namespace {
struct SeenAtStart {
    OvThread* t;
    HANDLE handle;
    DWORD id;
};
DWORD RecordStartProc(void* p)
{
    auto* s = static_cast<SeenAtStart*>(p);
    // The very first thing the worker does: the object must already know it.
    s->handle = __atomic_load_n(&s->t->hThread, __ATOMIC_ACQUIRE);
    s->id = s->t->threadId;
    s->t->SetReady();
    return 0;
}
} // namespace

TEST(OvThread, WorkerNeverSeesTheObjectHalfMade)
{
    for (int i = 0; i < 200; ++i) {
        OvThread t;
        SeenAtStart s = {&t, nullptr, 0};
        ASSERT_TRUE(t.Create(RecordStartProc, &s, 0));
        ASSERT_TRUE(t.WaitForThread(INFINITE));
        ASSERT_NE(nullptr, s.handle) << "round " << i;
        ASSERT_NE(0u, s.id) << "round " << i;
    }
}

namespace {
struct Quick : OvThreadEx {
    DWORD DoThreadEx() override { return 42; }
};
} // namespace

TEST(OvThread, CreateReportsStartedEvenWhenTheWorkerHasEndedAlready)
{
    for (int i = 0; i < 200; ++i) {
        Quick q;
        ASSERT_TRUE(q.Start()) << "round " << i;
        EXPECT_TRUE(q.WaitForDone(INFINITE));
        EXPECT_TRUE(q.IsDone());
        EXPECT_TRUE(q.IsCanceled());   // no worker any more: every question answers TRUE
    }
}

TEST(OvThread, ExitCodeIsTheBodysResultAndTheWorkerClosesItsOwnHandle)
{
    Quick q;
    ASSERT_TRUE(q.Start());
    HANDLE h = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), q.GetWorkerHandle(), GetCurrentProcess(), &h, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    ASSERT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(h, 10000));
    DWORD code = 0;
    GetExitCodeThread(h, &code);
    CloseHandle(h);
    EXPECT_EQ(42u, code);
    EXPECT_FALSE(q.IsRunning());
    EXPECT_EQ(nullptr, (void*)q);
}

TEST(OvThread, ObjectRunsSeveralWorkersOneAfterAnother)
{
    OvThreadEx t;
    ASSERT_TRUE(t.Create(CooperativeProc, &t, 0));
    EXPECT_TRUE(t.Destroy(INFINITE));
    // Create resets the events: the old cancel request does not reach the new worker.
    ASSERT_TRUE(t.Create(CooperativeProc, &t, 0));
    EXPECT_FALSE(t.IsCanceled());
    EXPECT_FALSE(t.IsDone());
    EXPECT_TRUE(t.IsReady());
    EXPECT_TRUE(t.Destroy(INFINITE));
}

TEST(OvThread, StopLeavesAStubbornWorkerRunningAndTheObjectAlive)
{
    Stubborn s;
    ASSERT_TRUE(s.Start());
    EXPECT_FALSE(s.Stop());   // 100 ms, then the handle is forgotten
    EXPECT_FALSE(s.IsRunning());
    EXPECT_EQ(0, s.afterRelease.load());
    // A new worker would have its handle closed by the old one: refused while that one runs.
    SetLastError(0);
    EXPECT_FALSE(s.Start());
    EXPECT_EQ((DWORD)ERROR_BUSY, GetLastError());
    SetEvent(s.release);
    s.WaitForWorkerEnd(INFINITE);
    EXPECT_EQ(2, s.afterRelease.load());   // it saw the cancel request
    // Once it has ended, the object takes a new worker.
    ResetEvent(s.release);
    ASSERT_TRUE(s.Start());
    SetEvent(s.release);
    EXPECT_TRUE(s.Destroy(INFINITE));
}

namespace {
// Touches the base object after its owner has asked it to stop and begun to destroy it.
struct LateToucher : OvThreadEx {
    HANDLE release;
    std::atomic<int>* touched;
    DWORD DoThreadEx() override
    {
        WaitForSingleObject(release, INFINITE);
        Sleep(50);
        *touched = IsCanceled() + 10;
        return 0;
    }
};
DWORD WINAPI ReleaseLater(void* p)
{
    Sleep(200);
    SetEvent((HANDLE)p);
    return 0;
}
} // namespace

TEST(OvThread, DeletingWaitsUntilTheWorkerNoLongerTouchesTheObject)
{
    std::atomic<int> touched{0};
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto* t = new LateToucher;
    t->release = release;
    t->touched = &touched;
    ASSERT_TRUE(t->Start());
    HANDLE worker = nullptr;
    DuplicateHandle(GetCurrentProcess(), t->GetWorkerHandle(), GetCurrentProcess(), &worker, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    EXPECT_FALSE(t->Stop());
    HANDLE helper = CreateThread(nullptr, 0, ReleaseLater, release, 0, nullptr);
    delete t;   // 6000 ms for done, then as long as the worker runs
    EXPECT_EQ(11, touched.load());
    EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(worker, 0));
    WaitForSingleObject(helper, INFINITE);
    CloseHandle(helper);
    CloseHandle(worker);
    CloseHandle(release);
}

namespace {
DWORD NoDoneProc(void* p)
{
    OvThread* t = static_cast<OvThread*>(p);
    t->SetReady();
    WaitForSingleObject(t->hCancel, INFINITE);
    return 0;   // never signals done
}
} // namespace

TEST(OvThread, DestroyEndsWhenAWorkerThatNeverReportsDoneHasEnded)
{
    OvThread t;
    ASSERT_TRUE(t.Create(NoDoneProc, &t, 0));
    EXPECT_TRUE(t.Destroy(INFINITE));
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(t.hDone, 0));
}

namespace {
std::atomic<int> g_deleted{0};
std::atomic<DWORD> g_deletedOn{0};
struct SelfDeleting : OvThreadEx {
    SelfDeleting() : OvThreadEx(1) {}
    ~SelfDeleting() override
    {
        g_deletedOn = GetCurrentThreadId();
        ++g_deleted;
    }
    DWORD DoThreadEx() override { return 0; }
    // Poisoned after use: a Start that still read the object after its worker deleted it would fail.
    static void operator delete(void* p, size_t size)
    {
        memset(p, 0xDD, size);
        ::operator delete(p);
    }
};
} // namespace

TEST(OvThreadEx, AutoDeleteObjectIsDeletedByItsWorker)
{
    g_deleted = 0;
    for (int i = 0; i < 200; ++i) {
        auto* t = new SelfDeleting;
        ASSERT_TRUE(t->Start()) << "round " << i;
    }
    for (int i = 0; i < 1000 && g_deleted < 200; ++i)
        Sleep(10);
    EXPECT_EQ(200, g_deleted.load());
    EXPECT_NE(GetCurrentThreadId(), g_deletedOn.load());
}

TEST(OvThreadEx, BaseBodyReturnsAtOnce)
{
    OvThreadEx t;
    ASSERT_TRUE(t.Start());
    EXPECT_TRUE(t.WaitForDone(INFINITE));
    EXPECT_TRUE(t.Destroy(INFINITE));
}

TEST(OvThread, CreateWithoutProcedureFails)
{
    OvThread t;
    SetLastError(0);
    EXPECT_FALSE(t.Create(nullptr, nullptr, 0));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_FALSE(t.IsRunning());
}
