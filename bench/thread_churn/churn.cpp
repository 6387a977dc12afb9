// Worker objects created, run, cancelled and destroyed in rounds from a thread with a window,
// against bare threads doing the same hand-shake. Prints time per worker and handle counts.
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

bool ChurnObjects(HWND owner, int workers, int rounds)
{
    std::vector<ChurnWorker*> list(workers);
    for (int r = 0; r < rounds; ++r) {
        for (auto& w : list) {
            w = new ChurnWorker(owner);
            if (!w->Start())
                return false;
        }
        for (auto* w : list) {
            w->Destroy(INFINITE);
            delete w;
        }
    }
    return true;
}

void ChurnBare(HWND owner, int workers, int rounds)
{
    std::vector<Bare> list(workers);
    for (int r = 0; r < rounds; ++r) {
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
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    int workers = argc > 1 ? _wtoi(argv[1]) : 64;
    int rounds = argc > 2 ? _wtoi(argv[2]) : 1000;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZelvnChurnOwner";
    RegisterClassW(&wc);
    HWND owner = CreateWindowW(L"ZelvnChurnOwner", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);

    ChurnObjects(owner, workers, 1);   // warm-up: process-wide objects made on first use
    ChurnBare(owner, workers, 1);
    size_t before = zt::CountHandles();
    g_hellos = 0;
    double t0 = Now();
    bool ok = ChurnObjects(owner, workers, rounds);
    double t1 = Now();
    size_t after = zt::CountHandles();
    LONG hellos = g_hellos;
    int bareRounds = rounds / 10 > 0 ? rounds / 10 : 1;
    double t2 = Now();
    ChurnBare(owner, workers, bareRounds);
    double t3 = Now();

    double ours = (t1 - t0) / ((double)workers * rounds) * 1e9;
    double bare = (t3 - t2) / ((double)workers * bareRounds) * 1e9;
    printf("workers %d x rounds %d: %s, %ld messages from workers (expected %ld)\n", workers, rounds,
           ok ? "all started" : "a start failed", hellos, (long)workers * rounds);
    printf("handles before %zu, after %zu%s\n", before, after, before == after ? "" : "  LEAK");
    printf("OvThreadEx worker: %.0f ns; bare threads: %.0f ns; ratio %.2f; total %.1f s\n", ours, bare,
           ours / bare, t1 - t0);
    DestroyWindow(owner);
    return ok && before == after && hellos == (LONG)workers * rounds ? 0 : 1;
}
