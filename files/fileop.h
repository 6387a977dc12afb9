// Copy, move, rename, delete and wipe of several files at once: source lists from a mask or a
// selection, destination lists from a folder and a renaming mask, and the operation itself.
#pragma once
#include "foundation/api.h"
#include <shobjidl.h>

class ProgressEx;
class ID_List;

enum FileOp {
    FileOpCopy = 1,
    FileOpMove = 2,
    FileOpRename = 3,
    FileOpDelete = 4,
    FileOpWipeZeros = 8,
    FileOpWipeThreePass = 9,
};

enum FileOpSrcType {
    FileOpSrcMask = 1,
    FileOpSrcMaskFilesOnly = 2,
    FileOpSrcIDList = 10,
};

struct FileOpSrcData {
    int filesOnly;          // selection: leave out folders when a mask is given
    const wchar_t* mask;    // mask types: full path with a star mask; selection: optional "a|b" name masks
    ID_List* idList;        // selection only
};

enum FileOpErr {
    FileOpErrNone = 0,
    FileOpErrNothingToDo = 1,
    FileOpErrSameFolder = 2,
    FileOpErrIntoSubfolder = 3,
    FileOpErrNoMemory = 4,
    FileOpErrAborted = 5,
};

// Path lists are NUL-separated full paths ended by an empty string. The builders return the length
// the whole list needs, in characters with the final terminator (an empty list measures 2). They
// never write past capacity characters of out: an answer longer than capacity means the list is
// incomplete and the caller asks again with more room (a folder can grow between two calls).
ZELVN_API unsigned FileOp_MakeSrc(int srcType, const FileOpSrcData* srcData, ULONGLONG* count, ULONGLONG* size,
                                  wchar_t* out, unsigned capacity);
ZELVN_API unsigned FileOp_MakeSrcFromMask(int filesOnly, const wchar_t* mask, ULONGLONG* count, ULONGLONG* size,
                                          wchar_t* out, unsigned capacity);
// 0 with error 2 or 3 (errorPath, MAX_PATH characters, names the folder); 0 with error 0 and
// ERROR_FILENAME_EXCED_RANGE when a new path would not fit MAX_PATH (errorPath names the source),
// and 0 with ERROR_INVALID_NAME for a name mask holding "\", "/", ":" or "..".
ZELVN_API unsigned FileOp_MakeDst(int op, const wchar_t* srcMask, const wchar_t* srcList, const wchar_t* destination,
                                  const wchar_t* nameMask, int& counter, FileOpErr& error, wchar_t* errorPath,
                                  wchar_t* out, unsigned capacity);

// A source list, allocated and built in one go; free with FileOp_FreeList.
ZELVN_API wchar_t* FileOp_AllocSrc(int srcType, const FileOpSrcData* srcData, ULONGLONG* count, ULONGLONG* size,
                                   unsigned* length);
ZELVN_API void FileOp_FreeList(wchar_t* list);

ZELVN_API int FileOp_DoWork(HWND owner, int op, DWORD shellFlags, int srcType, const FileOpSrcData* srcData,
                            const wchar_t* destination, const wchar_t* nameMask, int& counter, FileOpErr& error,
                            wchar_t* errorPath, const wchar_t* title);

// The wipe of FileOp_DoWork on a caller's progress (null: none). method is a WipeMethod. Folders are
// wiped after their contents; links are removed as links, never followed. Returns 1, or 0 (with
// *canceled set when the progress was cancelled).
ZELVN_API int FileOp_WipeList(HWND owner, const wchar_t* list, int method, ULONGLONG totalSize,
                              ProgressEx* progress, int* canceled);

// The shell's file-operation object, or null; the caller releases it.
ZELVN_API IFileOperation* CreateFileOperation();
