/*
 * Looks up SHAutoComplete in Shlwapi at most once per process and calls it through the stored
 * pointer, answering E_NOTIMPL where the library is too old or lacks the function.
 */
#include "ui/autocomplete.h"
#include "ui/wndutil.h"

namespace {

typedef HRESULT(WINAPI* AutoCompleteFn)(HWND, DWORD);

struct Found {
    int usable;
    AutoCompleteFn fn;
};

const Found& Lookup()
{
    // A function-local static, so the version check and the load run once on first use, even when
    // several threads call at once.
    static const Found found = [] {
        Found f = { 0, nullptr };
        DWORD build = 0;
        WORD version = GetVerDll(L"Shlwapi", nullptr, &build, nullptr);
        if (version >= 0x0500 && build >= 2615) {
            if (HMODULE shlwapi = LoadLibraryW(L"shlwapi.dll"))   // kept: the library links it anyway
                f.fn = reinterpret_cast<AutoCompleteFn>(GetProcAddress(shlwapi, "SHAutoComplete"));
            f.usable = f.fn != nullptr;
        }
        return f;
    }();
    return found;
}

} // namespace

int CanAutoComplete()
{
    return Lookup().usable;
}

HRESULT MySHAutoComplete(HWND window, DWORD flags)
{
    const Found& f = Lookup();
    if (!f.usable)
        return E_NOTIMPL;
    if (!window)
        return S_OK;
    return f.fn(window, flags);
}
