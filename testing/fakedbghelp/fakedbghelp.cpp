/*
 * Exports MiniDumpWriteDump, which writes four bytes and fails with ERROR_NOT_SUPPORTED, faulting
 * first when ZELVT_DBGHELP is "fault".
 */
#include <windows.h>

extern "C" BOOL WINAPI MiniDumpWriteDump(HANDLE, DWORD, HANDLE file, int, void*, void*, void*)
{
    wchar_t mode[16] = L"";
    GetEnvironmentVariableW(L"ZELVT_DBGHELP", mode, 16);
    if (!lstrcmpW(mode, L"fault"))
        *(volatile int*)(ULONG_PTR)0x42 = 0;
    DWORD n = 0;
    WriteFile(file, "FAKE", 4, &n, nullptr);
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
