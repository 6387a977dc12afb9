// Which Windows the library runs on: version predicates, version number, language, WOW64.
#pragma once
#include "foundation/api.h"

ZELVN_API int WinNT();
ZELVN_API int WinNT4();
ZELVN_API int Win2K();
ZELVN_API int Win2K_only();
ZELVN_API int WinXP();
ZELVN_API int WinXP_only();
ZELVN_API int WinServer2003();
ZELVN_API int WinVista();
ZELVN_API int Win7();
ZELVN_API int WinServer();
ZELVN_API int WinPro();

// Major << 48 | minor << 32 | build; servicePack (when given) gets major << 16 | minor. 0 on failure.
ZELVN_API ULONGLONG GetWinVersion(DWORD* servicePack = nullptr);
// The system default locale's name ("en-US") from Vista on, its English language name before.
// Returns what GetLocaleInfoW returns.
ZELVN_API int GetWinLanguage(wchar_t* out, unsigned size);
ZELVN_API int IsWow64();
// Shows message 20008 and returns 0 on the professional editions; 1 elsewhere.
ZELVN_API int WinProNotSupported(HWND owner);
