// The few Windows types and calls that the settings parsers use, for their native build on
// Linux with a 16-bit wchar_t (-fshort-wchar). Only what the fuzzed sources need.
#pragma once
#include "wide.h"
#include <stddef.h>
#include <stdint.h>

#define __declspec(x)
#define WINAPI
#define CALLBACK

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef wchar_t WCHAR;
typedef void* HANDLE;
typedef struct HWND__* HWND;
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct HKEY__* HKEY;
typedef union {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    LONGLONG QuadPart;
} LARGE_INTEGER;
typedef struct {
    DWORD nLength;
    void* lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES;

#define TRUE 1
#define FALSE 0
#define MB_ICONERROR 0x10
#define MAX_PATH 260
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_WRITE_FAULT 29
#define ERROR_INVALID_NAME 123
#define ERROR_EMPTY 4306
#define ERROR_MORE_DATA 234
#define REG_BINARY 3
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 1
#define FILE_SHARE_WRITE 2
#define OPEN_EXISTING 3
#define CREATE_ALWAYS 2
#define FILE_ATTRIBUTE_READONLY 1
#define FILE_ATTRIBUTE_HIDDEN 2
#define FILE_ATTRIBUTE_SYSTEM 4
#define FILE_ATTRIBUTE_DIRECTORY 0x10
#define FILE_ATTRIBUTE_NORMAL 0x80
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

// The file and error calls of the ini reader's file half (not fuzzed): see stubs.cpp.
void SetLastError(DWORD code);
DWORD GetLastError();
HANDLE CreateFileW(const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* sa, DWORD disposition,
                   DWORD flags, HANDLE templ);
BOOL GetFileSizeEx(HANDLE h, LARGE_INTEGER* size);
BOOL ReadFile(HANDLE h, void* buf, DWORD n, DWORD* got, void* overlapped);
BOOL WriteFile(HANDLE h, const void* buf, DWORD n, DWORD* put, void* overlapped);
BOOL CloseHandle(HANDLE h);
DWORD GetFileAttributesW(const wchar_t* path);
BOOL SetFileAttributesW(const wchar_t* path, DWORD attrs);
