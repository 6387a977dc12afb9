// Deleting now when possible, else at the next restart; the pending-uninstall marker.
#include "files/fileops.h"
#include "files/corefile.h"
#include "foundation/paths.h"
#include "foundation/pathchars.h"
#include <wchar.h>

namespace {

int ScheduleRemoval(const wchar_t* path) { return MoveFileExW(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0; }

} // namespace

// An existing file is deleted now only when tryNow is set and it is not in use; otherwise, or if
// deleting fails, its removal is scheduled for the next restart. A path that is not an existing
// file is handled as a mask when it is one, else as missing.
int DeleteFileDelayed(const wchar_t* path, int tryNow, int scheduleIfMissing)
{
    if (!path || !path[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD attr = GetFileAttributesW(path);
    if (attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY)) {
        if (!tryNow || IsFileInUse(path))
            return ScheduleRemoval(path);
        // A failed DeleteFileW still counts as success when the file is gone by the second check.
        if (DeleteFileW(path) || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
            return 1;
        return ScheduleRemoval(path);
    }
    // Each matching file goes through this function again and gets the same now-or-restart choice;
    // folders among the matches are skipped, and no matches at all returns 1.
    if (IsMask(path)) {
        const wchar_t* sep = FindLastSeparator(path);
        if (!sep) {
            // No folder part: the current folder is not ours to guess.
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        wchar_t folder[MAX_PATH];
        if (!pathchars::Copy(folder, MAX_PATH, path, (size_t)(sep - path) + 1)) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW(path, &fd);
        if (h == INVALID_HANDLE_VALUE)
            return 1;
        // all stays 1 only if every match succeeds; firstError keeps the error of the first
        // failure and is set again as the last error before returning.
        int all = 1;
        DWORD firstError = 0;
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            wchar_t file[MAX_PATH];
            pathchars::Copy(file, MAX_PATH, folder);
            if (!pathchars::Append(file, MAX_PATH, fd.cFileName) ||
                !DeleteFileDelayed(file, tryNow, scheduleIfMissing)) {
                if (all)
                    firstError = GetLastError();
                all = 0;
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
        if (!all)
            SetLastError(firstError);
        return all;
    }
    if (scheduleIfMissing)
        return ScheduleRemoval(path);
    return 1;
}

int DeleteFolderDelayed(const wchar_t* path, int tryNow, int scheduleIfMissing)
{
    if (!path || !path[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (IsFolderExists(path)) {
        // RemoveDirectoryW removes only an empty folder, so a folder with contents is scheduled
        // instead.
        if (tryNow && RemoveDirectoryW(path))
            return 1;
        return ScheduleRemoval(path);
    }
    if (scheduleIfMissing)
        return ScheduleRemoval(path);
    return 1;
}

// Returns whether the marker exists, asked to set or not. With set, CREATE_NEW makes an empty
// marker without touching one already there, and it is scheduled for deletion at restart, so it is
// present only until then.
int GetSetPendingUninstall(const wchar_t* folder, int set)
{
    wchar_t marker[MAX_PATH];
    if (!folder || !pathchars::Copy(marker, MAX_PATH, folder) || !AppendFileName(marker, L"UninstallPendingReboot"))
        return 0;
    if (set && !IsFileExists(marker)) {
        CoreFile f(marker, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (f.IsReady()) {
            f.Close();
            ScheduleRemoval(marker);
        }
    }
    return IsFileExists(marker);
}
