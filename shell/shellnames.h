// Paths, names, icons and attributes of item identifier lists, and starting items.
#pragma once
#include "foundation/api.h"
#include <shlobj.h>

// The absolute list of a display name or path (the caller frees it with FreePidl), or null.
ZELVN_API LPITEMIDLIST GetPidlOf(const wchar_t* path);
ZELVN_API void FreePidl(LPITEMIDLIST list);
// The file-system path (empty when there is none); non-zero when one was found.
ZELVN_API int GetPathOf(LPCITEMIDLIST list, wchar_t* path, unsigned capacity = MAX_PATH, int desktopAsFolder = 0,
                        int resolveNetHood = 0);
// The shell name; with fullPath a path ("/" joins the names below a file-system item such as a
// zip file). Returns 0 when the answer is only a display name (a place without a path).
ZELVN_API int GetShellNameOf(LPCITEMIDLIST list, wchar_t* buffer, unsigned capacity, int fullPath);
ZELVN_API int GetShellPathOf(const wchar_t* name, wchar_t* buffer, unsigned capacity, int fullPath);
ZELVN_API int GetSysIconIndex(LPCITEMIDLIST list, int open, int large, int linkOverlay);
ZELVN_API HICON GetIconOf(LPCITEMIDLIST list, int open, int large, int linkOverlay, int* index = nullptr);
ZELVN_API HICON GetIconOf(const wchar_t* path, int open, int large, int linkOverlay, int* index = nullptr);
ZELVN_API ULONG GetAttributesOf(LPCITEMIDLIST list);
ZELVN_API int ShouldShowExt();

ZELVN_API int RunPidl(HWND owner, LPCITEMIDLIST list, const wchar_t* folder, const wchar_t* verb);
ZELVN_API int RunPidlEx(HWND owner, LPCITEMIDLIST list, const wchar_t* parameters, const wchar_t* folder,
                        const wchar_t* verb, HANDLE* process = nullptr);

// The shell's own functions of later systems, looked up by name; E_NOTIMPL where missing.
ZELVN_C HRESULT MySHGetIDListFromObject(IUnknown* object, LPITEMIDLIST* list);
ZELVN_C HRESULT MySHCreateShellItem(LPCITEMIDLIST parentList, IShellFolder* parentFolder, LPCITEMIDLIST item,
                                    IShellItem** shellItem);
