// Operations on one file or folder: in use, rename, delete now or at the next restart, whole folder
// paths, writability, the pending-uninstall marker, files written from resources.
#pragma once
#include "foundation/api.h"

// A path that is not an existing file is not in use. The probe leaves the file's times as they were.
ZELVN_API int IsFileInUse(const wchar_t* path);
// exceptions: names (not paths) to pass over, a null-terminated array; may be null.
ZELVN_API int IsAnyFileInUse(const wchar_t* folder, const wchar_t** exceptions);
ZELVN_API int MyMoveFileEx(const wchar_t* from, const wchar_t* to, DWORD flags);
ZELVN_API int RenameFile(const wchar_t* from, const wchar_t* to, int notify);
ZELVN_API int RenameFolder(const wchar_t* from, const wchar_t* to, int notify);
ZELVN_API int RemoveDirectoryEx(const wchar_t* path, int notify);
// Every missing folder of a full path ("X:\..." or "\\server\share\...").
ZELVN_API int CreateFolder(const wchar_t* path);
ZELVN_API int CreateDirectoryExW(const wchar_t* path, int notify);
// The shell's own call, with its dialogs owned by owner; an existing folder is a failure.
ZELVN_API int CreateFolderEx(HWND owner, const wchar_t* path);
// Writes and deletes a probe file of a fresh name; an existing file is never opened.
ZELVN_API int IsDirWritable(const wchar_t* folder);
// A path ending in a mask applies to each file the mask finds in its folder (a bare mask, with no
// folder, is refused with ERROR_INVALID_PARAMETER).
ZELVN_API int DeleteFileDelayed(const wchar_t* path, int tryNow, int scheduleIfMissing);
ZELVN_API int DeleteFolderDelayed(const wchar_t* path, int tryNow, int scheduleIfMissing);
ZELVN_API int GetSetPendingUninstall(const wchar_t* folder, int set);

enum {
    CFFR_REFUSE_EXISTING = 0x01,
    CFFR_KEEP_EXISTING = 0x02,
    CFFR_OVERWRITE = 0x04,
};
ZELVN_API int CreateFileFromResource(HWND owner, const wchar_t* path, int id, HINSTANCE module, DWORD flags);
