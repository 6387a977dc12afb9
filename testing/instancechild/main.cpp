// zelvt_instance first APP READYFILE   a minimised window of class "ZelvtInstance" that answers
//                                      activation for APP; writes its window handle (hex) to
//                                      READYFILE; exits on WM_CLOSE with 10 + the activations seen
// zelvt_instance hung READYFILE        the same window, whose thread then stops answering
// zelvt_instance second APP            ActivatePreviousInstance(APP): prints the window, exit 0
//                                      when one answered, 1 when none did
#include "zelvn64.h"
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

namespace {

DWORD g_app = 0;
int g_activations = 0;

LRESULT CALLBACK WndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (OnActivatePreviousInstance(g_app, w, msg, wp, lp)) {
        ++g_activations;
        return 1;
    }
    if (msg == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(w, msg, wp, lp);
}

HWND MakeWindow(const wchar_t* ready)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZelvtInstance";
    RegisterClassW(&wc);
    wchar_t title[64];
    FormatStr(title, 64, L"Zelvt instance %lu", GetCurrentProcessId());
    HWND w = CreateWindowExW(0, L"ZelvtInstance", title, WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr, nullptr,
                             wc.hInstance, nullptr);
    ShowWindow(w, SW_SHOWMINIMIZED);
    char line[32];
    int n = snprintf(line, sizeof(line), "%llx", (unsigned long long)(ULONG_PTR)w);
    HANDLE f = CreateFileW(ready, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    WriteFile(f, line, (DWORD)n, &done, nullptr);
    CloseHandle(f);
    return w;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const wchar_t* mode = argc > 1 ? argv[1] : L"";
    if (!wcscmp(mode, L"second") && argc > 2) {
        HWND w = ActivatePreviousInstance(wcstoul(argv[2], nullptr, 10));
        printf("%llx\n", (unsigned long long)(ULONG_PTR)w);
        return w ? 0 : 1;
    }
    if (!wcscmp(mode, L"hung") && argc > 2) {
        MakeWindow(argv[2]);
        Sleep(60000);
        return 0;
    }
    if (wcscmp(mode, L"first") || argc < 4)
        return 2;
    g_app = wcstoul(argv[2], nullptr, 10);
    MakeWindow(argv[3]);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 10 + g_activations;
}
