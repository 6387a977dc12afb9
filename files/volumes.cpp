/*
 * Disk space, file-system facts and network names for paths. Space and volume queries go to the
 * root of the path. GetUniversalName first looks for the drive among the connected network disks,
 * using mpr.dll functions found at run time, and otherwise falls back to the drive's DOS device
 * name. ConvertPathToUNC rewrites a path in place with that name.
 */
#include "files/volumes.h"
#include "foundation/paths.h"
#include "foundation/dllloader.h"
#include "foundation/format.h"
#include <winnetwk.h>
#include <wchar.h>

namespace {

// Only a letter and a colon are checked, and the rest is ignored: "d:\x\y" gives "d:\". root must
// hold 4 characters.
bool DriveRoot(const wchar_t* path, wchar_t* root)
{
    if (!path || !((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) || path[1] != L':')
        return false;
    root[0] = path[0];
    root[1] = L':';
    root[2] = L'\\';
    root[3] = 0;
    return true;
}

// Appends the rest of a path to a network name; false (and empty) when it does not fit.
bool Compose(wchar_t* unc, unsigned capacity, const wchar_t* a, const wchar_t* b, const wchar_t* c)
{
    size_t need = wcslen(a) + wcslen(b) + wcslen(c);
    if (need >= capacity) {
        unc[0] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    FormatStr(unc, capacity, L"%s%s%s", a, b, c);
    return true;
}

typedef DWORD(WINAPI* OpenEnumFn)(DWORD, DWORD, DWORD, LPNETRESOURCEW, LPHANDLE);
typedef DWORD(WINAPI* EnumResourceFn)(HANDLE, LPDWORD, LPVOID, LPDWORD);
typedef DWORD(WINAPI* CloseEnumFn)(HANDLE);

// The connected disk resources of the network: the remote name of the one on drive letter.
// 1 found, 0 not found, -1 no network functions.
int RemoteNameOfDrive(wchar_t letter, wchar_t* remote, unsigned capacity)
{
    DLL_Loader mpr(L"mpr.dll", 0);
    auto open = (OpenEnumFn)mpr.GetAPI("WNetOpenEnumW");
    auto next = (EnumResourceFn)mpr.GetAPI("WNetEnumResourceW");
    auto close = (CloseEnumFn)mpr.GetAPI("WNetCloseEnum");
    if (!open || !next || !close)
        return -1;
    HANDLE h = nullptr;
    if (open(RESOURCE_CONNECTED, RESOURCETYPE_DISK, 0, nullptr, &h) != NO_ERROR)
        return -1;
    DWORD size = 2400;
    BYTE* buf = (BYTE*)HeapAlloc(GetProcessHeap(), 0, size);
    int found = 0;
    while (buf && !found) {
        // A count of -1 asks for as many entries as fit in the buffer.
        DWORD count = (DWORD)-1;
        DWORD asked = size;
        DWORD rc = next(h, &count, buf, &asked);
        // ERROR_MORE_DATA leaves the needed size in asked, and a size no larger than the current
        // one is doubled, so the buffer always grows. A failed allocation ends the loop with 0.
        if (rc == ERROR_MORE_DATA) {
            // Grown to the size the enumeration asks for.
            if (asked <= size)
                asked = size * 2;
            HeapFree(GetProcessHeap(), 0, buf);
            size = asked;
            buf = (BYTE*)HeapAlloc(GetProcessHeap(), 0, size);
            continue;
        }
        // Any other result, including the end of the list, stops the search.
        if (rc != NO_ERROR)
            break;
        NETRESOURCEW* res = (NETRESOURCEW*)buf;
        for (DWORD i = 0; i < count; ++i) {
            const wchar_t* local = res[i].lpLocalName;
            // Given one character in place of a pointer, CharUpperW converts that character, so
            // the first letter of the local name is matched without regard to case.
            if (local && local[0] && CharUpperW((LPWSTR)(ULONG_PTR)local[0]) == CharUpperW((LPWSTR)(ULONG_PTR)letter)
                && res[i].lpRemoteName) {
                FormatStr(remote, capacity, L"%s", res[i].lpRemoteName);
                // A remote name longer than capacity counts as not found.
                found = wcslen(res[i].lpRemoteName) < capacity ? 1 : 0;
                break;
            }
        }
    }
    if (buf)
        HeapFree(GetProcessHeap(), 0, buf);
    close(h);
    return found;
}

} // namespace

ULONGLONG GetDiskFreeKB(const wchar_t* path, ULONGLONG* totalKB)
{
    if (totalKB)
        *totalKB = 0;
    ULARGE_INTEGER avail, total, free;
    // avail is the space open to the caller, which quotas can make smaller than free. Both results
    // are rounded down to whole KB: 1500 bytes give 1.
    if (!path || !path[0] || !GetDiskFreeSpaceExW(path, &avail, &total, &free))
        return 0;
    if (totalKB)
        *totalKB = total.QuadPart >> 10;
    return avail.QuadPart >> 10;
}

ULONGLONG GetDiskFreeKB(int drive, ULONGLONG* totalKB)
{
    if (drive < 0 || drive > 25) {
        if (totalKB)
            *totalKB = 0;
        SetLastError(ERROR_INVALID_DRIVE);
        return 0;
    }
    // 0 is A, so 2 gives "C:\".
    wchar_t root[4] = { (wchar_t)(L'A' + drive), L':', L'\\', 0 };
    return GetDiskFreeKB(root, totalKB);
}

ULONGLONG GetFreeBytes(const wchar_t* path)
{
    wchar_t root[MAX_PATH];
    // Drive paths use their letter's root and "\\" paths the root from GetRootPath; any other form
    // answers 0. The result is whole KB times 1024.
    if (!DriveRoot(path, root)) {
        if (!path || !(path[0] == L'\\' && path[1] == L'\\') || !GetRootPath(root, path))
            return 0;
    }
    return GetDiskFreeKB(root) << 10;
}

int GetFileSysName(const wchar_t* path, wchar_t* name, unsigned capacity)
{
    // Cleared first so a failure leaves an empty name.
    if (name && capacity)
        name[0] = 0;
    wchar_t root[MAX_PATH];
    if (!name || !GetRootPath(root, path))
        return 0;
    return GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, name, capacity) != 0;
}

ULONGLONG GetMaxFileSize(const wchar_t* path)
{
    wchar_t root[MAX_PATH];
    DWORD flags = 0;
    if (!GetRootPath(root, path) || !GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
        return 0;
    // The volume's FILE_PERSISTENT_ACLS flag chooses the larger limit.
    return (flags & FILE_PERSISTENT_ACLS) ? 0xFFFFFFF0000ULL : 0xFFFFFFFFULL;
}

int GetUniversalName(wchar_t* unc, unsigned capacity, const wchar_t* path, int upperCase)
{
    if (!unc || capacity == 0)
        return 0;
    unc[0] = 0;
    if (!path)
        return 0;
    int ok = 0;
    if (path[0] == L'\\' && path[1] == L'\\') {
        // A path that already starts with "\\" is copied as it is.
        ok = Compose(unc, capacity, path, L"", L"");
    } else {
        wchar_t root[4];
        if (!DriveRoot(path, root)) {
            SetLastError(ERROR_BAD_PATHNAME);
            return 0;
        }
        const wchar_t* rest = path + 2;
        wchar_t remote[MAX_PATH];
        if (RemoteNameOfDrive(path[0], remote, MAX_PATH) == 1) {
            ok = Compose(unc, capacity, remote, rest, L"");
        } else {
            wchar_t drive[3] = { path[0], L':', 0 };
            wchar_t device[1024];
            if (!QueryDosDeviceW(drive, device, 1024))
                return 0;
            wchar_t marker[5] = { L';', (wchar_t)(ULONG_PTR)CharUpperW((LPWSTR)(ULONG_PTR)path[0]), L':', L'0', 0 };
            wchar_t upperDevice[1024];
            FormatStr(upperDevice, 1024, L"%s", device);
            CharUpperW(upperDevice);
            // The marker ";Z:0" is sought in an uppercased copy, and its index is reused in device
            // so the share keeps its case; + 4 skips the marker.
            const wchar_t* at = wcsstr(upperDevice, marker);
            if (!_wcsnicmp(device, L"\\??\\UNC", 7)) {
                ok = Compose(unc, capacity, L"\\", device + 7, rest);
            } else if (at) {
                // A redirector name "...\;X:0<logon id>\server\share": the share begins at the next "\".
                const wchar_t* share = wcschr(device + (at - upperDevice) + 4, L'\\');
                if (share)
                    ok = Compose(unc, capacity, L"\\", share, rest);
                else
                    SetLastError(ERROR_NOT_CONNECTED);
            } else {
                // A local device, such as a disk volume, has no network name.
                SetLastError(ERROR_NOT_CONNECTED);
            }
        }
    }
    if (ok && upperCase)
        CharUpperW(unc);
    return ok;
}

int ConvertPathToUNC(wchar_t* path)
{
    wchar_t unc[MAX_PATH];
    // The name is built in a separate buffer, so path stays unchanged on failure; path must hold
    // MAX_PATH characters.
    if (!path || !GetUniversalName(unc, MAX_PATH, path))
        return 0;
    FormatStr(path, MAX_PATH, L"%s", unc);
    return 1;
}
