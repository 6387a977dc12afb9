// Zip files seen as folders by the shell, and the error box their corrupt ones raise.
#pragma once
#include "foundation/api.h"
#include <shtypes.h>

ZELVN_API int IsZipFolder(LPCITEMIDLIST list);
// The nearest list from list upwards that has a file-system path, when that path is a zip file
// (the caller frees it with the shell's list free); else null.
ZELVN_API LPITEMIDLIST GetParentZipFolder(LPCITEMIDLIST list);
// Closes, once, the next one-button message box that a thread of this process shows.
ZELVN_API int CatchZipFolderCorruptedMsg(int on);
ZELVN_API int IsCatchZipFolderCorruptedMsg();
