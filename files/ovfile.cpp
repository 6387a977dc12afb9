/*
 * Typed reads and writes, length-prefixed strings and one memory-mapped view, built on CoreFile's
 * handle. hMap and mapBase belong to the object: CloseMap releases both and runs from OpenMap,
 * Close, assignment and the destructor, so each object holds at most one view. The allocation
 * granularity is fetched once and shared by all objects.
 */
#include "files/ovfile.h"
#include <string.h>

DWORD OvFile::granularity = 0;

OvFile::OvFile() : hMap(nullptr), mapBase(nullptr) {}
OvFile::OvFile(const wchar_t* path, int write) : CoreFile(), hMap(nullptr), mapBase(nullptr) { Open(path, write); }
OvFile::OvFile(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags)
    : CoreFile(), hMap(nullptr), mapBase(nullptr)
{
    Open(path, access, share, disposition, flags);
}
OvFile::OvFile(const OvFile& o) : CoreFile(o), hMap(nullptr), mapBase(nullptr) {}

OvFile& OvFile::operator=(const OvFile& o)
{
    if (this != &o) {
        CloseMap();
        CoreFile::operator=(o);
    }
    return *this;
}

OvFile::~OvFile() { OvFile::Close(); }

void OvFile::Close()
{
    CloseMap();
    CoreFile::Close();
}

int OvFile::Read(unsigned char& v) { return ReadBin(&v, 1); }
int OvFile::Read(unsigned short& v) { return ReadBin(&v, 2); }
int OvFile::Read(unsigned long& v) { return ReadBin(&v, 4); }
int OvFile::Write(unsigned char v) { return WriteBin(&v, 1); }
int OvFile::Write(unsigned short v) { return WriteBin(&v, 2); }
int OvFile::Write(unsigned long v) { return WriteBin(&v, 4); }

int OvFile::ReadStr(char* buffer)
{
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    buffer[0] = 0;
    // The length byte caps the text at 255 bytes plus the terminator: for 05 followed by "hello"
    // the buffer ends as "hello" and a NUL. A failed read leaves an empty string.
    unsigned char n = 0;
    if (!Read(n))
        return 0;
    if (!ReadBin(buffer, n)) {
        buffer[0] = 0;
        return 0;
    }
    buffer[n] = 0;
    return 1;
}

int OvFile::WriteStr(const char* text)
{
    size_t n = text ? strlen(text) : 0;
    if (n > 255) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    unsigned char len = (unsigned char)n;
    return Write(len) && WriteBin(text, len);
}

void* OvFile::OpenMap(ULONGLONG offset, DWORD sizeLow, DWORD sizeHigh)
{
    CloseMap();
    hMap = CreateFileMappingW(hFile, nullptr, toWrite ? PAGE_READWRITE : PAGE_READONLY, sizeHigh, sizeLow, nullptr);
    if (!hMap)
        return nullptr;
    if (!granularity) {
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        granularity = si.dwAllocationGranularity;
    }
    // Views must start on the allocation granularity. With 65536 and offset 70000, the view starts
    // at 65536 and covers sizeLow + 4464 bytes, and the caller gets base + 4464. A sizeLow of 0
    // maps to the end of the mapping.
    ULONGLONG skew = offset % granularity;
    ULONGLONG start = offset - skew;
    SIZE_T bytes = sizeLow ? (SIZE_T)(sizeLow + skew) : 0;
    mapBase = MapViewOfFile(hMap, toWrite ? FILE_MAP_ALL_ACCESS : FILE_MAP_READ, (DWORD)(start >> 32), (DWORD)start,
                            bytes);
    if (!mapBase) {
        DWORD e = GetLastError();
        // The mapping error is saved across CloseHandle, which may change it.
        CloseHandle(hMap);
        hMap = nullptr;
        SetLastError(e);
        return nullptr;
    }
    // mapBase keeps the aligned base, which is the address UnmapViewOfFile needs; GetMapBase
    // returns that base, not the pointer handed out here.
    return (BYTE*)mapBase + skew;
}

void OvFile::CloseMap()
{
    if (mapBase) {
        UnmapViewOfFile(mapBase);
        mapBase = nullptr;
    }
    if (hMap) {
        CloseHandle(hMap);
        hMap = nullptr;
    }
}

void* OvFile::GetMapBase() const { return mapBase; }
