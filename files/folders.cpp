// Whole folder paths created at once, and whether a folder takes new files.
#include "files/fileops.h"
#include "files/corefile.h"
#include "foundation/format.h"
#include "foundation/guards.h"
#include "foundation/paths.h"
#include "foundation/pathchars.h"
#include <shlobj.h>
#include <wchar.h>

using namespace pathchars;

int CreateFolder(const wchar_t* path)
{
    // Besides IsFullPathName, the root check below accepts only "X:\" and "\\" forms.
    if (!path || !IsFullPathName(path)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    OvWaitCursor wait;
    wchar_t p[MAX_PATH];
    if (!Copy(p, MAX_PATH, path)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    ConvertSlashes(p);
    size_t len = wcslen(p);
    // A trailing backslash makes the loop treat the last name like every other: "C:\a\b" becomes
    // "C:\a\b\".
    if (len && p[len - 1] != L'\\') {
        if (len + 1 >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        p[len++] = L'\\';
        p[len] = 0;
    }
    size_t start;
    if (p[0] == L'\\' && p[1] == L'\\') {
        // Server and share are there or not; nothing of them is ours to create.
        size_t i = 2, seps = 0;
        // For "\\srv\pub\a\" the scan stops after the second backslash past the leading pair, so
        // start points at "a".
        while (p[i] && seps < 2) {
            if (p[i] == L'\\')
                ++seps;
            ++i;
        }
        if (seps < 2)
            return 1;
        start = i;
    } else if (HasDrive(p) && p[2] == L'\\') {
        start = 3;
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Each backslash ends one prefix, which is cut there with a NUL and restored afterwards.
    // "C:\a\b\" checks "C:\a", then "C:\a\b", and creates whichever is not a folder.
    for (size_t i = start; p[i]; ++i) {
        if (p[i] != L'\\')
            continue;
        p[i] = 0;
        DWORD attr = GetFileAttributesW(p);
        if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY)) {
            // ERROR_ALREADY_EXISTS is not a failure, so a folder made between the check and the
            // create does not stop the walk.
            if (!CreateDirectoryW(p, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
                return 0;
        }
        p[i] = L'\\';
    }
    return 1;
}

int CreateDirectoryExW(const wchar_t* path, int notify)
{
    if (!CreateFolder(path))
        return 0;
    // The shell hears of the path as the caller gave it, and only after every level exists.
    if (notify)
        SHChangeNotify(SHCNE_MKDIR, SHCNF_PATHW | SHCNF_FLUSH, path, nullptr);
    return 1;
}

int CreateFolderEx(HWND owner, const wchar_t* path)
{
    int rc = SHCreateDirectoryExW(owner, path, nullptr);
    if (rc != ERROR_SUCCESS) {
        // SHCreateDirectoryExW returns its error instead of setting it, so it is copied to the
        // last error, where callers read failures as for the other functions.
        SetLastError((DWORD)rc);
        return 0;
    }
    return 1;
}

namespace {

// Seconds since 26 December 1995, 00:00 UTC.
DWORD SecondsSinceEpoch1995()
{
    SYSTEMTIME epoch = {1995, 12, 2, 26, 0, 0, 0, 0};
    FILETIME e, now;
    SystemTimeToFileTime(&epoch, &e);
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER a, b;
    a.LowPart = e.dwLowDateTime;
    a.HighPart = e.dwHighDateTime;
    b.LowPart = now.dwLowDateTime;
    b.HighPart = now.dwHighDateTime;
    // File times count 100-nanosecond units, hence the division by ten million; a clock before the
    // epoch gives 0.
    return b.QuadPart > a.QuadPart ? (DWORD)((b.QuadPart - a.QuadPart) / 10000000ull) : 0;
}

} // namespace

int IsDirWritable(const wchar_t* folder)
{
    if (!folder || !IsFolderExists(folder))
        return 0;
    // Names are the seconds modulo 100000000 in eight digits, so 12345 gives "00012345.tmp". Up to
    // 100 following numbers are tried, wrapping after 99999999.
    DWORD number = SecondsSinceEpoch1995() % 100000000u;
    for (int attempt = 0; attempt < 100; ++attempt, number = (number + 1) % 100000000u) {
        wchar_t name[16], path[MAX_PATH];
        FormatStr(name, 16, L"%08lu.tmp", (unsigned long)number);
        if (!Copy(path, MAX_PATH, folder) || !AppendFileName(path, name))
            return 0;
        // Create-new: a file of that name already there belongs to someone, and stays untouched.
        CoreFile probe(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY);
        // Only a name clash moves on to the next number; any other error, such as denied access,
        // answers 0 at once.
        if (!probe.IsReady()) {
            DWORD e = GetLastError();
            if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS)
                continue;
            return 0;
        }
        DWORD value = 0x12345678;
        int ok = probe.WriteBin(&value, sizeof(value));
        // Closed first: the file was opened with share mode 0 and could not be deleted while this
        // handle is open. The answer is whether the four bytes were written; the delete's result
        // is not checked.
        probe.Close();
        DeleteFileW(path);
        return ok;
    }
    return 0;
}
