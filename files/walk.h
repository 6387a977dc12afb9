// Recursive folder walking and entry-by-entry enumeration.
#pragma once
#include "foundation/api.h"
#include "files/filetimecompare.h"

enum {
    FEO_DELETE = 0x0001,          // delete each entry (folders after their contents, links as links)
    FEO_CALLBACK_PRE = 0x0002,
    FEO_CALLBACK_POST = 0x0004,
    FEO_OPEN_READ = 0x0010,       // test-open each file for reading
    FEO_OPEN_WRITE = 0x0020,      // test-open each file for reading and writing without sharing
    FEO_COUNT = 0x0040,           // the callback argument is the address of an unsigned 64-bit counter
    FEO_SUM_SIZES = 0x0080,       // the context is the address of an unsigned 64-bit total
    FEO_FILES_ONLY = 0x0100,
    FEO_RECURSE = 0x0200,
    FEO_DOT_ENTRIES = 0x0400,
    FEO_NOTIFY_SHELL = 0x0800,
};

// 0 asks the walk to stop.
typedef int (*FileObjectCallback)(const wchar_t* folder, WIN32_FIND_DATAW* entry, void* context);

// Walks folder\mask (mask null: "*.*"). Never descends into a reparse point (a junction or a link to a
// folder): the link is an entry of the walk like a file. With FEO_COUNT the callback is never called.
ZELVN_API int ForEachFileObject(unsigned long flags, const wchar_t* folder, const wchar_t* mask,
                                FileObjectCallback callback, void* context);
ZELVN_API int IsFolderEmpty(const wchar_t* folder);
// testWrite test-opens the files of the tree (folders cannot be opened as files).
ZELVN_API int ForEachFileObjectCalcSize(const wchar_t* folder, const wchar_t* mask, ULONGLONG* count,
                                        ULONGLONG* size, int testWrite);

class ZELVN_API FileEnum {
public:
    enum { WithDotEntries = 0x1 };
    FileEnum(unsigned long flags = 0);
    // A copy takes the current entry, the flags and the kind, but no search: only the
    // object that opened a search steps on and closes it.
    FileEnum(const FileEnum& other);
    FileEnum& operator=(const FileEnum& other);
    ~FileEnum();

    int Start(const wchar_t* path, const wchar_t* mask = nullptr);
    int Next();
    void Close();

    wchar_t* Name();
    wchar_t* AltName();
    DWORD& Attr();
    FILETIME& Creation();
    FILETIME& LastWrite();
    DWORD& SizeHigh();
    DWORD& SizeLow();
    void GetSize(ULARGE_INTEGER& size) const;
    int IsFolder() const;
    int IsDotEntry() const;
    int CompareSize(const FileEnum& other) const;
    int CompareLastWrite(const FileEnum& other, FileTimeCompare& comparer) const;
    int GetFileSysKind() const;

protected:
    HANDLE hFind;
    unsigned long flags;
    WIN32_FIND_DATAW data;
    int fsKind;
};

// A set of file entries kept by the file manager; only its count is shared here.
class ZELVN_API FileSet {
public:
    FileSet();
    unsigned long GetCount() const;
protected:
    void* storage;
    unsigned long count;
};
