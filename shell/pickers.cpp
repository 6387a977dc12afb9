/*
 * Shows the system's folder and file pickers. Both folder overloads go through Browse, which
 * passes a Preselect to OnBrowse through lParam so that the dialog opens on the given list or
 * path. The path overload turns the chosen list into a file path, frees the list and writes the
 * path in shell form. BrowseForFile fills an OPENFILENAMEW around the caller's 260-character
 * buffer and converts the result the same way.
 */
#include "shell/pickers.h"
#include "shell/shellnames.h"
#include "foundation/resstr.h"
#include "foundation/paths.h"
#include "foundation/pathbuild.h"
#include <shlobj.h>
#include <commdlg.h>
#include <string.h>

namespace {

struct Preselect {
    const wchar_t* path;
    LPCITEMIDLIST list;
};

int CALLBACK OnBrowse(HWND dlg, UINT msg, LPARAM, LPARAM data)
{
    const Preselect* p = (const Preselect*)data;
    if (msg == BFFM_INITIALIZED && p) {
        // A list takes precedence over a path. wParam FALSE tells the dialog that lParam is a
        // list; TRUE tells it that lParam is path text.
        if (p->list)
            SendMessageW(dlg, BFFM_SETSELECTIONW, FALSE, (LPARAM)p->list);
        else if (p->path && p->path[0])
            SendMessageW(dlg, BFFM_SETSELECTIONW, TRUE, (LPARAM)p->path);
    }
    return 0;
}

LPITEMIDLIST Browse(HWND owner, const Preselect& pre, wchar_t* displayName, const wchar_t* title, UINT flags,
                    LPCITEMIDLIST root)
{
    ResStr defTitle(-20002);
    wchar_t name[MAX_PATH] = L"";
    BROWSEINFOW bi;
    memset(&bi, 0, sizeof bi);
    bi.hwndOwner = owner;
    bi.pidlRoot = root;
    bi.pszDisplayName = name;
    bi.lpszTitle = title ? title : (const wchar_t*)defTitle;
    bi.ulFlags = flags | BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
    bi.lpfn = OnBrowse;
    bi.lParam = (LPARAM)&pre;
    LPITEMIDLIST chosen = SHBrowseForFolderW(&bi);
    // displayName must hold 260 characters, the size of the dialog's own name buffer.
    if (chosen && displayName)
        wcscpy(displayName, name);
    return chosen;
}

} // namespace

int BrowseForFolder(HWND owner, wchar_t* path, const wchar_t* title, UINT flags, LPCITEMIDLIST root)
{
    if (!path)
        return 0;
    Preselect pre = {path, nullptr};
    LPITEMIDLIST chosen = Browse(owner, pre, nullptr, title, flags, root);
    if (!chosen)
        return 0;
    wchar_t found[MAX_PATH];
    // The chosen list is freed whether or not it yields a path, and path is left unchanged on
    // failure.
    int ok = GetPathOf(chosen, found, MAX_PATH);
    FreePidl(chosen);
    if (!ok)
        return 0;
    DosPathToShellPath(found);
    wcscpy(path, found);
    return 1;
}

LPITEMIDLIST BrowseForFolder(HWND owner, LPCITEMIDLIST initial, wchar_t* displayName, const wchar_t* title, UINT flags,
                             LPCITEMIDLIST root)
{
    Preselect pre = {nullptr, initial};
    return Browse(owner, pre, displayName, title, flags, root);
}

int BrowseForFile(HWND owner, int save, wchar_t* path, const wchar_t* title, const wchar_t* initialFolder,
                  const wchar_t* filter, const wchar_t* defaultExtension, DWORD flags)
{
    if (!path)
        return 0;
    ResStr defTitle(-20003);
    wchar_t filters[1024];
    PrepareBrowseFilter(filters, filter, 1024);
    OPENFILENAMEW ofn;
    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filters;
    ofn.nFilterIndex = 1;
    // The dialog reads path as its starting file name, so on entry it must hold an empty string or
    // a name.
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = initialFolder;
    ofn.lpstrTitle = title ? title : (const wchar_t*)defTitle;
    ofn.lpstrDefExt = defaultExtension;
    // flags 0 picks a default set that differs between saving and opening.
    ofn.Flags = flags ? flags : (save ? 0x080E : 0x180C);
    BOOL r = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (r)
        DosPathToShellPath(path);
    return r;
}
