// The volume a path lies on: free space, file system, largest file, the network name behind a drive.
#pragma once
#include "foundation/api.h"

// Space available to the caller in KiB, 0 when the query fails; the total size into totalKB when given.
ZELVN_API ULONGLONG GetDiskFreeKB(const wchar_t* path, ULONGLONG* totalKB = nullptr);
// The same for the root of drive number drive (0 being A).
ZELVN_API ULONGLONG GetDiskFreeKB(int drive, ULONGLONG* totalKB = nullptr);
// Free bytes on the root of a drive or network path; 0 for other paths.
ZELVN_API ULONGLONG GetFreeBytes(const wchar_t* path);
ZELVN_API int GetFileSysName(const wchar_t* path, wchar_t* name, unsigned capacity);
// 0xFFFFFFF0000 on volumes with persistent access-control lists, else 0xFFFFFFFF; 0 when unknown.
ZELVN_API ULONGLONG GetMaxFileSize(const wchar_t* path);

// The network name of a path on a mapped drive ("\\server\share\rest"); a network path is copied.
// 0 (and an empty unc) for a local drive, or when the name does not fit capacity characters.
ZELVN_API int GetUniversalName(wchar_t* unc, unsigned capacity, const wchar_t* path, int upperCase = 0);
// Replaces path (MAX_PATH characters) by its network name when one is found.
ZELVN_API int ConvertPathToUNC(wchar_t* path);
