// zelvn_standin progman SECONDS     a top-level "Progman" window on its own message loop, as the
//                                   desktop shell; ends on WM_CLOSE or after SECONDS
// zelvn_standin report FILE [ARGS]  appends one line to FILE: parent pid, elevation, current
//                                   folder and the whole command line, then exits
// As zelvn64.exe (the file manager's stand-in) it reports to the file named by ZELVN_STUB_LOG.
#include <windows.h>
#include <tlhelp32.h>
#include <stdio.h>
#include <wchar.h>

namespace {

DWORD ParentPid()
{
    DWORD me = GetCurrentProcessId(), parent = 0;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W pe = {};
    pe.dwSize = sizeof(pe);
    for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe))
        if (pe.th32ProcessID == me)
            parent = pe.th32ParentProcessID;
    CloseHandle(snap);
    return parent;
}

int Elevated()
{
    HANDLE t;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &t))
        return -1;
    TOKEN_ELEVATION e = {};
    DWORD got;
    int r = GetTokenInformation(t, TokenElevation, &e, sizeof(e), &got) ? (int)e.TokenIsElevated : -1;
    CloseHandle(t);
    return r;
}

int Report(const wchar_t* file)
{
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    wchar_t line[4096];
    _snwprintf(line, 4095, L"parent=%lu elevated=%d pid=%lu cwd=%ls cmd=%ls\n", ParentPid(), Elevated(),
               GetCurrentProcessId(), cwd, GetCommandLineW());
    line[4095] = 0;
    char utf8[8192];
    int n = WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8, sizeof(utf8), nullptr, nullptr);
    HANDLE h = CreateFileW(file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 1;
    DWORD w;
    WriteFile(h, utf8, n > 0 ? (DWORD)n - 1 : 0, &w, nullptr);
    CloseHandle(h);
    return 0;
}

LRESULT CALLBACK ShellProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

int Progman(int seconds)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ShellProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"Progman";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, L"Progman", L"Program Manager", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             wc.hInstance, nullptr);
    if (!w)
        return 1;
    // Never outlive the test that started it.
    SetTimer(w, 1, (UINT)seconds * 1000, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == w) {
            DestroyWindow(w);
            continue;
        }
        DispatchMessageW(&msg);
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
#ifdef STANDIN_MAIN_PROGRAM
    wchar_t log[MAX_PATH];
    if (GetEnvironmentVariableW(L"ZELVN_STUB_LOG", log, MAX_PATH) - 1u < MAX_PATH - 1u)
        return Report(log);
    return 0;
#else
    if (argc >= 3 && wcscmp(argv[1], L"report") == 0)
        return Report(argv[2]);
    if (argc >= 2 && wcscmp(argv[1], L"progman") == 0)
        return Progman(argc >= 3 ? _wtoi(argv[2]) : 60);
    fwprintf(stderr, L"usage: zelvn_standin progman SECONDS | report FILE [ARGS]\n");
    return 2;
#endif
}
