// rundll32 entry points: restart the file manager plainly, elevated through the shell, or without
// elevation. Each exists with and without the "W" suffix.
#pragma once
#include "foundation/api.h"

ZELVN_C void CALLBACK Restart(HWND window, HINSTANCE instance, LPSTR cmdLine, int show);
ZELVN_C void CALLBACK RestartW(HWND window, HINSTANCE instance, LPWSTR cmdLine, int show);
ZELVN_C void CALLBACK RestartElevated(HWND window, HINSTANCE instance, LPSTR cmdLine, int show);
ZELVN_C void CALLBACK RestartElevatedW(HWND window, HINSTANCE instance, LPWSTR cmdLine, int show);
ZELVN_C void CALLBACK RestartNonElevated(HWND window, HINSTANCE instance, LPSTR cmdLine, int show);
ZELVN_C void CALLBACK RestartNonElevatedW(HWND window, HINSTANCE instance, LPWSTR cmdLine, int show);
