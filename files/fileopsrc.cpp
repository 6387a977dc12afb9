// Source lists of the file operations: the entries a star mask finds, or a shell selection.
#include "files/fileop.h"
#include "files/fileopsel.h"
#include "foundation/paths.h"
#include "foundation/pathchars.h"
#include <stdlib.h>
#include <wchar.h>

using namespace pathchars;

// Null until the shell code calls SetFileOpSelectionSource; until then FileOp_MakeSrc yields 0 for
// selections.
FileOpSelectionSource g_fileOpSelectionSource = nullptr;

void SetFileOpSelectionSource(FileOpSelectionSource source) { g_fileOpSelectionSource = source; }

namespace {

// Only "." and ".." match; a name such as "..x" does not.
bool IsDot(const wchar_t* n) { return n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0)); }

// The text after the first star of part[0..len), when that star is followed by text.
void Tail(const wchar_t* part, size_t len, const wchar_t*& tail, size_t& tailLen)
{
    // Example: "*_old" with len 5 gives tail "_old" of length 4, while "ab*" and "abc" give no
    // tail.
    tail = nullptr;
    tailLen = 0;
    for (size_t i = 0; i < len; ++i) {
        if (part[i] == L'*') {
            if (i + 1 < len) {
                tail = part + i + 1;
                tailLen = len - i - 1;
            }
            return;
        }
    }
}

// Compares the last tailLen characters through SameChar; a text shorter than the tail never
// matches.
bool EndsWithNoCase(const wchar_t* text, size_t len, const wchar_t* tail, size_t tailLen)
{
    if (len < tailLen)
        return false;
    for (size_t i = 0; i < tailLen; ++i)
        if (!SameChar(text[len - tailLen + i], tail[i]))
            return false;
    return true;
}

// Name part and extension part (from the last dot) of a file name.
void SplitName(const wchar_t* name, size_t& nameLen, const wchar_t*& ext, size_t& extLen)
{
    const wchar_t* dot = wcsrchr(name, L'.');
    size_t all = wcslen(name);
    if (dot) {
        nameLen = (size_t)(dot - name);
        ext = dot;
        extLen = all - nameLen;
    } else {
        nameLen = all;
        ext = name + all;
        extLen = 0;
    }
}

} // namespace

unsigned FileOp_MakeSrcFromMask(int filesOnly, const wchar_t* mask, ULONGLONG* count, ULONGLONG* size, wchar_t* out,
                                unsigned capacity)
{
    if (count)
        *count = 0;
    if (size)
        *size = 0;
    unsigned need = 0;
    bool fits = out != nullptr;
    auto put = [&](const wchar_t* s, size_t n) {
        if (fits && need + n <= capacity)
            wmemcpy(out + need, s, n);
        else
            fits = false;
        need += (unsigned)n;
    };
    // The mask's name part and extension part are checked separately, on top of what the find
    // matches. Example: "C:\d\*_old.t*xt" keeps only entries whose name ends in "_old" and whose
    // extension ends in "xt", in any case.
    if (mask && mask[0]) {
        const wchar_t* last = LocateFileName(mask);
        size_t folderLen = (size_t)(last - mask);
        size_t nameLen, extLen;
        const wchar_t* ext;
        SplitName(last, nameLen, ext, extLen);
        const wchar_t *nameTail, *extTail;
        size_t nameTailLen, extTailLen;
        Tail(last, nameLen, nameTail, nameTailLen);
        Tail(ext, extLen, extTail, extTailLen);

        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileExW(mask, FindExInfoStandard, &fd, FindExSearchNameMatch, nullptr, 0);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                // "." and ".." are never listed; with filesOnly, folders are left out too.
                if (IsDot(fd.cFileName))
                    continue;
                if (filesOnly && (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    continue;
                size_t eNameLen, eExtLen;
                const wchar_t* eExt;
                SplitName(fd.cFileName, eNameLen, eExt, eExtLen);
                if (nameTail && !EndsWithNoCase(fd.cFileName, eNameLen, nameTail, nameTailLen))
                    continue;
                if (extTail && !EndsWithNoCase(eExt, eExtLen, extTail, extTailLen))
                    continue;
                // Each entry is the mask's text up to its last separator, then the found name with
                // its terminator.
                put(mask, folderLen);
                put(fd.cFileName, wcslen(fd.cFileName) + 1);
                if (count)
                    ++*count;
                // The 64-bit size is assembled from the two halves in the find data.
                if (size)
                    *size += ((ULONGLONG)fd.nFileSizeHigh << 32) | fd.nFileSizeLow;
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
    }
    // The literal "\0" supplies two zeros, so an empty list measures 2; otherwise one more zero
    // closes the list.
    if (need == 0)
        put(L"\0", 2);
    else
        put(L"", 1);
    return need;
}

unsigned FileOp_MakeSrc(int srcType, const FileOpSrcData* srcData, ULONGLONG* count, ULONGLONG* size, wchar_t* out,
                        unsigned capacity)
{
    // Returns 0 for no data, an unknown type, or a selection with no builder installed;
    // FileOp_DoWork reads that as nothing to do.
    if (!srcData)
        return 0;
    switch (srcType) {
    case FileOpSrcMask:
        return FileOp_MakeSrcFromMask(0, srcData->mask, count, size, out, capacity);
    case FileOpSrcMaskFilesOnly:
        return FileOp_MakeSrcFromMask(1, srcData->mask, count, size, out, capacity);
    case FileOpSrcIDList:
        if (g_fileOpSelectionSource)
            return g_fileOpSelectionSource(srcData->idList, srcData->filesOnly, srcData->mask, count, size, out,
                                           capacity);
        return 0;
    default:
        return 0;
    }
}

wchar_t* FileOp_AllocSrc(int srcType, const FileOpSrcData* srcData, ULONGLONG* count, ULONGLONG* size,
                         unsigned* length)
{
    if (length)
        *length = 0;
    unsigned need = FileOp_MakeSrc(srcType, srcData, nullptr, nullptr, nullptr, 0);
    // Entries may appear between two passes: ask again with the new length, a few times.
    for (int attempt = 0; need && attempt < 8; ++attempt) {
        // The slack of a sixteenth plus 64 leaves room for entries added in the meantime: need
        // 1600 gives room 1764.
        unsigned room = need + need / 16 + 64;
        wchar_t* list = (wchar_t*)malloc((size_t)room * sizeof(wchar_t));
        if (!list) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // Each call resets count and size, so they describe the list that is returned.
        unsigned got = FileOp_MakeSrc(srcType, srcData, count, size, list, room);
        if (got && got <= room) {
            // Trim the slack: a list of many paths stays close to the bytes of its paths.
            if (got < room) {
                // If realloc fails, the untrimmed list is returned as it is.
                if (wchar_t* trimmed = (wchar_t*)realloc(list, (size_t)got * sizeof(wchar_t)))
                    list = trimmed;
            }
            if (length)
                *length = got;
            return list;
        }
        free(list);
        need = got;
    }
    // A builder that answers 0 ends with ERROR_INVALID_PARAMETER; eight answers too long for their
    // room end with ERROR_INSUFFICIENT_BUFFER.
    SetLastError(need ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_PARAMETER);
    return nullptr;
}

void FileOp_FreeList(wchar_t* list) { free(list); }
