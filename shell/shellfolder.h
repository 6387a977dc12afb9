// Shell folders: binding, enumeration, display names and item comparison.
#pragma once
#include "foundation/api.h"
#include <shlobj.h>

class PIDL;

class ZELVN_API iShellFolder {
public:
    iShellFolder();
    // With a parent: the parent's child folder item; without: the desktop.
    iShellFolder(iShellFolder* parent, LPCITEMIDLIST item);
    // The folder of a path (also one running into a zip file, "/" or "\" separated); list gets
    // its absolute list.
    iShellFolder(const wchar_t* path, PIDL& list);
    // A copy holds a reference of its own.
    iShellFolder(const iShellFolder& other);
    iShellFolder& operator=(const iShellFolder& other);
    virtual ~iShellFolder();

    void Release();
    int IsReady() const;
    IShellFolder* Get() const;
    HRESULT GetResult() const;

    int BindTo(LPCITEMIDLIST item);
    int BindToAbs(LPCITEMIDLIST list);
    int BindToObject(LPCITEMIDLIST item, IShellFolder** out);
    int SetupAttributes(LPCITEMIDLIST item);
    int EnumObjects(HWND owner, DWORD flags, IEnumIDList** out);
    int CreateShellViewObject(HWND owner, IShellView** out);
    ULONG GetAttributesOf(LPCITEMIDLIST item, ULONG mask);
    int GetUIObjectOf(HWND owner, UINT count, LPCITEMIDLIST* items, REFIID interfaceId, void** out);
    int GetItemObj(HWND owner, LPCITEMIDLIST item, REFIID interfaceId, void** out);
    int GetDataFromIDList(LPCITEMIDLIST item, int format, void* buffer, int size);
    LPITEMIDLIST ParseDisplayName(const wchar_t* name, ULONG* attributes = nullptr);
    int GetDisplayNameOf(LPCITEMIDLIST item, DWORD flags, wchar_t* buffer, unsigned capacity);
    // Equal names (the same file names too, so that hidden extensions do not make two files
    // one) give 0 without asking the folder's ordering.
    int Compare(LPCITEMIDLIST a, LPCITEMIDLIST b, int normalNames, int& result, LPARAM parameter = 0);

    IShellFolder* pFolder;
    HRESULT hr;
    int bFolder;
    int bFileSys;
    int bBrowsable;
    int bFileSysFolder;

protected:
    void ClearAttributes();
    int Resolve(wchar_t* path, size_t length, PIDL& list, bool whole);
};

class ZELVN_API iEnumIDList {
public:
    iEnumIDList();
    iEnumIDList(iShellFolder& folder, HWND owner, DWORD flags);
    iEnumIDList(const iEnumIDList& other);
    iEnumIDList& operator=(const iEnumIDList& other);
    virtual ~iEnumIDList();
    int IsReady() const;
    int Reset();
    // One item list (the caller frees it), or null at the end.
    LPITEMIDLIST Next();
    ULONG Next(ULONG count, LPITEMIDLIST* array);

    IEnumIDList* pEnum;
    HRESULT hr;
};
