// Shell extensions' context menus: building them into a menu and running their commands.
#pragma once
#include "foundation/api.h"
#include <shlobj.h>

class ZELVN_API iShellExtInit {
public:
    iShellExtInit();
    explicit iShellExtInit(REFCLSID classId);
    iShellExtInit(const iShellExtInit& other);
    iShellExtInit& operator=(const iShellExtInit& other);
    virtual ~iShellExtInit();
    int IsReady() const;
    int Initialize(LPCITEMIDLIST folderList, IDataObject* dataObject, HKEY progIdKey);

    IShellExtInit* pInit;
    HRESULT hr;
};

class ZELVN_API iContextMenu {
public:
    iContextMenu();
    explicit iContextMenu(IContextMenu* menu);
    iContextMenu(REFCLSID classId, LPCITEMIDLIST folderList, IDataObject* dataObject, HKEY progIdKey);
    iContextMenu(const iContextMenu& other);
    iContextMenu& operator=(const iContextMenu& other);
    virtual ~iContextMenu();
    void Attach(IContextMenu* menu);
    int IsReady() const;
    IContextMenu* Get() const;

    // The number of identifiers used (0 on failure).
    int QueryContextMenu(HMENU menu, UINT index, UINT firstId, UINT lastId, UINT flags);
    int InvokeCommand(CMINVOKECOMMANDINFO* info);
    // The caller's text passes through an ANSI buffer of 260 bytes both ways.
    int GetCommandString(UINT_PTR id, UINT kind, wchar_t* buffer, UINT capacity);
    // verb above 0xFFFF is text (sent in the ANSI code page), else a command offset.
    int InvokeCtxMenuCmd(HWND owner, const wchar_t* verb, int show = SW_SHOWNORMAL, const wchar_t* parameters = nullptr,
                         const wchar_t* folder = nullptr);

    IContextMenu* pMenu;
    HRESULT hr;
};
