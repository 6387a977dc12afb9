/*
 * Finds names and folders around loaded modules: ModulePath reads a module's full file name and
 * refuses a truncated one, and NameStart finds where the file name begins. Each public function
 * then keeps the part before or after that point. Output buffers are emptied first, so a failure
 * returns 0 with an empty result.
 */
#include "foundation/modulepaths.h"
#include "foundation/productinfo.h"
#include "foundation/format.h"
#include <wchar.h>

namespace {

// Full file name of a module; fails rather than hand back a cut path.
bool ModulePath(HINSTANCE module, wchar_t* path)
{
    DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    if (n == 0)
        return false;
    // A result of MAX_PATH or more means the name did not fit, so the path counts as a failure
    // rather than being used cut.
    if (n >= MAX_PATH) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        path[0] = 0;
        return false;
    }
    return true;
}

// Index just past the last backslash, slash or colon: 7 for C:\App\x.dll, 2 for C:x.dll, and 0
// when there is none.
size_t NameStart(const wchar_t* path)
{
    size_t cut = 0;
    for (size_t i = 0; path[i]; ++i)
        if (path[i] == L'\\' || path[i] == L'/' || path[i] == L':')
            cut = i + 1;
    return cut;
}

} // namespace

int GetModuleFNameExt(HINSTANCE module, wchar_t* out)
{
    if (!out)
        return 0;
    out[0] = 0;
    wchar_t path[MAX_PATH];
    if (!ModulePath(module, path))
        return 0;
    return FormatStr(out, 256, L"%s", path + NameStart(path)) >= 0;
}

int GetSatellitePath(wchar_t* out, const wchar_t* name, HINSTANCE module)
{
    if (!out)
        return 0;
    out[0] = 0;
    wchar_t path[MAX_PATH];
    // A null module means this library's own file, not the executable's.
    if (!ModulePath(module ? module : GetLibraryInstance(), path))
        return 0;
    path[NameStart(path)] = 0;
    return FormatStr(out, MAX_PATH, L"%s%s", path, name ? name : L"") >= 0;
}

int GetLocalPathDir(wchar_t* fullPath, wchar_t* folder, unsigned size)
{
    wchar_t path[MAX_PATH];
    if (fullPath && size)
        fullPath[0] = 0;
    if (folder && size)
        folder[0] = 0;
    if (!ModulePath(nullptr, path))
        return 0;
    if (fullPath)
        FormatStr(fullPath, size, L"%s", path);
    if (folder) {
        size_t cut = NameStart(path);
        // The folder drops its trailing separator: C:\App\x.exe gives C:\App, and C:\x.exe gives
        // C: alone.
        if (cut > 0 && (path[cut - 1] == L'\\' || path[cut - 1] == L'/'))
            --cut;
        path[cut] = 0;
        FormatStr(folder, size, L"%s", path);
    }
    return 1;
}

int GetLocalFolder(wchar_t* folder, unsigned size)
{
    return GetLocalPathDir(nullptr, folder, size);
}
