// What the fuzzed sources call outside the parsers: message boxes and resource strings (the
// message is taken apart as the real box would read it), and the registry and file calls of
// the ini reader's file half, which the targets never reach.
#include "foundation/resstr.h"
#include "foundation/msgbox.h"
#include "foundation/format.h"
#include "foundation/strings_cursor.h"
#include "settings/regkey.h"
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

namespace {
[[noreturn]] void NotHere(const char* what)
{
    fprintf(stderr, "%s is not part of the native build\n", what);
    abort();
}
DWORD g_lastError;
volatile size_t g_sink;
} // namespace

void SetLastError(DWORD code) { g_lastError = code; }
DWORD GetLastError() { return g_lastError; }
HANDLE CreateFileW(const wchar_t*, DWORD, DWORD, SECURITY_ATTRIBUTES*, DWORD, DWORD, HANDLE) { NotHere("CreateFileW"); }
BOOL GetFileSizeEx(HANDLE, LARGE_INTEGER*) { NotHere("GetFileSizeEx"); }
BOOL ReadFile(HANDLE, void*, DWORD, DWORD*, void*) { NotHere("ReadFile"); }
BOOL WriteFile(HANDLE, const void*, DWORD, DWORD*, void*) { NotHere("WriteFile"); }
BOOL CloseHandle(HANDLE) { NotHere("CloseHandle"); }
DWORD GetFileAttributesW(const wchar_t*) { NotHere("GetFileAttributesW"); }
BOOL SetFileAttributesW(const wchar_t*, DWORD) { NotHere("SetFileAttributesW"); }

ResStr::ResStr(int, HINSTANCE, int) : text(nullptr) {}
ResStr::~ResStr() {}
ResStr::operator const wchar_t*() const { return L"message"; }

int Msg(HWND, UINT, const wchar_t* text)
{
    if (!IsMsgTextId(text))
        g_sink += wcslen(text);
    return 1;
}

int IsMsgTextId(const wchar_t* text) { return (uintptr_t)text < 0x10000 || (intptr_t)text < 0; }

// Only the parser's frame: the line, the error's text and the excerpt.
int MsgFmt(HWND, UINT, int formatId, ...)
{
    if (formatId != -21901)
        NotHere("MsgFmt of another message");
    va_list a;
    va_start(a, formatId);
    g_sink += (size_t)va_arg(a, int);
    g_sink += wcslen(va_arg(a, const wchar_t*));
    g_sink += wcslen(va_arg(a, const wchar_t*));
    va_end(a);
    return 1;
}

int FormatStr(wchar_t*, size_t, const wchar_t*, ...) { NotHere("FormatStr"); }
void CharAdd(wchar_t*&, wchar_t, unsigned&) { NotHere("CharAdd"); }
void CopyStr(wchar_t*&, const wchar_t*, unsigned&) { NotHere("CopyStr"); }
const wchar_t* const RegKey::sz_HKLM_WinCurVer = L"HKLM";
RegKey::RegKey(const wchar_t*, const wchar_t*, int) { NotHere("RegKey"); }
RegKey::~RegKey() {}
int RegKey::IsReady() const { NotHere("RegKey"); }
int RegKey::GetStr(const wchar_t*, wchar_t*, int, const wchar_t*) { NotHere("RegKey"); }
