// The system's folder and file pickers.
#pragma once
#include "foundation/api.h"
#include <shtypes.h>

// path (260 characters) preselects and receives the chosen folder in shell form; 1 on OK.
ZELVN_API int BrowseForFolder(HWND owner, wchar_t* path, const wchar_t* title = nullptr, UINT flags = 0,
                              LPCITEMIDLIST root = nullptr);
// The chosen list (the caller frees it) or null; displayName (260 characters) may be null.
ZELVN_API LPITEMIDLIST BrowseForFolder(HWND owner, LPCITEMIDLIST initial, wchar_t* displayName, const wchar_t* title,
                                       UINT flags, LPCITEMIDLIST root);
// filter with "|" separators ("|Text|*.txt|"); path is the file buffer of 260 characters.
ZELVN_API int BrowseForFile(HWND owner, int save, wchar_t* path, const wchar_t* title = nullptr,
                            const wchar_t* initialFolder = nullptr, const wchar_t* filter = nullptr,
                            const wchar_t* defaultExtension = nullptr, DWORD flags = 0);
