/*
 * Takes paths apart, tests them and edits them in place, mostly by scanning the text alone. Only a
 * few tests ask the system about drives, attributes or the Windows folder. Either slash counts as
 * a separator. Most functions return 0 or null for a null pointer instead of touching it. UncParts
 * splits a network path into server and share lengths for GetRootPath, ExtractRootPath and
 * IsRootFolder, so all three agree on where "\\server\share" ends.
 */
#include "foundation/paths.h"
#include "foundation/pathchars.h"
#include "foundation/resstr.h"
#include <wchar.h>

using namespace pathchars;

// ---- Taking paths apart ----

const wchar_t* LocateFileName(const wchar_t* path)
{
    // A colon also ends the folder part, so "C:name.txt" gives "name.txt", and "C:\dir\" gives an
    // empty name.
    if (!path)
        return nullptr;
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (IsSep(*p) || *p == L':')
            name = p + 1;
    return name;
}

const wchar_t* LocateFileExt(const wchar_t* path)
{
    const wchar_t* name = LocateFileName(path);
    // Only a dot inside the name counts: "a.b\c" gives null and "x.tar.gz" gives ".gz".
    return name ? wcsrchr(name, L'.') : nullptr;
}

// Unlike LocateFileName, a colon does not end the folder here, and a trailing separator gives null
// rather than an empty name.
const wchar_t* FindNameExt(const wchar_t* path)
{
    if (!path)
        return nullptr;
    const wchar_t* sep = FindLastSeparator(path);
    const wchar_t* name = sep ? sep + 1 : path;
    return *name ? name : nullptr;
}

const wchar_t* FindDotExt(const wchar_t* path)
{
    // The whole path is searched, folders included, so "a.d\b" gives ".d\b".
    return path ? wcsrchr(path, L'.') : nullptr;
}

const wchar_t* FindLastSeparator(const wchar_t* path)
{
    if (!path)
        return nullptr;
    const wchar_t* sep = nullptr;
    for (const wchar_t* p = path; *p; ++p)
        if (IsSep(*p))
            sep = p;
    return sep;
}

wchar_t* FindLastPathComponent(wchar_t* path)
{
    if (!path)
        return nullptr;
    size_t len = wcslen(path);
    // One trailing separator is removed from the caller's buffer, so "C:\a\b\" gives "b" and is
    // left as "C:\a\b".
    if (len > 0 && IsSep(path[len - 1]))
        path[--len] = 0;
    wchar_t* sep = FindLastSeparator(path);
    return sep ? sep + 1 : path;
}

int ParsePath(wchar_t* folder, wchar_t* name, wchar_t* ext, const wchar_t* path)
{
    if (!path)
        path = L"";
    const wchar_t* fileName = LocateFileName(path);
    const wchar_t* dot = LocateFileExt(path);
    if (ext)
        Copy(ext, MAX_PATH, dot ? dot : L"");
    if (name) {
        size_t len = wcslen(fileName);
        // The name loses its extension only when ext is also requested; with ext null, "a.txt"
        // gives "a.txt".
        if (ext && dot && dot[0])
            len = (size_t)(dot - fileName);
        Copy(name, MAX_PATH, fileName, len);
    }
    if (folder) {
        folder[0] = 0;
        if (const wchar_t* sep = FindLastSeparator(path)) {
            size_t len = (size_t)(sep - path);
            // Keep the separator only when the folder is a root ("C:\", "\\server\share\").
            Copy(folder, MAX_PATH, path, len + 1);
            // "C:\x.txt" copies "C:\", a root, which stays as it is. "C:\dir\x.txt" copies
            // "C:\dir\" and the separator is then cut. A path with no separator leaves folder
            // empty.
            if (!IsRootFolder(folder, 1))
                folder[len < MAX_PATH ? len : MAX_PATH - 1] = 0;
        }
    }
    return 1;
}

namespace {

// Length of "\\server" and of "\\server\share" at the start of a network path.
void UncParts(const wchar_t* p, size_t& serverEnd, size_t& shareEnd)
{
    // For "\\srv" both ends are 5. A server with a trailing separator but no share name also gives
    // shareEnd equal to serverEnd, which callers read as "no share".
    size_t i = 2;
    while (p[i] && !IsSep(p[i]))
        ++i;
    serverEnd = i;
    if (p[i])
        ++i;
    size_t s = i;
    while (p[i] && !IsSep(p[i]))
        ++i;
    shareEnd = i > s ? i : serverEnd;
}

// The server (and share) of a network path, written with backslashes.
void CopyUncRoot(wchar_t* out, const wchar_t* p, size_t end)
{
    Copy(out, MAX_PATH, L"\\\\");
    // Later separators are written as backslashes, so "//srv/share" gives "\\srv\share".
    for (size_t i = 2, n = 2; i < end && n + 1 < MAX_PATH; ++i, ++n) {
        out[n] = IsSep(p[i]) ? L'\\' : p[i];
        out[n + 1] = 0;
    }
}

} // namespace

int GetRootPath(wchar_t* root, const wchar_t* path)
{
    if (!root)
        return 0;
    root[0] = 0;
    if (!path)
        return 0;
    // Only the first two characters are used, so "c:dir" gives "c:\", keeping the letter's case.
    if (HasDrive(path)) {
        wchar_t r[4] = { path[0], L':', L'\\', 0 };
        Copy(root, MAX_PATH, r);
        return 1;
    }
    if (IsUncStart(path)) {
        size_t server, share;
        UncParts(path, server, share);
        if (server == 2)
            return 0;
        // With no share, "\\srv" is written but 0 returned; MakeFullPathName then turns to
        // ExtractRootPath.
        if (share == server) {
            CopyUncRoot(root, path, server);
            return 0;
        }
        CopyUncRoot(root, path, share);
        if (!Append(root, MAX_PATH, L"\\")) {
            root[0] = 0;
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        return 1;
    }
    return 0;
}

int ExtractRootPath(wchar_t* root, const wchar_t* path)
{
    if (!root)
        return 0;
    root[0] = 0;
    if (!path)
        return 0;
    // There is no trailing separator, and a network path gives only its server: "\\srv\share\d"
    // gives "\\srv".
    if (HasDrive(path)) {
        wchar_t r[3] = { path[0], L':', 0 };
        Copy(root, MAX_PATH, r);
        return 1;
    }
    if (IsUncStart(path)) {
        size_t server, share;
        UncParts(path, server, share);
        if (server == 2)
            return 0;
        CopyUncRoot(root, path, server);
        return 1;
    }
    return 0;
}

// Only a letter followed by a colon names a drive: a relative "docs\x" is on no drive of its own.
int GetDriveFromPath(const wchar_t* path)
{
    if (!HasDrive(path))
        return -1;
    return Up(path[0]) - L'A';
}

int GetSystemDrive()
{
    wchar_t windows[MAX_PATH];
    UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    // A result of zero or of MAX_PATH or more means the folder was not read, and it is reported as
    // -1.
    if (n == 0 || n >= MAX_PATH)
        return -1;
    return GetDriveFromPath(windows);
}

UINT GetDriveTypeFromPath(const wchar_t* path)
{
    wchar_t root[MAX_PATH];
    // A path without a drive or a server and share gives 0, the value GetDriveTypeW uses for an
    // unknown type.
    if (!GetRootPath(root, path))
        return 0;
    return GetDriveTypeW(root);
}

int GetDriveFromMask(unsigned long mask)
{
    // The lowest set bit wins: 0x0C gives 2, and an empty mask gives -1.
    for (int i = 0; i < 32; ++i)
        if (mask & (1UL << i))
            return i;
    return -1;
}

// ---- Tests ----

int IsDrivePath(const wchar_t* path)
{
    // Only "C:" or "C:\" qualify; a forward slash after the colon does not.
    return HasDrive(path) && (path[2] == 0 || (path[2] == L'\\' && path[3] == 0));
}

int IsDosFolder(const wchar_t* path)
{
    return HasDrive(path) && IsSep(path[2]);
}

int IsRootFolder(const wchar_t* path, int network)
{
    if (!path)
        return 0;
    // A drive root is exactly three characters, with either slash.
    if (HasDrive(path) && IsSep(path[2]) && path[3] == 0)
        return 1;
    // Network forms count only when network is nonzero and a server name follows the two
    // separators.
    if (!network || !IsUncStart(path) || !path[2] || IsSep(path[2]))
        return 0;
    // "\\server", "\\server\", "\\server\share" and "\\server\share\" are the roots of a network path.
    size_t server, share;
    UncParts(path, server, share);
    // path[server] ends the text or is the separator after the server. path[share] ends the text
    // or is a separator that must be the last character.
    if (!path[server])
        return 1;
    if (!path[server + 1])
        return 1;
    if (!path[share])
        return 1;
    return IsSep(path[share]) && !path[share + 1];
}

int IsNetworkFolder(const wchar_t* path)
{
    // Only backslashes count here, and any third character passes: "\\x" qualifies.
    return path && path[0] == L'\\' && path[1] == L'\\' && path[2];
}

int IsFullPathName(const wchar_t* path)
{
    if (!path)
        return 0;
    // A single leading separator counts as full although it names no drive; MakeFullPathName adds
    // the root for that form.
    return IsSep(path[0]) || IsDosFolder(path);
}

int IsPath(const wchar_t* path)
{
    if (!path || !path[0])
        return 0;
    // Any colon in second place counts, letter or not; otherwise a separator anywhere is needed.
    if (path[1] == L':')
        return 1;
    return FindLastSeparator(path) != nullptr;
}

int IsMask(const wchar_t* text)
{
    return text && (wcschr(text, L'*') || wcschr(text, L'?'));
}

int IsSubFolderOf(const wchar_t* path, const wchar_t* folder)
{
    if (!path || !folder || !folder[0])
        return 0;
    size_t i = 0;
    // Case and slash direction are ignored. "C:\a\b" is under "C:\a" and "C:\a\", while "C:\ab" is
    // under neither.
    while (path[i] && folder[i] && SamePathChar(path[i], folder[i]))
        ++i;
    if (folder[i])
        return 0;
    if (!path[i])
        return 0;   // identical texts
    return IsSep(folder[i - 1]) || IsSep(path[i]);
}

namespace {

void PathForCompare(wchar_t* out, const wchar_t* in)
{
    Copy(out, MAX_PATH, in);
    size_t len = wcslen(out);
    // A trailing separator goes unless it follows a colon or another separator, so "C:\a\" equals
    // "C:\a" while "C:\" stays.
    if (len >= 2 && IsSep(out[len - 1]) && out[len - 2] != L':' && !IsSep(out[len - 2]))
        out[len - 1] = 0;
    for (wchar_t* p = out; *p; ++p)
        if (*p == L'/')
            *p = L'\\';
}

bool HasAnyOf(const wchar_t* text, const wchar_t* chars)
{
    for (const wchar_t* p = text; *p; ++p)
        if (*p != L' ' && wcschr(chars, *p))
            return true;
    return false;
}

} // namespace

int IsSamePath(const wchar_t* a, const wchar_t* b)
{
    if (!a || !b)
        return 0;
    wchar_t x[MAX_PATH], y[MAX_PATH];
    PathForCompare(x, a);
    PathForCompare(y, b);
    // This compares text only. Relative parts and short names are not resolved, and texts longer
    // than MAX_PATH - 1 are compared cut.
    return IEqual(x, y);
}

const wchar_t* GetInvalidFileNameChars() { return L"\\ / : * ? \" < > |"; }
const wchar_t* GetInvalidFolderNameChars() { return L": * ? \" < > |"; }

int IsValidFileName(const wchar_t* name)
{
    if (!name || !name[0])
        return 0;
    for (const wchar_t* p = name; *p; ++p)
        if (*p != L' ' && wcschr(GetInvalidFileNameChars(), *p))
            return 0;
    return 1;
}

int IsValidFolderName(const wchar_t* path)
{
    if (!path)
        return 0;
    // Checking starts after "C:" or the leading pair of backslashes, so "\\srv" passes. "C:\a\\b"
    // and a colon past the drive both fail.
    if (!HasDrive(path) && !(path[0] == L'\\' && path[1] == L'\\'))
        return 0;
    const wchar_t* rest = path + 2;
    for (const wchar_t* p = rest; *p; ++p)
        if (IsSep(p[0]) && IsSep(p[1]))
            return 0;
    return !HasAnyOf(rest, GetInvalidFolderNameChars());
}

int IsFolderExists(const wchar_t* path)
{
    if (!path || !path[0])
        return 0;
    DWORD a = GetFileAttributesW(path);
    // A missing path and a file both give 0.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

int IsFileOrFolderExists(const wchar_t* path)
{
    if (!path || !path[0])
        return 0;
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// ---- Editing in place ----

int StripFileName(wchar_t* path)
{
    // The path is cut where its name starts, so "C:\dir\x.txt" keeps "C:\dir\".
    if (!path)
        return 0;
    *LocateFileName(path) = 0;
    return 1;
}

int StripFileExt(wchar_t* path)
{
    if (!path)
        return 0;
    // Only a dot inside the name is cut, so "a.d\b" stays whole.
    if (wchar_t* dot = LocateFileExt(path))
        *dot = 0;
    return 1;
}

int AppendFileName(wchar_t* path, const wchar_t* name)
{
    if (!path)
        return 0;
    size_t len = wcsnlen(path, MAX_PATH);
    if (len >= MAX_PATH)
        return 0;
    bool ok = true;
    if (len > 0 && !IsSep(path[len - 1]))
        ok = Append(path, MAX_PATH, L"\\");
    // A null name adds only the separator.
    if (ok)
        ok = Append(path, MAX_PATH, name ? name : L"");
    if (!ok)
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return ok;
}

int AppendBackSlash(wchar_t* path)
{
    if (!path)
        return 0;
    size_t len = wcsnlen(path, MAX_PATH);
    // An empty path and one already ending in either separator are left alone, and both count as
    // success.
    if (len == 0 || IsSep(path[len - 1]))
        return 1;
    if (len + 1 >= MAX_PATH) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    path[len] = L'\\';
    path[len + 1] = 0;
    return 1;
}

int RemoveBackSlash(wchar_t* path)
{
    if (!path)
        return 0;
    size_t len = wcslen(path);
    // Returns 1 only when a separator went; "C:\" and "\\" keep theirs and give 0.
    if (len >= 2 && IsSep(path[len - 1]) && path[len - 2] != L':' && !IsSep(path[len - 2])) {
        path[len - 1] = 0;
        return 1;
    }
    return 0;
}

int StripBackSlash(wchar_t* path)
{
    if (!path)
        return 0;
    size_t len = wcslen(path);
    // Unlike RemoveBackSlash, this also strips a root, so "C:\" becomes "C:".
    if (len > 0 && IsSep(path[len - 1])) {
        path[len - 1] = 0;
        return 1;
    }
    return 0;
}

int ConvertSlashes(wchar_t* path)
{
    if (!path)
        return 0;
    for (wchar_t* p = path; *p; ++p)
        if (*p == L'/')
            *p = L'\\';
    return 1;
}

int MakeNamePretty(wchar_t* name)
{
    if (!name || !name[0])
        return 0;
    // By the system's case rules, "hELLO.TXT" becomes "Hello.txt".
    CharUpperBuffW(name, 1);
    DWORD rest = (DWORD)wcslen(name + 1);
    if (rest)
        CharLowerBuffW(name + 1, rest);
    return 1;
}

int AddQuotesIfSpace(wchar_t* text, unsigned size)
{
    if (!text)
        return 0;
    if (!wcschr(text, L' '))
        return 1;
    size_t len = wcsnlen(text, size);
    // Room is needed for two quotes and the terminator, so a 10-character text needs size 13.
    if (len + 3 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memmove(text + 1, text, len * sizeof(wchar_t));
    text[0] = L'"';
    text[len + 1] = L'"';
    text[len + 2] = 0;
    return 1;
}

int RemoveWhiteSpacesAndQuotes(wchar_t* out, const wchar_t* in)
{
    if (!out)
        return 0;
    // A null in trims out in place; memmove handles the overlap.
    const wchar_t* src = in ? in : out;
    size_t b = 0, e = wcslen(src);
    while (b < e && IsBlank(src[b]))
        ++b;
    // An opening quote and a closing quote are removed independently, each with the blanks inside
    // it, so an unmatched quote goes too.
    if (b < e && src[b] == L'"') {
        ++b;
        while (b < e && IsBlank(src[b]))
            ++b;
    }
    while (e > b && IsBlank(src[e - 1]))
        --e;
    if (e > b && src[e - 1] == L'"') {
        --e;
        while (e > b && IsBlank(src[e - 1]))
            --e;
    }
    size_t n = e - b;
    // Longer text is cut to MAX_PATH - 1 characters without an error.
    if (n >= MAX_PATH)
        n = MAX_PATH - 1;
    memmove(out, src + b, n * sizeof(wchar_t));
    out[n] = 0;
    return 1;
}

int UpdateMask(wchar_t* mask, const wchar_t* name)
{
    if (!mask || !name)
        return 0;
    size_t i = 0;
    // Matching stops at the mask's first '*'. Mask "abc" with name "abd" becomes "ab*", and "ab*"
    // with "ax" becomes "a*".
    while (mask[i] && mask[i] != L'*' && name[i] && SameChar(mask[i], name[i]))
        ++i;
    if (!mask[i])
        return 1;   // the whole mask begins the name
    if (i + 1 < MAX_PATH) {
        mask[i] = L'*';
        mask[i + 1] = 0;
    }
    return 1;
}

int AppendSecondTermZero(wchar_t* text, unsigned size)
{
    if (!text)
        return 0;
    size_t len = wcsnlen(text, size);
    // A second NUL after the first needs len + 2 characters: size 7 for "a.txt".
    if (len + 2 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    text[len + 1] = 0;
    return 1;
}

int PrepareBrowseFilter(wchar_t* out, const wchar_t* filter, unsigned size)
{
    if (!out || size < 2) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The default all-files entry comes from a string resource; the built-in text is used when
    // that is empty.
    ResStr def(-20004);
    const wchar_t* all = def.IsEmpty() ? L"|All Files|*.*|" : (const wchar_t*)def;
    bool ok;
    if (filter && filter[0]) {
        // Room for the list's second NUL is kept back.
        ok = Copy(out, size - 1, filter);
        size_t len = wcslen(filter);
        // A filter not ending in '|' gets the default appended: "Text|*.txt" becomes
        // "Text|*.txt|All Files|*.*|".
        if (ok && filter[len - 1] != L'|')
            ok = Append(out, size - 1, all);
    } else {
        // The default's leading '|' is skipped so the list does not start with an empty entry.
        ok = Copy(out, size - 1, all[0] == L'|' ? all + 1 : all);
    }
    size_t len = wcslen(out);
    // Each '|' becomes a NUL and one more NUL follows, giving the double-NUL-terminated list that
    // file dialogs take.
    for (size_t i = 0; i < len; ++i)
        if (out[i] == L'|')
            out[i] = 0;
    out[len + 1] = 0;
    if (!ok)
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return ok;
}
