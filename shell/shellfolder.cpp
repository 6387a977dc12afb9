/*
 * Wraps an IShellFolder pointer together with the last HRESULT and four attribute flags from the
 * most recent item it examined. BindTo starts at the desktop when no folder is held and otherwise
 * steps into a child, replacing the held folder, so BindToAbs and the path constructor walk down
 * one level at a time. The other methods forward to the folder, record the HRESULT in hr, return 0
 * or 1, and null their out-parameters on failure. iEnumIDList wraps IEnumIDList the same way and
 * hands out item lists that the caller frees with PIDL::Free.
 */
#include "shell/shellfolder.h"
#include "shell/pidl.h"
#include "shell/comhold.h"
#include "foundation/strings.h"
#include <shlwapi.h>
#include <string.h>
#include <stdlib.h>

using zelvn_com::Hold;
using zelvn_com::Drop;

iShellFolder::iShellFolder() : pFolder(nullptr), hr(S_OK) { ClearAttributes(); }

// With no parent this binds to the desktop. Otherwise the flags come from the parent's look at
// item, hr is the parent's binding result, and a failed bind leaves this object without a folder.
iShellFolder::iShellFolder(iShellFolder* parent, LPCITEMIDLIST item) : iShellFolder()
{
    if (!parent) {
        BindTo(nullptr);
        return;
    }
    parent->SetupAttributes(item);
    bFolder = parent->bFolder;
    bFileSys = parent->bFileSys;
    bBrowsable = parent->bBrowsable;
    bFileSysFolder = parent->bFileSysFolder;
    IShellFolder* child = nullptr;
    if (parent->pFolder && parent->BindToObject(item, &child))
        pFolder = child;
    hr = parent->hr;
}

iShellFolder::iShellFolder(const iShellFolder& other) : iShellFolder() { *this = other; }

iShellFolder& iShellFolder::operator=(const iShellFolder& other)
{
    if (this != &other) {
        Hold(pFolder, other.pFolder);
        hr = other.hr;
        bFolder = other.bFolder;
        bFileSys = other.bFileSys;
        bBrowsable = other.bBrowsable;
        bFileSysFolder = other.bFileSysFolder;
    }
    return *this;
}

iShellFolder::~iShellFolder() { Release(); }
void iShellFolder::Release() { Drop(pFolder); }
int iShellFolder::IsReady() const { return pFolder != nullptr; }
IShellFolder* iShellFolder::Get() const { return pFolder; }
HRESULT iShellFolder::GetResult() const { return hr; }

void iShellFolder::ClearAttributes() { bFolder = bFileSys = bBrowsable = bFileSysFolder = 0; }

// Asks only for the folder, file-system and browsable bits; a file-system folder here must not
// also be browsable. All flags stay cleared on null input or failure.
int iShellFolder::SetupAttributes(LPCITEMIDLIST item)
{
    ClearAttributes();
    if (!item || !pFolder)
        return 0;
    ULONG a = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_BROWSABLE;
    hr = pFolder->GetAttributesOf(1, &item, &a);
    if (FAILED(hr))
        return 0;
    bFolder = (a & SFGAO_FOLDER) != 0;
    bFileSys = (a & SFGAO_FILESYSTEM) != 0;
    bBrowsable = (a & SFGAO_BROWSABLE) != 0;
    bFileSysFolder = bFolder && bFileSys && !bBrowsable;
    return 1;
}

// With no folder held, item is ignored and the desktop is bound; otherwise item is a single child
// of the held folder. On failure the held folder stays, so callers keep the last level they
// reached.
int iShellFolder::BindTo(LPCITEMIDLIST item)
{
    IShellFolder* next = nullptr;
    if (!pFolder) {
        hr = SHGetDesktopFolder(&next);
        if (FAILED(hr) || !next)
            return 0;
        ClearAttributes();
    } else if (!BindToObject(item, &next)) {
        return 0;
    }
    Drop(pFolder);
    pFolder = next;
    return 1;
}

// Binds from the desktop one copied item at a time, because BindToObject takes a child of the held
// folder; a failure stops at the level reached and returns 0. An empty list leaves the desktop
// bound.
int iShellFolder::BindToAbs(LPCITEMIDLIST list)
{
    Release();
    if (!BindTo(nullptr))
        return 0;
    PIDL one;
    for (LPCITEMIDLIST p = PIDL::GetFirst(list); p; p = PIDL::GetFirst(PIDL::GetNext(p))) {
        if (!one.CopyOne(p)) {
            hr = E_OUTOFMEMORY;
            return 0;
        }
        if (!BindTo(one.GetLpidl()))
            return 0;
    }
    return 1;
}

int iShellFolder::BindToObject(LPCITEMIDLIST item, IShellFolder** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!pFolder) {
        hr = E_POINTER;
        return 0;
    }
    // Records the item's attributes first, so the flags describe the item even when the bind
    // fails.
    SetupAttributes(item);
    hr = pFolder->BindToObject(item, nullptr, IID_IShellFolder, (void**)out);
    if (FAILED(hr) || !*out) {
        *out = nullptr;
        if (SUCCEEDED(hr))
            hr = E_FAIL;
        return 0;
    }
    return 1;
}

int iShellFolder::EnumObjects(HWND owner, DWORD flags, IEnumIDList** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!pFolder) {
        hr = E_POINTER;
        return 0;
    }
    hr = pFolder->EnumObjects(owner, flags, out);
    // S_FALSE also counts as failure here; any enumerator returned with it is released.
    if (hr != S_OK || !*out) {
        if (*out)
            (*out)->Release();
        *out = nullptr;
        return 0;
    }
    return 1;
}

int iShellFolder::CreateShellViewObject(HWND owner, IShellView** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!pFolder) {
        hr = E_POINTER;
        return 0;
    }
    hr = pFolder->CreateViewObject(owner, IID_IShellView, (void**)out);
    if (FAILED(hr))
        *out = nullptr;
    return SUCCEEDED(hr) && *out;
}

// Returns only the requested bits, or 0 when the folder is missing or the call fails, so a 0
// result cannot tell failure from an item lacking those bits.
ULONG iShellFolder::GetAttributesOf(LPCITEMIDLIST item, ULONG mask)
{
    if (!pFolder) {
        hr = E_POINTER;
        return 0;
    }
    ULONG a = mask;
    hr = pFolder->GetAttributesOf(1, &item, &a);
    return SUCCEEDED(hr) ? (a & mask) : 0;
}

int iShellFolder::GetUIObjectOf(HWND owner, UINT count, LPCITEMIDLIST* items, REFIID interfaceId, void** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!pFolder) {
        hr = E_POINTER;
        return 0;
    }
    hr = pFolder->GetUIObjectOf(owner, count, items, interfaceId, nullptr, out);
    if (FAILED(hr))
        *out = nullptr;
    return SUCCEEDED(hr) && *out;
}

int iShellFolder::GetItemObj(HWND owner, LPCITEMIDLIST item, REFIID interfaceId, void** out)
{
    return GetUIObjectOf(owner, 1, &item, interfaceId, out);
}

int iShellFolder::GetDataFromIDList(LPCITEMIDLIST item, int format, void* buffer, int size)
{
    if (!pFolder) {
        hr = E_POINTER;
        return 0;
    }
    hr = SHGetDataFromIDListW(pFolder, item, format, buffer, size);
    return SUCCEEDED(hr);
}

// The returned list is relative to this folder and belongs to the caller.
LPITEMIDLIST iShellFolder::ParseDisplayName(const wchar_t* name, ULONG* attributes)
{
    if (!pFolder || !name) {
        hr = E_POINTER;
        return nullptr;
    }
    // The shell's signature takes the name as writable text: hand it a copy.
    size_t n = wcslen(name) + 1;
    wchar_t* copy = (wchar_t*)malloc(n * sizeof(wchar_t));
    if (!copy) {
        hr = E_OUTOFMEMORY;
        return nullptr;
    }
    memcpy(copy, name, n * sizeof(wchar_t));
    LPITEMIDLIST list = nullptr;
    ULONG eaten = 0;
    hr = pFolder->ParseDisplayName(nullptr, nullptr, copy, &eaten, &list, attributes);
    free(copy);
    if (FAILED(hr)) {
        return nullptr;
    }
    return list;
}

// Leaves an empty string on any failure, which Compare depends on; a name longer than capacity is
// cut to capacity - 1 characters.
int iShellFolder::GetDisplayNameOf(LPCITEMIDLIST item, DWORD flags, wchar_t* buffer, unsigned capacity)
{
    if (!buffer || !capacity)
        return 0;
    buffer[0] = 0;
    if (!pFolder) {
        hr = E_POINTER;
        return 0;
    }
    STRRET ret;
    memset(&ret, 0, sizeof ret);
    hr = pFolder->GetDisplayNameOf(item, flags, &ret);
    if (FAILED(hr))
        return 0;
    // Wide text, 8-bit text in the answer, or 8-bit text at an offset inside the item; the
    // shell's own copy into a fixed buffer refuses a name that does not fit, so cut it here.
    LPWSTR text = nullptr;
    hr = StrRetToStrW(&ret, item, &text);
    if (FAILED(hr) || !text) {
        if (SUCCEEDED(hr))
            hr = E_FAIL;
        return 0;
    }
    size_t n = wcslen(text);
    if (n >= capacity)
        n = capacity - 1;
    memcpy(buffer, text, n * sizeof(wchar_t));
    buffer[n] = 0;
    CoTaskMemFree(text);
    return 1;
}

// Items whose shown names match case-insensitively are equal when their parsing names also match
// or either parsing name is unavailable; otherwise CompareIDs decides. Its order sits in the
// code's low 16 bits as a signed value, so a code of 0xFFFF becomes -1.
int iShellFolder::Compare(LPCITEMIDLIST a, LPCITEMIDLIST b, int normalNames, int& result, LPARAM parameter)
{
    if (!pFolder) {
        hr = E_POINTER;
        return 0;
    }
    wchar_t na[MAX_PATH], nb[MAX_PATH];
    const DWORD kind = normalNames ? SHGDN_NORMAL : SHGDN_INFOLDER;
    GetDisplayNameOf(a, kind, na, MAX_PATH);
    GetDisplayNameOf(b, kind, nb, MAX_PATH);
    if (na[0] && nb[0] && !_wcsicmp(na, nb)) {
        // Shown names hide extensions: report.txt and report.doc both show "report".
        wchar_t pa[MAX_PATH], pb[MAX_PATH];
        GetDisplayNameOf(a, SHGDN_INFOLDER | SHGDN_FORPARSING, pa, MAX_PATH);
        GetDisplayNameOf(b, SHGDN_INFOLDER | SHGDN_FORPARSING, pb, MAX_PATH);
        if (!pa[0] || !pb[0] || !_wcsicmp(pa, pb)) {
            hr = S_OK;
            result = 0;
            return 1;
        }
    }
    hr = pFolder->CompareIDs(parameter, a, b);
    if (FAILED(hr))
        return 0;
    result = (short)HRESULT_CODE(hr);
    return 1;
}

// ---- Path to folder ----

iShellFolder::iShellFolder(const wchar_t* path, PIDL& list) : iShellFolder()
{
    // list receives the absolute list of the resolved folder. On failure this object holds no
    // folder, and list may hold the levels resolved so far.
    list.Free();
    if (!path || !*path)
        return;
    size_t n = wcslen(path);
    wchar_t* buf = (wchar_t*)malloc((n + 1) * sizeof(wchar_t));
    if (!buf) {
        hr = E_OUTOFMEMORY;
        return;
    }
    memcpy(buf, path, (n + 1) * sizeof(wchar_t));
    // Example: "C:/Data//" becomes "C:\Data" through the slash swap and the trim below.
    for (size_t i = 0; i < n; ++i)
        if (buf[i] == L'/')
            buf[i] = L'\\';
    // A trailing separator names the same folder ("C:\" keeps its own).
    while (n > 3 && buf[n - 1] == L'\\')
        buf[--n] = 0;
    if (!Resolve(buf, n, list, true))
        Release();
    free(buf);
}

// Resolves the first length characters of path: the folder above is resolved first, then the
// bound folder parses the last component (or, failing that, the whole prefix, which is what the
// computer and network folders understand).
int iShellFolder::Resolve(wchar_t* path, size_t length, PIDL& list, bool whole)
{
    // A prefix of three characters or fewer starts from the network folder when it begins with a
    // backslash, and from the computer folder otherwise. Only when the whole path is a drive does
    // it go on to parse the drive below the computer; otherwise that start folder is the parent.
    if (length <= 3) {
        const bool net = path[0] == L'\\';
        if (!list.Attach(net ? CSIDL_NETWORK : CSIDL_DRIVES) || !BindToAbs(list.GetLpidl()))
            return 0;
        const bool drive = !net && length >= 2 && path[1] == L':';
        if (!(whole && drive))
            return 1;
        // The whole path is a drive: its root below the computer.
    } else {
        // Example for "C:\Data\Sub" (length 11): cut is 8 and before is 7, so "C:\Data" is
        // resolved first; there cut is 3 and before becomes 3, so "C:\" is resolved before that.
        size_t cut = length;
        while (cut > 0 && path[cut - 1] != L'\\')
            --cut;
        if (cut == 0)
            return 0;   // a relative name: nothing to start from
        size_t before = cut - 1;
        if (before == 2 && path[1] == L':')
            before = 3;   // "C:\x": the parent is the drive's root
        // before is 0 for a path such as "\abcd"; passing 1 keeps the backslash, so the network
        // folder is chosen.
        if (!Resolve(path, before ? before : 1, list, false))
            return 0;
    }
    // Terminates the prefix in place and restores the character afterwards, so the caller's buffer
    // is unchanged on return.
    wchar_t keep = path[length];
    path[length] = 0;
    LPITEMIDLIST item = nullptr;
    size_t start = length;
    while (start > 0 && path[start - 1] != L'\\')
        --start;
    const wchar_t* last = path + start;
    // The computer and network folders parse full paths (a drive's root and its first component
    // in one go); the others their own children's names.
    bool top = list.GetCount() <= 1;
    if (!top && *last)
        item = ParseDisplayName(last);
    if (!item)
        item = ParseDisplayName(path);
    path[length] = keep;
    if (!item)
        return 0;
    // The parsed item is relative to the bound folder, so appending it extends the absolute list,
    // and the folder then steps into it.
    int ok = list.AppendAll(item);
    if (ok) {
        IShellFolder* next = nullptr;
        if (BindToObject(item, &next)) {
            Drop(pFolder);
            pFolder = next;
        } else {
            ok = 0;
        }
    }
    // Freed whether or not the bind succeeded; AppendAll already copied it into list.
    PIDL::Free(item);
    return ok;
}

// ---- Enumeration ----

iEnumIDList::iEnumIDList() : pEnum(nullptr), hr(S_OK) {}
// A failed enumeration leaves no enumerator; hr copies the folder's result.
iEnumIDList::iEnumIDList(iShellFolder& folder, HWND owner, DWORD flags) : iEnumIDList()
{
    folder.EnumObjects(owner, flags, &pEnum);
    hr = folder.hr;
}
iEnumIDList::iEnumIDList(const iEnumIDList& other) : iEnumIDList() { Hold(pEnum, other.pEnum); }
iEnumIDList& iEnumIDList::operator=(const iEnumIDList& other)
{
    if (this != &other)
        Hold(pEnum, other.pEnum);
    return *this;
}
iEnumIDList::~iEnumIDList() { Drop(pEnum); }
int iEnumIDList::IsReady() const { return pEnum != nullptr; }

int iEnumIDList::Reset()
{
    if (!pEnum)
        return 0;
    hr = pEnum->Reset();
    return SUCCEEDED(hr);
}

// Returns one item that the caller frees with PIDL::Free, or null at the end or on error; hr tells
// the two apart.
LPITEMIDLIST iEnumIDList::Next()
{
    if (!pEnum)
        return nullptr;
    LPITEMIDLIST item = nullptr;
    ULONG got = 0;
    hr = pEnum->Next(1, &item, &got);
    if (hr != S_OK || got != 1) {
        if (item && got)
            PIDL::Free(item);
        return nullptr;
    }
    return item;
}

// All or nothing: when fewer than count items arrive, the ones received are freed, so after a 0
// return the array holds no usable lists.
ULONG iEnumIDList::Next(ULONG count, LPITEMIDLIST* array)
{
    if (!pEnum || !array || !count)
        return 0;
    ULONG got = 0;
    hr = pEnum->Next(count, array, &got);
    if (got == count)
        return count;
    for (ULONG i = 0; i < got; ++i)
        PIDL::Free(array[i]);
    return 0;
}
