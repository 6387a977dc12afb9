// File-system paths as text: taking them apart, testing, editing in place.
// Paths live in buffers of MAX_PATH characters; writers cut and never overrun.
// "\" and "/" are both separators on input.
#pragma once
#include "foundation/api.h"

// ---- Taking paths apart (pointers into the given text) ----
ZELVN_API const wchar_t* LocateFileName(const wchar_t* path);     // after the last "\", "/" or ":"
ZELVN_API const wchar_t* LocateFileExt(const wchar_t* path);      // last "." of the file name, or null
ZELVN_API const wchar_t* FindNameExt(const wchar_t* path);        // after the last "\" or "/"; null if empty
ZELVN_API const wchar_t* FindDotExt(const wchar_t* path);         // last "." anywhere, or null
ZELVN_API const wchar_t* FindLastSeparator(const wchar_t* path);  // last "\" or "/", or null
inline wchar_t* LocateFileName(wchar_t* p) { return const_cast<wchar_t*>(LocateFileName((const wchar_t*)p)); }
inline wchar_t* LocateFileExt(wchar_t* p) { return const_cast<wchar_t*>(LocateFileExt((const wchar_t*)p)); }
inline wchar_t* FindNameExt(wchar_t* p) { return const_cast<wchar_t*>(FindNameExt((const wchar_t*)p)); }
inline wchar_t* FindDotExt(wchar_t* p) { return const_cast<wchar_t*>(FindDotExt((const wchar_t*)p)); }
inline wchar_t* FindLastSeparator(wchar_t* p) { return const_cast<wchar_t*>(FindLastSeparator((const wchar_t*)p)); }
// Removes one trailing separator in place, then points at the last component.
ZELVN_API wchar_t* FindLastPathComponent(wchar_t* path);

// Each output is optional and holds MAX_PATH characters. Returns 1.
ZELVN_API int ParsePath(wchar_t* folder, wchar_t* name, wchar_t* ext, const wchar_t* path);
// "X:\" or "\\server\share\"; 0 (and "\\server") for a network path without share, 0 and empty otherwise.
ZELVN_API int GetRootPath(wchar_t* root, const wchar_t* path);
// "X:" or "\\server"; 0 and empty when the path has no root.
ZELVN_API int ExtractRootPath(wchar_t* root, const wchar_t* path);
ZELVN_API int GetDriveFromPath(const wchar_t* path);               // 0-25 for "X:...", else -1
ZELVN_API int GetSystemDrive();
ZELVN_API UINT GetDriveTypeFromPath(const wchar_t* path);          // 0 when there is no root
ZELVN_API int GetDriveFromMask(unsigned long mask);                // lowest set bit, -1 for 0

// ---- Tests ----
ZELVN_API int IsDrivePath(const wchar_t* path);
ZELVN_API int IsDosFolder(const wchar_t* path);
// "X:\"; with network non-zero also "\\server", "\\server\", "\\server\share" and "\\server\share\".
ZELVN_API int IsRootFolder(const wchar_t* path, int network = 0);
ZELVN_API int IsNetworkFolder(const wchar_t* path);
ZELVN_API int IsFullPathName(const wchar_t* path);
ZELVN_API int IsPath(const wchar_t* path);
ZELVN_API int IsMask(const wchar_t* text);
ZELVN_API int IsSubFolderOf(const wchar_t* path, const wchar_t* folder);
ZELVN_API int IsSamePath(const wchar_t* a, const wchar_t* b);
ZELVN_API int IsValidFileName(const wchar_t* name);
ZELVN_API int IsValidFolderName(const wchar_t* path);
ZELVN_API int IsFolderExists(const wchar_t* path);
ZELVN_API int IsFileOrFolderExists(const wchar_t* path);
ZELVN_API const wchar_t* GetInvalidFileNameChars();     // for messages: "\ / : * ? " < > |"
ZELVN_API const wchar_t* GetInvalidFolderNameChars();   // ": * ? " < > |"

// ---- Editing in place (buffers of MAX_PATH characters unless a size is given) ----
ZELVN_API int StripFileName(wchar_t* path);
ZELVN_API int StripFileExt(wchar_t* path);
// 0 with ERROR_INSUFFICIENT_BUFFER when the name had to be cut.
ZELVN_API int AppendFileName(wchar_t* path, const wchar_t* name);
ZELVN_API int AppendBackSlash(wchar_t* path);
ZELVN_API int RemoveBackSlash(wchar_t* path);
ZELVN_API int StripBackSlash(wchar_t* path);
ZELVN_API int ConvertSlashes(wchar_t* path);
ZELVN_API int MakeNamePretty(wchar_t* name);
// Leaves the text alone and returns 0 when the quotes would not fit size characters.
ZELVN_API int AddQuotesIfSpace(wchar_t* text, unsigned size = MAX_PATH);
ZELVN_API int RemoveWhiteSpacesAndQuotes(wchar_t* out, const wchar_t* in = nullptr);
ZELVN_API int UpdateMask(wchar_t* mask, const wchar_t* name);
ZELVN_API int AppendSecondTermZero(wchar_t* text, unsigned size);
// A filter for the open-file dialog, "|" turned into NULs, ended by two NULs; size characters.
ZELVN_API int PrepareBrowseFilter(wchar_t* out, const wchar_t* filter, unsigned size = MAX_PATH);
