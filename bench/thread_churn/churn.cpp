// Worker objects created, run, cancelled and destroyed in rounds from a thread with a window,
// against bare threads doing the same hand-shake. Each side runs rounds until its time budget is
// spent; a line "progress ..." after each second of rounds lets a watchdog tell a deadlock from a
// slow machine. Prints time per worker and handle counts.
#include "zelvn64.h"
#include "threadsutil.h"
#include "churnworker.h"
#include <stdio.h>
#include <stdlib.h>
#include <vector>

namespace {

using zt::ChurnWorker;
using zt::WM_WORKER_HELLO;

volatile LONG g_hellos = 0;

LRESULT CALLBACK OwnerProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_WORKER_HELLO) {
        InterlockedIncrement(&g_hellos);
        return 0;
    }
    return DefWindowProcW(wnd, msg, wp, lp);
}

// The same hand-shake with bare kernel calls: ready, message to the owner, cancel, done.
struct Bare {
    HWND owner;
    HANDLE ready, cancel, thread;
};

DWORD WINAPI BareProc(void* p)
{
    Bare* b = static_cast<Bare*>(p);
    SetEvent(b->ready);
    SendMessageW(b->owner, WM_WORKER_HELLO, 0, 0);
    WaitForSingleObject(b->cancel, INFINITE);
    return 0;
}

void PumpUntil(HANDLE h)
{
    while (MsgWaitForMultipleObjects(1, &h, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
}

double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart / f.QuadPart;
}

// Rounds done so far, shown at most once a second.
void Progress(const char* side, int rounds)
{
    static double last = 0;
    double now = Now();
    if (now - last >= 1.0) {
        last = now;
        printf("progress %s %d rounds\n", side, rounds);
        fflush(stdout);
    }
}

// Rounds until budget seconds are spent (at least one); the number of rounds, -1 when a start failed.
int ChurnObjects(HWND owner, int workers, double budget)
{
    std::vector<ChurnWorker*> list(workers);
    double t0 = Now();
    int r = 0;
    for (; r == 0 || Now() - t0 < budget; ++r) {
        Progress("objects", r);
        for (auto& w : list) {
            w = new ChurnWorker(owner);
            if (!w->Start())
                return -1;
        }
        for (auto* w : list) {
            w->Destroy(INFINITE);
            delete w;
        }
    }
    return r;
}

int ChurnBare(HWND owner, int workers, double budget)
{
    std::vector<Bare> list(workers);
    double t0 = Now();
    int r = 0;
    for (; r == 0 || Now() - t0 < budget; ++r) {
        Progress("bare", r);
        for (auto& b : list) {
            b.owner = owner;
            b.ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            b.cancel = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            b.thread = CreateThread(nullptr, 0, BareProc, &b, 0, nullptr);
            PumpUntil(b.ready);
        }
        for (auto& b : list) {
            SetEvent(b.cancel);
            PumpUntil(b.thread);
            CloseHandle(b.thread);
            CloseHandle(b.ready);
            CloseHandle(b.cancel);
        }
    }
    return r;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    int workers = argc > 1 ? _wtoi(argv[1]) : 64;
    double budget = argc > 2 ? _wtof(argv[2]) : 20;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZelvnChurnOwner";
    RegisterClassW(&wc);
    HWND owner = CreateWindowW(L"ZelvnChurnOwner", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);

    ChurnObjects(owner, workers, 0);   // warm-up: process-wide objects made on first use
    ChurnBare(owner, workers, 0);
    size_t before = zt::CountHandles();
    g_hellos = 0;
    double t0 = Now();
    int rounds = ChurnObjects(owner, workers, budget);
    double t1 = Now();
    size_t after = zt::CountHandles();
    LONG hellos = g_hellos;
    bool ok = rounds > 0;
    double t2 = Now();
    int bareRounds = ChurnBare(owner, workers, budget);
    double t3 = Now();

    double ours = ok ? (t1 - t0) / ((double)workers * rounds) * 1e9 : 0;
    double bare = (t3 - t2) / ((double)workers * bareRounds) * 1e9;
    printf("workers %d x rounds %d (bare threads: %d rounds), %.0f s each: %s, %ld messages from workers (expected %ld)\n",
           workers, rounds, bareRounds, budget, ok ? "all started" : "a start failed", hellos, ok ? (long)workers * rounds : 0L);
    printf("handles before %zu, after %zu%s\n", before, after, before == after ? "" : "  LEAK");
    printf("OvThreadEx worker: %.0f ns; bare threads: %.0f ns; ratio %.2f; total %.1f s\n", ours, bare,
           ours / bare, t1 - t0);
    DestroyWindow(owner);
    return ok && before == after && hellos == (LONG)workers * rounds ? 0 : 1;
}
