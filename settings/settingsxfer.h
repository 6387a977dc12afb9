// The product's whole settings key saved to and restored from a settings file (UTF-16 LE XML).
#pragma once
#include "foundation/api.h"

// Saves "HKCU\Software\Korvath\<product>" to path; the file is replaced only when complete.
ZELVN_API int DoExportOpts(HWND owner, const wchar_t* path, int quiet);
// Replaces the product's key by the file's content. The file must parse and its first element
// must be "KEY" named after the product (without regard to case); otherwise nothing is touched.
ZELVN_API int DoImportOpts(HWND owner, const wchar_t* path, int quiet);
// Non-zero when the file starts with the UTF-16 little-endian mark or cannot be opened.
ZELVN_API int CheckImportFileFmtValid(HWND owner, const wchar_t* path, int quiet);

// The same transfer for the key name below parentKey (a root-name path such as "HKCU\\...").
ZELVN_API int ExportKeyToFile(const wchar_t* parentKey, const wchar_t* name, const wchar_t* path);
ZELVN_API int ImportKeyFromFile(const wchar_t* parentKey, const wchar_t* name, const wchar_t* path, int quiet);
