/*
 * Turns item identifier lists into paths, shell names, attributes and icons, and starts items
 * through the shell. Paths become lists by parsing on the desktop folder. Lists become names by
 * asking the desktop, the item's parent or the file-information call. GetShellNameOf walks up a
 * list to the nearest file-system item and joins the names below it with "/", the form that
 * GetShellPathOf returns for a path. Shell functions that older systems lack are looked up at run
 * time and answer E_NOTIMPL when absent.
 */
#include "shell/shellnames.h"
#include "shell/shellfolder.h"
#include "shell/pidl.h"
#include "shell/specfolders.h"
#include "shell/shelllink.h"
#include "foundation/guards.h"
#include "foundation/strings.h"
#include "settings/regkey.h"
#include <string.h>

namespace {

// Copies with truncation and always terminates: capacity 4 and "abcdef" give "abc". text must not
// be null.
void CopyOut(wchar_t* out, unsigned capacity, const wchar_t* text)
{
    if (!out || !capacity)
        return;
    size_t n = wcslen(text);
    if (n >= capacity)
        n = capacity - 1;
    memcpy(out, text, n * sizeof(wchar_t));
    out[n] = 0;
}

// The display name of a whole absolute list, asked of the desktop; the desktop itself (the
// empty list) is named by the file-information call, which every shell answers for it.
int DesktopName(LPCITEMIDLIST list, DWORD flags, wchar_t* buffer, unsigned capacity)
{
    iShellFolder desktop;
    // A desktop answer that is empty counts as a failure and falls through to the fallback.
    if (desktop.BindTo(nullptr) && desktop.GetDisplayNameOf(list, flags, buffer, capacity) && buffer[0])
        return 1;
    // The fallback only knows the normal name, so any other flags fail here.
    if (flags != SHGDN_NORMAL)
        return 0;
    SHFILEINFOW sfi;
    memset(&sfi, 0, sizeof sfi);
    if (!SHGetFileInfoW((LPCWSTR)list, 0, &sfi, sizeof sfi, SHGFI_PIDL | SHGFI_DISPLAYNAME) || !sfi.szDisplayName[0])
        return 0;
    CopyOut(buffer, capacity, sfi.szDisplayName);
    return 1;
}

} // namespace

// A null or empty path gives null without any parsing.
LPITEMIDLIST GetPidlOf(const wchar_t* path)
{
    if (!path || !*path)
        return nullptr;
    iShellFolder desktop;
    if (!desktop.BindTo(nullptr))
        return nullptr;
    return desktop.ParseDisplayName(path);
}

void FreePidl(LPITEMIDLIST list)
{
    if (!list)
        return;
    // Lists are freed with the shell's allocator; null is ignored.
    IMalloc* m = nullptr;
    if (SUCCEEDED(SHGetMalloc(&m)) && m) {
        m->Free(list);
        m->Release();
    }
}

int GetPathOf(LPCITEMIDLIST list, wchar_t* path, unsigned capacity, int desktopAsFolder, int resolveNetHood)
{
    if (!path || !capacity)
        return 0;
    path[0] = 0;
    if (!list)
        return 0;
    // Declared outside the branch because list may point into it until the function returns.
    PIDL desktopDir;
    if (PIDL::IsEmpty(list)) {
        // The empty list is the desktop. Without desktopAsFolder it has no path; with it, the
        // desktop directory stands in.
        if (!desktopAsFolder || !desktopDir.Attach(CSIDL_DESKTOPDIRECTORY))
            return 0;
        list = desktopDir.GetLpidl();
    }
    wchar_t full[MAX_PATH] = L"";
    if (!SHGetPathFromIDListW(list, full))
        full[0] = 0;
    // When GetNetHoodSubFolder accepts the path and the item is a link, the path is replaced by
    // the link's target, resolved without UI.
    if (full[0] && resolveNetHood && GetNetHoodSubFolder(full) && (GetAttributesOf(list) & SFGAO_LINK))
        ResolveShortcut(nullptr, full, 1);
    CopyOut(path, capacity, full);
    return path[0] != 0;
}

ULONG GetAttributesOf(LPCITEMIDLIST list)
{
    SHFILEINFOW sfi;
    memset(&sfi, 0, sizeof sfi);
    sfi.dwAttributes = 0xFFFFFFFF;
    if (!list || !SHGetFileInfoW((LPCWSTR)list, 0, &sfi, sizeof sfi, SHGFI_PIDL | SHGFI_ATTRIBUTES))
        return 0;
    return sfi.dwAttributes;
}

int GetShellNameOf(LPCITEMIDLIST list, wchar_t* buffer, unsigned capacity, int fullPath)
{
    if (!buffer || !capacity)
        return 0;
    buffer[0] = 0;
    if (!list)
        return 0;
    // The desktop gets its normal name.
    if (PIDL::IsEmpty(list))
        return DesktopName(list, SHGDN_NORMAL, buffer, capacity);
    // Without fullPath, the result is the item's name within its parent folder.
    if (!fullPath) {
        IShellFolder* parent = nullptr;
        LPCITEMIDLIST last = nullptr;
        if (FAILED(SHBindToParent(list, IID_IShellFolder, (void**)&parent, &last)) || !parent)
            return 0;
        iShellFolder folder;
        // The parent reference from SHBindToParent is handed to folder, and last points into list.
        folder.pFolder = parent;
        return folder.GetDisplayNameOf(last, SHGDN_INFOLDER, buffer, capacity);
    }
    // Places without a file-system path are named by class identifiers ("::{...}") when parsed.
    wchar_t path[MAX_PATH];
    // Items without a file-system path fall back to their parsing name from the desktop.
    if (!GetPathOf(list, path, MAX_PATH))
        DesktopName(list, SHGDN_FORPARSING, path, MAX_PATH);
    if (path[0] == L':' && path[1] == L':') {
        // buffer then holds the display name. When even that cannot be had, the walk below still
        // runs.
        if (DesktopName(list, SHGDN_NORMAL, buffer, capacity) && buffer[0])
            return 0;
    }
    // Walk up to the nearest item with a file-system path, collecting the names below it.
    PIDL current(list);
    PIDL cut;
    wchar_t* tail = nullptr;
    size_t tailLen = 0;
    int ok = 0;
    iShellFolder folder;
    // Each round binds the current prefix, prepends the name of the item cut off last, and stops
    // at a file-system item. Example: for a list down to f.txt in dir inside a zip file, the
    // rounds build the tail "f.txt", then "dir/f.txt", and the zip file's round writes its path,
    // then "/", then the tail.
    for (;;) {
        // Reaching the empty list, the desktop, ends the walk with 0.
        if (current.IsEmpty())
            break;
        folder.BindToAbs(current.GetLpidl());
        if (cut.GetLpidl()) {
            wchar_t name[MAX_PATH];
            folder.GetDisplayNameOf(cut.GetLpidl(), SHGDN_INFOLDER, name, MAX_PATH);
            size_t n = wcslen(name);
            // Room for the new name, a separator, the old tail and the terminator.
            wchar_t* grown = (wchar_t*)malloc((n + 1 + tailLen + 1) * sizeof(wchar_t));
            if (!grown)
                break;
            memcpy(grown, name, n * sizeof(wchar_t));
            if (tailLen) {
                grown[n] = L'/';
                memcpy(grown + n + 1, tail, tailLen * sizeof(wchar_t));
                tailLen += n + 1;
            } else {
                tailLen = n;
            }
            grown[tailLen] = 0;
            free(tail);
            tail = grown;
        }
        if (folder.bFileSys) {
            wchar_t here[MAX_PATH];
            GetPathOf(current.GetLpidl(), here, MAX_PATH);
            CopyOut(buffer, capacity, here);
            if (tailLen) {
                size_t used = wcslen(buffer);
                // The separator and tail are added only when a separator and a terminator still
                // fit; CopyOut truncates the tail.
                if (used + 1 < capacity) {
                    buffer[used] = L'/';
                    CopyOut(buffer + used + 1, capacity - (unsigned)used - 1, tail);
                }
            }
            ok = 1;
            break;
        }
        // Keep the last item and step up to its parent.
        cut.CopyOne(current.GetLast());
        current.RemoveLast();
    }
    free(tail);
    return ok;
}

int GetShellPathOf(const wchar_t* name, wchar_t* buffer, unsigned capacity, int fullPath)
{
    LPITEMIDLIST list = GetPidlOf(name);
    if (!list)
        return 0;
    int r = GetShellNameOf(list, buffer, capacity, fullPath);
    FreePidl(list);
    return r;
}

static UINT IconFlags(int open, int large, int linkOverlay)
{
    // Example: open 1, large 0 and no overlay give SHGFI_PIDL | SHGFI_SMALLICON | SHGFI_OPENICON.
    return SHGFI_PIDL | (large ? SHGFI_LARGEICON : SHGFI_SMALLICON) | (open ? SHGFI_OPENICON : 0) |
           (linkOverlay ? SHGFI_LINKOVERLAY : 0);
}

int GetSysIconIndex(LPCITEMIDLIST list, int open, int large, int linkOverlay)
{
    SHFILEINFOW sfi;
    memset(&sfi, 0, sizeof sfi);
    // Gives -1 when the list is null or the shell fails.
    if (!list || !SHGetFileInfoW((LPCWSTR)list, 0, &sfi, sizeof sfi, IconFlags(open, large, linkOverlay) | SHGFI_SYSICONINDEX))
        return -1;
    return sfi.iIcon;
}

// The caller must destroy the returned icon; index gets its system image list index, or -1.
HICON GetIconOf(LPCITEMIDLIST list, int open, int large, int linkOverlay, int* index)
{
    if (index)
        *index = -1;
    SHFILEINFOW sfi;
    memset(&sfi, 0, sizeof sfi);
    if (!list || !SHGetFileInfoW((LPCWSTR)list, 0, &sfi, sizeof sfi,
                                 IconFlags(open, large, linkOverlay) | SHGFI_ICON | SHGFI_SHELLICONSIZE))
        return nullptr;
    if (index)
        *index = sfi.iIcon;
    return sfi.hIcon;
}

// The temporary list is freed after the lookup.
HICON GetIconOf(const wchar_t* path, int open, int large, int linkOverlay, int* index)
{
    if (index)
        *index = -1;
    LPITEMIDLIST list = GetPidlOf(path);
    if (!list)
        return nullptr;
    HICON icon = GetIconOf(list, open, large, linkOverlay, index);
    FreePidl(list);
    return icon;
}

int ShouldShowExt()
{
    // SHGetSettings answers inverted on some shells: read the setting itself.
    RegKey key(L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced");
    // A missing value counts as extensions shown, and a value of 0 also means shown.
    if (!key.IsReady() || !key.FindValue(L"HideFileExt"))
        return 1;
    return key.GetDword(L"HideFileExt", 0) == 0;
}

int RunPidl(HWND owner, LPCITEMIDLIST list, const wchar_t* folder, const wchar_t* verb)
{
    SHELLEXECUTEINFOW sei;
    memset(&sei, 0, sizeof sei);
    sei.cbSize = sizeof sei;
    // The list itself is started with verb, and folder becomes the working folder.
    sei.fMask = SEE_MASK_INVOKEIDLIST;
    sei.hwnd = owner;
    sei.lpVerb = verb;
    sei.lpIDList = (void*)list;
    sei.lpDirectory = folder;
    sei.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&sei) ? 1 : 0;
}

int RunPidlEx(HWND owner, LPCITEMIDLIST list, const wchar_t* parameters, const wchar_t* folder, const wchar_t* verb,
              HANDLE* process)
{
    if (process)
        *process = nullptr;
    OvWaitCursor wait;
    HWND base = owner ? owner : GetActiveWindow();
    // The shell's windows are owned by the window last active under owner, or under the active
    // window when owner is null.
    HWND popup = base ? GetLastActivePopup(base) : nullptr;
    SHELLEXECUTEINFOW sei;
    memset(&sei, 0, sizeof sei);
    sei.cbSize = sizeof sei;
    // With process set, the handle is kept open and returned. The caller closes it, and it can be
    // null when no new process was started.
    sei.fMask = SEE_MASK_INVOKEIDLIST | (process ? SEE_MASK_NOCLOSEPROCESS : 0);
    sei.hwnd = popup ? popup : base;
    sei.lpVerb = verb;
    sei.lpIDList = (void*)list;
    sei.lpParameters = parameters;
    sei.lpDirectory = folder;
    sei.nShow = SW_SHOWNORMAL;
    BOOL ok = ShellExecuteExW(&sei);
    if (ok && process)
        *process = sei.hProcess;
    return ok ? 1 : 0;
}

namespace {

FARPROC Shell32Proc(const char* name)
{
    // A shell32 that is already loaded is used without a new load; otherwise it is loaded and
    // stays loaded.
    HMODULE shell = GetModuleHandleW(L"shell32");
    if (!shell)
        shell = LoadLibraryW(L"shell32");
    return shell ? GetProcAddress(shell, name) : nullptr;
}

} // namespace

HRESULT MySHGetIDListFromObject(IUnknown* object, LPITEMIDLIST* list)
{
    typedef HRESULT(WINAPI * Fn)(IUnknown*, LPITEMIDLIST*);
    // Looked up once, on the first call.
    static Fn fn = (Fn)Shell32Proc("SHGetIDListFromObject");
    return fn ? fn(object, list) : E_NOTIMPL;
}

HRESULT MySHCreateShellItem(LPCITEMIDLIST parentList, IShellFolder* parentFolder, LPCITEMIDLIST item,
                            IShellItem** shellItem)
{
    typedef HRESULT(WINAPI * Fn)(LPCITEMIDLIST, IShellFolder*, LPCITEMIDLIST, IShellItem**);
    static Fn fn = (Fn)Shell32Proc("SHCreateShellItem");
    return fn ? fn(parentList, parentFolder, item, shellItem) : E_NOTIMPL;
}
