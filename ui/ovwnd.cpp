/*
 * Binds window objects to windows and routes their messages. An object is bound either when
 * WndProc takes the thread's pending object on a new window's first message, or by Subclass.
 * Subclass uses the common controls' subclass chain when ShellSubclass is ready, and otherwise
 * replaces the window procedure. Either way the OVWND property points back to the object. Each
 * message goes Dispatch, then OnWndMessage, then DoWndMessage, which asks the hooks newest first
 * and then the previous procedure. dispatchDepth, handlerDepth and OvWndHold hold back hook
 * removal and teardown until no call of the object is on the stack.
 */
#include "ui/ovwnd.h"
#include "foundation/format.h"
#include "foundation/productinfo.h"
#include "foundation/resstr.h"
#include "foundation/subclass.h"
#include <stdarg.h>
#include <wchar.h>

namespace {
// Per thread: a dialog shown by a worker thread (the progress dialog) must not take the object
// another thread is creating at the same moment.
thread_local OvWnd* t_wndInit = nullptr;
}

// ---- WMHook ----

WMHook::WMHook() {}
WMHook::~WMHook() {}
int WMHook::OnWndMessage(OvWnd*, UINT, WPARAM, LPARAM, LRESULT*) { return 0; }
int WMHook::OnDlgMessage(OvDlg*, UINT, WPARAM, LPARAM, LRESULT*) { return 0; }
void WMHook::AddToWnd(OvWnd* w)
{
    if (w)
        w->AddWndHook(this);
}
// Removal goes through RemoveWndHook, so during a dispatch the hook is only blanked.
void WMHook::RemoveFromWnd(OvWnd* w)
{
    if (w)
        w->RemoveWndHook(this);
}

// ---- WMHookList ----

WMHookList::WMHookList() : blanked(0) {}
WMHookList::~WMHookList() {}

void WMHookList::Add(WMHook* hook)
{
    // AddHead puts the newest hook at the front, so it is asked first.
    if (hook)
        list.AddHead(hook);
}

void WMHookList::Remove(WMHook* hook, int dispatching)
{
    POS pos = list.Find(hook);
    // A null hook, or one not in the list, is ignored.
    if (!pos || !hook)
        return;
    if (dispatching) {
        // Only the entry is nulled, so a Walk in progress keeps a valid position; Walk skips null
        // entries, and Compact unlinks them later.
        list.SetAt(pos, nullptr);
        blanked = 1;
    } else {
        list.RemoveAt(pos);
    }
}

void WMHookList::RemoveAll(int dispatching)
{
    if (!dispatching) {
        list.RemoveAll();
        blanked = 0;
        return;
    }
    for (POS pos = list.GetHeadPos(); pos;) {
        POS at = pos;
        // pos moves past the node before that node is blanked.
        list.GetNext(pos);
        list.SetAt(at, nullptr);
    }
    blanked = 1;
}

void WMHookList::Compact()
{
    if (!blanked)
        return;
    blanked = 0;
    for (POS pos = list.GetHeadPos(); pos;) {
        POS at = pos;
        // at keeps the node just read while pos already points past it, so RemoveAt does not
        // disturb the loop.
        void* e = list.GetNext(pos);
        if (!e)
            list.RemoveAt(at);
    }
}

int WMHookList::Contains(WMHook* hook) const { return hook && list.Find(hook) != nullptr; }

int WMHookList::IsEmpty() const
{
    // Walk answers 1 at the first non-null hook, so a list holding only blanked entries counts as
    // empty.
    return !Walk(nullptr, [](WMHook*) { return 1; });
}

// ---- OvWnd ----

OvWnd::OvWnd(int del)
    : wnd(nullptr), deleteOnDestroy(del), destroyed(0), prevProc(nullptr), isDlg(0), isCtrl(0), chained(0),
      dispatchDepth(0), removalPending(0), handlerDepth(0)
{
}

OvWnd::~OvWnd()
{
    // A caller-owned object going away before its window: the window must not call into freed memory.
    if (wnd && FromHandle(wnd) == this)
        CommonUnsubclass();
    hooks.RemoveAll(0);
}

int OvWnd::IsKindOf(const wchar_t* name) { return name && wcscmp(name, L"OvWnd") == 0; }
void OvWnd::PreInit() {}
int OvWnd::PreTranslateMessage(MSG*) { return 0; }

LRESULT OvWnd::OnWndMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    // The hooks and the previous procedure see the message before the notifications below; the
    // result is always the one from DoWndMessage.
    LRESULT r = DoWndMessage(msg, wp, lp, nullptr);
    switch (msg) {
    case WM_ACTIVATE:
        OnActivate(LOWORD(wp) != WA_INACTIVE);
        break;
    case WM_ENABLE:
        OnEnable((int)wp);
        break;
    case WM_WININICHANGE:
        OnSystemSettingChange(wp, lp);
        break;
    case WM_NCDESTROY:
        // This only marks the object; Dispatch tears it down once no handler of the object is on
        // the stack.
        destroyed = 1;
        break;
    }
    return r;
}

void OvWnd::OnPostNcDestroy() { RemoveAllWndHooks(); }
void OvWnd::OnActivate(int) {}
void OvWnd::OnEnable(int) {}

void OvWnd::OnSystemSettingChange(WPARAM wp, LPARAM lp)
{
    if (!wnd)
        return;
    // Only direct children with a bound object are told; their base version forwards the change to
    // their own children in turn.
    for (HWND c = GetWindow(wnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (OvWnd* o = FromHandle(c))
            o->OnSystemSettingChange(wp, lp);
    }
}

int OvWnd::IsDlg() { return IsKindOf(L"OvDlg"); }
HWND OvWnd::GetHandle() const { return wnd; }
OvWnd::operator HWND() const { return wnd; }
int OvWnd::IsDeleteOnDestroy() const { return deleteOnDestroy; }
void OvWnd::SetDeleteOnDestroy(int on) { deleteOnDestroy = on; }
int OvWnd::GetDispatchDepth() const { return dispatchDepth; }

OvWnd* OvWnd::FromHandle(HWND w)
{
    if (!w)
        return nullptr;
    OvWnd* o = (OvWnd*)GetPropW(w, OVWND_PROP);
    // The handle check rejects a property still naming an object that has since been unbound or
    // bound to another window.
    return o && o->wnd == w ? o : nullptr;
}

OvWnd* OvWnd::GetWndInit() { return t_wndInit; }
void OvWnd::SetWndInit(OvWnd* w) { t_wndInit = w; }

ATOM OvWnd::RegisterClassExW(const wchar_t* className, UINT style, HICON icon, HICON smallIcon, HBRUSH background,
                             HCURSOR cursor, const wchar_t* menuName, int classExtra, int wndExtra)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = WndProc;
    wc.cbClsExtra = classExtra;
    wc.cbWndExtra = wndExtra;
    // UnregisterClassW uses the same module, so the two calls stay paired.
    wc.hInstance = GetLibraryInstance();
    wc.hIcon = icon;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.lpszMenuName = menuName;
    wc.lpszClassName = className;
    wc.hIconSm = smallIcon;
    return ::RegisterClassExW(&wc);
}

ATOM OvWnd::RegisterClassExWithWndExtra(const wchar_t* className, int wndExtra)
{
    return RegisterClassExW(className, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, wndExtra);
}

BOOL OvWnd::UnregisterClassW(const wchar_t* className) { return ::UnregisterClassW(className, GetLibraryInstance()); }

int OvWnd::Create(const wchar_t* cls, const wchar_t* name, DWORD style, int x, int y, int cx, int cy, HWND parent,
                  HMENU menu, void* param)
{
    return CreateEx(0, cls, name, style, x, y, cx, cy, parent, menu, param);
}

int OvWnd::CreateEx(DWORD ex, const wchar_t* cls, const wchar_t* name, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU menu, void* param)
{
    // The pending value from before is saved and put back afterward, so creating this window does
    // not lose it.
    OvWnd* outer = t_wndInit;   // a window created while another one is being created
    t_wndInit = this;
    // Messages that no hook handles on a WndProc class go to default handling.
    prevProc = DefWindowProcW;
    HWND h = CreateWindowExW(ex, cls, name, style, x, y, cx, cy, parent, menu, GetLibraryInstance(), param);
    t_wndInit = outer;
    if (h && !wnd)   // a class of another procedure: the handle is kept, the window is not bound
        wnd = h;
    // Non-zero only when the window still exists once creation returns.
    return h && IsWindow(h);
}

int OvWnd::CreateEx(DWORD ex, const wchar_t* cls, const wchar_t* name, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, UINT_PTR childId, void* param)
{
    return CreateEx(ex, cls, name, style, x, y, cx, cy, parent, (HMENU)childId, param);
}

int OvWnd::CommonSubclass(HWND h)
{
    if (ShellSubclass::IsReady()) {
        wnd = h;
        if (!ShellSubclass::Set(h, ShellSubclassProc, OVWND_SUBCLASS_ID, (DWORD_PTR)this)) {
            // On failure the object is left unbound.
            wnd = nullptr;
            return 0;
        }
        chained = 1;
    } else if (!prevProc) {
        // The current procedure is saved, so that messages fall through to it and Unsubclass can
        // put it back.
        WNDPROC p = (WNDPROC)GetWindowLongPtrW(h, GWLP_WNDPROC);
        if (!p)
            return 0;
        wnd = h;
        prevProc = p;
    } else {
        // A prevProc already set, such as DefWindowProcW from CreateEx, is kept.
        wnd = h;
    }
    SetPropW(h, OVWND_PROP, (HANDLE)this);
    return 1;
}

int OvWnd::Subclass(HWND h)
{
    if (!h)
        h = wnd;
    if (!h || !IsWindow(h))
        return 0;
    if (!CommonSubclass(h))
        return 0;
    // The procedure is replaced only after CommonSubclass has saved the old one and set the
    // property.
    if (!chained)
        SetWindowLongPtrW(h, GWLP_WNDPROC, (LONG_PTR)WndProc);
    return 1;
}

int OvWnd::CommonUnsubclass()
{
    if (!wnd)
        return 0;
    if (chained) {
        ShellSubclass::Remove(wnd, ShellSubclassProc, OVWND_SUBCLASS_ID);
        chained = 0;
    } else if (prevProc) {
        // Only when our procedure is still the window's: one installed after ours stays in place.
        WNDPROC cur = (WNDPROC)GetWindowLongPtrW(wnd, GWLP_WNDPROC);
        if (cur == WndProc)
            SetWindowLongPtrW(wnd, GWLP_WNDPROC, (LONG_PTR)prevProc);
        prevProc = nullptr;
    }
    // The property is removed only while it still names this object.
    if (GetPropW(wnd, OVWND_PROP) == (HANDLE)this)
        RemovePropW(wnd, OVWND_PROP);
    return 1;
}

int OvWnd::Unsubclass()
{
    int r = CommonUnsubclass();
    // wnd is cleared only on success; CommonUnsubclass fails only when no window is bound.
    if (r)
        wnd = nullptr;
    return r;
}

int OvWnd::Attach(HWND h)
{
    // Only stores the handle: there is no property and no procedure, so FromHandle does not find
    // the object and no messages reach it.
    wnd = h;
    return h != nullptr;
}

HWND OvWnd::Detach()
{
    HWND h = wnd;
    wnd = nullptr;
    return h;
}

// Teardown follows from WM_NCDESTROY through Dispatch, not from this call.
int OvWnd::Destroy() { return wnd && IsWindow(wnd) ? DestroyWindow(wnd) : 0; }

void OvWnd::AddWndHook(WMHook* hook) { hooks.Add(hook); }
void OvWnd::RemoveWndHook(WMHook* hook) { hooks.Remove(hook, dispatchDepth != 0); }
int OvWnd::HasWndHook(WMHook* hook) const { return hooks.Contains(hook); }

void OvWnd::RemoveAllWndHooks()
{
    // While hooks are being walked, clearing waits for the outermost LeaveDispatch.
    if (dispatchDepth)
        removalPending = 1;
    else
        hooks.RemoveAll(0);
}

void OvWnd::EnterDispatch() { ++dispatchDepth; }

// A removal asked for during a dispatch only drops the hooks: the window stays bound and running.
void OvWnd::LeaveDispatch()
{
    // Nested dispatches return here; only the outermost one applies pending removals.
    if (--dispatchDepth)
        return;
    if (removalPending) {
        removalPending = 0;
        hooks.RemoveAll(0);
    }
    hooks.Compact();
}

LRESULT OvWnd::DoWndMessage(UINT msg, WPARAM wp, LPARAM lp, WMHook* after)
{
    EnterDispatch();
    LRESULT r = 0;
    // With after set, a hook can pass a message on to the hooks behind it by calling this with
    // itself. The walk stops at the first hook that answers non-zero.
    int handled = hooks.Walk(after, [&](WMHook* h) { return h->OnWndMessage(this, msg, wp, lp, &r); });
    // With neither a subclass chain nor a previous procedure, an unhandled message yields 0.
    if (!handled && wnd) {
        if (chained)
            r = ShellSubclass::Default(wnd, msg, wp, lp);
        else if (prevProc)
            r = CallWindowProcW(prevProc, wnd, msg, wp, lp);
    }
    LeaveDispatch();
    return r;
}

void OvWnd::Teardown()
{
    // Cleared first, so a message dispatched during OnPostNcDestroy cannot start a second
    // teardown.
    destroyed = 0;
    OnPostNcDestroy();
    CommonUnsubclass();
    wnd = nullptr;
    // Last step: nothing of the object is touched after the delete.
    if (deleteOnDestroy)
        delete this;
}

LRESULT OvWnd::Dispatch(OvWnd* self, UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT r = 0;
    // An object already unbound does not handle the message and returns 0.
    if (self->wnd) {
        ++self->handlerDepth;
        r = self->OnWndMessage(msg, wp, lp);
        --self->handlerDepth;
    }
    // Example: a handler calls DestroyWindow. The nested WM_NCDESTROY runs with handlerDepth 2 and
    // only sets destroyed. The outer Dispatch brings handlerDepth back to 0 and performs the
    // teardown.
    if (self->destroyed && self->dispatchDepth == 0 && self->handlerDepth == 0)
        self->Teardown();
    return r;
}

LRESULT CALLBACK OvWnd::WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    OvWnd* self = FromHandle(h);
    if (!self) {
        self = t_wndInit;
        if (!self)
            return 0;
        // Taken once: a further window made while this one is being created is not bound to it.
        t_wndInit = nullptr;
        // The handle and property are set before PreInit and before the first message is
        // dispatched.
        self->wnd = h;
        SetPropW(h, OVWND_PROP, (HANDLE)self);
        self->PreInit();
    }
    return Dispatch(self, msg, wp, lp);
}

LRESULT CALLBACK OvWnd::ShellSubclassProc(HWND, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref)
{
    // ref is the object pointer that CommonSubclass passed to ShellSubclass::Set.
    return Dispatch((OvWnd*)ref, msg, wp, lp);
}

OvWndHold::OvWndHold(OvWnd* w) : wnd(w)
{
    if (wnd)
        ++wnd->handlerDepth;
}

OvWndHold::~OvWndHold()
{
    // Ending the last hold tears down an object whose window is gone, provided no hook walk is
    // running.
    if (wnd && --wnd->handlerDepth == 0 && wnd->dispatchDepth == 0 && wnd->destroyed)
        wnd->Teardown();
}

// ---- thin wrappers ----

int OvWnd::IsReady() { return wnd && IsWindow(wnd); }
BOOL OvWnd::Redraw(UINT flags) { return RedrawWindow(wnd, nullptr, nullptr, flags); }
BOOL OvWnd::Invalidate(const RECT* r, BOOL erase) { return InvalidateRect(wnd, r, erase); }
BOOL OvWnd::InvalidateErase(const RECT* r) { return InvalidateRect(wnd, r, TRUE); }
BOOL OvWnd::v(const RECT* r) { return ValidateRect(wnd, r); }
BOOL OvWnd::InvalidateUpdate(const RECT* r, BOOL erase)
{
    BOOL ok = InvalidateRect(wnd, r, erase);
    UpdateWindow(wnd);
    return ok;
}
LRESULT OvWnd::SendMsg(UINT m, WPARAM wp, LPARAM lp) { return SendMessageW(wnd, m, wp, lp); }
BOOL OvWnd::PostMsg(UINT m, WPARAM wp, LPARAM lp) { return PostMessageW(wnd, m, wp, lp); }
BOOL OvWnd::PostCmd(WORD id, HWND ctl, WORD code) { return PostMessageW(wnd, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)ctl); }
BOOL OvWnd::ClickButton(WORD id) { return PostMessageW(wnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
int OvWnd::HasFocus() { return wnd && ::GetFocus() == wnd; }
int OvWnd::IsActive() { return wnd && GetActiveWindow() == wnd; }
int OvWnd::IsForeground() { return wnd && GetForegroundWindow() == wnd; }
HWND OvWnd::SetFocus() { return ::SetFocus(wnd); }
BOOL OvWnd::Enable(BOOL on) { return EnableWindow(wnd, on); }
BOOL OvWnd::Show(bool show) { return ShowWindow(wnd, show ? SW_SHOW : SW_HIDE); }
int OvWnd::GetTextLength() { return GetWindowTextLengthW(wnd); }

int OvWnd::GetText(wchar_t* buf, int size)
{
    if (!buf || size <= 0)
        return 0;
    // Emptied first, so the buffer holds a string even if GetWindowTextW fails.
    buf[0] = 0;
    int n = GetWindowTextW(wnd, buf, size);
    // Terminates the buffer even when the text was cut to size - 1 characters.
    buf[size - 1] = 0;
    return n;
}

BOOL OvWnd::SetText(const wchar_t* text) { return SetWindowTextW(wnd, text ? text : L""); }
HWND OvWnd::GetParent() { return ::GetParent(wnd); }
HFONT OvWnd::GetFont() { return (HFONT)SendMessageW(wnd, WM_GETFONT, 0, 0); }
DWORD OvWnd::GetStyle(int ex) { return (DWORD)GetWindowLongPtrW(wnd, ex ? GWL_EXSTYLE : GWL_STYLE); }
DWORD OvWnd::SetStyle(DWORD style, int ex) { return (DWORD)SetWindowLongPtrW(wnd, ex ? GWL_EXSTYLE : GWL_STYLE, style); }
DWORD OvWnd::SetStyleBits(DWORD bits, int on, int ex)
{
    DWORD s = GetStyle(ex);
    // Returns the previous style. Example: style 0x10 with bits 0x3 becomes 0x13 when on is
    // non-zero, and stays 0x10 when on is zero.
    return SetStyle(on ? (s | bits) : (s & ~bits), ex);
}
DWORD OvWnd::ModifyStyle(DWORD remove, DWORD add, int ex) { return SetStyle((GetStyle(ex) & ~remove) | add, ex); }

void OvWnd::SetIcon(HICON icon, int which)
{
    // which 3 sets both the small and the large icon.
    if (which & 1)
        SendMessageW(wnd, WM_SETICON, ICON_SMALL, (LPARAM)icon);
    if (which & 2)
        SendMessageW(wnd, WM_SETICON, ICON_BIG, (LPARAM)icon);
}

BOOL OvWnd::SetTextFmt(const wchar_t* format, ...)
{
    wchar_t buf[1024];
    va_list a;
    va_start(a, format);
    // A null format is treated as an empty one.
    FormatStrV(buf, 1024, format ? format : L"", a);
    va_end(a);
    return SetWindowTextW(wnd, buf);
}

BOOL OvWnd::SetTextFmt(HINSTANCE module, UINT stringId, ...)
{
    // The string resource with this id in module serves as the format.
    ResStr fmt((int)stringId, module);
    wchar_t buf[1024];
    va_list a;
    va_start(a, stringId);
    FormatStrV(buf, 1024, fmt.GetStr(), a);
    va_end(a);
    return SetWindowTextW(wnd, buf);
}

BOOL OvWnd::SetText(UINT stringId, ...)
{
    // Same as above, with the string loaded from ResStr's default module.
    ResStr fmt((int)stringId);
    wchar_t buf[1024];
    va_list a;
    va_start(a, stringId);
    FormatStrV(buf, 1024, fmt.GetStr(), a);
    va_end(a);
    return SetWindowTextW(wnd, buf);
}
