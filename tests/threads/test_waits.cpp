// Waits that keep the user interface alive, and the free message pump.
#include "testutil.h"
#include "threadsutil.h"
#include <gtest/gtest.h>

namespace {

// A message in the application range, so the counting window tells it apart from system traffic.
const UINT WM_PROBE = WM_APP + 7;

// Running relies on this worker ending once Destroy signals hCancel.
DWORD CooperativeProc(void* p)
{
    OvThread* t = static_cast<OvThread*>(p);
    t->SetReady();
    WaitForSingleObject(t->hCancel, INFINITE);
    t->SetDone();
    return 0;
}

// Keeps a worker alive for the length of a test, so that the object's waits really wait.
struct Running {
    OvThread t;
    Running() { EXPECT_TRUE(t.Create(CooperativeProc, &t, 0)); }
    // Destroy waits without limit, so a test ends only after its worker has ended.
    ~Running() { t.Destroy(INFINITE); }
};

// answer holds the SendMessageW result plus one, so it stays 0 until the send has returned.
struct SendThenSet {
    HWND wnd;
    HANDLE event;
    LRESULT answer;
};

DWORD WINAPI SendThenSetProc(void* p)
{
    auto* s = static_cast<SendThenSet*>(p);
    // Blocks until the waiting thread dispatches it.
    s->answer = SendMessageW(s->wnd, WM_PROBE, 1, 2) + 1;
    // The event is set only after the send returns, so a wait that did not dispatch sent messages
    // would never see it signalled.
    SetEvent(s->event);
    return 0;
}

// The 150 ms delay lets the waiting call enter its loop and meet the queued messages first.
DWORD WINAPI SetLaterProc(void* p)
{
    Sleep(150);
    SetEvent((HANDLE)p);
    return 0;
}

// Removes only a WM_QUIT, leaving every other queued message in place, and hands back its exit
// code.
bool QuitPending(int* code)
{
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        return false;
    *code = (int)msg.wParam;
    return true;
}

} // namespace

TEST(WaitForEvent, DispatchesMessagesSentWhileWaiting)
{
    zt::CounterWindow w;
    Running r;
    SendThenSet s = {w.Get(), CreateEventW(nullptr, TRUE, FALSE, nullptr), 0};
    HANDLE helper = CreateThread(nullptr, 0, SendThenSetProc, &s, 0, nullptr);
    // An answer of 1 afterwards means the send came back with 0 through this thread's dispatch
    // inside the wait.
    EXPECT_TRUE(r.t.WaitForEvent(s.event, 10000));
    EXPECT_EQ(1, w.Count(WM_PROBE));
    EXPECT_EQ(1, s.answer);
    WaitForSingleObject(helper, INFINITE);
    CloseHandle(helper);
    CloseHandle(s.event);
}

TEST(WaitForEvent, ZeroTimeOutNeverDispatches)
{
    zt::CounterWindow w;
    Running r;
    HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    PostMessageW(w.Get(), WM_PROBE, 0, 0);
    // With a zero time-out the posted probe stays queued on both the unsignalled and the signalled
    // call.
    EXPECT_FALSE(r.t.WaitForEvent(ev, 0));
    EXPECT_EQ(0, w.Count(WM_PROBE));
    SetEvent(ev);
    EXPECT_TRUE(r.t.WaitForEvent(ev, 0));
    EXPECT_EQ(0, w.Count(WM_PROBE));
    // The count returned is 1 because no quit was met while emptying the queue.
    EXPECT_EQ(1, ProcessAllMessages(w.Get()));
    EXPECT_EQ(1, w.Count(WM_PROBE));
    CloseHandle(ev);
}

TEST(WaitForEvent, TimesOutWithFalse)
{
    Running r;
    HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_FALSE(r.t.WaitForEvent(ev, 50));
    CloseHandle(ev);
}

namespace {
// Takes the mutex and ends without releasing it, so the next wait on it reports it abandoned.
DWORD WINAPI AbandonProc(void* p)
{
    WaitForSingleObject((HANDLE)p, INFINITE);
    return 0;   // ends owning the mutex
}
} // namespace

TEST(WaitForEvent, AbandonedWaitCountsAsSignalled)
{
    Running r;
    HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
    HANDLE th = CreateThread(nullptr, 0, AbandonProc, mutex, 0, nullptr);
    WaitForSingleObject(th, INFINITE);
    CloseHandle(th);
    EXPECT_TRUE(r.t.WaitForEvent(mutex, 5000));
    // The abandoned wait handed ownership to this thread, so it is released here.
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

TEST(WaitForEvent, FailedWaitReturnsFalseInsteadOfSpinning)
{
    Running r;
    HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The handle is closed first so the wait fails with ERROR_INVALID_HANDLE; with INFINITE,
    // retrying on failure would never return.
    CloseHandle(ev);
    SetLastError(0);
    EXPECT_FALSE(r.t.WaitForEvent(ev, INFINITE));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    EXPECT_FALSE(r.t.WaitForEvent(nullptr, INFINITE));
}

TEST(WaitForEvent, QuitTakenWhileWaitingIsPostedAgain)
{
    zt::CounterWindow w;
    Running r;
    HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    PostMessageW(w.Get(), WM_PROBE, 0, 0);
    PostQuitMessage(23);
    HANDLE helper = CreateThread(nullptr, 0, SetLaterProc, ev, 0, nullptr);
    // The wait still lasts until the event, and the quit is there afterwards.
    EXPECT_TRUE(r.t.WaitForEvent(ev, 10000));
    EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(ev, 0));
    int code = 0;
    EXPECT_TRUE(QuitPending(&code));
    EXPECT_EQ(23, code);
    WaitForSingleObject(helper, INFINITE);
    CloseHandle(helper);
    CloseHandle(ev);
    // Empties whatever this test left in the thread's queue, so it cannot reach the next test.
    ProcessAllMessages(nullptr);
}

TEST(WaitForEvent, QuitIsPostedAgainAlsoAfterATimeOut)
{
    Running r;
    HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    PostQuitMessage(5);
    // The wait times out after 100 ms, and the quit taken from the queue during it must still be
    // pending afterwards.
    EXPECT_FALSE(r.t.WaitForEvent(ev, 100));
    int code = 0;
    EXPECT_TRUE(QuitPending(&code));
    EXPECT_EQ(5, code);
    CloseHandle(ev);
}

TEST(ProcessAllMessages, DispatchesOneWindowsMessagesOrAll)
{
    zt::CounterWindow a, b;
    PostMessageW(a.Get(), WM_PROBE, 0, 0);
    PostMessageW(a.Get(), WM_PROBE, 0, 0);
    PostMessageW(b.Get(), WM_PROBE, 0, 0);
    // With a window handle only that window's two messages are dispatched; b's message waits for
    // the nullptr call, made here through the static member.
    EXPECT_EQ(1, ProcessAllMessages(a.Get()));
    EXPECT_EQ(2, a.Count(WM_PROBE));
    EXPECT_EQ(0, b.Count(WM_PROBE));
    EXPECT_EQ(1, OvThread::ProcessAllMessages(nullptr));
    EXPECT_EQ(1, b.Count(WM_PROBE));
}

TEST(ProcessAllMessages, TranslatesKeysIntoCharacters)
{
    zt::CounterWindow w;
    PostMessageW(w.Get(), WM_KEYDOWN, 'A', 0x001E0001);
    // The posted WM_KEYDOWN is translated as it is dispatched, so one WM_CHAR follows it.
    EXPECT_EQ(1, ProcessAllMessages(nullptr));
    EXPECT_EQ(1, w.Count(WM_KEYDOWN));
    EXPECT_EQ(1, w.Count(WM_CHAR));
}

TEST(ProcessAllMessages, ReportsAQuitAndLeavesItForTheApplication)
{
    zt::CounterWindow w;
    PostMessageW(w.Get(), WM_PROBE, 0, 0);
    PostQuitMessage(9);
    // 0 signals that a quit was met; the probe queued before it is still dispatched, and the quit
    // is left for QuitPending.
    EXPECT_EQ(0, ProcessAllMessages(nullptr));
    EXPECT_EQ(1, w.Count(WM_PROBE));
    int code = 0;
    EXPECT_TRUE(QuitPending(&code));
    EXPECT_EQ(9, code);
    EXPECT_EQ(1, ProcessAllMessages(nullptr));
}
