// The product's home folder, recorded once in the machine-wide settings, files in it, and paths
// stored with a token for a well-known folder ("%S\" system, "%W\" Windows, "%_\" home).
// Buffers hold MAX_PATH characters unless a size is given.
#pragma once
#include "foundation/api.h"
#include "settings/regkey.h"

// The stored home folder, else the library's folder (long names, no trailing "\").
ZELVN_API int GetHomeDir(wchar_t* out);
// Records the library's folder as the home folder unless one is stored already.
ZELVN_API int SetHomeDir();
// The home folder, "\" and name (the file name of module when name is null). A path that would
// not fit is refused (0 and an empty out), never cut.
ZELVN_API int GetLocalPath(wchar_t* out, const wchar_t* name, HINSTANCE module = nullptr);
// The same path in double quotes, in size characters.
ZELVN_API int GetLocalFileNameQuoted(wchar_t* out, const wchar_t* name, HINSTANCE module = nullptr, unsigned size = MAX_PATH);
ZELVN_API int LocalFileExists(const wchar_t* name);
// The stored home folder of product; 0 and an empty out when none is stored (or it does not fit).
ZELVN_API int GetHomeFolder(const wchar_t* product, wchar_t* out);
// Applies op to the value "Home" of the product's machine-wide "Setup" key.
ZELVN_API int ProcessHomeFolder(RegKey::Op op, const wchar_t* product, const wchar_t* folder, unsigned size = MAX_PATH);
// Non-zero when path lay directly in one of the three folders and was shortened to its token.
ZELVN_API int MakeCanonicalPath(const wchar_t* path, wchar_t* out);
// 1 when canonical began with a token and was expanded; 0 when it was copied as it is.
ZELVN_API int GetPathFromCanonical(const wchar_t* canonical, wchar_t* out);
