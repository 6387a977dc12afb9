// A file handle with binary reads and writes, and operations on a path without an object.
#pragma once
#include "foundation/api.h"

class ZELVN_API CoreFile {
public:
    CoreFile();
    CoreFile(const wchar_t* path, int toWrite);
    CoreFile(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
    // A copy owns a duplicate of the handle: each object closes its own.
    CoreFile(const CoreFile& other);
    CoreFile& operator=(const CoreFile& other);
    virtual ~CoreFile();
    virtual void Close();

    int Open(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
    // Not toWrite: read, shared read, existing file. toWrite: read and write, no sharing, created if missing.
    int Open(const wchar_t* path, int toWrite);
    int IsReady() const;
    int IsToWrite() const;
    HANDLE GetHandle() const;

    // Success only when all count bytes moved; a short read fails with ERROR_HANDLE_EOF,
    // a short write with ERROR_WRITE_FAULT.
    int ReadBin(void* buffer, DWORD count, DWORD* read = nullptr);
    int WriteBin(const void* buffer, DWORD count, DWORD* written = nullptr);
    int CopyBinFrom(CoreFile& source, void* buffer, DWORD count);

    // high null: low is a signed 32-bit distance. Returns the low 32 bits of the new position
    // (INVALID_SET_FILE_POINTER with the last error set on failure).
    DWORD MoveTo(LONG low, DWORD method = FILE_BEGIN, LONG* high = nullptr);
    // The new position, or -1 on failure.
    LONGLONG MoveTo64(LONGLONG distance, DWORD method = FILE_BEGIN);
    LONGLONG GetFilePos64();
    LONGLONG MoveToEnd();
    LONGLONG Skip(LONGLONG n);
    int Flush();
    int SetEndOfFile();

    DWORD GetSize(DWORD* high = nullptr);
    ULONGLONG GetSize64();
    int GetTime(FILETIME* creation, FILETIME* access, FILETIME* write);
    int SetTime(const FILETIME* creation, const FILETIME* access, const FILETIME* write);
    int SetCompression(int state);
    int WriteUnicodeMarker();
    // One formatted line; a final lone line feed is written as carriage return and line feed.
    int puts(const wchar_t* format, ...);
    int puts(const char* format, ...);

    static int GetInfo(const wchar_t* path, WIN32_FIND_DATAW* findData);
    static DWORD GetSize(const wchar_t* path, DWORD* high = nullptr);
    static ULONGLONG GetSize64(const wchar_t* path);
    static int GetTime(const wchar_t* path, FILETIME* creation, FILETIME* access, FILETIME* write);
    static int SetTime(const wchar_t* path, const FILETIME* creation, const FILETIME* access, const FILETIME* write);
    static DWORD GetAttrib(const wchar_t* path);
    static int CanFind(const wchar_t* path);
    static int Delete(const wchar_t* path, int notify = 0);
    static int ReadFile(const wchar_t* path, void* buffer, DWORD count);
    static int WriteFile(const wchar_t* path, const void* buffer, DWORD count);

protected:
    HANDLE hFile;
    int toWrite;
};

// Sets a file's attributes for the object's lifetime (the path must outlive it).
class ZELVN_API CoreFileAttrib {
public:
    CoreFileAttrib(const wchar_t* path, DWORD attributes);
    ~CoreFileAttrib();
private:
    CoreFileAttrib(const CoreFileAttrib&) = delete;
    CoreFileAttrib& operator=(const CoreFileAttrib&) = delete;
    const wchar_t* path;
    DWORD saved;
};

ZELVN_API ULONGLONG FileSize(const wchar_t* path);
ZELVN_API int IsFileExists(const wchar_t* path);
ZELVN_API void ReverseUnicodeBytes(void* buffer, DWORD byteCount);
