/*
 * Binds an object to an existing window and runs its messages past three listeners. A notify
 * callback can claim WM_NOTIFY before the base handler, a post-notify callback sees the base
 * result, and a callback window receives a MSG_CALLBACK_DATA block before and/or after chosen
 * messages. SubclassEx stores the object's address in the OVEX property and, when chained is zero,
 * installs WndProcEx, which finds the object again through that property. ShellSubclassProcEx
 * takes the object from its reference data instead, and both hand the message to Dispatch. An
 * unbinding asked for while dispatchDepth is non-zero is only recorded in unsubclassPending and
 * carried out later.
 */
#include "ui/ovwndex.h"
#include "foundation/subclass.h"

OvWndEx::OvWndEx(int del)
    : OvWnd(del), notifyCallback(nullptr), notifyData(0), postNotifyCallback(nullptr), postNotifyData(0),
      callbackWnd(nullptr), callbackMsg(0), callbackWParam(0), callbackTable(nullptr), unsubclassPending(0)
{
}

OvWndEx::~OvWndEx()
{
    // Removes the property only while it still names this object, so a newer object bound to the
    // same window keeps its entry.
    if (wnd && GetPropW(wnd, OVEX_PROP) == (HANDLE)this)
        RemovePropW(wnd, OVEX_PROP);
}

int OvWndEx::OnNotify(NMHDR* nm, LRESULT* result)
{
    // A non-zero return claims the message: OnWndMessage then returns *result and skips the base
    // handler, OnPostNotify and the after callback.
    return notifyCallback ? notifyCallback(notifyData, nm, result) : 0;
}

void OvWndEx::OnPostNotify(NMHDR* nm, LRESULT result)
{
    // Receives the base handler's result; it cannot change what the message returns.
    if (postNotifyCallback)
        postNotifyCallback(postNotifyData, nm, result);
}

void OvWndEx::SetNotifyCallback(NotifyCallback fn, UINT_PTR data)
{
    notifyCallback = fn;
    notifyData = data;
}

void OvWndEx::SetPostNotifyCallback(PostNotifyCallback fn, UINT_PTR data)
{
    postNotifyCallback = fn;
    postNotifyData = data;
}

void OvWndEx::SetMsgCallback(HWND target, MSG_CALLBACK_ITEM* table, UINT message, UINT_PTR wParam)
{
    callbackWnd = target;
    callbackTable = target ? table : nullptr;
    callbackMsg = target ? message : 0;
    callbackWParam = target ? wParam : 0;
}

LRESULT OvWndEx::OnWndMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    const MSG_CALLBACK_ITEM* item = nullptr;
    MSG_CALLBACK_DATA data = {};
    if (callbackWnd && callbackTable) {
        // Linear scan that stops at the first item with zero flags; only the first item for msg
        // counts, so a second entry for the same message is never reached.
        for (const MSG_CALLBACK_ITEM* i = callbackTable; i->flags; ++i) {
            if (i->message == msg) {
                item = i;
                break;
            }
        }
    }
    if (item) {
        data.message = msg;
        data.wParam = wp;
        data.lParam = lp;
        // The callback window gets callbackMsg, callbackWParam and the address of data; setting
        // handled returns its result at once, setting changed makes the rest of the handling see
        // the replaced message and parameters.
        if (item->flags & MSGCB_BEFORE) {
            LRESULT r = SendMessageW(callbackWnd, callbackMsg, callbackWParam, (LPARAM)&data);
            if (data.handled)
                return r;
            if (data.changed) {
                msg = data.message;
                wp = data.wParam;
                lp = data.lParam;
            }
        }
    }
    // Unbound at the last message only: leaving at WM_DESTROY would hide WM_NCDESTROY from the
    // object, which then never lets go of the handle nor deletes itself.
    if (msg == WM_NCDESTROY) {
        LRESULT r = OvWnd::OnWndMessage(msg, wp, lp);
        // During a nested dispatch the unbinding is only recorded; WM_NCDESTROY never reaches the
        // after callback.
        if (dispatchDepth)
            unsubclassPending = 1;
        else
            UndoSubclassEx();
        return r;
    }
    LRESULT r = 0;
    if (msg == WM_NOTIFY && OnNotify((NMHDR*)lp, &r))
        return r;
    r = OvWnd::OnWndMessage(msg, wp, lp);
    if (msg == WM_NOTIFY)
        OnPostNotify((NMHDR*)lp, r);
    // The after call carries data as the before call left it (possibly changed) or the original
    // values, with after set and handled cleared; a handled result replaces the base result.
    if (item && (item->flags & MSGCB_AFTER)) {
        data.after = 1;
        data.handled = 0;
        LRESULT a = SendMessageW(callbackWnd, callbackMsg, callbackWParam, (LPARAM)&data);
        if (data.handled)
            return a;
    }
    // Carries out an UnsubclassEx that was requested during this message, once no dispatch is in
    // progress.
    if (unsubclassPending && !dispatchDepth) {
        unsubclassPending = 0;
        UnsubclassEx();
    }
    return r;
}

void OvWndEx::UndoSubclassEx()
{
    // Saves the handle before CommonUnsubclass runs, so the property check below uses the window
    // bound on entry.
    HWND h = wnd;
    CommonUnsubclass();
    if (h && GetPropW(h, OVEX_PROP) == (HANDLE)this)
        RemovePropW(h, OVEX_PROP);
}

int OvWndEx::SubclassEx(HWND h)
{
    if (!h)
        h = wnd;
    // Fails with 0 when neither the argument nor wnd gives a live window, or when CommonSubclass
    // refuses it.
    if (!h || !IsWindow(h) || !CommonSubclass(h))
        return 0;
    unsubclassPending = 0;
    // The property is set before the procedure is swapped, since WndProcEx finds the object only
    // through it and returns 0 for windows without it.
    SetPropW(h, OVEX_PROP, (HANDLE)this);
    if (!chained)
        SetWindowLongPtrW(h, GWLP_WNDPROC, (LONG_PTR)WndProcEx);
    return 1;
}

int OvWndEx::UnsubclassEx()
{
    // Inside a dispatch the request is deferred to the end of OnWndMessage and reported as
    // success.
    if (dispatchDepth) {
        unsubclassPending = 1;
        return 1;
    }
    if (!wnd)
        return 0;
    // CommonUnsubclass restores only a procedure that is still OvWnd's; ours is WndProcEx.
    if (!chained && prevProc && (WNDPROC)GetWindowLongPtrW(wnd, GWLP_WNDPROC) == WndProcEx) {
        // Restores only while WndProcEx is still the window's procedure, so a procedure installed
        // on top of it later stays in place.
        SetWindowLongPtrW(wnd, GWLP_WNDPROC, (LONG_PTR)prevProc);
        prevProc = nullptr;
    }
    UndoSubclassEx();
    // With wnd cleared, GetWndEx no longer returns this object for the window.
    wnd = nullptr;
    return 1;
}

int OvWndEx::IsSubclassed() { return prevProc != nullptr || chained; }

OvWndEx* OvWndEx::GetWndEx(HWND h)
{
    OvWndEx* o = h ? (OvWndEx*)GetPropW(h, OVEX_PROP) : nullptr;
    // The back-check o->wnd == h rejects a property whose object is now unbound or bound to
    // another window.
    return o && o->wnd == h ? o : nullptr;
}

LRESULT CALLBACK OvWndEx::WndProcEx(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    OvWndEx* o = GetWndEx(h);
    // Messages for a window with no bound object get 0 without any default processing.
    if (!o)
        return 0;
    return Dispatch(o, msg, wp, lp);
}

LRESULT CALLBACK OvWndEx::ShellSubclassProcEx(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref)
{
    // ref is taken as the object address as given when the shell subclass was set; it is not
    // checked.
    return Dispatch((OvWndEx*)ref, msg, wp, lp);
}
