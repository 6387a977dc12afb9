// The base of dialog controls bound to window objects.
#pragma once
#include "ui/ovwnd.h"
#include <shellapi.h>

// Control flags, high bits: what a dropped file makes of the control's text (the low bits are free
// for derived controls). Any of them registers the control for dropped files.
#define OVCTRL_DROP_PATH 0x80000000      // any item, full path
#define OVCTRL_DROP_NAME 0x40000000      // any item, file name with extension
#define OVCTRL_DROP_FOLDER 0x20000000    // any item, its folder (the item itself when a folder)
#define OVCTRL_DROP_FILE 0x10000000      // existing files only, full path
#define OVCTRL_DROP_ANY 0xF0000000

// Construction: OvCtrl(deleteOnDestroy), then Init with the dialog and the control identifier. A
// derived control overrides the handlers below; the dialog calls them for its control's messages.
class ZELVN_API OvCtrl : public OvWnd {
public:
    explicit OvCtrl(int deleteOnDestroy = 0);
    ~OvCtrl() override;
    int IsKindOf(const wchar_t* className) override;
    LRESULT OnWndMessage(UINT msg, WPARAM wp, LPARAM lp) override;

    virtual void OnInit();
    // Only WM_CTLCOLORBTN and WM_CTLCOLORSTATIC; always 0 (the brush is left as it is).
    virtual int OnCtlColor(UINT msg, HDC dc, HBRUSH* brush);
    virtual void OnOK();
    virtual void OnDropFiles(HDROP drop);
    virtual int OnCommand(WORD notifyCode, LRESULT* result);
    virtual int OnNotify(NMHDR* nm, LRESULT* result);
    virtual void OnDrawItem(DRAWITEMSTRUCT* dis);
    virtual void OnMeasureItem(MEASUREITEMSTRUCT* mis);
    virtual void OnDeleteItem(DELETEITEMSTRUCT* dis);
    virtual void Store();
    virtual void Load();

    // Does nothing when the control already has a dialog or the identifier names no control. text is
    // not copied: it must live as long as the control.
    void Init(OvDlg* dlg, UINT id, const wchar_t* text = nullptr, DWORD flags = 0);
    // A plain control on the heap that deletes itself with its window.
    static OvCtrl* AutoInit(OvDlg* dlg, UINT id);
    UINT GetID() const;
    OvDlg* GetDlg() const;
    const wchar_t* GetInitText() const;
    DWORD GetCtrlFlags() const;
    // Changes the control flags, not the window style.
    void ModifyMyStyle(DWORD remove, DWORD add);
    void ShowCtrl(bool show);
    // The window text as it was on first request (the template's text); never null.
    const wchar_t* GetOriginalText();

protected:
    OvDlg* dlg;
    UINT id;
    const wchar_t* text;
    DWORD ctrlFlags;
    wchar_t* originalText;
};
