// Dialogs from templates: modal, modeless, modeless with their own message loop; resizing,
// placement memory, help routing and collapsible control groups.
#pragma once
#include "ui/ovwnd.h"
#include "ui/ovtimer.h"
#include "ui/fullwnddragger.h"

class OvCtrl;
class OvDlgSkin;
struct MyWindowPlacement;

// Dialog flags (SetFlags, IsFlag, EnableResizing).
#define OVDLG_RESIZE_X 0x1
#define OVDLG_RESIZE_Y 0x2
#define OVDLG_NO_GRIP 0x4
#define OVDLG_CALLER_SHOWS 0x8
#define OVDLG_HOLD_WIDTH 0x10
#define OVDLG_HOLD_HEIGHT 0x20
#define OVDLG_ALL_EDGES 0x100
#define OVDLG_SKIN_SIZEMOVE 0x200
#define OVDLG_TOPMOST_UNTIL_ACTIVE 0x400
#define OVDLG_NO_CAPTION_ARROW 0x40000000
#define OVDLG_HIDDEN 0x80000000

// Codes of the registered message "KorvathMessage" that dialogs answer.
#define KMSG_HELP_TOPIC 100
#define KMSG_UNIQUE_ID 121
#define KMSG_ACTIVATE 3
// The thread message that ends a dialog's own message loop.
#define OVDLG_END_LOOP (WM_USER + 10)

// The block of a help-topic query (code 100): the template id of the asking dialog and the topic found.
struct HELP_TOPIC_QUERY {
    UINT dialogId;
    const wchar_t* topic;
};

// Turns dialog messages into the dialog's virtual calls; every dialog has one in both hook chains.
class ZELVN_API OvDlgMsgHandler : public WMHook {
public:
    int OnWndMessage(OvWnd* wnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
    int OnDlgMessage(OvDlg* dlg, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
};

// A run of controls shown and hidden together.
struct ZELVN_API OvCtrlGroup {
    UINT firstId;
    UINT lastId;
    UINT frameId;    // a control resized with the group, 0 for none
    UINT parentId;   // first control id of the group containing this one, 0 for none
    int height;
    int shown;
};

enum BtnState { BtnUnchecked = BST_UNCHECKED, BtnChecked = BST_CHECKED, BtnIndeterminate = BST_INDETERMINATE };

// Construction: OvDlg() (centred over its owner, no flags), then Modal, Modeless, ModelessWithLoop
// or CreateIndirect. A caller derives and overrides the handlers below. The object normally lives
// on the caller's stack around Modal; a modeless dialog's object must outlive its window.
//
// Templates: a negative id is the template |id| of this library whatever module is given, and a
// null module means this library too (for dialogs a null module does not mean the application's
// module, unlike resource strings).
//
// The dialog under creation (pDlgInit, idInit) is kept per thread, like OvWnd's.
// Skins are not attached by anything here yet: IsSkinSet() is 0 and the skin branches are idle.
class ZELVN_API OvDlg : public OvWnd {
public:
    OvDlg();

    ~OvDlg() override;
    int IsKindOf(const wchar_t* className) override;
    void PreInit() override;
    int PreTranslateMessage(MSG* msg) override;
    LRESULT OnWndMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnPostNcDestroy() override;
    void OnActivate(int active) override;
    void OnEnable(int enabled) override;
    void OnSystemSettingChange(WPARAM wp, LPARAM lp) override;

    virtual int UpdateControls();
    virtual int UpdateData();
    virtual INT_PTR OnInitDialog(WPARAM wp, LPARAM lp);
    virtual void OnShowWindow(int show, DWORD status);
    virtual LRESULT OnNotify(int id, NMHDR* nm);
    virtual INT_PTR OnDlgMessage(UINT msg, WPARAM wp, LPARAM lp);
    virtual void OnHelp(HELPINFO* info);
    virtual LRESULT OnOK();
    virtual LRESULT OnCancel();
    virtual LRESULT OnCommand(WORD id, WORD code, HWND control);
    virtual int OnSysCommand(WORD command, WORD x, WORD y);
    virtual void OnButtonClicked(WORD id);
    virtual void OnComboSelChanged(WORD id);
    virtual void OnDeleteItem(UINT id, void* data);
    virtual int OnCtlColor(UINT msg, HDC dc, HWND control, HBRUSH* brush);
    virtual int GetTootTip(UINT id, wchar_t* buffer, UINT size);
    virtual int GetTootTip(UINT id, HINSTANCE& module, WORD& stringId);
    virtual const wchar_t* GetHtmlPage(UINT dialogId);
    virtual void OnHtmlHelpError(const wchar_t* topic);
    virtual int CanClose(int result);
    virtual void DoClose(int result);
    virtual void OnResize(int dx, int dy);
    virtual void OnInitDone();
    virtual void OnInitRect(RECT& rect);
    virtual void OnWindowPosChanging(WINDOWPOS* pos);
    virtual void OnWindowPosChanged(WINDOWPOS* pos);
    virtual void OnMouseMove(WPARAM keys, int x, int y);
    virtual void EnsureDlgItemVisible(HWND item);
    virtual void OnDelayedAction(DWORD action);
    virtual void DrawSkin(HDC dc);
    virtual void OnFirstSkinStretch(OvDlgSkin* skin);
    virtual void OnDrawSkin(OvDlgSkin* skin, HDC dc);

    // Creation.
    INT_PTR Modal(int templateId, HINSTANCE module, HWND owner);
    HWND Modeless(int templateId, HINSTANCE module, HWND owner, int show = 1);
    // Runs its own loop until the dialog is gone: -1 when it could not be made, else the result code.
    // A WM_QUIT met by the loop destroys the dialog and is posted again for the outer loop.
    int ModelessWithLoop(int disableOwner, int templateId, HINSTANCE module, HWND owner, HWND* created = nullptr);
    int CreateIndirect(const DLGTEMPLATE* tmpl, HWND owner);
    static OvDlg* SubclassDlg(HWND wnd);
    static INT_PTR CALLBACK ModalProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
    // The dialog object bound to a window ("OVDLG" and "OVWND"), or null.
    static OvDlg* FromDlgHandle(HWND wnd);
    static OvDlg* GetDlgInit();
    static UINT GetIdInit();

    // Closing and state.
    int CloseDialog(int result, int okControls);
    BOOL EndDialog(int result);
    int IsInitialized() const;
    int IsClosed() const;
    int IsClosing() const;
    int IsValid() const;
    int WereControlsUpdated() const;
    int GetResultCode() const;
    INT_PTR GetModalResult() const;
    HWND GetOwner() const;
    UINT GetTemplateId() const;
    void SetUniqueId(WORD id);
    void SetAlignment(int alignment);
    int IsChild() const;

    // Dialog-level hooks.
    void AddDlgHook(WMHook* hook);
    void RemoveDlgHook(WMHook* hook);
    void RemoveAllDlgHooks();
    LRESULT DoDlgMessage(UINT msg, WPARAM wp, LPARAM lp, WMHook* after);

    // Behaviour switches.
    void SetFlags(DWORD bits, int on);
    int IsFlag(DWORD bits) const;
    DWORD GetFlags() const;
    void EnableResizing(DWORD bits, MyWindowPlacement* placement = nullptr);
    void DisableResizing();
    void StoreResizingInfo();
    SIZE GetResizeData() const;
    void Resize();
    void EnableFullDrag(int on);
    int IsFullDrag() const;
    int IsSkinSet() const;
    int DelayAction(DWORD action, DWORD milliseconds);
    SIZE GetInitialSize() const;
    SIZE GetCurrentSize() const;

    // Dialog items.
    HWND GetDlgItem(int id);
    LRESULT SendDlgItemMsg(int id, UINT msg, WPARAM wp = 0, LPARAM lp = 0);
    OvCtrl* GetDlgCtrl(int id);
    OvCtrl* GetDlgCtrl(HWND ctl);
    int GetDlgItemID(HWND ctl);
    void SetDlgDefaulButton(int id);
    BOOL EnableDlgItem(int id, BOOL on = TRUE);
    BOOL ShowDlgItem(int id, BOOL show = TRUE);
    void HideDlgItem(int id);
    void TurnDlgItem(int id, int on);
    BOOL SimulateButton(int id);
    int IsDlgItemEnabled(int id);
    int IsDlgItemVisible(int id);
    BOOL SetDlgButtonState(int id, BtnState state);
    UINT IsDlgButtonChecked(int id);
    BOOL CheckRadioButton(int first, int last, int check);
    int GetCheckedRadioButton(int first, int last);
    int GetDlgItemTextLength(int id);
    // Bounded: at most size - 1 characters, always terminated.
    int GetDlgItemTextW(int id, wchar_t* buffer, int size);
    BOOL SetDlgItemTextW(int id, const wchar_t* text);
    // A string of up to 512 characters; a null module is this library for a negative id, else the
    // dialog's own module.
    BOOL SetDlgItemTextW(int id, int stringId, HINSTANCE module);
    BOOL SetDlgItemTextFmt(int id, const wchar_t* format, ...);
    BOOL SetDlgItemTextFmt(int id, HINSTANCE module, int stringId, ...);
    BOOL SetDlgItemTextFmt(int id, int stringId, ...);
    // The control's original (template) text is the format; the arguments are never formats.
    BOOL SetDlgItemTextFmtCtrl(int id, ...);
    UINT GetDlgItemInt(int id, BOOL* ok = nullptr, BOOL isSigned = TRUE);
    BOOL SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    int GetDlgItemRect(int id, RECT* rect);
    HWND GetNextDlgTabItem(HWND from, BOOL previous = FALSE);
    HWND GetPrevDlgTabItem(HWND from);
    void NextDlgCtrl();
    void PrevDlgCtrl();
    HWND SetDlgItemFocus(int id);
    HWND SetDlgItemFocus(HWND ctl, int evenWithoutId = 0);
    void SetSpinRange(int id, int low, int high);
    BOOL ValidateDlgItem(int id);
    void EraseCtrlBkg(HDC dc, int id);
    void EraseCtrlBkg(HDC dc, HWND ctl);
    void CenterWindow(HWND over);
    void CascadeWindow(HWND over);
    void AlignDlg();

    // Layout.
    void MoveCtrl(int id, int dx, int dy, int hide = 0);
    void ResizeCtrl(int id, int dcx, int dcy, int hide = 0);
    void MoveResizeCtrl(int id, int dx, int dy, int dcx, int dcy, int hide = 0);
    void CenterCtrl(int id, int horizontally, int withinId = 0);
    void MoveCtrlToSlot(int id, int slotId);
    void MoveButtonToSlot(int id, int slotId);
    void MoveResizeCtrlToSlot(int id, int slotId);
    void MoveCtrlEdge(int id, int otherId, int right);
    void ShiftNavButton(int id, int show);
    void EnableDlgItems(int firstId, int lastId, int on);
    void ShowDlgItems(int firstId, int lastId, int on);
    void CenterDlgItem(int id, int horizontally, int from = -1, int to = -1);
    void AlignDlgItems(int firstId, int lastId, int horizontally);
    void AdjustHeight(int id);
    void DrawResizingCorner(HDC dc);
    void DrawResizingItem(HDC dc, int x, int y);
    void SetResizingCursor();
    int IsPtInResizingCorner(int x, int y, RECT& rect);

    // Control groups.
    int AddCtrlGroup(UINT firstId, UINT lastId, UINT frameId = 0, UINT parentGroupId = 0);
    OvCtrlGroup* FindCtrlGroup(UINT firstId, UINT frameId = 0);
    int ShowCtrlGroup(UINT firstId, int show, int nested = 0);

    // Finds a running dialog with this unique id among the top-level dialogs and brings it forward.
    static int ActivatePrevDlg(WORD uniqueId);

    static SIZE sizeEdge;

protected:
    friend class OvDlgMsgHandler;
    void PostInitDialog();
    void OKControls();
    void MeasureCtrlGroups();
    int IsResizable();
    int HasGrip();
    LRESULT HitTest(LPARAM lp, LRESULT r);
    static int ExistsTemplate(int& id, HINSTANCE& module);

    int modeless;
    int ownLoop;
    int alignment;
    INT_PTR modalResult;
    HINSTANCE resModule;
    UINT templateId;
    WORD uniqueId;
    int controlsUpdated;
    OvDlgSkin* skin;
    int child;
    int ownBackground;
    int updating;
    int initialized;
    int groupsMeasured;
    int closing;
    int closed;
    HWND owner;
    FullWndDragger* dragger;
    OvDlgMsgHandler msgHandler;
    int resultCode;
    DWORD flags;
    MyWindowPlacement* placement;
    SIZE curSize, initSize, prevSize;
    WMHookList dlgHooks;
    int dlgDepth;
    int dlgRemovalPending;
    OvList groups;
    DWORD delayedAction;
    OvTimer delayTimer;
    int dataUpdated;
};

// The product's HTML help at a topic ("::/" topic appended to the help file beside this library).
// Reports a missing file (string 20015) or a failing viewer (string 20010) itself; 0 then.
ZELVN_API int OvHtmlHelp(HWND wnd, const wchar_t* topic, UINT command, DWORD_PTR data);
// The older help viewer; a file that is not a full path is taken beside this library.
ZELVN_API BOOL OvHelp(HWND wnd, const wchar_t* file, UINT command, DWORD data);
