// Message dispatch: a window subclassed by a window object with a message map against a bare window
// procedure doing the same work. Prints ns per message and the ratio object/bare.
#include "zelvn64.h"
#include <stdio.h>
#include <stdlib.h>

namespace {

volatile LONG64 g_sum;
const UINT kMsg = WM_APP + 1;

LRESULT CALLBACK BareProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == kMsg) {
        g_sum += (LONG64)wp;
        return 1;
    }
    return DefWindowProcW(w, m, wp, lp);
}

// The same work in the object's message map; other messages go the usual way.
struct MapWnd : OvWnd {
    LRESULT OnWndMessage(UINT m, WPARAM wp, LPARAM lp) override
    {
        switch (m) {
        case kMsg:
            g_sum += (LONG64)wp;
            return 1;
        }
        return OvWnd::OnWndMessage(m, wp, lp);
    }
};

HWND MakeWindow()
{
    return CreateWindowExW(0, L"ZbBare", L"", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

double Run(HWND w, long n)
{
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&a);
    for (long i = 0; i < n; ++i)
        SendMessageW(w, kMsg, (WPARAM)i, 0);
    QueryPerformanceCounter(&b);
    return (double)(b.QuadPart - a.QuadPart) * 1e9 / (double)f.QuadPart / (double)n;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    long n = argc > 1 ? wcstol(argv[1], nullptr, 10) : 1000000;
    double budget = argc > 2 ? wcstod(argv[2], nullptr) : 60.0;   // seconds for all rounds
    WNDCLASSW wc = {};
    wc.lpfnWndProc = BareProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZbBare";
    RegisterClassW(&wc);
    HWND bare = MakeWindow(), sub = MakeWindow();
    MapWnd obj;
    if (!bare || !sub || !obj.Subclass(sub)) {
        fprintf(stderr, "cannot make the windows\n");
        return 1;
    }
    // Size by time: a trial run tells how many messages the budget allows (6 runs of each kind).
    double trial = Run(bare, 20000);
    long fit = (long)(budget * 1e9 / 12.0 / (trial * 1.5));
    if (fit < n) {
        printf("budget %.0f s: %ld messages per run instead of %ld\n", budget, fit, n);
        n = fit;
    }
    double best[2] = {1e30, 1e30};
    for (int round = 0; round < 6; ++round) {
        double b = Run(bare, n), o = Run(sub, n);
        if (b < best[0]) best[0] = b;
        if (o < best[1]) best[1] = o;
    }
    printf("messages per run: %ld\n", n);
    printf("bare window procedure:        %8.1f ns/message\n", best[0]);
    printf("subclassed OvWnd with a map:  %8.1f ns/message\n", best[1]);
    printf("ratio OvWnd/bare: %.3f (limit 1.2)\n", best[1] / best[0]);
    obj.Unsubclass();
    DestroyWindow(bare);
    DestroyWindow(sub);
    return 0;
}
