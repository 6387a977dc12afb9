// File objects with typed data, mapping, whole-file text, copy, compare and wipe.
#pragma once
#include "files/corefile.h"

enum OvFileTextFmt {
    TextFmtAnsi = 0,        // system ANSI code page, no mark
    TextFmtUnicode = 1,     // FF FE, UTF-16 little-endian
    TextFmtUnicodeBE = 2,   // FE FF, UTF-16 big-endian
    TextFmtUtf8 = 3,        // EF BB BF, UTF-8
};

enum WipeMethod {
    WipeNone = 0,
    WipeZeros = 1,
    WipeThreePass = 2,
};

// Flags of OvFile::Copy, CopyByList and DeleteByList.
enum {
    CopyKeepExisting = 0x01,
    CopyKeepOrphan = 0x02,
    CopyMissingIsEmpty = 0x04,
    CopyContinueOnError = 0x08,
    CopyCompareOnly = 0x10,
    CopyNoVersionCheck = 0x20,
    CopyNotifyShell = 0x40,
};

// Called after each chunk a wipe writes; 0 cancels the wipe.
typedef int (*WipeCallback)(void* context, int pass, DWORD bytes);

class ZELVN_API OvFile : public CoreFile {
public:
    OvFile();
    OvFile(const wchar_t* path, int toWrite);
    OvFile(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
    // A copy owns a duplicate of the file handle and no mapping.
    OvFile(const OvFile& other);
    OvFile& operator=(const OvFile& other);
    virtual ~OvFile();
    virtual void Close();

    // Machine order (little-endian); success only when every byte moved.
    int Read(unsigned char& value);
    int Read(unsigned short& value);
    int Read(unsigned long& value);
    int Write(unsigned char value);
    int Write(unsigned short value);
    int Write(unsigned long value);
    // One length byte, then the bytes. buffer holds 256 bytes and comes back terminated.
    int ReadStr(char* buffer);
    // Strings of 256 bytes or more fail with ERROR_INVALID_PARAMETER (the length is one byte).
    int WriteStr(const char* text);

    // The address of the byte at offset in a new view, or null.
    void* OpenMap(ULONGLONG offset = 0, DWORD sizeLow = 0, DWORD sizeHigh = 0);
    void CloseMap();
    void* GetMapBase() const;

    static int GetTextSize(const wchar_t* path);
    static int GetText(const wchar_t* path, wchar_t* buffer, int capacity);
    static wchar_t* ReadText(const wchar_t* path);
    static void FreeText(wchar_t* text);
    // An unknown format fails with ERROR_INVALID_PARAMETER before the file is opened.
    static int WriteText(const wchar_t* path, const wchar_t* text, int format);

    static int Copy(const wchar_t* destination, const wchar_t* source, unsigned long flags);
    // Fails with ERROR_INSUFFICIENT_BUFFER when the list does not fit in capacity characters;
    // a null buffer only counts.
    static int MakeCopyList(const wchar_t* destinationFolder, const wchar_t* sourceFolder, const wchar_t* names,
                            wchar_t* buffer, int capacity);
    static int CopyByList(const wchar_t* list, unsigned long flags);
    static int DeleteByList(const wchar_t* list, unsigned long flags);
    // Returns the list's length in characters including the final terminator, or 0.
    static int CopyDoubleZeroTerminatedList(wchar_t* destination, int capacity, const wchar_t* source);

    static int GetWipePasses(int method);
    static int WipeDelete(const wchar_t* path, int method, int notify = 0, WipeCallback callback = nullptr,
                          void* context = nullptr);
    // path: in-out buffer of MAX_PATH characters.
    static int WipeRename(wchar_t* path);

protected:
    HANDLE hMap;
    void* mapBase;
    static DWORD granularity;
};
