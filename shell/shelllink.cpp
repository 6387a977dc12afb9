/*
 * Wraps the shell link object and its file and stream persistence interfaces in classes that hold
 * a reference, and builds shortcut helpers on them. Each wrapper keeps one interface pointer,
 * shared between copies through Hold and given back through Drop, plus the result code of its last
 * call, so a caller can read why a zero return happened. iPersistFile and iPersistStream are
 * obtained from an iShellLink through QueryInterface, and the link's Load and Save go through a
 * temporary iPersistFile. The plain functions create a link, load and optionally resolve one, and
 * turn its target into shell-path form through GetShellPathOf.
 */
#include "shell/shelllink.h"
#include "shell/stream.h"
#include "shell/shellnames.h"
#include "shell/pidl.h"
#include "shell/comhold.h"
#include "foundation/paths.h"
#include <string.h>

using zelvn_com::Hold;
using zelvn_com::Drop;

// ---- iShellLink ----

iShellLink::iShellLink() : pLink(nullptr)
{
    // On failure the pointer is forced back to null so IsReady reports the missing object, while
    // hr keeps the reason.
    hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, (void**)&pLink);
    if (FAILED(hr))
        pLink = nullptr;
}
// The pointer is stored through Hold, as copies are, so the destructor's Drop balances it.
iShellLink::iShellLink(IShellLinkW* link) : pLink(nullptr), hr(S_OK) { Hold(pLink, link); }
iShellLink::iShellLink(const iShellLink& other) : pLink(nullptr), hr(other.hr) { Hold(pLink, other.pLink); }
iShellLink& iShellLink::operator=(const iShellLink& other)
{
    // Self-assignment leaves both the pointer and hr untouched.
    if (this != &other) {
        Hold(pLink, other.pLink);
        hr = other.hr;
    }
    return *this;
}
iShellLink::~iShellLink() { Drop(pLink); }
int iShellLink::IsReady() const { return pLink != nullptr; }
IShellLinkW* iShellLink::Get() const { return pLink; }
HRESULT iShellLink::GetResult() const { return hr; }

// Every call: fail at once without a link, keep the result code, success when not negative.
#define LINK_CALL(expr)              \
    do {                             \
        if (!pLink) {                \
            hr = E_POINTER;          \
            return 0;                \
        }                            \
        hr = pLink->expr;            \
        return SUCCEEDED(hr);        \
    } while (0)

// buffer must hold MAX_PATH characters. It is emptied first so that a missing link leaves an empty
// string rather than old contents, which Execute relies on.
int iShellLink::GetPath(wchar_t* buffer, WIN32_FIND_DATAW* findData, DWORD flags)
{
    if (buffer)
        buffer[0] = 0;
    LINK_CALL(GetPath(buffer, MAX_PATH, findData, flags));
}
// capacity counts characters; nothing is written first when it is zero or negative.
int iShellLink::GetArgs(wchar_t* buffer, int capacity)
{
    if (buffer && capacity > 0)
        buffer[0] = 0;
    LINK_CALL(GetArguments(buffer, capacity));
}
int iShellLink::GetDescr(wchar_t* buffer, int capacity)
{
    if (buffer && capacity > 0)
        buffer[0] = 0;
    LINK_CALL(GetDescription(buffer, capacity));
}
int iShellLink::GetDir(wchar_t* buffer)
{
    if (buffer)
        buffer[0] = 0;
    LINK_CALL(GetWorkingDirectory(buffer, MAX_PATH));
}
int iShellLink::GetIcon(wchar_t* buffer, int* index)
{
    if (buffer)
        buffer[0] = 0;
    LINK_CALL(GetIconLocation(buffer, MAX_PATH, index));
}
// The output values are not touched when there is no link; only hr changes to E_POINTER.
int iShellLink::GetHotKey(WORD* key) { LINK_CALL(GetHotkey(key)); }
int iShellLink::GetShow(int* show) { LINK_CALL(GetShowCmd(show)); }
int iShellLink::GetIDList(LPITEMIDLIST* list) { LINK_CALL(GetIDList(list)); }
int iShellLink::SetPath(const wchar_t* path) { LINK_CALL(SetPath(path)); }
int iShellLink::SetArgs(const wchar_t* args) { LINK_CALL(SetArguments(args)); }
int iShellLink::SetDescr(const wchar_t* text) { LINK_CALL(SetDescription(text)); }
int iShellLink::SetDir(const wchar_t* folder) { LINK_CALL(SetWorkingDirectory(folder)); }
int iShellLink::SetIcon(const wchar_t* path, int index) { LINK_CALL(SetIconLocation(path, index)); }
int iShellLink::SetHotKey(WORD key) { LINK_CALL(SetHotkey(key)); }
int iShellLink::SetShow(int show) { LINK_CALL(SetShowCmd(show)); }
int iShellLink::SetIDList(LPCITEMIDLIST list) { LINK_CALL(SetIDList(list)); }
int iShellLink::SetRelativePath(const wchar_t* path, DWORD reserved) { LINK_CALL(SetRelativePath(path, reserved)); }
int iShellLink::Resolve(HWND owner, DWORD flags) { LINK_CALL(Resolve(owner, flags)); }
#undef LINK_CALL

// Any interface that file already holds is dropped first, so on failure file is left empty and
// carries the same result code as this link.
int iShellLink::GetPersistFile(iPersistFile& file)
{
    file.Release();
    if (!pLink) {
        hr = E_POINTER;
        return 0;
    }
    hr = pLink->QueryInterface(IID_IPersistFile, (void**)&file.pFile);
    if (FAILED(hr))
        file.pFile = nullptr;
    file.hr = hr;
    return SUCCEEDED(hr);
}

// Works like GetPersistFile but for the stream interface; stream.hr mirrors this link's hr.
int iShellLink::GetPersistStream(iPersistStream& stream)
{
    stream.Release();
    if (!pLink) {
        hr = E_POINTER;
        return 0;
    }
    hr = pLink->QueryInterface(IID_IPersistStream, (void**)&stream.pStream);
    if (FAILED(hr))
        stream.pStream = nullptr;
    stream.hr = hr;
    return SUCCEEDED(hr);
}

// Reads the link file read-only, denying others write access. hr ends as the persist call's code,
// or as the query's code when that failed.
int iShellLink::Load(const wchar_t* path)
{
    iPersistFile file;
    if (!GetPersistFile(file))
        return 0;
    int ok = file.Load(path, 0);
    hr = file.hr;
    return ok;
}

// Saves with remember set, so the saved file becomes the link's current file.
int iShellLink::Save(const wchar_t* path)
{
    iPersistFile file;
    if (!GetPersistFile(file))
        return 0;
    int ok = file.Save(path, 1);
    hr = file.hr;
    return ok;
}

// Starts the link's stored target with its own arguments, working folder and show command, without
// resolving it first.
int iShellLink::Execute(HWND owner)
{
    if (!pLink) {
        hr = E_POINTER;
        return 0;
    }
    wchar_t path[MAX_PATH], dir[MAX_PATH];
    // Arguments can be longer than MAX_PATH, so they get 4096 characters on the heap.
    wchar_t* args = (wchar_t*)malloc(4096 * sizeof(wchar_t));
    if (!args) {
        hr = E_OUTOFMEMORY;
        return 0;
    }
    // Results are not checked: each getter empties its buffer first, so a value that cannot be
    // read goes to the shell as an empty string.
    GetPath(path);
    GetArgs(args, 4096);
    GetDir(dir);
    // Starts as SW_SHOWNORMAL in case the link gives no show command.
    int show = SW_SHOWNORMAL;
    GetShow(&show);
    LPITEMIDLIST list = nullptr;
    if (!GetIDList(&list))
        list = nullptr;
    SHELLEXECUTEINFOW sei;
    memset(&sei, 0, sizeof sei);
    sei.cbSize = sizeof sei;
    sei.hwnd = owner;
    sei.lpFile = path;
    sei.lpParameters = args;
    sei.lpDirectory = dir;
    sei.nShow = show;
    if (list) {
        sei.fMask |= SEE_MASK_IDLIST;
        sei.lpIDList = list;
    }
    BOOL ok = ShellExecuteExW(&sei);
    // The Win32 error is turned into an HRESULT so that GetResult reports it the same way as the
    // COM calls.
    hr = ok ? S_OK : HRESULT_FROM_WIN32(GetLastError());
    // The list from GetIDList belongs to this call and is freed after the launch; FreePidl ignores
    // null.
    FreePidl(list);
    free(args);
    return ok ? 1 : 0;
}

// ---- iPersistFile ----

iPersistFile::iPersistFile() : pFile(nullptr), hr(S_OK) {}
// Asks link for its file interface; IsReady then tells whether that worked.
iPersistFile::iPersistFile(iShellLink& link) : iPersistFile() { link.GetPersistFile(*this); }
iPersistFile::iPersistFile(const iPersistFile& other) : pFile(nullptr), hr(other.hr) { Hold(pFile, other.pFile); }
iPersistFile& iPersistFile::operator=(const iPersistFile& other)
{
    if (this != &other) {
        Hold(pFile, other.pFile);
        hr = other.hr;
    }
    return *this;
}
iPersistFile::~iPersistFile() { Release(); }
void iPersistFile::Release() { Drop(pFile); }
int iPersistFile::IsReady() const { return pFile != nullptr; }

int iPersistFile::Load(const wchar_t* path, int write)
{
    if (!pFile) {
        hr = E_POINTER;
        return 0;
    }
    // A non-zero write opens the file read-write with exclusive sharing; zero opens it read-only
    // and denies other writers.
    hr = pFile->Load(path, write ? (STGM_READWRITE | STGM_SHARE_EXCLUSIVE) : (STGM_READ | STGM_SHARE_DENY_WRITE));
    return SUCCEEDED(hr);
}

int iPersistFile::Save(const wchar_t* path, int remember)
{
    if (!pFile) {
        hr = E_POINTER;
        return 0;
    }
    hr = pFile->Save(path, remember ? TRUE : FALSE);
    return SUCCEEDED(hr);
}

// ---- iPersistStream ----

iPersistStream::iPersistStream() : pStream(nullptr), hr(S_OK) {}
iPersistStream::iPersistStream(iShellLink& link) : iPersistStream() { link.GetPersistStream(*this); }
iPersistStream::iPersistStream(const iPersistStream& other) : pStream(nullptr), hr(other.hr) { Hold(pStream, other.pStream); }
iPersistStream& iPersistStream::operator=(const iPersistStream& other)
{
    if (this != &other) {
        Hold(pStream, other.pStream);
        hr = other.hr;
    }
    return *this;
}
iPersistStream::~iPersistStream() { Release(); }
void iPersistStream::Release() { Drop(pStream); }
int iPersistStream::IsReady() const { return pStream != nullptr; }

// IPersistStream::IsDirty answers S_FALSE when nothing changed, which SUCCEEDED would count as
// success, so only S_OK gives 1.
int iPersistStream::IsDirty()
{
    if (!pStream) {
        hr = E_POINTER;
        return 0;
    }
    hr = pStream->IsDirty();
    return hr == S_OK;
}

// Both this interface and the given stream's interface must be present, else E_POINTER.
int iPersistStream::Load(iStream& stream)
{
    if (!pStream || !stream.pStream) {
        hr = E_POINTER;
        return 0;
    }
    hr = pStream->Load(stream.pStream);
    return SUCCEEDED(hr);
}

int iPersistStream::Save(iStream& stream, int clearDirty)
{
    if (!pStream || !stream.pStream) {
        hr = E_POINTER;
        return 0;
    }
    hr = pStream->Save(stream.pStream, clearDirty ? TRUE : FALSE);
    return SUCCEEDED(hr);
}

// Only the low 32 bits of the size are returned. A failure also gives 0, which only hr tells apart
// from a zero size.
DWORD iPersistStream::GetSizeMax()
{
    if (!pStream) {
        hr = E_POINTER;
        return 0;
    }
    ULARGE_INTEGER n;
    n.QuadPart = 0;
    hr = pStream->GetSizeMax(&n);
    return SUCCEEDED(hr) ? n.LowPart : 0;
}

// ---- Plain functions ----

int IsLinkFile(const wchar_t* path)
{
    // A null or empty path is never a link.
    if (!path || !*path)
        return 0;
    SHFILEINFOW sfi;
    memset(&sfi, 0, sizeof sfi);
    // With SHGFI_ATTR_SPECIFIED, this preset asks the shell for the link attribute alone.
    sfi.dwAttributes = SFGAO_LINK;
    if (!SHGetFileInfoW(path, 0, &sfi, sizeof sfi, SHGFI_ATTRIBUTES | SHGFI_ATTR_SPECIFIED))
        return 0;
    return (sfi.dwAttributes & SFGAO_LINK) != 0;   // some shells answer every attribute: mask it
}

// Returns 0 as soon as one step fails, and no link file is written then; null arguments leave the
// arguments unset.
int CreateLink(const wchar_t* target, const wchar_t* linkFile, const wchar_t* arguments)
{
    iShellLink link;
    if (!link.IsReady() || !link.SetPath(target))
        return 0;
    if (arguments && !link.SetArgs(arguments))
        return 0;
    return link.Save(linkFile);
}

int ResolveLink(HWND owner, iShellLink& link, iPersistFile& persistFile, const wchar_t* path, wchar_t* target,
                DWORD flags, int noResolve)
{
    if (!target || !path)
        return 0;
    // A plain path is its own target. It is copied over when target is another buffer, accepted
    // unchanged when both are the same buffer, and refused when it would not fit MAX_PATH.
    if (!IsLinkFile(path)) {
        if (target != path) {
            if (wcslen(path) >= MAX_PATH)
                return 0;
            wcscpy(target, path);
        }
        return 1;
    }
    target[0] = 0;
    // persistFile must come from link. A ready one is reused as it is, otherwise it is taken from
    // link, because the file is loaded through it and the path is read back through link.
    if (!persistFile.IsReady() && !link.GetPersistFile(persistFile))
        return 0;
    if (!persistFile.Load(path, 0))
        return 0;
    // A non-zero noResolve skips the shell's search for a moved target and yields the stored path.
    if (!noResolve && !link.Resolve(owner, flags))
        return 0;
    if (!link.GetPath(target)) {
        target[0] = 0;
        return 0;
    }
    return 1;
}

// The stored or resolved target, written back in shell-path form when it exists.
static void WriteTarget(wchar_t* out, const wchar_t* target)
{
    wchar_t shellPath[MAX_PATH];
    // An existing target is renamed through GetShellPathOf with a full path; an empty shell path
    // also falls back to the target as given.
    if (IsFileOrFolderExists(target) && GetShellPathOf(target, shellPath, MAX_PATH, 1) && shellPath[0])
        wcscpy(out, shellPath);
    else
        wcscpy(out, target);
}

int ResolveShortcut(HWND owner, wchar_t* path, int noUI)
{
    if (!path || !*path)
        return 1;
    wchar_t target[MAX_PATH];
    if (IsLinkFile(path)) {
        iShellLink link;
        // Without UI, the resolve does no search, no tracking and no update of the link file, so a
        // moved target is not looked for; with UI, any match is accepted.
        DWORD flags = noUI ? (SLR_NO_UI | SLR_NOUPDATE | SLR_NOSEARCH | SLR_NOTRACK | SLR_NOLINKINFO) : SLR_ANY_MATCH;
        if (!link.Load(path) || !link.Resolve(owner, flags) || !link.GetPath(target) || !target[0])
            return 1;
    } else {
        if (wcslen(path) >= MAX_PATH)
            return 1;
        wcscpy(target, path);
    }
    // Paths that are not links also come back in shell-path form.
    WriteTarget(path, target);
    return 1;
}

// Reads the stored target without resolving it. Returns 0 when the stored path is empty or the
// given path is longer than MAX_PATH.
int GetShortcutTargetPath(wchar_t* target, const wchar_t* path)
{
    if (!target || !path || !*path)
        return 0;
    wchar_t stored[MAX_PATH];
    if (IsLinkFile(path)) {
        iShellLink link;
        if (!link.Load(path) || !link.GetPath(stored) || !stored[0])
            return 0;
    } else {
        if (wcslen(path) >= MAX_PATH)
            return 0;
        wcscpy(stored, path);
    }
    WriteTarget(target, stored);
    return 1;
}
