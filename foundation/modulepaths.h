// Files beside the library and beside the executable.
#pragma once
#include "foundation/api.h"

// out holds 256 characters.
ZELVN_API int GetModuleFNameExt(HINSTANCE module, wchar_t* out);
// out holds MAX_PATH characters.
ZELVN_API int GetSatellitePath(wchar_t* out, const wchar_t* name, HINSTANCE module = nullptr);
ZELVN_API int GetLocalPathDir(wchar_t* fullPath, wchar_t* folder, unsigned size = MAX_PATH);
ZELVN_API int GetLocalFolder(wchar_t* folder, unsigned size = MAX_PATH);
