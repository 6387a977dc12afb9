// Starting programs and documents: from this process, elevated, without elevation (through the
// shell's process), the library's own files and entry points, and the autostart entries.
// process (may be null) receives the new process's handle, valid in the calling process; the
// caller closes it. Every launch returns non-zero on success.
#pragma once
#include "foundation/api.h"

ZELVN_API int MyShellExec(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* params,
                          const wchar_t* dir, HANDLE* process);
ZELVN_API int RunAs(HWND owner, const wchar_t* file, const wchar_t* params, const wchar_t* dir, HANDLE* process);
ZELVN_API int RunElevated(HWND owner, const wchar_t* file, const wchar_t* params, const wchar_t* dir,
                          HANDLE* process, int viaShell);
ZELVN_API int RunNonElevated(HWND owner, const wchar_t* file, const wchar_t* params, const wchar_t* dir,
                             HANDLE* process, int viaShell);
ZELVN_API int RunLocalFileElevated(HWND owner, const wchar_t* file, const wchar_t* params, const wchar_t* dir,
                                   HANDLE* process, int viaShell);
ZELVN_API int RunLocalFileNonElevated(HWND owner, const wchar_t* file, const wchar_t* params, const wchar_t* dir,
                                      HANDLE* process, int viaShell);
ZELVN_API int RunSatelliteFileElevated(HWND owner, const wchar_t* file, const wchar_t* params, const wchar_t* dir,
                                       HANDLE* process, int viaShell);
ZELVN_API int RunSatelliteFileNonElevated(HWND owner, const wchar_t* file, const wchar_t* params,
                                          const wchar_t* dir, HANDLE* process, int viaShell);
ZELVN_API int RunLocalFile(HWND owner, const wchar_t* name, const wchar_t* params, const wchar_t* verb);
ZELVN_API int RunSatelliteFile(HWND owner, const wchar_t* name, const wchar_t* params, const wchar_t* verb);
ZELVN_API int RunFile(const wchar_t* file, const wchar_t* params, const wchar_t* dir, const wchar_t* verb);
ZELVN_API int RunFileEx(const wchar_t* file, const wchar_t* params, const wchar_t* dir, const wchar_t* verb,
                        DWORD mask, HANDLE* process);
ZELVN_API HANDLE StartProcess(const wchar_t* file, const wchar_t* params, const wchar_t* dir);
ZELVN_API int RunMyself(const wchar_t* params);
ZELVN_API int RunMyselfElevated(HWND owner, const wchar_t* params, HANDLE* process);
// cmdLine is expanded into 261 characters; a longer expansion is refused (ERROR_INSUFFICIENT_BUFFER).
ZELVN_API int RunProcess(const wchar_t* appFile, const wchar_t* cmdLine, PROCESS_INFORMATION* info, WORD show,
                         const wchar_t* dir);
ZELVN_API int RunProcess(const wchar_t* appFile, const wchar_t* cmdLine, HANDLE* process, WORD show,
                         const wchar_t* dir);
ZELVN_API int RunDll32(const wchar_t* args);
// The text a Run value holds for args: RunDll32.exe, the library's quoted short path, "," and args.
ZELVN_API int GetAutoRunDll32Text(const wchar_t* args, wchar_t* out, unsigned size);
ZELVN_API int GetSetAutoRunDll32(int set, const wchar_t* valueName, int enable, int perUser, const wchar_t* args);
ZELVN_API int AutoRunDll32(const wchar_t* valueName, int enable, int perUser, const wchar_t* args);

// The launch inside the shell's desktop process (class "Progman"), which runs with the user's
// own token. Texts of 260 characters or more are refused with ERROR_FILENAME_EXCED_RANGE.
ZELVN_API int RunInShellProcess(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* params,
                                const wchar_t* dir, HANDLE* process);
