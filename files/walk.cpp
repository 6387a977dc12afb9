/*
 * Walks a folder tree with the find API, calling a callback before and after each entry and
 * optionally deleting, test-opening, counting or summing sizes; FileEnum enumerates a single
 * folder entry by entry. ForEachFileObject allocates one path buffer and hands it, with the flags,
 * mask and callback, to WalkFolder in a Walk record. WalkFolder recurses into subfolders by
 * appending names to that shared buffer and cutting it back to the folder's length after each
 * step. Failures are collected as the last failing code, which is set as the thread error when a
 * walk returns. FileEnum holds one open search handle, which Start opens, Next advances and Close
 * or the destructor releases.
 */
#include "files/walk.h"
#include "files/corefile.h"
#include "files/reparse.h"
#include "files/volumes.h"
#include "foundation/paths.h"
#include <shlobj.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

// Paths are built in one buffer per walk; a path that does not fit is refused, never cut
// (a cut path would name another file, and the walk may delete).
const size_t kPathChars = 32768;

// True for "." and ".." only; names such as "..x" or "..." are not dot entries.
bool IsDot(const wchar_t* n) { return n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0)); }

// State shared by every level of one walk; path is the single kPathChars buffer that each level
// extends and cuts back, so a level must restore path[len] = 0 before it returns.
struct Walk {
    unsigned long flags;
    const wchar_t* mask;
    FileObjectCallback callback;
    void* context;
    wchar_t* path;   // kPathChars
};

// Appends "\name" to w.path at len; returns the new length or 0 when it does not fit.
size_t Append(Walk& w, size_t len, const wchar_t* name)
{
    size_t n = wcslen(name);
    size_t sep = (len && (w.path[len - 1] == L'\\' || w.path[len - 1] == L'/')) ? 0 : 1;
    // The + 1 keeps room for the terminator: len 32760 plus a separator plus a 7-character name
    // needs 32769 characters and is refused.
    if (len + sep + n + 1 > kPathChars)
        return 0;
    if (sep)
        w.path[len] = L'\\';
    wmemcpy(w.path + len + sep, name, n + 1);
    return len + sep + n;
}

// w.path[0..len) is the folder; returns 1 when every step succeeded.
int WalkFolder(Walk& w, size_t len, bool& stop)
{
    // With FEO_COUNT the callback field holds the counter address, so cb is null and no callback
    // step runs.
    const bool counting = (w.flags & FEO_COUNT) != 0;
    FileObjectCallback cb = counting ? nullptr : w.callback;
    // The search pattern folder\mask is written into the shared buffer and cut back right after
    // FindFirstFileExW.
    size_t patLen = Append(w, len, w.mask);
    if (!patLen) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    WIN32_FIND_DATAW fd;
    // The caller's error code is kept so that an empty or missing folder, treated as success,
    // leaves it unchanged.
    DWORD saved = GetLastError();
    HANDLE h = FindFirstFileExW(w.path, FindExInfoStandard, &fd, FindExSearchNameMatch, nullptr, 0);
    w.path[len] = 0;
    if (h == INVALID_HANDLE_VALUE) {
        DWORD e = GetLastError();
        // A folder with no match, or one that does not exist, counts as success with no entries;
        // any other failure ends this level with 0 and the find error.
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_NO_MORE_FILES) {
            SetLastError(saved);
            return 1;
        }
        return 0;
    }
    int ok = 1;
    // The last failing code of this level, set as the thread error at the end so that later
    // successful calls do not hide it.
    DWORD remembered = 0;
    do {
        if (IsDot(fd.cFileName) && !(w.flags & FEO_DOT_ENTRIES))
            continue;
        const bool link = (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        // Reparse points and dot entries are never descended into; a link to a folder is handled
        // as a single entry.
        const bool folder = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !link && !IsDot(fd.cFileName);
        // With FEO_FILES_ONLY, folders are still descended into but get no callbacks, deletion,
        // opening, counting or size.
        const bool act = !folder || !(w.flags & FEO_FILES_ONLY);
        bool stopHere = false;

        // The pre callback sees the entry before its contents; returning 0 marks this level failed
        // and stopped, though a folder's subtree is still walked before the loop ends.
        if ((w.flags & FEO_CALLBACK_PRE) && cb && act) {
            if (!cb(w.path, &fd, w.context)) {
                ok = 0;
                stopHere = true;
            }
        }
        if (folder && (w.flags & FEO_RECURSE)) {
            // The subfolder path is built in the same buffer; a name that does not fit fails this
            // entry with ERROR_FILENAME_EXCED_RANGE and its subtree is skipped.
            size_t sub = Append(w, len, fd.cFileName);
            int inner = 0;
            if (!sub) {
                remembered = ERROR_FILENAME_EXCED_RANGE;
            } else {
                bool innerStop = false;
                inner = WalkFolder(w, sub, innerStop);
                if (!inner)
                    remembered = GetLastError();
                // A stop inside the subtree ends this level too, so one callback returning 0
                // unwinds the whole walk.
                if (innerStop)
                    stopHere = true;
            }
            w.path[len] = 0;
            if (!inner)
                ok = 0;
        }
        // These steps run after the recursion, so FEO_DELETE removes a folder only once its
        // entries are gone.
        if (act) {
            if ((w.flags & FEO_CALLBACK_POST) && cb && !cb(w.path, &fd, w.context)) {
                ok = 0;
                stopHere = true;
                remembered = GetLastError();
            }
            // These steps need the entry's full path, appended here and cut back at the end.
            if (w.flags & (FEO_DELETE | FEO_OPEN_READ | FEO_OPEN_WRITE | FEO_NOTIFY_SHELL)) {
                size_t full = Append(w, len, fd.cFileName);
                if (!full) {
                    ok = 0;
                    remembered = ERROR_FILENAME_EXCED_RANGE;
                } else {
                    if (w.flags & FEO_DELETE) {
                        BOOL done;
                        // A link is removed as a link through DeleteReparsePoint, so the walk does
                        // not touch its target.
                        if (link)
                            done = DeleteReparsePoint(w.path);
                        else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                            done = !IsDot(fd.cFileName) && RemoveDirectoryW(w.path);
                        else
                            done = DeleteFileW(w.path);
                        if (!done) {
                            ok = 0;
                            // Dot entries, reached only with FEO_DOT_ENTRIES, are never removed
                            // and report ERROR_ACCESS_DENIED.
                            remembered = IsDot(fd.cFileName) ? ERROR_ACCESS_DENIED : GetLastError();
                        }
                        // The shell is told of the removal whether or not it succeeded.
                        if (w.flags & FEO_NOTIFY_SHELL)
                            SHChangeNotify((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? SHCNE_RMDIR
                                                                                            : SHCNE_DELETE,
                                           SHCNF_PATHW | SHCNF_FLUSH, w.path, nullptr);
                    }
                    // Only files are test-opened; folders are skipped.
                    if ((w.flags & (FEO_OPEN_READ | FEO_OPEN_WRITE)) &&
                        !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                        CoreFile f;
                        // Mode 1 for FEO_OPEN_WRITE, else 0; FEO_OPEN_WRITE wins when both open
                        // flags are set.
                        if (!f.Open(w.path, (w.flags & FEO_OPEN_WRITE) ? 1 : 0)) {
                            ok = 0;
                            remembered = GetLastError();
                        }
                    }
                }
                w.path[len] = 0;
            }
            // Each entry handled here adds 1 to the counter: files and, without FEO_FILES_ONLY,
            // folders too.
            if (counting && w.callback)
                ++*(ULONGLONG*)(void*)w.callback;
            // The 64-bit size is built from its two halves: high 1 and low 5 give 4294967301.
            if ((w.flags & FEO_SUM_SIZES) && w.context)
                *(ULONGLONG*)w.context += ((ULONGLONG)fd.nFileSizeHigh << 32) | fd.nFileSizeLow;
        }
        // The stop is checked only after all steps for this entry, so a stopped entry is still
        // deleted, opened, counted and summed.
        if (stopHere) {
            stop = true;
            break;
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    if (remembered)
        SetLastError(remembered);
    return ok;
}

} // namespace

// Returns 1 when every entry and step succeeded; a failure does not stop the walk unless a
// callback returned 0, so the result can be 0 after the whole tree was handled.
int ForEachFileObject(unsigned long flags, const wchar_t* folder, const wchar_t* mask, FileObjectCallback callback,
                      void* context)
{
    if (!folder) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t len = wcslen(folder);
    // Leaves room for at least a separator and a terminator; deeper paths are checked by Append as
    // they are built.
    if (len + 2 > kPathChars) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    Walk w;
    w.flags = flags;
    w.mask = mask ? mask : L"*.*";
    w.callback = callback;
    w.context = context;
    // The path buffer lives on the heap (64 KiB) rather than the stack and is freed before
    // returning.
    w.path = (wchar_t*)malloc(kPathChars * sizeof(wchar_t));
    if (!w.path) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    wmemcpy(w.path, folder, len + 1);
    bool stop = false;
    int ok = WalkFolder(w, len, stop);
    // The walk's error code is read before free and set again afterwards, so the caller sees the
    // walk's code.
    DWORD e = GetLastError();
    free(w.path);
    SetLastError(e);
    return ok;
}

namespace {
// Marks that an entry was seen and returns 0 so that the walk stops.
int SeenOne(const wchar_t*, WIN32_FIND_DATAW*, void* context)
{
    *(int*)context = 1;
    return 0;
}
}

// Dot entries are skipped, so any other entry, file or folder, makes the folder non-empty; a
// folder that does not exist counts as empty, because the walk treats it as success with no
// entries.
int IsFolderEmpty(const wchar_t* folder)
{
    int seen = 0;
    ForEachFileObject(FEO_RECURSE | FEO_CALLBACK_PRE, folder, nullptr, SeenOne, &seen);
    return !seen;
}

int ForEachFileObjectCalcSize(const wchar_t* folder, const wchar_t* mask, ULONGLONG* count, ULONGLONG* size,
                              int testWrite)
{
    unsigned long flags = FEO_RECURSE;
    if (count)
        flags |= FEO_COUNT;
    if (size)
        flags |= FEO_SUM_SIZES;
    if (testWrite)
        flags |= FEO_OPEN_WRITE;
    // count goes in the callback slot because FEO_COUNT reads that slot as the counter address;
    // both totals are added to, not reset, so callers start them at 0.
    return ForEachFileObject(flags, folder, mask, (FileObjectCallback)(void*)count, size);
}

// FileEnum

FileEnum::FileEnum(unsigned long f) : hFind(nullptr), flags(f), data(), fsKind(-1) {}

FileEnum::FileEnum(const FileEnum& o) : hFind(nullptr), flags(o.flags), data(o.data), fsKind(o.fsKind) {}

FileEnum& FileEnum::operator=(const FileEnum& o)
{
    if (this != &o) {
        // Drops this object's own search first, so after assignment no search is open, as with the
        // copy constructor.
        Close();
        flags = o.flags;
        data = o.data;
        fsKind = o.fsKind;
    }
    return *this;
}

FileEnum::~FileEnum() { Close(); }

void FileEnum::Close()
{
    if (hFind) {
        FindClose(hFind);
        hFind = nullptr;
    }
}

// Returns 1 with the first entry in data, and 0 when nothing matches or the path does not fit; the
// previous search is closed and the kind reset to -1 in every case.
int FileEnum::Start(const wchar_t* path, const wchar_t* mask)
{
    Close();
    fsKind = -1;
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The pattern holds 4096 characters on the stack, an eighth of kPathChars.
    wchar_t pattern[kPathChars / 8];
    const size_t cap = sizeof(pattern) / sizeof(pattern[0]);
    size_t len = wcslen(path);
    DWORD attr = GetFileAttributesW(path);
    // A folder is searched as folder\mask; any other path, such as a file or a pattern with
    // wildcards, is searched as given.
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY)) {
        if (!mask)
            mask = L"*.*";
        size_t m = wcslen(mask);
        size_t sep = (len && (path[len - 1] == L'\\' || path[len - 1] == L'/')) ? 0 : 1;
        if (len + sep + m + 1 > cap) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        wmemcpy(pattern, path, len);
        if (sep)
            pattern[len] = L'\\';
        wmemcpy(pattern + len + sep, mask, m + 1);
    } else {
        if (len + 1 > cap) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        wmemcpy(pattern, path, len + 1);
    }
    HANDLE h = FindFirstFileW(pattern, &data);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    hFind = h;
    wchar_t fsName[MAX_PATH];
    // The kind comes from the file system name of path and stays -1 when that name cannot be read.
    if (GetFileSysName(path, fsName, MAX_PATH))
        fsKind = IsFileSysUNC(fsName);
    // A leading dot entry is skipped through Next, which returns 0 and closes the search when the
    // folder holds only dot entries.
    if (!(flags & WithDotEntries) && IsDotEntry())
        return Next();
    return 1;
}

int FileEnum::Next()
{
    // Once the end is reached Next keeps returning 0, since the handle is already closed.
    if (!hFind)
        return 0;
    for (;;) {
        if (!FindNextFileW(hFind, &data)) {
            Close();
            return 0;
        }
        if ((flags & WithDotEntries) || !IsDotEntry())
            return 1;
    }
}

// The accessors return pointers or references into data, so they change with each Next and let a
// caller alter the current entry in place.
wchar_t* FileEnum::Name() { return data.cFileName; }
wchar_t* FileEnum::AltName() { return data.cAlternateFileName; }
DWORD& FileEnum::Attr() { return data.dwFileAttributes; }
FILETIME& FileEnum::Creation() { return data.ftCreationTime; }
FILETIME& FileEnum::LastWrite() { return data.ftLastWriteTime; }
DWORD& FileEnum::SizeHigh() { return data.nFileSizeHigh; }
DWORD& FileEnum::SizeLow() { return data.nFileSizeLow; }

void FileEnum::GetSize(ULARGE_INTEGER& size) const
{
    size.HighPart = data.nFileSizeHigh;
    size.LowPart = data.nFileSizeLow;
}

int FileEnum::IsFolder() const { return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
int FileEnum::IsDotEntry() const { return IsDot(data.cFileName); }
int FileEnum::GetFileSysKind() const { return fsKind; }

// Comparing the high words and then the low words orders entries as their 64-bit sizes do: high 1,
// low 0 is larger than high 0, low 0xFFFFFFFF.
int FileEnum::CompareSize(const FileEnum& o) const
{
    if (data.nFileSizeHigh != o.data.nFileSizeHigh)
        return data.nFileSizeHigh > o.data.nFileSizeHigh ? 1 : -1;
    if (data.nFileSizeLow != o.data.nFileSizeLow)
        return data.nFileSizeLow > o.data.nFileSizeLow ? 1 : -1;
    return 0;
}

int FileEnum::CompareLastWrite(const FileEnum& o, FileTimeCompare& comparer) const
{
    // Whether the sizes match is passed on with both kinds, for the comparer to weigh along with
    // the two times.
    int equalSizes = data.nFileSizeHigh == o.data.nFileSizeHigh && data.nFileSizeLow == o.data.nFileSizeLow;
    return comparer.Compare(data.ftLastWriteTime, fsKind, o.data.ftLastWriteTime, o.fsKind, equalSizes);
}

FileSet::FileSet() : storage(nullptr), count(0) {}
// With no storage the count is 0, whatever the count field holds.
unsigned long FileSet::GetCount() const { return storage ? count : 0; }
