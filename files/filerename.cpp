// Renaming and removing with the shell told afterwards.
#include "files/fileops.h"
#include <shlobj.h>

namespace {

// Without MOVEFILE_REPLACE_EXISTING an existing target makes the move fail; the shell is told only
// after a successful move, with both paths.
int MoveAndNotify(const wchar_t* from, const wchar_t* to, int notify, LONG event)
{
    if (!MoveFileExW(from, to, MOVEFILE_WRITE_THROUGH))
        return 0;
    if (notify)
        SHChangeNotify(event, SHCNF_PATHW | SHCNF_FLUSH, from, to);
    return 1;
}

} // namespace

int MyMoveFileEx(const wchar_t* from, const wchar_t* to, DWORD flags) { return MoveFileExW(from, to, flags) != 0; }

int RenameFile(const wchar_t* from, const wchar_t* to, int notify)
{
    return MoveAndNotify(from, to, notify, SHCNE_RENAMEITEM);
}

int RenameFolder(const wchar_t* from, const wchar_t* to, int notify)
{
    return MoveAndNotify(from, to, notify, SHCNE_RENAMEFOLDER);
}

// RemoveDirectoryW removes only an empty folder, so the contents must be gone first; nothing is
// sent on failure.
int RemoveDirectoryEx(const wchar_t* path, int notify)
{
    if (!RemoveDirectoryW(path))
        return 0;
    if (notify)
        SHChangeNotify(SHCNE_RMDIR, SHCNF_PATHW | SHCNF_FLUSH, path, nullptr);
    return 1;
}
