#include "foundation/dllloader.h"
#include "foundation/productinfo.h"
#include "foundation/format.h"
#include <string.h>
#include <wchar.h>

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

DLL_Loader::DLL_Loader(const wchar_t* name, int fromOwnFolder) : module(nullptr)
{
    if (name)
        Load(name, fromOwnFolder);
}

DLL_Loader::~DLL_Loader() { Unload(); }

int DLL_Loader::Load(const wchar_t* name, int fromOwnFolder)
{
    Unload();
    if (!name || !name[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (fromOwnFolder) {
        wchar_t path[MAX_PATH];
        DWORD n = GetModuleFileNameW(GetLibraryInstance(), path, MAX_PATH);
        if (n == 0 || n >= MAX_PATH)
            return 0;
        int cut = 0;
        for (int i = 0; path[i]; ++i)
            if (path[i] == L'\\' || path[i] == L'/' || path[i] == L':')
                cut = i + 1;
        path[cut] = 0;
        if (cut > 0 && path[cut - 1] != L'\\' && path[cut - 1] != L'/') {
            if (cut + 1 >= MAX_PATH) {
                SetLastError(ERROR_FILENAME_EXCED_RANGE);
                return 0;
            }
            path[cut++] = L'\\';
            path[cut] = 0;
        }
        // A name that does not fit is refused: loading a cut name would load another file.
        size_t len = wcslen(name);
        if (cut + len >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        memcpy(path + cut, name, (len + 1) * sizeof(wchar_t));
        module = LoadLibraryW(path);
    } else {
        // A bare name searched the ordinary way would also find a planted copy in the current
        // folder; system libraries are taken from the system folder only.
        bool bare = !wcschr(name, L'\\') && !wcschr(name, L'/') && !wcschr(name, L':');
        if (!bare) {
            module = LoadLibraryW(name);
        } else {
            module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
            // Systems without the search flags refuse it: name the system folder instead.
            if (!module && GetLastError() == ERROR_INVALID_PARAMETER) {
                wchar_t path[MAX_PATH];
                UINT n = GetSystemDirectoryW(path, MAX_PATH);
                size_t len = wcslen(name);
                if (n == 0 || n + 1 + len >= MAX_PATH) {
                    SetLastError(ERROR_FILENAME_EXCED_RANGE);
                    return 0;
                }
                path[n] = L'\\';
                memcpy(path + n + 1, name, (len + 1) * sizeof(wchar_t));
                module = LoadLibraryW(path);
            }
        }
    }
    return module != nullptr;
}

FARPROC DLL_Loader::GetAPI(const char* name) const
{
    return (module && name) ? GetProcAddress(module, name) : nullptr;
}

void DLL_Loader::Unload()
{
    if (module) {
        FreeLibrary(module);
        module = nullptr;
    }
}

HMODULE DLL_Loader::GetHandle() const { return module; }
