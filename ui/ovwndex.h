// A window object that reports notifications and chosen messages to callbacks and to another window.
#pragma once
#include "ui/ovwnd.h"

// Which messages a callback window hears, and when. A table ends at the first item whose flags are 0.
struct MSG_CALLBACK_ITEM {
    UINT message;
    UINT flags;   // MSGCB_BEFORE, MSGCB_AFTER
};
#define MSGCB_BEFORE 0x1
#define MSGCB_AFTER 0x2

// The block whose address is the lParam of a callback message.
struct MSG_CALLBACK_DATA {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int after;     // 0 before handling, 1 after
    int handled;   // set by the receiver: its return value is the message's result
    int changed;   // set by the receiver before handling: message, wParam and lParam replace the original
};

// Construction: OvWndEx(deleteOnDestroy), as OvWnd. SubclassEx binds it to an existing window; the
// object stores its address also in the window property "OVEX".
class ZELVN_API OvWndEx : public OvWnd {
public:
    typedef int (*NotifyCallback)(UINT_PTR data, NMHDR* nm, LRESULT* result);
    typedef void (*PostNotifyCallback)(UINT_PTR data, NMHDR* nm, LRESULT result);

    explicit OvWndEx(int deleteOnDestroy = 0);
    ~OvWndEx() override;
    LRESULT OnWndMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    virtual int OnNotify(NMHDR* nm, LRESULT* result);
    virtual void OnPostNotify(NMHDR* nm, LRESULT result);

    int SubclassEx(HWND wnd);
    int UnsubclassEx();
    int IsSubclassed();
    void SetNotifyCallback(NotifyCallback fn, UINT_PTR data);
    void SetPostNotifyCallback(PostNotifyCallback fn, UINT_PTR data);
    // A null target clears the table, the message and the wParam.
    void SetMsgCallback(HWND target, MSG_CALLBACK_ITEM* table, UINT message, UINT_PTR wParam);

protected:
    static OvWndEx* GetWndEx(HWND wnd);
    static LRESULT CALLBACK WndProcEx(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK ShellSubclassProcEx(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);
    void UndoSubclassEx();

    NotifyCallback notifyCallback;
    UINT_PTR notifyData;
    PostNotifyCallback postNotifyCallback;
    UINT_PTR postNotifyData;
    HWND callbackWnd;
    UINT callbackMsg;
    UINT_PTR callbackWParam;
    MSG_CALLBACK_ITEM* callbackTable;
    int unsubclassPending;
};
