// zelvt_crash MODE [PREVIOUS] [MARKER]
//   crash:  installs the library's filter over PREVIOUS and writes to address 0x58.
//           PREVIOUS: "none" (no earlier filter), "exec"/"search" (a filter that writes MARKER and
//           answers EXCEPTION_EXECUTE_HANDLER / EXCEPTION_CONTINUE_SEARCH), "crt" (the runtime's).
//           Before the crash it prints the faulting function's address (hex) on standard output.
//   filter: installs the filter with no earlier one, hands it a raised exception from a vectored
//           handler and exits with 100 + the filter's answer; the process never crashes.
#include "zelvn64.h"
#include <stdio.h>
#include <string.h>
#include <wchar.h>

namespace {

const wchar_t* g_marker = nullptr;
LONG g_previousAnswer = EXCEPTION_CONTINUE_SEARCH;

LONG WINAPI PreviousFilter(EXCEPTION_POINTERS* ep)
{
    if (g_marker) {
        HANDLE h = CreateFileW(g_marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        char line[32];
        DWORD n = (DWORD)snprintf(line, sizeof(line), "%08lx", (unsigned long)ep->ExceptionRecord->ExceptionCode);
        WriteFile(h, line, n, &n, nullptr);
        CloseHandle(h);
    }
    return g_previousAnswer;
}

__attribute__((noinline)) void CrashHere()
{
    *(volatile int*)(ULONG_PTR)0x58 = 1;
}

LPTOP_LEVEL_EXCEPTION_FILTER g_filter = nullptr;
LONG g_answer = -100;

LONG CALLBACK Vectored(EXCEPTION_POINTERS* ep)
{
    if (ep->ExceptionRecord->ExceptionCode != 0xE0000001u)
        return EXCEPTION_CONTINUE_SEARCH;
    g_answer = g_filter(ep);
    return EXCEPTION_CONTINUE_EXECUTION;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const wchar_t* mode = argc > 1 ? argv[1] : L"";
    const wchar_t* previous = argc > 2 ? argv[2] : L"none";
    g_marker = argc > 3 ? argv[3] : nullptr;
    if (!wcscmp(mode, L"filter")) {
        SetUnhandledExceptionFilter(nullptr);
        SetupUnhandledExceptions();
        g_filter = SetUnhandledExceptionFilter(nullptr);
        AddVectoredExceptionHandler(1, Vectored);
        RaiseException(0xE0000001u, 0, 0, nullptr);
        return 100 + (int)g_answer;
    }
    if (wcscmp(mode, L"crash"))
        return 2;
    if (!wcscmp(previous, L"none")) {
        SetUnhandledExceptionFilter(nullptr);
    } else if (!wcscmp(previous, L"exec") || !wcscmp(previous, L"search")) {
        g_previousAnswer = !wcscmp(previous, L"exec") ? EXCEPTION_EXECUTE_HANDLER : EXCEPTION_CONTINUE_SEARCH;
        SetUnhandledExceptionFilter(PreviousFilter);
    }
    SetupUnhandledExceptions();
    SetupUnhandledExceptions();   // a second call must not chain the filter to itself
    printf("%llx\n", (unsigned long long)(ULONG_PTR)&CrashHere);
    fflush(stdout);
    CrashHere();
    return 3;
}
