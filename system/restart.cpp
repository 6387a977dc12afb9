// The rundll32 entry points that start the file manager again.
#include "system/restart.h"
#include "system/launch.h"

namespace {
const wchar_t kMainProgram[] = L"zelvn64.exe";
const wchar_t kRestartArgs[] = L"/nosplash";
} // namespace

void CALLBACK Restart(HWND window, HINSTANCE, LPSTR, int) { RunLocalFile(window, kMainProgram, kRestartArgs, nullptr); }
void CALLBACK RestartW(HWND window, HINSTANCE, LPWSTR, int) { RunLocalFile(window, kMainProgram, kRestartArgs, nullptr); }

void CALLBACK RestartElevated(HWND window, HINSTANCE, LPSTR, int)
{
    RunLocalFileElevated(window, kMainProgram, kRestartArgs, nullptr, nullptr, 1);
}

void CALLBACK RestartElevatedW(HWND window, HINSTANCE, LPWSTR, int)
{
    RunLocalFileElevated(window, kMainProgram, kRestartArgs, nullptr, nullptr, 1);
}

void CALLBACK RestartNonElevated(HWND window, HINSTANCE, LPSTR, int)
{
    RunLocalFileNonElevated(window, kMainProgram, kRestartArgs, nullptr, nullptr, 0);
}

void CALLBACK RestartNonElevatedW(HWND window, HINSTANCE, LPWSTR, int)
{
    RunLocalFileNonElevated(window, kMainProgram, kRestartArgs, nullptr, nullptr, 0);
}
