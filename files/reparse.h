// Removing a reparse point (a symbolic link, a junction) as a link, never through it.
#pragma once
#include "foundation/api.h"

// Removes the reparse point at path itself. The entry is opened twice, as the link
// (FILE_FLAG_OPEN_REPARSE_POINT) and as what it leads to; only when the two are different
// objects (volume serial or file index differ, or nothing is reached through the link) is the
// entry removed. When both opens reach the same object the link cannot be told from its
// target: nothing is touched, the result is 0 and the last error ERROR_NOT_SUPPORTED.
// Wine 8 is such a case: a Unix link to a folder is a reparse point in listings, yet its
// handles are the target's, and RemoveDirectoryW on it removes the target when that is empty.
// Not a reparse point: 0, ERROR_NOT_A_REPARSE_POINT.
ZELVN_API int DeleteReparsePoint(const wchar_t* path);
