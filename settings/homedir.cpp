/*
 * Finds the product's home folder. It reads the value "Home" under the Setup key below
 * HKLM\Software and the maker; on reads it falls back to an older maker key, and without any value
 * it uses the library module's own folder. GetLocalPath and the functions built on it join names
 * to that folder. MakeCanonicalPath and GetPathFromCanonical swap the system, Windows and home
 * folders for the tokens %S, %W and %_ and back again.
 */
#include "settings/homedir.h"
#include "foundation/productinfo.h"
#include "foundation/modulepaths.h"
#include "foundation/paths.h"
#include "foundation/pathbuild.h"
#include "foundation/pathchars.h"
#include "foundation/format.h"
#include <wchar.h>

using namespace pathchars;

namespace {

// "HKLM\Software\<maker>\<product>\Setup"; the product name must be one key name.
bool SetupKeyPath(wchar_t* out, size_t cap, const wchar_t* maker, const wchar_t* product)
{
    // A product name holding a separator is refused, so it cannot name a deeper key.
    if (!product || !product[0] || wcschr(product, L'\\') || wcschr(product, L'/')) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    int n = FormatStr(out, cap, L"%s\\%s\\Setup", maker, product);
    // Truncation shows up as a short length: the expected length is maker + product + 7, the one
    // "\" plus the six characters of "\Setup". For example, "A" and "B" give "A\B\Setup", which is
    // 9 characters.
    if (n < 0 || (size_t)n != wcslen(maker) + wcslen(product) + 7) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    return true;
}

// The library module's folder without trailing "\", in its long form.
bool LibraryFolder(wchar_t* out)
{
    DWORD n = GetModuleFileNameW(GetLibraryInstance(), out, MAX_PATH);
    // n equal to MAX_PATH means the name was cut off.
    if (n == 0 || n >= MAX_PATH) {
        out[0] = 0;
        return false;
    }
    *LocateFileName(out) = 0;
    RemoveBackSlash(out);
    DosPathToShellPath(out);
    return true;
}

bool SameFolder(const wchar_t* a, const wchar_t* b) { return a[0] && b[0] && IsSamePath(a, b); }

} // namespace

int ProcessHomeFolder(RegKey::Op op, const wchar_t* product, const wchar_t* folder, unsigned size)
{
    // The buffer takes the longest joined key name plus its terminator.
    wchar_t path[RegKey::MaxJoinedName + 1];
    if (!SetupKeyPath(path, RegKey::MaxJoinedName + 1, RegKey::sz_HKLM_Software_MyCompany, product))
        return 0;
    int writes = RegKey::IsWritable(op);
    if (writes)
        RegKey::MigrateKey(0, product);
    RegKey key(path, writes);
    // Only a read falls back to the older location, HKLM\sz_Software_Ostrevan\product\Setup; a
    // write always goes to the current key.
    if (!key.IsReady() && !writes) {
        wchar_t legacy[RegKey::MaxJoinedName + 1], former[64];
        FormatStr(former, 64, L"HKLM\\%s", RegKey::sz_Software_Ostrevan);
        if (SetupKeyPath(legacy, RegKey::MaxJoinedName + 1, former, product))
            key.Open(legacy, 0);
    }
    if (!key.IsReady())
        return 0;
    // size is the capacity of folder, and the entry's value is named "Home".
    return key.ProcessEntry(op, L"Home", folder, size);
}

int GetHomeFolder(const wchar_t* product, wchar_t* out)
{
    if (!out)
        return 0;
    out[0] = 0;
    // The registry refuses a stored text longer than the buffer: an over-long value counts as absent.
    if (!ProcessHomeFolder(RegKey::opRead, product, out, MAX_PATH) || !out[0]) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

int GetHomeDir(wchar_t* out)
{
    if (!out)
        return 0;
    // Without a stored home folder, the library module's folder is used instead.
    if (GetHomeFolder(GetMyProductInfo()->GetName(), out))
        return 1;
    return LibraryFolder(out);
}

// A stored home folder is kept as it is; the library folder is written only when none is stored.
int SetHomeDir()
{
    const wchar_t* product = GetMyProductInfo()->GetName();
    wchar_t folder[MAX_PATH];
    if (GetHomeFolder(product, folder))
        return 1;
    if (!LibraryFolder(folder))
        return 0;
    return ProcessHomeFolder(RegKey::opWrite, product, folder, MAX_PATH);
}

int GetLocalPath(wchar_t* out, const wchar_t* name, HINSTANCE module)
{
    if (!out)
        return 0;
    wchar_t home[MAX_PATH], file[MAX_PATH];
    out[0] = 0;
    if (!name) {
        if (!GetModuleFNameExt(module, file))
            return 0;
        name = file;
    }
    if (!GetHomeDir(home))
        return 0;
    size_t len = wcslen(home);
    // A "\" is added only when home does not already end in a separator: "C:\App" with "x.ini"
    // gives "C:\App\x.ini".
    const wchar_t* sep = (len && IsSep(home[len - 1])) ? L"" : L"\\";
    // The joined length must leave room for the terminator within MAX_PATH.
    if (len + wcslen(sep) + wcslen(name) >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    FormatStr(out, MAX_PATH, L"%s%s%s", home, sep, name);
    return 1;
}

int GetLocalFileNameQuoted(wchar_t* out, const wchar_t* name, HINSTANCE module, unsigned size)
{
    if (!out || size == 0)
        return 0;
    out[0] = 0;
    wchar_t path[MAX_PATH];
    if (!GetLocalPath(path, name, module))
        return 0;
    // The 3 extra characters are the two quotes and the terminator.
    if (wcslen(path) + 3 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    FormatStr(out, size, L"\"%s\"", path);
    return 1;
}

int LocalFileExists(const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    if (!GetLocalPath(path, name))
        return 0;
    DWORD attr = GetFileAttributesW(path);
    // A folder of that name does not count as the file.
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

// Returns 1 only when a token replaced the folder; otherwise it copies the path unchanged and
// returns 0. The system folder is tried first, then the Windows folder, then home, so
// "C:\Windows\System32\x.dll" becomes "%S\x.dll" and not a %W path.
int MakeCanonicalPath(const wchar_t* path, wchar_t* out)
{
    if (!out)
        return 0;
    out[0] = 0;
    if (!path)
        return 0;
    wchar_t folder[MAX_PATH];
    const wchar_t* sep = FindLastSeparator(path);
    // A path without a separator has no folder to replace and is copied unchanged.
    if (sep && (size_t)(sep - path) < MAX_PATH) {
        Copy(folder, MAX_PATH, path, (size_t)(sep - path));
        RemoveBackSlash(folder);
        wchar_t system[MAX_PATH], windows[MAX_PATH], home[MAX_PATH];
        UINT ns = GetSystemDirectoryW(system, MAX_PATH);
        UINT nw = GetWindowsDirectoryW(windows, MAX_PATH);
        // A failed or cut-off folder is emptied, and SameFolder never matches an empty folder.
        if (ns == 0 || ns >= MAX_PATH)
            system[0] = 0;
        if (nw == 0 || nw >= MAX_PATH)
            windows[0] = 0;
        if (!GetHomeDir(home))
            home[0] = 0;
        // SameFolder compares the path's folder with each known folder through IsSamePath.
        const wchar_t* token = SameFolder(folder, system) ? L"%S\\"
                             : SameFolder(folder, windows) ? L"%W\\"
                             : SameFolder(folder, home) ? L"%_\\" : nullptr;
        if (token) {
            FormatStr(out, MAX_PATH, L"%s%s", token, sep + 1);
            return 1;
        }
    }
    Copy(out, MAX_PATH, path);
    return 0;
}

int GetPathFromCanonical(const wchar_t* canonical, wchar_t* out)
{
    if (!out)
        return 0;
    out[0] = 0;
    if (!canonical)
        return 0;
    // A text not starting with "%" is no canonical path; it is copied unchanged and 0 is returned.
    if (canonical[0] != L'%') {
        Copy(out, MAX_PATH, canonical);
        return 0;
    }
    wchar_t folder[MAX_PATH];
    folder[0] = 0;
    wchar_t letter = canonical[1];
    UINT n = 0;
    // An unknown letter leaves folder empty, so the result is "\" followed by the rest of the
    // text.
    if (letter == L'S')
        n = GetSystemDirectoryW(folder, MAX_PATH);
    else if (letter == L'W')
        n = GetWindowsDirectoryW(folder, MAX_PATH);
    else if (letter == L'_')
        n = GetHomeDir(folder) ? (UINT)wcslen(folder) : 0;
    if (n == 0 || n >= MAX_PATH)
        folder[0] = 0;
    // The text after the token and its separator; a text that ends early ("%" or "%S") has none.
    const wchar_t* rest = letter ? canonical + 2 : canonical + 1;
    if (IsSep(*rest))
        ++rest;
    RemoveBackSlash(folder);
    // The "\" between folder and rest is counted in the length check.
    if (wcslen(folder) + 1 + wcslen(rest) >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    FormatStr(out, MAX_PATH, L"%s\\%s", folder, rest);
    return 1;
}
