// Version resources of program files as one 64-bit number: major, minor, build and revision,
// 16 bits each from the top.
#pragma once
#include "foundation/api.h"

// 0 when the file does not exist or has no valid version resource.
ZELVN_API ULONGLONG GetFileVersion(const wchar_t* path, VS_FIXEDFILEINFO* fixedInfo = nullptr);
// "major.minor.build.revision"; 0 when it does not fit capacity characters.
ZELVN_API int GetFileVersionStr(wchar_t* text, unsigned capacity, ULONGLONG version);
ZELVN_API int GetFileVersionStr(wchar_t* text, unsigned capacity, const wchar_t* path, VS_FIXEDFILEINFO* fixedInfo = nullptr);
// Splits text at its dots (writing NULs there) and accumulates value * 65536 + part.
ZELVN_API ULONGLONG ParseFileVersionStr(wchar_t* text);
// The first three parts of version ("5.10.2.117" gives "5.10.2"); fewer parts are copied whole.
ZELVN_API int StripBuildNumberIfAny(wchar_t* text, unsigned capacity, const wchar_t* version);
