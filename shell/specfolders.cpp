/*
 * Keeps a small table of special folders, each pairing a file-system path with the short shell
 * name shown in its place, and rewrites paths between the two forms. GetSPEC_FOLDER_DATA builds
 * the table on first use and hands out the same rows until it is called with a non-zero argument,
 * which frees them so that the next call rebuilds. The path lookups, SimplifyShellName and
 * UnSimplifyShellName all walk the rows until one has nPathCSIDL 0. The GetSpecialFolderPath
 * family answers single folders directly and never touches the table.
 */
#include "shell/specfolders.h"
#include "shell/shellfolder.h"
#include "shell/pidl.h"
#include "foundation/paths.h"
#include "foundation/pathbuild.h"
#include <shlobj.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Only the first three rows are filled; the fourth stays zeroed and ends the table for every loop
// that stops at nPathCSIDL 0.
SPEC_FOLDER_DATA g_rows[4];
bool g_built = false;

// Returns a malloc copy including the terminator, or null when allocation fails; callers free it
// with free.
wchar_t* Dup(const wchar_t* text)
{
    size_t n = wcslen(text) + 1;
    wchar_t* p = (wchar_t*)malloc(n * sizeof(wchar_t));
    if (p)
        memcpy(p, text, n * sizeof(wchar_t));
    return p;
}

void Build()
{
    // Each pair is the CSIDL that supplies the path and the CSIDL that supplies the name; the
    // third row uses one CSIDL for both.
    static const int kinds[3][2] = {
        {CSIDL_DESKTOPDIRECTORY, CSIDL_DESKTOP}, {CSIDL_NETHOOD, CSIDL_NETWORK}, {CSIDL_PERSONAL, CSIDL_PERSONAL}};
    iShellFolder desktop;
    desktop.BindTo(nullptr);
    // Rows whose lookups fail keep null strings and length 0 but still get their CSIDLs, so a
    // failed folder does not end the table early.
    memset(g_rows, 0, sizeof g_rows);
    for (int i = 0; i < 3; ++i) {
        SPEC_FOLDER_DATA& row = g_rows[i];
        row.nPathCSIDL = kinds[i][0];
        row.nNameCSIDL = kinds[i][1];
        wchar_t path[MAX_PATH] = L"";
        // A path is stored only when it is non-empty and a backslash could be appended, so every
        // stored path ends in a backslash.
        if (SHGetSpecialFolderPathW(nullptr, path, row.nPathCSIDL, FALSE) && path[0] && AppendBackSlash(path)) {
            row.pszPath = Dup(path);
            row.nPathLen = row.pszPath ? (unsigned)wcslen(row.pszPath) : 0;
        }
        PIDL list;
        wchar_t name[MAX_PATH] = L"";
        if (list.Attach(row.nNameCSIDL) && desktop.GetDisplayNameOf(list.GetLpidl(), SHGDN_NORMAL, name, MAX_PATH) && name[0])
            row.pszName = Dup(name);
    }
    g_built = true;
}

// Writes a followed by b into out when both fit with the terminator, else returns 0 and leaves out
// untouched; with capacity 10, lengths 4 and 6 need 11 and are refused.
int CopyInto(wchar_t* out, unsigned capacity, const wchar_t* a, const wchar_t* b)
{
    size_t na = wcslen(a), nb = wcslen(b);
    if (na + nb >= capacity)
        return 0;
    wchar_t* tmp = (wchar_t*)malloc((na + nb + 1) * sizeof(wchar_t));
    if (!tmp)
        return 0;
    memcpy(tmp, a, na * sizeof(wchar_t));
    memcpy(tmp + na, b, (nb + 1) * sizeof(wchar_t));
    memcpy(out, tmp, (na + nb + 1) * sizeof(wchar_t));   // b may point into out
    free(tmp);
    return 1;
}

} // namespace

SPEC_FOLDER_DATA* GetSPEC_FOLDER_DATA(int freeRows)
{
    // Freeing resets g_built, so a later call with 0 builds a fresh table instead of returning
    // empty rows.
    if (freeRows) {
        for (SPEC_FOLDER_DATA& row : g_rows) {
            free(row.pszPath);
            free(row.pszName);
        }
        memset(g_rows, 0, sizeof g_rows);
        g_built = false;
        return nullptr;
    }
    if (!g_built)
        Build();
    return g_rows;
}

SPEC_FOLDER_DATA* GetAnySpecialSubFolderData(const wchar_t* path)
{
    if (!path || !*path)
        return nullptr;
    // Rows are tried in table order, and the first one for which IsSubFolderOf holds wins; rows
    // without a path are skipped.
    for (SPEC_FOLDER_DATA* row = GetSPEC_FOLDER_DATA(0); row->nPathCSIDL; ++row)
        if (row->pszPath && row->pszPath[0] && IsSubFolderOf(path, row->pszPath))
            return row;
    return nullptr;
}

const wchar_t* GetNetHoodSubFolder(const wchar_t* path)
{
    if (!path)
        return nullptr;
    // Row 1 is the row whose path comes from CSIDL_NETHOOD.
    const SPEC_FOLDER_DATA& row = GetSPEC_FOLDER_DATA(0)[1];
    // The prefix is compared case-insensitively and path must be strictly longer, so the folder
    // itself yields null; with a stored path "X\N\" of length 4, "x\n\Share" yields "Share".
    if (!row.pszPath || !row.nPathLen || wcslen(path) <= row.nPathLen || _wcsnicmp(path, row.pszPath, row.nPathLen))
        return nullptr;
    return path + row.nPathLen;
}

int SimplifyShellName(wchar_t* path, unsigned capacity)
{
    // The remainder is taken as everything after the row's nPathLen characters, so with stored
    // path "X\" and name "N", "X\a.txt" becomes "N\a.txt" in place.
    SPEC_FOLDER_DATA* row = GetAnySpecialSubFolderData(path);
    if (!row || !row->pszName)
        return 0;
    wchar_t name[MAX_PATH + 1];
    size_t n = wcslen(row->pszName);
    // Leaves room for the backslash and the terminator inside the MAX_PATH + 1 buffer.
    if (n + 2 > MAX_PATH)
        return 0;
    memcpy(name, row->pszName, n * sizeof(wchar_t));
    name[n] = L'\\';
    name[n + 1] = 0;
    return CopyInto(path, capacity, name, path + row->nPathLen);
}

int UnSimplifyShellName(wchar_t* name, unsigned capacity)
{
    if (!name || !*name)
        return 0;
    // first becomes the length of the leading component, which must match a row name exactly
    // (ignoring case), so "N2\a" never matches a row named "N".
    size_t first = 0;
    while (name[first] && name[first] != L'\\')
        ++first;
    for (SPEC_FOLDER_DATA* row = GetSPEC_FOLDER_DATA(0); row->nPathCSIDL; ++row) {
        if (!row->pszName || !row->pszPath || wcslen(row->pszName) != first || _wcsnicmp(name, row->pszName, first))
            continue;
        // Skips the backslash after the name; a bare name such as "N" turns into the row path
        // alone, "X\", since stored paths already end in a backslash.
        const wchar_t* rest = name[first] ? name + first + 1 : name + first;
        return CopyInto(name, capacity, row->pszPath, rest);
    }
    return 0;
}

// path must hold MAX_PATH characters; success needs a non-empty path to an existing folder, and
// any failure leaves path empty.
int GetSpecialFolderPath(HWND owner, int csidl, wchar_t* path)
{
    if (!path)
        return 0;
    if (SHGetSpecialFolderPathW(owner, path, csidl, FALSE) && path[0] && IsFolderExists(path))
        return 1;
    path[0] = 0;
    return 0;
}

int GetSpecialFolderPathQuoted(HWND owner, int csidl, wchar_t* path)
{
    if (!path)
        return 0;
    wchar_t plain[MAX_PATH];
    // Two quotes plus the terminator need three more characters, so a plain path of length 10
    // needs 13.
    if (!GetSpecialFolderPath(owner, csidl, plain) || wcslen(plain) + 3 > MAX_PATH) {
        path[0] = 0;
        return 0;
    }
    path[0] = L'"';
    wcscpy(path + 1, plain);
    size_t n = wcslen(path);
    path[n] = L'"';
    path[n + 1] = 0;
    return 1;
}

int GetQuickLaunchFolderPath(HWND owner, int allUsers, wchar_t* path)
{
    if (!path)
        return 0;
    wchar_t base[MAX_PATH];
    // allUsers picks the common application-data folder instead of the user's; the result counts
    // only when the composed folder exists.
    if (GetSpecialFolderPath(owner, allUsers ? CSIDL_COMMON_APPDATA : CSIDL_APPDATA, base) &&
        MakePath(path, base, L"Microsoft\\Internet Explorer\\Quick Launch") && IsFolderExists(path))
        return 1;
    path[0] = 0;
    return 0;
}
