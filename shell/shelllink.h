// Shell links (shortcuts): reading, writing, resolving and starting them.
#pragma once
#include "foundation/api.h"
#include <shlobj.h>

// Forward declarations: the link hands out persist wrappers, and the stream wrapper reads from and
// writes to an iStream.
class iStream;
class iPersistFile;
class iPersistStream;

class ZELVN_API iShellLink {
public:
    iShellLink();   // a new link object
    explicit iShellLink(IShellLinkW* link);
    iShellLink(const iShellLink& other);
    iShellLink& operator=(const iShellLink& other);
    virtual ~iShellLink();
    int IsReady() const;
    IShellLinkW* Get() const;
    HRESULT GetResult() const;

    // buffer holds MAX_PATH characters, as for GetDir and GetIcon. Every getter and setter returns
    // non-zero on success and stores the call's code in hr.
    int GetPath(wchar_t* buffer, WIN32_FIND_DATAW* findData = nullptr, DWORD flags = 0);
    int GetArgs(wchar_t* buffer, int capacity);
    int GetDescr(wchar_t* buffer, int capacity);
    int GetDir(wchar_t* buffer);
    int GetIcon(wchar_t* buffer, int* index);
    int GetHotKey(WORD* key);
    int GetShow(int* show);
    // The caller frees the returned list with FreePidl, as Execute does.
    int GetIDList(LPITEMIDLIST* list);
    int SetPath(const wchar_t* path);
    int SetArgs(const wchar_t* args);
    int SetDescr(const wchar_t* text);
    int SetDir(const wchar_t* folder);
    int SetIcon(const wchar_t* path, int index);
    int SetHotKey(WORD key);
    int SetShow(int show);
    int SetIDList(LPCITEMIDLIST list);
    int SetRelativePath(const wchar_t* path, DWORD reserved = 0);
    int Resolve(HWND owner, DWORD flags);
    // Each fills the given wrapper from this link and stores the same result code in both.
    int GetPersistFile(iPersistFile& file);
    int GetPersistStream(iPersistStream& stream);
    int Load(const wchar_t* path);
    int Save(const wchar_t* path);
    int Execute(HWND owner);

    // Shared with copies: each copy and each assignment takes its own reference, and the
    // destructor drops it.
    IShellLinkW* pLink;
    HRESULT hr;
};

class ZELVN_API iPersistFile {
public:
    iPersistFile();
    explicit iPersistFile(iShellLink& link);
    iPersistFile(const iPersistFile& other);
    iPersistFile& operator=(const iPersistFile& other);
    virtual ~iPersistFile();
    void Release();
    int IsReady() const;
    // A non-zero write opens the file read-write with exclusive sharing; zero opens it read-only
    // and denies writers.
    int Load(const wchar_t* path, int write = 0);
    int Save(const wchar_t* path, int remember = 1);

    IPersistFile* pFile;
    HRESULT hr;
};

class ZELVN_API iPersistStream {
public:
    iPersistStream();
    explicit iPersistStream(iShellLink& link);
    iPersistStream(const iPersistStream& other);
    iPersistStream& operator=(const iPersistStream& other);
    virtual ~iPersistStream();
    void Release();
    int IsReady() const;
    // Non-zero only when the object reports unsaved changes.
    int IsDirty();
    int Load(iStream& stream);
    int Save(iStream& stream, int clearDirty = 1);
    // The low 32 bits of the maximum size, or 0 on failure.
    DWORD GetSizeMax();

    IPersistStream* pStream;
    HRESULT hr;
};

// The shell reports the link attribute for path.
ZELVN_API int IsLinkFile(const wchar_t* path);
// Saves a new link to target at linkFile, with optional arguments.
ZELVN_API int CreateLink(const wchar_t* target, const wchar_t* linkFile, const wchar_t* arguments = nullptr);
// target holds 260 characters.
ZELVN_API int ResolveLink(HWND owner, iShellLink& link, iPersistFile& persistFile, const wchar_t* path,
                          wchar_t* target, DWORD flags, int noResolve);
// path: 260 characters in and out; left as it was when the link cannot be read.
ZELVN_API int ResolveShortcut(HWND owner, wchar_t* path, int noUI);
// target gets the stored, unresolved target in shell-path form and holds 260 characters.
ZELVN_API int GetShortcutTargetPath(wchar_t* target, const wchar_t* path);
