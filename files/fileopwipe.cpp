// Wiping a list of files and folders: every file overwritten, renamed and deleted, folders after
// their contents; links are removed as links and never followed.
#include "files/fileop.h"
#include "files/fileops.h"
#include "files/ovfile.h"
#include "files/walk.h"
#include "foundation/guards.h"
#include "foundation/paths.h"
#include "foundation/pathchars.h"
#include "threads/progressex.h"
#include "foundation/msgbox.h"
#include <shlobj.h>
#include <wchar.h>

namespace {

struct Wipe {
    HWND owner;
    int method;
    ProgressEx* progress;
    ULONGLONG done;
    bool canceled;
    bool failed;    // the user chose Cancel in an error box
};

bool Canceled(Wipe& w)
{
    if (!w.canceled && w.progress && w.progress->IsCanceled())
        w.canceled = true;
    return w.canceled;
}

int Written(void* context, int, DWORD bytes)
{
    Wipe& w = *(Wipe*)context;
    if (Canceled(w))
        return 0;
    w.done += bytes;
    if (w.progress)
        w.progress->SetPos64((__int64)w.done);
    return 1;
}

// Asks what to do after a failed wipe: 1 try again, 0 go on with the next, -1 stop.
int AskAfterFailure(Wipe& w, const wchar_t* path)
{
    if (Canceled(w))
        return -1;
    int answer = MsgLastError(w.owner, MB_ICONERROR | MB_CANCELTRYCONTINUE, -20009, path);
    if (answer == IDTRYAGAIN)
        return 1;
    if (answer == IDCONTINUE)
        return 0;
    w.failed = true;
    return -1;
}

// 1 done or skipped, 0 stop the list.
int WipeFile(Wipe& w, const wchar_t* path)
{
    for (;;) {
        if (w.progress)
            w.progress->SetText(0, L"%s", path);
        DWORD attr = GetFileAttributesW(path);
        if (attr == INVALID_FILE_ATTRIBUTES)
            return 1;
        const bool link = (attr & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if ((attr & FILE_ATTRIBUTE_DIRECTORY) && !link)
            return 1;
        // A file is either wiped whole or left as it was.
        if (Canceled(w))
            return 0;
        // The attribute of a link would be set on what it leads to.
        if (!link && (attr & FILE_ATTRIBUTE_READONLY))
            SetFileAttributesW(path, attr & ~FILE_ATTRIBUTE_READONLY);
        if (OvFile::WipeDelete(path, w.method, 1, Written, &w))
            return 1;
        int next = AskAfterFailure(w, path);
        if (next < 0)
            return 0;
        if (next == 0)
            return 1;
    }
}

int WipeFolder(Wipe& w, const wchar_t* path)
{
    for (;;) {
        if (w.progress)
            w.progress->SetText(0, L"%s", path);
        DWORD attr = GetFileAttributesW(path);
        if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY))
            return 1;
        if (attr & FILE_ATTRIBUTE_REPARSE_POINT)
            return WipeFile(w, path);
        if (Canceled(w))
            return 0;
        wchar_t renamed[MAX_PATH];
        pathchars::Copy(renamed, MAX_PATH, path);
        bool ok = false;
        if (OvFile::WipeRename(renamed)) {
            ok = RemoveDirectoryEx(renamed, 1) != 0;
            if (ok && wcscmp(renamed, path) != 0)
                SHChangeNotify(SHCNE_RMDIR, SHCNF_PATHW | SHCNF_FLUSH, path, nullptr);
        }
        // A folder that stays (something in it could not go) keeps the name the user knows.
        if (!ok && wcscmp(renamed, path) != 0) {
            LastErrorPreserver keep;
            RenameFolder(renamed, path, 0);
        }
        if (ok)
            return 1;
        int next = AskAfterFailure(w, path);
        if (next < 0)
            return 0;
        if (next == 0)
            return 1;
    }
}

int WipeEntry(const wchar_t* folder, WIN32_FIND_DATAW* fd, void* context)
{
    Wipe& w = *(Wipe*)context;
    if (Canceled(w))
        return 0;
    wchar_t path[MAX_PATH];
    if (!pathchars::Copy(path, MAX_PATH, folder) || !AppendFileName(path, fd->cFileName)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    const bool link = (fd->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if ((fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !link)
        return WipeFolder(w, path);
    return WipeFile(w, path);
}

} // namespace

int FileOp_WipeList(HWND owner, const wchar_t* list, int method, ULONGLONG totalSize, ProgressEx* progress,
                    int* canceled)
{
    if (canceled)
        *canceled = 0;
    Wipe w = {owner, method, progress, 0, false, false};
    if (progress)
        progress->Setup(0, (__int64)(totalSize * (ULONGLONG)OvFile::GetWipePasses(method)), 0);
    int ok = 1;
    for (const wchar_t* p = list; p && *p && ok; p += wcslen(p) + 1) {
        if (Canceled(w)) {
            ok = 0;
            break;
        }
        DWORD attr = GetFileAttributesW(p);
        if (attr == INVALID_FILE_ATTRIBUTES)
            continue;
        if ((attr & FILE_ATTRIBUTE_DIRECTORY) && !(attr & FILE_ATTRIBUTE_REPARSE_POINT)) {
            // The walker lists links as entries and never descends into them.
            if (!ForEachFileObject(FEO_RECURSE | FEO_CALLBACK_POST, p, L"*.*", WipeEntry, &w) || w.failed ||
                Canceled(w) || !WipeFolder(w, p))
                ok = 0;
        } else if (!WipeFile(w, p)) {
            ok = 0;
        }
    }
    if (w.canceled) {
        ok = 0;
        if (canceled)
            *canceled = 1;
    }
    if (owner)
        SetForegroundWindow(owner);
    return ok;
}
