// Carrying out a file operation: lists built, handed to the shell, or wiped by the library.
#include "files/fileop.h"
#include "files/fileopname.h"
#include "files/ovfile.h"
#include "files/reparse.h"
#include "files/walk.h"
#include "foundation/paths.h"
#include "foundation/guards.h"
#include "foundation/pathchars.h"
#include "threads/progressex.h"
#include <shellapi.h>
#include <stdlib.h>
#include <wchar.h>

namespace {

// Null for wipes and any other op; DoWork hands the result on as the progress title.
const wchar_t* DefaultTitle(int op)
{
    switch (op) {
    case FileOpCopy: return L"Copying...";
    case FileOpMove: return L"Moving...";
    case FileOpRename: return L"Renaming...";
    case FileOpDelete: return L"Deleting...";
    default: return nullptr;
    }
}

// Until the progress dialog is there a wipe reports to nothing.
struct SilentProgress : ProgressEx {
    void DoStepIt() override {}
    void DoSetPos(int) override {}
    void DoSetRange(int, int) override {}
    void ProcessAllMessages() override {}
};

// Walk callback. Entries that are not reparse points are passed over with 1, and a link found is
// deleted as a link. A path too long for MAX_PATH returns 0 with ERROR_FILENAME_EXCED_RANGE.
int CollectLink(const wchar_t* folder, WIN32_FIND_DATAW* fd, void* context)
{
    if (!(fd->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return 1;
    wchar_t path[MAX_PATH];
    if (!pathchars::Copy(path, MAX_PATH, folder) || !AppendFileName(path, fd->cFileName)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    return DeleteReparsePoint(path);
}

// The shell's delete walks into a linked folder as into its own and empties what the link leads
// to. Links in the trees go first, as links; where that cannot be done nothing is deleted.
int RemoveLinksFirst(const wchar_t* list)
{
    // Top-level entries that are links are removed directly, and folders are walked recursively
    // for links inside them. Paths that do not exist are skipped.
    for (const wchar_t* p = list; *p; p += wcslen(p) + 1) {
        DWORD attr = GetFileAttributesW(p);
        if (attr == INVALID_FILE_ATTRIBUTES)
            continue;
        if (attr & FILE_ATTRIBUTE_REPARSE_POINT) {
            if (!DeleteReparsePoint(p))
                return 0;
        } else if ((attr & FILE_ATTRIBUTE_DIRECTORY) &&
                   !ForEachFileObject(FEO_RECURSE | FEO_CALLBACK_PRE, p, L"*.*", CollectLink, nullptr)) {
            return 0;
        }
    }
    return 1;
}

// Frees its list on every return from DoWork, the early returns included.
struct ListHolder {
    wchar_t* list = nullptr;
    ~ListHolder() { FileOp_FreeList(list); }
};

} // namespace

IFileOperation* CreateFileOperation()
{
    IFileOperation* op = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&op))))
        return nullptr;
    return op;
}

int FileOp_DoWork(HWND owner, int op, DWORD shellFlags, int srcType, const FileOpSrcData* srcData,
                  const wchar_t* destination, const wchar_t* nameMask, int& counter, FileOpErr& error,
                  wchar_t* errorPath, const wchar_t* title)
{
    OvWaitCursor wait;
    error = FileOpErrNone;
    if (errorPath)
        errorPath[0] = 0;

    ULONGLONG count = 0, size = 0;
    unsigned srcLen = FileOp_MakeSrc(srcType, srcData, nullptr, nullptr, nullptr, 0);
    // A measured length of 2 or less is an empty list; it is 0 when there is no source at all.
    // Either case is a success with FileOpErrNothingToDo.
    if (srcLen <= 2) {
        error = FileOpErrNothingToDo;
        return 1;
    }
    ListHolder src, dst;
    src.list = FileOp_AllocSrc(srcType, srcData, &count, &size, &srcLen);
    if (!src.list) {
        error = GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? FileOpErrNoMemory : FileOpErrNothingToDo;
        // Only running out of memory returns 0; any other failure to build the list is treated as
        // nothing to do and returns 1.
        return error == FileOpErrNothingToDo;
    }
    // The length is checked again because the entries may have gone between the measuring call and
    // the building call.
    if (srcLen <= 2) {
        error = FileOpErrNothingToDo;
        return 1;
    }

    if (op == FileOpCopy || op == FileOpMove || op == FileOpRename) {
        // For an FTP destination the list is the folder alone, ended by the two zeros calloc
        // leaves after the n copied characters. FOF_MULTIDESTFILES is cleared below so the shell
        // takes it as one folder.
        if (op != FileOpRename && IsFileOpFtpFolder(destination)) {
            size_t n = wcslen(destination);
            dst.list = (wchar_t*)calloc(n + 2, sizeof(wchar_t));
            if (!dst.list) {
                error = FileOpErrNoMemory;
                return 0;
            }
            wmemcpy(dst.list, destination, n);
        } else {
            const wchar_t* srcMask = srcData ? srcData->mask : nullptr;
            // The measuring pass numbers from a copy of counter, so both passes give the same "#"
            // numbers and the same lengths. counter advances only after the real pass succeeds.
            int first = counter;
            unsigned need = FileOp_MakeDst(op, srcMask, src.list, destination, nameMask, first, error, errorPath,
                                           nullptr, 0);
            if (!need || error)
                return 0;
            dst.list = (wchar_t*)malloc((size_t)need * sizeof(wchar_t));
            if (!dst.list) {
                error = FileOpErrNoMemory;
                return 0;
            }
            int next = counter;
            unsigned got = FileOp_MakeDst(op, srcMask, src.list, destination, nameMask, next, error, errorPath,
                                          dst.list, need);
            // A list that came out longer than measured is treated as a failure.
            if (!got || got > need || error)
                return 0;
            counter = next;
        }
    }

    // Wipes never reach the shell; the total size gathered with the source list is passed to
    // FileOp_WipeList.
    if (op == FileOpWipeZeros || op == FileOpWipeThreePass) {
        SilentProgress progress;
        int canceled = 0;
        int ok = FileOp_WipeList(owner, src.list, op == FileOpWipeZeros ? WipeZeros : WipeThreePass, size,
                                 &progress, &canceled);
        if (canceled)
            error = FileOpErrAborted;
        return ok;
    }

    // A delete stops here, before the shell is called, when some link cannot be removed as a link.
    if (op == FileOpDelete && !RemoveLinksFirst(src.list))
        return 0;

    SHFILEOPSTRUCTW fo = {};
    fo.hwnd = owner;
    switch (op) {
    case FileOpCopy: fo.wFunc = FO_COPY; break;
    case FileOpMove:
    // A rename is a move in which each source has its own destination path.
    case FileOpRename: fo.wFunc = FO_MOVE; break;
    case FileOpDelete: fo.wFunc = FO_DELETE; break;
    default: fo.wFunc = 0; break;
    }
    fo.pFrom = src.list;
    fo.pTo = op == FileOpDelete ? nullptr : dst.list;
    // FILEOP_FLAGS holds only 16 bits. FOF_MULTIDESTFILES pairs each source with the destination
    // entry in the same place.
    FILEOP_FLAGS flags = (FILEOP_FLAGS)(shellFlags & 0xFFFF) | FOF_MULTIDESTFILES;
    if (title)
        flags |= FOF_SIMPLEPROGRESS;
    if (op == FileOpDelete || ((op == FileOpCopy || op == FileOpMove) && IsFileOpFtpFolder(destination)))
        flags &= ~FOF_MULTIDESTFILES;
    fo.fFlags = flags;
    fo.lpszProgressTitle = title ? title : DefaultTitle(op);
    int rc = SHFileOperationW(&fo);
    // Aborted is reported even when the call also returns an error.
    if (fo.fAnyOperationsAborted)
        error = FileOpErrAborted;
    // A nonzero result of the shell call becomes the thread's last error.
    if (rc != 0) {
        SetLastError((DWORD)rc);
        return 0;
    }
    return 1;
}
