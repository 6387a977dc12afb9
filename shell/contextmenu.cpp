/*
 * Wraps a shell extension's context menu. iShellExtInit creates the extension in process and hands
 * it the folder, the selection and the key. iContextMenu builds on it by asking the initialized
 * extension for its menu interface, then adds the extension's items to a menu and runs or
 * describes its commands. Copies of either wrapper share one interface pointer through Hold and
 * Drop, with each copy holding its own reference. Both record the result of the last call in hr,
 * which callers read after a method returns 0.
 */
#include "shell/contextmenu.h"
#include "shell/comhold.h"
#include <string.h>

using zelvn_com::Hold;
using zelvn_com::Drop;

// ---- iShellExtInit ----

iShellExtInit::iShellExtInit() : pInit(nullptr), hr(S_OK) {}
iShellExtInit::iShellExtInit(REFCLSID classId) : iShellExtInit()
{
    hr = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IShellExtInit, (void**)&pInit);
    if (FAILED(hr))
        pInit = nullptr;
}
iShellExtInit::iShellExtInit(const iShellExtInit& other) : pInit(nullptr), hr(other.hr) { Hold(pInit, other.pInit); }
iShellExtInit& iShellExtInit::operator=(const iShellExtInit& other)
{
    if (this != &other) {
        Hold(pInit, other.pInit);
        hr = other.hr;
    }
    return *this;
}
iShellExtInit::~iShellExtInit() { Drop(pInit); }
int iShellExtInit::IsReady() const { return pInit != nullptr; }

int iShellExtInit::Initialize(LPCITEMIDLIST folderList, IDataObject* dataObject, HKEY progIdKey)
{
    if (!pInit) {
        hr = E_POINTER;
        return 0;
    }
    hr = pInit->Initialize(folderList, dataObject, progIdKey);
    return SUCCEEDED(hr);
}

// ---- iContextMenu ----

iContextMenu::iContextMenu() : pMenu(nullptr), hr(S_OK) {}
iContextMenu::iContextMenu(IContextMenu* menu) : iContextMenu() { Attach(menu); }

iContextMenu::iContextMenu(REFCLSID classId, LPCITEMIDLIST folderList, IDataObject* dataObject, HKEY progIdKey)
    : iContextMenu()
{
    // ext releases the extension when this constructor ends; pMenu keeps it alive through the
    // reference that QueryInterface adds.
    iShellExtInit ext(classId);
    hr = ext.hr;
    // hr is read again after the calls so that it carries the code of whichever step failed,
    // creation or Initialize.
    if (!ext.IsReady() || !ext.Initialize(folderList, dataObject, progIdKey)) {
        hr = ext.hr;
        return;
    }
    hr = ext.pInit->QueryInterface(IID_IContextMenu, (void**)&pMenu);
    if (FAILED(hr))
        pMenu = nullptr;
}

iContextMenu::iContextMenu(const iContextMenu& other) : pMenu(nullptr), hr(other.hr) { Hold(pMenu, other.pMenu); }
iContextMenu& iContextMenu::operator=(const iContextMenu& other)
{
    if (this != &other) {
        Hold(pMenu, other.pMenu);
        hr = other.hr;
    }
    return *this;
}
iContextMenu::~iContextMenu() { Drop(pMenu); }
void iContextMenu::Attach(IContextMenu* menu) { Hold(pMenu, menu); }
int iContextMenu::IsReady() const { return pMenu != nullptr; }
IContextMenu* iContextMenu::Get() const { return pMenu; }

int iContextMenu::QueryContextMenu(HMENU menu, UINT index, UINT firstId, UINT lastId, UINT flags)
{
    if (!pMenu) {
        hr = E_POINTER;
        return 0;
    }
    hr = pMenu->QueryContextMenu(menu, index, firstId, lastId, flags);
    // The shell packs the count into the code field of a success result: an extension that used
    // offsets 0 to 4 gives 5.
    return FAILED(hr) ? 0 : (int)HRESULT_CODE(hr);
}

int iContextMenu::InvokeCommand(CMINVOKECOMMANDINFO* info)
{
    if (!pMenu || !info) {
        hr = E_POINTER;
        return 0;
    }
    try {
        hr = pMenu->InvokeCommand(info);
    } catch (...) {
        hr = E_UNEXPECTED;   // a handler that throws has failed
    }
    return SUCCEEDED(hr);
}

int iContextMenu::GetCommandString(UINT_PTR id, UINT kind, wchar_t* buffer, UINT capacity)
{
    if (!pMenu) {
        hr = E_POINTER;
        return 0;
    }
    // The caller's text is converted into this ANSI buffer first, at most 259 bytes so that the
    // last byte stays zero. The extension's answer comes back through the same buffer.
    char ansi[MAX_PATH];
    memset(ansi, 0, sizeof ansi);
    if (buffer && capacity)
        WideCharToMultiByte(CP_ACP, 0, buffer, -1, ansi, MAX_PATH - 1, nullptr, nullptr);
    hr = pMenu->GetCommandString(id, kind, nullptr, ansi, MAX_PATH);
    // Forces a terminator in case the extension filled all 260 bytes.
    ansi[MAX_PATH - 1] = 0;
    if (buffer && capacity) {
        buffer[0] = 0;
        // The buffer starts empty, so a failed call leaves an empty string. A conversion that
        // fails on a short buffer still ends with a zero in its last slot.
        if (SUCCEEDED(hr) && !MultiByteToWideChar(CP_ACP, 0, ansi, -1, buffer, (int)capacity))
            buffer[capacity - 1] = 0;
    }
    return SUCCEEDED(hr);
}

int iContextMenu::InvokeCtxMenuCmd(HWND owner, const wchar_t* verb, int show, const wchar_t* parameters,
                                   const wchar_t* folder)
{
    char verbA[MAX_PATH] = "", paramsA[MAX_PATH] = "", folderA[MAX_PATH] = "";
    CMINVOKECOMMANDINFO info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.hwnd = owner;
    info.nShow = show;
    // Pointer values up to 0xFFFF are command offsets rather than text: verb (const wchar_t*)3
    // runs the command at offset 3.
    if ((ULONG_PTR)verb > 0xFFFF) {
        WideCharToMultiByte(CP_ACP, 0, verb, -1, verbA, MAX_PATH - 1, nullptr, nullptr);
        verbA[MAX_PATH - 1] = 0;
        info.lpVerb = verbA;
    } else {
        info.lpVerb = (LPCSTR)verb;   // a command offset
    }
    if (parameters) {
        WideCharToMultiByte(CP_ACP, 0, parameters, -1, paramsA, MAX_PATH - 1, nullptr, nullptr);
        paramsA[MAX_PATH - 1] = 0;
        info.lpParameters = paramsA;
    }
    if (folder) {
        WideCharToMultiByte(CP_ACP, 0, folder, -1, folderA, MAX_PATH - 1, nullptr, nullptr);
        folderA[MAX_PATH - 1] = 0;
        info.lpDirectory = folderA;
    }
    // info points into the local ANSI buffers, so the command must run before this function
    // returns.
    return InvokeCommand(&info);
}
