/*
 * Reads a program file's fixed version data into one 64-bit number and converts it to and from
 * dotted text. GetFileVersion copies the version block into process-heap memory, takes the fixed
 * part at the root and packs the file version's high and low words. The string functions format,
 * parse and shorten that text.
 */
#include "files/versions.h"
#include "foundation/format.h"
#include <wchar.h>
#include <stdlib.h>

ULONGLONG GetFileVersion(const wchar_t* path, VS_FIXEDFILEINFO* fixedInfo)
{
    if (!path || !path[0])
        return 0;
    DWORD attr = GetFileAttributesW(path);
    // A folder answers 0 with ERROR_FILE_NOT_FOUND; a missing path keeps the error of the
    // attribute query.
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) {
        if (attr != INVALID_FILE_ATTRIBUTES)
            SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (!size)
        return 0;
    void* block = HeapAlloc(GetProcessHeap(), 0, size);
    if (!block)
        return 0;
    ULONGLONG version = 0;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT len = 0;
    if (GetFileVersionInfoW(path, 0, size, block) && VerQueryValueW(block, L"\\", (void**)&info, &len) && info
        && len >= sizeof(VS_FIXEDFILEINFO)) {
        if (info->dwSignature == 0xFEEF04BD) {
            // MS 0x0005000A and LS 0x00020075 give 0x0005000A00020075, that is 5.10.2.117.
            version = ((ULONGLONG)info->dwFileVersionMS << 32) + info->dwFileVersionLS;
            if (fixedInfo)
                *fixedInfo = *info;
        } else {
            SetLastError(ERROR_INVALID_DATA);
        }
    }
    HeapFree(GetProcessHeap(), 0, block);
    return version;
}

int GetFileVersionStr(wchar_t* text, unsigned capacity, ULONGLONG v)
{
    if (!text || capacity == 0)
        return 0;
    wchar_t full[64];
    FormatStr(full, 64, L"%u.%u.%u.%u", (unsigned)(v >> 48) & 0xFFFF, (unsigned)(v >> 32) & 0xFFFF,
              (unsigned)(v >> 16) & 0xFFFF, (unsigned)v & 0xFFFF);
    FormatStr(text, capacity, L"%s", full);
    if (wcslen(full) >= capacity) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return 1;
}

int GetFileVersionStr(wchar_t* text, unsigned capacity, const wchar_t* path, VS_FIXEDFILEINFO* fixedInfo)
{
    return GetFileVersionStr(text, capacity, GetFileVersion(path, fixedInfo));
}

ULONGLONG ParseFileVersionStr(wchar_t* text)
{
    ULONGLONG value = 0;
    if (!text)
        return 0;
    wchar_t* part = text;
    for (;;) {
        wchar_t* dot = wcschr(part, L'.');
        if (dot)
            *dot = 0;
        value = value * 65536 + (ULONGLONG)wcstoul(part, nullptr, 10);
        if (!dot)
            break;
        part = dot + 1;
    }
    return value;
}

int StripBuildNumberIfAny(wchar_t* text, unsigned capacity, const wchar_t* version)
{
    if (!text || capacity == 0)
        return 0;
    text[0] = 0;
    if (!version)
        return 0;
    size_t end = wcslen(version);
    int dots = 0;
    for (size_t i = 0; version[i]; ++i)
        if (version[i] == L'.' && ++dots == 3) {
            end = i;
            break;
        }
    bool fits = end < capacity;
    // A result that is too long is cut to capacity - 1 characters and answers 0 with
    // ERROR_INSUFFICIENT_BUFFER.
    if (!fits)
        end = capacity - 1;
    wmemcpy(text, version, end);
    text[end] = 0;
    if (!fits)
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return fits;
}
