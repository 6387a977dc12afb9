// The help viewers: the product's HTML help file and the older help viewer.
#include "files/corefile.h"
#include "foundation/format.h"
#include "foundation/guards.h"
#include "foundation/msgbox.h"
#include "foundation/paths.h"
#include "foundation/productinfo.h"
#include "ui/ovdlg.h"
#include <wchar.h>

namespace {

// The signature of HtmlHelpW, which is called through GetProcAddress once hhctrl.ocx is loaded.
typedef HWND(WINAPI* HtmlHelpFn)(HWND, const wchar_t*, UINT, DWORD_PTR);

// The folder of this library with a file name appended; 0 when it does not fit.
int BesideLibrary(wchar_t* out, size_t cap, const wchar_t* name)
{
    wchar_t self[MAX_PATH];
    DWORD n = GetModuleFileNameW(GetLibraryInstance(), self, MAX_PATH);
    // GetModuleFileNameW returns MAX_PATH when the name was cut off, so that case fails too.
    if (!n || n >= MAX_PATH)
        return 0;
    wchar_t* sep = wcsrchr(self, L'\\');
    // Cutting after the last backslash keeps the backslash, so name is appended directly:
    // dir\lib.dll with name h.chm gives dir\h.chm.
    if (sep)
        sep[1] = 0;
    int len = FormatStr(out, cap, L"%s%s", self, name ? name : L"");
    // At least one slot must be spare: with cap 260, a 259-character result counts as not fitting,
    // and so does a negative one.
    return len > 0 && (size_t)len < cap - 1;
}

} // namespace

// Opens a topic of the product's help file beside the library, in the file::/topic form. Returns 1
// only when HtmlHelpW gave back a window; otherwise it shows an error and returns 0.
int OvHtmlHelp(HWND w, const wchar_t* topic, UINT command, DWORD_PTR data)
{
    OvWaitCursor wait;
    wchar_t path[MAX_PATH];
    if (!BesideLibrary(path, MAX_PATH, GetMyProductInfo()->GetHelpFile()) || !IsFileExists(path)) {
        MsgFmt(w, MB_ICONERROR, -20015, path);
        return 0;
    }
    wchar_t full[MAX_PATH + 300];
    FormatStr(full, MAX_PATH + 300, L"%s::/%s", path, topic ? topic : L"");
    HWND viewer = nullptr;
    if (HMODULE hh = LoadLibraryW(L"hhctrl.ocx")) {
        if (HtmlHelpFn fn = (HtmlHelpFn)GetProcAddress(hh, "HtmlHelpW"))
            viewer = fn(w, full, command, data);
    }
    if (!viewer) {
        Msg(w, MB_ICONERROR, MSGTEXT(-20010));
        return 0;
    }
    return 1;
}

BOOL OvHelp(HWND w, const wchar_t* file, UINT command, DWORD data)
{
    OvWaitCursor wait;
    wchar_t path[MAX_PATH];
    // A full path is used as given; any other name, including null, is looked for in the library's
    // folder.
    if (file && IsFullPathName(file)) {
        if (FormatStr(path, MAX_PATH, L"%s", file) < 0)
            return FALSE;
    } else if (!BesideLibrary(path, MAX_PATH, file)) {
        return FALSE;
    }
    return WinHelpW(w, path, command, data);
}
