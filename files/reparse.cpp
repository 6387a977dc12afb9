/*
 * Removes a reparse point only after showing that the link and what it leads to are different
 * objects, so the removal cannot reach the target. Fail sets the last error and returns 0 for the
 * early exits.
 */
#include "files/reparse.h"
#include "files/corefile.h"

namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

int Fail(DWORD e)
{
    SetLastError(e);
    return 0;
}

} // namespace

int DeleteReparsePoint(const wchar_t* path)
{
    if (!path)
        return Fail(ERROR_INVALID_PARAMETER);
    DWORD attr = GetFileAttributesW(path);
    if (attr == INVALID_FILE_ATTRIBUTES)
        return 0;
    if (!(attr & FILE_ATTRIBUTE_REPARSE_POINT))
        return Fail(ERROR_NOT_A_REPARSE_POINT);
    {
        // FILE_FLAG_OPEN_REPARSE_POINT opens the entry itself; backup semantics allows folders to
        // be opened.
        CoreFile link(path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
        if (!link.IsReady())
            return 0;
        BY_HANDLE_FILE_INFORMATION own;
        if (!GetFileInformationByHandle(link.GetHandle(), &own))
            return 0;
        // Without FILE_FLAG_OPEN_REPARSE_POINT, the open follows the link to whatever it reaches.
        CoreFile target(path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
        if (!target.IsReady()) {
            // A dangling link leads nowhere: removing it cannot reach anything else.
            DWORD e = GetLastError();
            if (e != ERROR_FILE_NOT_FOUND && e != ERROR_PATH_NOT_FOUND)
                return 0;
        } else {
            BY_HANDLE_FILE_INFORMATION reached;
            if (!GetFileInformationByHandle(target.GetHandle(), &reached))
                return 0;
            // The same volume serial and file index mean that both opens reached one object.
            if (own.dwVolumeSerialNumber == reached.dwVolumeSerialNumber &&
                own.nFileIndexHigh == reached.nFileIndexHigh && own.nFileIndexLow == reached.nFileIndexLow)
                return Fail(ERROR_NOT_SUPPORTED);
        }
    }
    // Both handles are closed: a removal with our own handle open would only be pending.
    return (attr & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(path) != 0 : DeleteFileW(path) != 0;
}
