// Wiping: overwrite, rename to meaningless names, delete.
#include "files/ovfile.h"
#include "files/reparse.h"
#include "foundation/paths.h"
#include <shlobj.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

// Upper bound of the write buffer; smaller files get a buffer of their own size.
const DWORD kWipeChunk = 131072;

int Fail(DWORD e)
{
    SetLastError(e);
    return 0;
}

void Notify(const wchar_t* path)
{
    SHChangeNotify(SHCNE_DELETE, SHCNF_PATHW | SHCNF_FLUSH, path, nullptr);
}

} // namespace

// Unknown methods give 0 passes, so such a file is renamed and deleted without being overwritten.
int OvFile::GetWipePasses(int method)
{
    switch (method) {
    case WipeZeros: return 1;
    case WipeThreePass: return 3;
    default: return 0;
    }
}

// path must be a MAX_PATH buffer; the name is replaced twice, each time by one repeated character
// filling the path to 258 characters. On success path holds the final name; if the second move
// fails it holds the first new name, so the caller can move it back.
int OvFile::WipeRename(wchar_t* path)
{
    if (!path)
        return Fail(ERROR_INVALID_PARAMETER);
    size_t folder = (size_t)(LocateFileName(path) - path);
    int n = 258 - (int)folder;
    // No name part, or a folder part of 258 characters or more, fails with
    // ERROR_FILENAME_EXCED_RANGE.
    if (n <= 0 || !path[folder])
        return Fail(ERROR_FILENAME_EXCED_RANGE);
    static const wchar_t fills[2] = {0x5555, 0xAAAA};
    for (wchar_t fill : fills) {
        wchar_t next[MAX_PATH];
        wmemcpy(next, path, folder);
        for (int i = 0; i < n; ++i)
            next[folder + i] = fill;
        next[folder + n] = 0;
        if (!MoveFileExW(path, next, MOVEFILE_WRITE_THROUGH))
            return 0;
        wmemcpy(path, next, folder + n + 1);
    }
    return 1;
}

int OvFile::WipeDelete(const wchar_t* path, int method, int notify, WipeCallback callback, void* context)
{
    if (!path || wcslen(path) >= MAX_PATH)
        return Fail(path ? ERROR_FILENAME_EXCED_RANGE : ERROR_INVALID_PARAMETER);

    DWORD attr = GetFileAttributesW(path);
    if (attr == INVALID_FILE_ATTRIBUTES)
        return 0;
    if (attr & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A link: writing through it would overwrite its target. Only the link goes.
        int ok = DeleteReparsePoint(path);
        if (ok && notify)
            Notify(path);
        return ok;
    }
    if (attr & FILE_ATTRIBUTE_DIRECTORY)
        return Fail(ERROR_ACCESS_DENIED);

    int passes = GetWipePasses(method);
    {
        OvFile f;
        if (!f.Open(path, 1))
            return 0;
        ULONGLONG size = f.GetSize64();
        DWORD bufSize = size < kWipeChunk ? (DWORD)size : kWipeChunk;
        BYTE* buf = (BYTE*)malloc(bufSize ? bufSize : 1);
        if (!buf)
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        static const BYTE fills[3][3] = {{0}, {0x00}, {0x55, 0xAA, 0x00}};
        bool cancelled = false;
        for (int pass = 0; pass < passes && !cancelled; ++pass) {
            // Each pass rewinds and fills the whole file with that pass's byte from the method's
            // row, flushing before the next pass.
            memset(buf, fills[method][pass], bufSize);
            if (f.MoveTo64(0, FILE_BEGIN) < 0) {
                DWORD e = GetLastError();
                free(buf);
                return Fail(e);
            }
            ULONGLONG left = size;
            while (left) {
                DWORD n = left < bufSize ? (DWORD)left : bufSize;
                if (!f.WriteBin(buf, n)) {
                    DWORD e = GetLastError();
                    free(buf);
                    return Fail(e);
                }
                left -= n;
                // A callback returning 0 stops after the current chunk; the file is closed partly
                // overwritten and ERROR_CANCELLED returned.
                if (callback && !callback(context, pass, n)) {
                    cancelled = true;
                    break;
                }
            }
            f.Flush();
        }
        free(buf);
        f.Close();
        if (cancelled)
            return Fail(ERROR_CANCELLED);
    }

    wchar_t renamed[MAX_PATH];
    wmemcpy(renamed, path, wcslen(path) + 1);
    // If the second rename failed the file sits under the first new name and is moved back before
    // the error is returned.
    if (!WipeRename(renamed)) {
        DWORD e = GetLastError();
        if (wcscmp(renamed, path) != 0)
            MoveFileExW(renamed, path, MOVEFILE_WRITE_THROUGH);
        return Fail(e);
    }
    // The shell is told of the original name, the one it knows, while the renamed file is what
    // gets deleted.
    if (notify)
        Notify(path);
    return CoreFile::Delete(renamed, notify);
}
