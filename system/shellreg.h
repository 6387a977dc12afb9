// Registration of the product with the Windows shell: the folder and drive commands, COM servers,
// shell extensions with their entry in the approved list, browser helper objects and the
// safe-mode driver entries. One function per registration serves install (opWrite), uninstall
// (opRemove) and check (opCheck); removal and checks never create a key.
#pragma once
#include "foundation/api.h"
#include "settings/regkey.h"

// The two folder verbs: "Open" makes the file manager the default action for folders and drives,
// "Open with Zelvane" is an additional context-menu command.
constexpr const wchar_t* sz_FolderVerbOpen = L"Open";
constexpr const wchar_t* sz_FolderVerbOpenWith = L"Open with Zelvane";

// The command written for both verbs: "\"<home>\\zelvn64.exe\" /path,\"%L\"", the program path
// quoted so that a home folder with blanks can never name another program. home null: GetHomeDir.
// 0 (and an empty out) when it does not fit in size characters.
ZELVN_API int GetFolderCommand(wchar_t* out, unsigned size, const wchar_t* home = nullptr);
// Applies op to one verb of the classes "Drive" and "Directory" below HKCU\Software\Classes with the
// command of home (null: GetHomeDir). Shows nothing; non-zero when both classes succeeded.
ZELVN_API int ProcessFolderVerb(RegKey::Op op, const wchar_t* verb, const wchar_t* home = nullptr);

// Writes or removes the two verbs; a failure is told to the user. Non-zero when both succeeded.
ZELVN_API int RegisterFolderCtxMenuCommands(HWND owner, int makeDefault, int addCommand);
ZELVN_API int IsRegisteredFolderCtxMenuCommands(HWND owner, int& isDefault, int& hasCommand);

ZELVN_API int RegisterComServer(RegKey::Op op, const wchar_t* description, const wchar_t* dllPath,
                                const wchar_t* clsid, int notify);
// classes: file classes up to a null entry; handlerKind: "ContextMenuHandlers", ...
ZELVN_API int RegisterShellExt(RegKey::Op op, const wchar_t* description, const wchar_t* dllPath, const wchar_t* clsid,
                               const wchar_t* const* classes, const wchar_t* handlerKind, int notify);
ZELVN_API int SetupCtxMenuRegistry(RegKey::Op op, const wchar_t* description, const wchar_t* dllPath,
                                   const wchar_t* clsid, const wchar_t* const* classes, int notify);
ZELVN_API int RegisterBHO(RegKey::Op op, const wchar_t* description, const wchar_t* dllPath, const wchar_t* clsid,
                          int notify);
ZELVN_API int RegisterDriverForSafeMode(RegKey::Op op, const wchar_t* name);
// Non-zero when the machine-wide settings can be written.
ZELVN_API int IsPowerUser();
