// Building and normalising paths: joining, environment variables, full, short and long forms,
// and file names with the characters a name cannot hold encoded as "&#NN;".
// Every buffer holds MAX_PATH characters unless a size is given.
#pragma once
#include "foundation/api.h"

// folder (environment variables expanded unless out is folder), "\" and name, "." and ext.
// 0 with ERROR_INSUFFICIENT_BUFFER when the result was cut.
ZELVN_API int MakePath(wchar_t* out, const wchar_t* folder, const wchar_t* name, const wchar_t* ext = nullptr);
// A name beginning with ":NT:" loses it; any other name beginning with ":" gives an empty out and 0.
ZELVN_API int MakePathForOS(wchar_t* out, const wchar_t* folder, const wchar_t* name, const wchar_t* ext = nullptr);
// src and dst may be the same buffer; on failure src is copied.
ZELVN_API int ExpandEnvStrings(const wchar_t* src, wchar_t* dst, unsigned size);
ZELVN_API int UnExpandEnvStrings(const wchar_t* src, wchar_t* dst, unsigned size);

// Non-zero when path now holds a full path; a path that cannot be made full (or whose full form
// would not fit) stays as trimmed.
ZELVN_API int MakeFullPathName(wchar_t* path, const wchar_t* base = nullptr);
ZELVN_API int ConvertToShortPath(wchar_t* path, unsigned size = MAX_PATH);
// The long form of path in out, components in the case stored on disk. path is never written.
// The last two arguments are reserved and must be null. 0 (out untouched) for a relative path.
ZELVN_API int ConvertPathToLFN(wchar_t* out, const wchar_t* path, void* reserved1 = nullptr, void* reserved2 = nullptr);
ZELVN_API int ShortToLFN(wchar_t* path);
ZELVN_API int DosPathToShellPath(wchar_t* path);

// Writes " * . / : < > ? \ | as "&#NN;". 0 with ERROR_INSUFFICIENT_BUFFER when cut (never inside an entity).
ZELVN_API int EncodeFileName(wchar_t* out, const wchar_t* name);
ZELVN_API int DecodeFileName(wchar_t* out, const wchar_t* encoded);
