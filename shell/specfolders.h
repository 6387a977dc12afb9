// Special folders whose long paths are shown under their short shell names (Desktop, Documents).
#pragma once
#include "foundation/api.h"

struct ZELVN_API SPEC_FOLDER_DATA {
    int nPathCSIDL;     // supplies the path; 0 ends the table
    int nNameCSIDL;     // supplies the display name
    wchar_t* pszPath;   // with a trailing backslash; null when the folder has none
    unsigned nPathLen;
    wchar_t* pszName;
};

// free 0: the table (built on first call); free non-zero: frees the rows and empties the table.
ZELVN_API SPEC_FOLDER_DATA* GetSPEC_FOLDER_DATA(int free);
ZELVN_API SPEC_FOLDER_DATA* GetAnySpecialSubFolderData(const wchar_t* path);
ZELVN_API const wchar_t* GetNetHoodSubFolder(const wchar_t* path);
ZELVN_API int SimplifyShellName(wchar_t* path, unsigned capacity = MAX_PATH);
ZELVN_API int UnSimplifyShellName(wchar_t* name, unsigned capacity = MAX_PATH);

ZELVN_API int GetSpecialFolderPath(HWND owner, int csidl, wchar_t* path);
ZELVN_API int GetSpecialFolderPathQuoted(HWND owner, int csidl, wchar_t* path);
ZELVN_API int GetQuickLaunchFolderPath(HWND owner, int allUsers, wchar_t* path);
