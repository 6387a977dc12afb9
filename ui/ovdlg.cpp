/*
 * Runs dialogs from templates, modal, modeless or modeless with a loop of its own, and passes each
 * dialog message along a list of dialog hooks whose first member, msgHandler, turns it into calls
 * of the virtual handlers. ModalProc finds the object through a window property; for the first
 * message the object comes from a thread-local slot that Modal, Modeless and CreateIndirect fill
 * around the create call. Removals made during a hook walk wait until the outermost walk ends.
 * Resizable dialogs track initial, current and previous sizes, keep the template size as minimum
 * and report deltas through OnResize; CloseDialog decides how a dialog ends.
 */
#include "ui/ovdlg.h"
#include "foundation/format.h"
#include "foundation/productinfo.h"
#include "foundation/resstr.h"
#include "settings/wndpos.h"
#include "ui/ovctrl.h"
#include "ui/wndutil.h"
#include <commctrl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <wchar.h>

// Frame thickness, refreshed by every constructor and on system setting changes; HitTest uses it
// for edge grabs.
SIZE OvDlg::sizeEdge = {0, 0};

namespace {

// Per thread, as OvWnd's: the progress dialog is made on a thread of its own.
thread_local OvDlg* t_dlgInit = nullptr;
// Template id of the dialog being created; SubclassDlg copies it to templateId.
thread_local UINT t_idInit = 0;

// Help-topic query blocks this process has sent and not yet got back. A block that arrives with
// code 100 is read and written only when it is one of these: a pointer sent by another process
// means nothing here.
class HelpQueries {
public:
    HelpQueries() { InitializeCriticalSection(&lock); }
    ~HelpQueries() { DeleteCriticalSection(&lock); }
    void Add(HELP_TOPIC_QUERY* q)
    {
        EnterCriticalSection(&lock);
        // With all 64 slots taken the query is not recorded, and Contains then rejects the owner's
        // block.
        for (auto& s : slots) {
            if (!s) {
                s = q;
                break;
            }
        }
        LeaveCriticalSection(&lock);
    }
    void Remove(HELP_TOPIC_QUERY* q)
    {
        EnterCriticalSection(&lock);
        for (auto& s : slots) {
            // Clears every slot holding q, not just the first.
            if (s == q)
                s = nullptr;
        }
        LeaveCriticalSection(&lock);
    }
    int Contains(LPARAM p)
    {
        EnterCriticalSection(&lock);
        int found = 0;
        for (auto s : slots)
            found |= p && (LPARAM)s == p;
        LeaveCriticalSection(&lock);
        return found;
    }

private:
    CRITICAL_SECTION lock;
    HELP_TOPIC_QUERY* slots[64] = {};   // one per dialog asking at once; nesting is shallow
};

HelpQueries g_helpQueries;

void RefreshSizeEdge()
{
    OvDlg::sizeEdge.cx = GetSystemMetrics(SM_CXFRAME);
    OvDlg::sizeEdge.cy = GetSystemMetrics(SM_CYFRAME);
}

SIZE RectSize(const RECT& r) { return SIZE{r.right - r.left, r.bottom - r.top}; }
bool SameSize(SIZE a, SIZE b) { return a.cx == b.cx && a.cy == b.cy; }

} // namespace

// ---- WMHook, dialog side ----

void WMHook::AddToDlg(OvDlg* d)
{
    // A null dialog is ignored.
    if (d)
        d->AddDlgHook(this);
}
void WMHook::RemoveFromDlg(OvDlg* d)
{
    if (d)
        d->RemoveDlgHook(this);
}

// ---- construction and binding ----

OvDlg::OvDlg()
    : OvWnd(0), modeless(0), ownLoop(0), alignment(1), modalResult(0), resModule(nullptr), templateId(0), uniqueId(0),
      controlsUpdated(0), skin(nullptr), child(0), ownBackground(0), updating(0), initialized(0), groupsMeasured(0),
      closing(0), closed(0), owner(nullptr), dragger(nullptr), resultCode(-1), flags(0), placement(nullptr),
      curSize{0, 0}, initSize{0, 0}, prevSize{0, 0}, dlgDepth(0), dlgRemovalPending(0), delayedAction(0),
      delayTimer(1), dataUpdated(0)
{
    isDlg = 1;
    RefreshSizeEdge();
    // msgHandler goes in both lists: as window hook it paints the grip and answers cursor and hit
    // tests, as dialog hook it calls the handlers.
    AddWndHook(&msgHandler);
    AddDlgHook(&msgHandler);
}

OvDlg::~OvDlg()
{
    // Removed only while it still names this object, so another object bound later to the handle
    // keeps its own property.
    if (wnd && GetPropW(wnd, OVDLG_PROP) == (HANDLE)this)
        RemovePropW(wnd, OVDLG_PROP);
    if (dragger) {
        // Unhooked before deletion so no later walk reaches the freed object.
        RemoveWndHook(dragger);
        delete dragger;
        dragger = nullptr;
    }
    dlgHooks.RemoveAll(0);
    hooks.RemoveAll(0);
    // The dialog owns its control groups and deletes each one.
    while (!groups.IsEmpty())
        delete (OvCtrlGroup*)groups.RemoveHead();
    delayTimer.Stop();
}

int OvDlg::IsKindOf(const wchar_t* name) { return (name && wcscmp(name, L"OvDlg") == 0) || OvWnd::IsKindOf(name); }
void OvDlg::PreInit() {}
int OvDlg::PreTranslateMessage(MSG*) { return 0; }
void OvDlg::OnEnable(int) {}

void OvDlg::OnSystemSettingChange(WPARAM wp, LPARAM lp)
{
    // Frame sizes are read again before the base handling sees the change.
    RefreshSizeEdge();
    OvWnd::OnSystemSettingChange(wp, lp);
}

OvDlg* OvDlg::FromDlgHandle(HWND h)
{
    if (!h)
        return nullptr;
    OvDlg* d = (OvDlg*)GetPropW(h, OVDLG_PROP);
    // A property naming an object that has since moved to another window gives null.
    return d && d->wnd == h ? d : nullptr;
}

OvDlg* OvDlg::GetDlgInit() { return t_dlgInit; }
UINT OvDlg::GetIdInit() { return t_idInit; }

OvDlg* OvDlg::SubclassDlg(HWND h)
{
    OvDlg* d = t_dlgInit;
    if (!d)
        return nullptr;
    // Cleared at once, so a dialog created during PreInit or the first messages does not take this
    // object again.
    t_dlgInit = nullptr;
    SetPropW(h, OVDLG_PROP, (HANDLE)d);
    // A dialog object used again: its window hooks went with its previous window.
    if (!d->HasWndHook(&d->msgHandler))
        d->AddWndHook(&d->msgHandler);
    if (d->dragger && !d->HasWndHook(d->dragger))
        d->AddWndHook(d->dragger);
    // If subclassing fails the handle is still recorded so the object can serve the dialog
    // procedure.
    if (!d->Subclass(h))
        d->wnd = h;
    d->templateId = t_idInit;
    d->PreInit();
    return d;
}

INT_PTR CALLBACK OvDlg::ModalProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    OvDlg* d = FromDlgHandle(h);
    // With no bound object and none pending the message returns 0 and gets the default dialog
    // handling.
    if (!d && !(d = SubclassDlg(h)))
        return 0;
    return d->OnDlgMessage(msg, wp, lp);
}

int OvDlg::ExistsTemplate(int& id, HINSTANCE& module)
{
    // Same rule as for image-list resources: -5 with any module, or 5 with no module, becomes 5 of
    // the library; only id 0 counts as missing.
    if (id < 0 || !module) {
        module = GetLibraryInstance();
        id = abs(id);
    }
    return id != 0;
}

INT_PTR OvDlg::Modal(int id, HINSTANCE module, HWND ownerWnd)
{
    ExistsTemplate(id, module);
    resModule = module;
    owner = ownerWnd;
    modeless = 0;
    // The outer slot values are saved and restored around the call, so a dialog created while
    // another one is being created does not lose the outer binding.
    OvDlg* outer = t_dlgInit;
    UINT outerId = t_idInit;
    t_dlgInit = this;
    t_idInit = (UINT)id;
    // DialogBoxParamW runs its own loop and returns the value that CloseDialog passed to
    // EndDialog.
    modalResult = DialogBoxParamW(module, MAKEINTRESOURCEW(id), ownerWnd, ModalProc, 0);
    t_dlgInit = outer;
    t_idInit = outerId;
    return modalResult;
}

HWND OvDlg::Modeless(int id, HINSTANCE module, HWND ownerWnd, int show)
{
    ExistsTemplate(id, module);
    resModule = module;
    owner = ownerWnd;
    modeless = 1;
    OvDlg* outer = t_dlgInit;
    UINT outerId = t_idInit;
    t_dlgInit = this;
    t_idInit = (UINT)id;
    HWND h = CreateDialogParamW(module, MAKEINTRESOURCEW(id), ownerWnd, ModalProc, 0);
    t_dlgInit = outer;
    t_idInit = outerId;
    if (h && show) {
        // OVDLG_HIDDEN keeps the window hidden even when showing was asked for.
        ShowWindow(h, (flags & OVDLG_HIDDEN) ? SW_HIDE : SW_SHOW);
        UpdateWindow(h);
    }
    return h;
}

int OvDlg::CreateIndirect(const DLGTEMPLATE* tmpl, HWND ownerWnd)
{
    resModule = GetLibraryInstance();
    owner = ownerWnd;
    modeless = 1;
    OvDlg* outer = t_dlgInit;
    UINT outerId = t_idInit;
    t_dlgInit = this;
    t_idInit = 0;
    // A null template creates nothing and gives 0.
    HWND h = tmpl ? CreateDialogIndirectParamW(resModule, tmpl, ownerWnd, ModalProc, 0) : nullptr;
    t_dlgInit = outer;
    t_idInit = outerId;
    return h != nullptr;
}

int OvDlg::ModelessWithLoop(int disableOwner, int id, HINSTANCE module, HWND ownerWnd, HWND* created)
{
    // Set before creation, so a window destroyed at once still posts the end message from
    // OnPostNcDestroy.
    ownLoop = 1;
    HWND h = Modeless(id, module, ownerWnd, 1);
    if (!h) {
        ownLoop = 0;
        return -1;
    }
    if (created)
        *created = h;
    // The top popup of the owner chain is disabled, so the whole owning window is blocked.
    HWND o = ownerWnd ? GetPopupParent(ownerWnd) : nullptr;
    int wasDisabled = 0;
    if (disableOwner && o)
        wasDisabled = EnableWindow(o, FALSE) != 0;
    MSG m = {};
    BOOL got;
    // The end message is a thread message: a window message of the same number is not ours.
    while ((got = GetMessageW(&m, nullptr, 0, 0)) != 0 && got != -1) {
        if (m.message == OVDLG_END_LOOP && !m.hwnd)
            break;
        if (PreTranslateMessage(&m))
            continue;
        // IsDialogMessageW gives the dialog its keyboard navigation (Tab, Enter, Escape).
        if (IsWindow(h) && IsDialogMessageW(h, &m))
            continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    if (got == 0) {
        // The thread is quitting: the dialog goes now, and the quit is left for the outer loop.
        int code = (int)m.wParam;
        if (IsWindow(h))
            DestroyWindow(h);
        MSG x;
        // Pending end messages are dropped so an outer loop does not end early; window -1 picks
        // only messages posted to the thread.
        while (PeekMessageW(&x, (HWND)-1, OVDLG_END_LOOP, OVDLG_END_LOOP, PM_REMOVE)) {}
        PostQuitMessage(code);
    }
    ownLoop = 0;
    if (disableOwner) {
        if (!o)
            return resultCode;
        // The owner is enabled again only when it was enabled before.
        if (!wasDisabled)
            EnableWindow(o, TRUE);
    }
    if (o)
        SetForegroundWindow(o);
    // resultCode is set by CloseDialog and stays -1 when the window was destroyed some other way.
    return resultCode;
}

// ---- dispatch ----

LRESULT OvDlg::OnWndMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: {
        HBRUSH brush = nullptr;
        // A nonzero answer returns the handler's brush as the message result.
        if (OnCtlColor(msg, (HDC)wp, (HWND)lp, &brush))
            return (LRESULT)brush;
        break;
    }
    case WM_MOUSEMOVE:
        // Signed halves: a mouse-leave post with 0xFFFFFFFF arrives here as (-1, -1).
        OnMouseMove(wp, (short)LOWORD(lp), (short)HIWORD(lp));
        break;
    }
    return OvWnd::OnWndMessage(msg, wp, lp);
}

INT_PTR OvDlg::OnDlgMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    // dlgDepth counts nested walks, as messages sent from inside a hook re-enter here.
    ++dlgDepth;
    LRESULT r = 0;
    dlgHooks.Walk(nullptr, [&](WMHook* h) { return h->OnDlgMessage(this, msg, wp, lp, &r); });
    if (--dlgDepth == 0) {
        // Removals asked for during any walk take effect only once the outermost walk has
        // returned.
        if (dlgRemovalPending) {
            dlgRemovalPending = 0;
            dlgHooks.RemoveAll(0);
        }
        dlgHooks.Compact();
    }
    // Dialog procedures report results such as a WM_NOTIFY answer through DWLP_MSGRESULT; r is
    // also returned.
    if (wnd && IsWindow(wnd))
        SetWindowLongPtrW(wnd, DWLP_MSGRESULT, r);
    return r;
}

LRESULT OvDlg::DoDlgMessage(UINT msg, WPARAM wp, LPARAM lp, WMHook* after)
{
    ++dlgDepth;
    LRESULT r = 0;
    // The walk runs as in OnDlgMessage but receives after, and DWLP_MSGRESULT is left alone; a
    // hook uses this to get the answer of the rest.
    dlgHooks.Walk(after, [&](WMHook* h) { return h->OnDlgMessage(this, msg, wp, lp, &r); });
    if (--dlgDepth == 0) {
        if (dlgRemovalPending) {
            dlgRemovalPending = 0;
            dlgHooks.RemoveAll(0);
        }
        dlgHooks.Compact();
    }
    return r;
}

void OvDlg::AddDlgHook(WMHook* hook) { dlgHooks.Add(hook); }
// During a walk the hook is only marked, and it goes when the list is compacted.
void OvDlg::RemoveDlgHook(WMHook* hook) { dlgHooks.Remove(hook, dlgDepth != 0); }
void OvDlg::RemoveAllDlgHooks()
{
    // Nested inside a walk, the whole removal waits for the outermost walk to finish.
    if (dlgDepth)
        dlgRemovalPending = 1;
    else
        dlgHooks.RemoveAll(0);
}

int OvDlgMsgHandler::OnDlgMessage(OvDlg* d, UINT msg, WPARAM wp, LPARAM lp, LRESULT* r)
{
    if (msg == ProductInfo::GetMyMessage()) {
        if (wp == KMSG_HELP_TOPIC) {
            if (!g_helpQueries.Contains(lp))
                return 0;
            HELP_TOPIC_QUERY* q = (HELP_TOPIC_QUERY*)lp;
            q->topic = d->GetHtmlPage(q->dialogId);
            // No topic here: the same query goes up to the owner, so owners are asked in turn
            // until one answers.
            if (!q->topic && d->owner)
                SendMessageW(d->owner, msg, wp, lp);
            return 0;
        }
        // A dialog whose uniqueId is zero never answers.
        if (wp == KMSG_UNIQUE_ID && d->uniqueId && (LPARAM)d->uniqueId == lp) {
            *r = 1;
            return 1;
        }
        return 0;
    }
    switch (msg) {
    case WM_SHOWWINDOW:
        d->OnShowWindow((int)wp, (DWORD)lp);
        return 0;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM: {
        OvCtrl* c = d->GetDlgCtrl((int)wp);
        if (c) {
            OvWndHold hold(c);
            if (msg == WM_DRAWITEM)
                c->OnDrawItem((DRAWITEMSTRUCT*)lp);
            else if (msg == WM_MEASUREITEM)
                c->OnMeasureItem((MEASUREITEMSTRUCT*)lp);
            else
                c->OnDeleteItem((DELETEITEMSTRUCT*)lp);
        }
        *r = 0;
        // Owner-draw messages count as handled with result 0 even when no control is bound to the
        // identifier.
        return 1;
    }
    case WM_WINDOWPOSCHANGING:
        d->OnWindowPosChanging((WINDOWPOS*)lp);
        return 0;
    case WM_WINDOWPOSCHANGED:
        d->OnWindowPosChanged((WINDOWPOS*)lp);
        return 0;
    case WM_NOTIFY:
        *r = d->OnNotify((int)wp, (NMHDR*)lp);
        return 1;
    case WM_HELP:
        d->OnHelp((HELPINFO*)lp);
        *r = 1;
        return 1;
    case WM_INITDIALOG:
        *r = d->OnInitDialog(wp, lp);
        // Runs once OnInitDialog has set up the dialog, and binds the controls it left unbound.
        d->PostInitDialog();
        return 1;
    case WM_COMMAND: {
        LRESULT v = d->OnCommand(LOWORD(wp), HIWORD(wp), (HWND)lp);
        *r = 0;
        // A nonzero handler answer marks the command handled; the message result stays 0.
        return v != 0;
    }
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wParam, so they are masked off before comparing
        // with SC_ codes.
        if (d->OnSysCommand((WORD)(wp & 0xFFF0), LOWORD(lp), HIWORD(lp))) {
            *r = 0;
            return 1;
        }
        return 0;
    case WM_TIMER:
        // Only the delay timer counts, and only while it is running; other timers pass through.
        if (wp == d->delayTimer.GetID() && d->delayTimer.IsTicking())
            d->OnDelayedAction(d->delayedAction);
        return 0;
    case WM_MOUSEMOVE:
        // Only real moves start leave tracking; the synthetic move posted on WM_MOUSELEAVE is
        // skipped.
        if ((DWORD)lp != 0xFFFFFFFF)
            CatchMouseOut(d->GetHandle());
        return 0;
    case WM_MOUSELEAVE:
        // The leave is reported as a move to (-1, -1): each 0xFFFF half becomes -1 through the
        // short casts in OnWndMessage.
        PostMessageW(d->GetHandle(), WM_MOUSEMOVE, 0, (LPARAM)0xFFFFFFFF);
        return 0;
    }
    return 0;
}

int OvDlgMsgHandler::OnWndMessage(OvWnd* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT* r)
{
    if (!w->IsDlg())
        return 0;
    OvDlg* d = static_cast<OvDlg*>(w);
    // Both are taken once; a maximized dialog counts as not resizable.
    int resizable = d->IsResizable();
    int grip = d->HasGrip();
    // A dialog that is neither resizable nor skinned passes every message through.
    if (!resizable && !d->IsSkinSet())
        return 0;
    HWND h = d->GetHandle();
    switch (msg) {
    case WM_PAINT:
        if (!grip)
            return 0;
        *r = d->DoWndMessage(msg, wp, lp, this);
        if (HDC dc = GetDC(h)) {
            d->DrawResizingCorner(dc);
            ReleaseDC(h, dc);
        }
        return 1;
    case WM_ERASEBKGND:
        if (!grip)
            return 0;
        *r = d->DoWndMessage(msg, wp, lp, this);
        d->DrawResizingCorner((HDC)wp);
        return 1;
    case WM_SETCURSOR:
        if (resizable && LOWORD(lp) == HTBOTTOMRIGHT) {
            d->SetResizingCursor();
            *r = 1;
            return 1;
        }
        return 0;
    case WM_NCHITTEST:
        if (!resizable)
            return 0;
        *r = d->HitTest(lp, d->DoWndMessage(msg, wp, lp, this));
        return 1;
    }
    return 0;
}

int OvDlg::IsResizable() { return (flags & (OVDLG_RESIZE_X | OVDLG_RESIZE_Y)) && !(wnd && IsZoomed(wnd)); }
int OvDlg::HasGrip() { return IsResizable() && !(flags & OVDLG_NO_GRIP); }

LRESULT OvDlg::HitTest(LPARAM lp, LRESULT r)
{
    POINT pt = {(short)LOWORD(lp), (short)HIWORD(lp)};
    ScreenToClient(wnd, &pt);
    RECT rc;
    GetClientRect(wnd, &rc);
    // The grip zone is a triangle: a point 10 from the right and 5 from the bottom of the client
    // area (sum 15) is in, one 10 and 6 away is not.
    if ((rc.right - pt.x) + (rc.bottom - pt.y) <= 15)
        r = HTBOTTOMRIGHT;
    // Corners come before sides: near the left edge and near the top gives HTTOPLEFT.
    if (flags & OVDLG_ALL_EDGES) {
        int cx = sizeEdge.cx, cy = sizeEdge.cy;
        bool top = pt.y - rc.top < cy, bottom = rc.bottom - pt.y < cy;
        if (pt.x - rc.left < cx)
            r = top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
        else if (rc.right - pt.x < cx)
            r = top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
        else if (top)
            r = HTTOP;
        else if (bottom)
            r = HTBOTTOM;
    }
    return r;
}

// ---- the default handlers ----

int OvDlg::UpdateControls() { return 1; }

int OvDlg::UpdateData()
{
    // Marked so OnOK does not call UpdateData a second time.
    dataUpdated = 1;
    return 1;
}

INT_PTR OvDlg::OnInitDialog(WPARAM, LPARAM)
{
    // A fixed-size dialog without saved placement is only aligned.
    if (!placement && !(flags & (OVDLG_RESIZE_X | OVDLG_RESIZE_Y))) {
        initialized = 1;
        OnInitDone();
        AlignDlg();
        return 1;
    }
    RECT r;
    GetWindowRect(wnd, &r);
    OnInitRect(r);
    initSize = prevSize = RectSize(r);
    // Kept hidden while placed and resized, so the moves are not seen.
    if (!(flags & OVDLG_CALLER_SHOWS))
        ShowWindow(wnd, SW_HIDE);
    int show = SW_SHOW;
    if (placement && placement->length) {
        curSize = RectSize(placement->rcNormalPosition);
        UINT s = placement->showCmd;
        // A saved hidden or minimized state becomes a normal show, so a dialog never reopens
        // invisible or minimized.
        if (s == SW_HIDE || s == SW_SHOWMINIMIZED || s == SW_MINIMIZE || s == SW_SHOWMINNOACTIVE)
            placement->showCmd = SW_SHOWNORMAL;
        placement->flags = 0;
        show = placement->showCmd;
        // Applied hidden: the window shows below, when the caller has not asked to show it itself.
        WINDOWPLACEMENT wp = *placement;
        // While hidden the placement is applied with SW_HIDE, except that a maximized state is
        // applied as it is.
        wp.showCmd = IsWindowVisible(wnd) ? wp.showCmd : (show == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_HIDE);
        SetWindowPlacement(wnd, &wp);
        // The size is read back from the window instead of the saved rectangle.
        if (show != SW_SHOWMAXIMIZED) {
            RECT now;
            GetWindowRect(wnd, &now);
            curSize = RectSize(now);
        }
    } else {
        // OnInitRect may have changed r; the window takes that rectangle before being aligned.
        SetWindowPos(wnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        AlignDlg();
        if (placement) {
            placement->length = sizeof(WINDOWPLACEMENT);
            // With no saved placement yet, the structure gets the first one.
            GetWindowPlacement(wnd, placement);
        }
        curSize = RectSize(r);
    }
    if (IsZoomed(wnd)) {
        RECT work;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        // A maximized dialog measures the work area plus two dialog frames: a 1920x1040 work area
        // with a 3-pixel frame gives 1926x1046.
        curSize.cx = work.right - work.left + 2 * GetSystemMetrics(SM_CXDLGFRAME);
        curSize.cy = work.bottom - work.top + 2 * GetSystemMetrics(SM_CYDLGFRAME);
    }
    // The difference from the template is reported once so the layout catches up: template 400x300
    // restored at 500x350 calls OnResize(100, 50).
    if ((flags & (OVDLG_RESIZE_X | OVDLG_RESIZE_Y)) && !SameSize(curSize, initSize))
        OnResize(curSize.cx - initSize.cx, curSize.cy - initSize.cy);
    initialized = 1;
    OnInitDone();
    // Shown only after OnInitDone, so the first paint sees the final layout.
    if (!(flags & OVDLG_CALLER_SHOWS) && !(flags & OVDLG_HIDDEN))
        ShowWindow(wnd, show);
    return 1;
}

void OvDlg::PostInitDialog()
{
    for (HWND c = GetWindow(wnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(c);
        // Skips static ids (-1 and 0xFFFF), children already bound, and a control sharing its id
        // with an earlier window, which GetDlgItem would not return.
        if (id != -1 && id != 0xFFFF && !FromHandle(c) && ::GetDlgItem(wnd, id) == c)
            OvCtrl::AutoInit(this, (UINT)id);
    }
    // A child dialog does not take the foreground from its parent.
    if (!child)
        SetForegroundWindow(wnd);
}

void OvDlg::OnInitDone()
{
    // Every initialized dialog gets a dragger unless it has one already.
    if (!dragger) {
        dragger = new FullWndDragger;
        AddWndHook(dragger);
    }
    // Topmost only until the first activation, when OnActivate drops it.
    if (flags & OVDLG_TOPMOST_UNTIL_ACTIVE)
        SetWindowPos(wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void OvDlg::OnActivate(int)
{
    if (flags & OVDLG_TOPMOST_UNTIL_ACTIVE) {
        flags &= ~OVDLG_TOPMOST_UNTIL_ACTIVE;
        SetWindowPos(wnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void OvDlg::AlignDlg()
{
    // A minimized owner is no reference for alignment.
    HWND ref = owner && !IsIconic(owner) ? owner : nullptr;
    // Alignment 1, the default, centres on the owner; 2 cascades; 3 moves to the mouse or centres
    // when that fails; other values leave the window where it is.
    switch (alignment) {
    case 1:
        ::CenterWindow(wnd, ref);
        break;
    case 2:
        ::CascadeWindow(wnd, ref ? ref : GetDesktopWindow());
        break;
    case 3:
        if (!MoveWindowToMouse(wnd))
            ::CenterWindow(wnd, ref);
        break;
    }
}

void OvDlg::OnShowWindow(int, DWORD)
{
    // Groups are measured and controls filled on the first show only; updating lets handlers tell
    // this fill from user changes.
    if (!groupsMeasured)
        MeasureCtrlGroups();
    if (!controlsUpdated) {
        updating = 1;
        UpdateControls();
        updating = 0;
        controlsUpdated = 1;
    }
}

LRESULT OvDlg::OnNotify(int, NMHDR* nm)
{
    if (!nm)
        return 0;
    // A notification from a control's own child window, such as a list view's header, goes to the
    // bound parent control.
    OvCtrl* c = GetDlgCtrl(nm->hwndFrom);
    if (!c)
        c = GetDlgCtrl(::GetParent(nm->hwndFrom));
    LRESULT r = 0;
    if (c) {
        OvWndHold hold(c);
        if (c->OnNotify(nm, &r))
            return r;
    }
    if (nm->code == TTN_GETDISPINFOW || nm->code == TTN_GETDISPINFOA) {
        HINSTANCE module = nullptr;
        WORD sid = 0;
        // A string-resource tip: with hinst and MAKEINTRESOURCE(sid) in lpszText the tooltip loads
        // the string itself.
        if (GetTootTip((UINT)nm->idFrom, module, sid) && sid) {
            if (nm->code == TTN_GETDISPINFOW) {
                NMTTDISPINFOW* di = (NMTTDISPINFOW*)nm;
                di->hinst = module;
                di->lpszText = MAKEINTRESOURCEW(sid);
            } else {
                NMTTDISPINFOA* di = (NMTTDISPINFOA*)nm;
                di->hinst = module;
                di->lpszText = MAKEINTRESOURCEA(sid);
            }
            return 0;
        }
        if (nm->code == TTN_GETDISPINFOW) {
            NMTTDISPINFOW* di = (NMTTDISPINFOW*)nm;
            di->szText[0] = 0;
            // szText holds 80 characters; the text is capped and terminated at index 79.
            GetTootTip((UINT)nm->idFrom, di->szText, 80);
            di->szText[79] = 0;
        } else {
            NMTTDISPINFOA* di = (NMTTDISPINFOA*)nm;
            wchar_t text[80] = L"";
            GetTootTip((UINT)nm->idFrom, text, 80);
            text[79] = 0;
            di->szText[0] = 0;
            int n = WideCharToMultiByte(CP_ACP, 0, text, -1, di->szText, 80, nullptr, nullptr);
            // On a failed conversion n is 0 and the text is left empty; a full 80-byte result is
            // terminated at 79.
            di->szText[n > 0 ? (n < 80 ? n : 79) : 0] = 0;
        }
    }
    return 0;
}

void OvDlg::OnHelp(HELPINFO*)
{
    const wchar_t* topic = GetHtmlPage(0);
    if (!topic && owner) {
        // The query lives on this stack frame and is registered only for the synchronous send, so
        // the owner may write its topic into it.
        HELP_TOPIC_QUERY q = {templateId, nullptr};
        g_helpQueries.Add(&q);
        SendMessageW(owner, ProductInfo::GetMyMessage(), KMSG_HELP_TOPIC, (LPARAM)&q);
        g_helpQueries.Remove(&q);
        topic = q.topic;
    }
    // OnHtmlHelpError is called only when a topic exists and the help call fails.
    if (topic && !OvHtmlHelp(wnd, topic, 0, 0))
        OnHtmlHelpError(topic);
}

LRESULT OvDlg::OnOK()
{
    // UpdateData answering 0 keeps the dialog open.
    if (!dataUpdated && !UpdateData())
        return 0;
    dataUpdated = 1;
    // The 1 runs each bound control's OnOK before closing.
    return CloseDialog(IDOK, 1);
}

LRESULT OvDlg::OnCancel() { return CloseDialog(IDCANCEL, 0); }

LRESULT OvDlg::OnCommand(WORD id, WORD code, HWND control)
{
    if (control) {
        if (OvCtrl* c = GetDlgCtrl(control)) {
            OvWndHold hold(c);
            LRESULT r = 0;
            if (c->OnCommand(code, &r))
                return r;
        }
    }
    if (code == BN_CLICKED) {
        OnButtonClicked(id);
        if (id == IDOK)
            return OnOK();
        if (id == IDCANCEL)
            return OnCancel();
        if (id == IDHELP) {
            OnHelp(nullptr);
            // The help button is handled here and counts as handled.
            return 1;
        }
    } else if (code == CBN_SELCHANGE) {
        OnComboSelChanged(id);
    }
    return 0;
}

int OvDlg::OnSysCommand(WORD, WORD, WORD) { return 0; }
void OvDlg::OnButtonClicked(WORD) {}
void OvDlg::OnComboSelChanged(WORD) {}
void OvDlg::OnDeleteItem(UINT, void*) {}
int OvDlg::OnCtlColor(UINT, HDC, HWND, HBRUSH*) { return 0; }
int OvDlg::GetTootTip(UINT, wchar_t*, UINT) { return 0; }
int OvDlg::GetTootTip(UINT, HINSTANCE&, WORD&) { return 0; }
const wchar_t* OvDlg::GetHtmlPage(UINT) { return nullptr; }
void OvDlg::OnHtmlHelpError(const wchar_t*) {}
int OvDlg::CanClose(int) { return 1; }
// The default close only marks the dialog closed.
void OvDlg::DoClose(int) { closed = 1; }
void OvDlg::OnResize(int, int) {}
void OvDlg::OnInitRect(RECT&) {}
void OvDlg::OnMouseMove(WPARAM, int, int) {}
void OvDlg::EnsureDlgItemVisible(HWND) {}
void OvDlg::DrawSkin(HDC) {}
void OvDlg::OnFirstSkinStretch(OvDlgSkin*) {}
void OvDlg::OnDrawSkin(OvDlgSkin*, HDC) {}

void OvDlg::OnDelayedAction(DWORD)
{
    // One-shot: the timer stops after the action has run.
    delayTimer.Stop();
    delayedAction = 0;
}

int OvDlg::DelayAction(DWORD action, DWORD ms)
{
    delayTimer.Stop();
    // A delay of 0 only cancels any pending action.
    if (!ms) {
        delayedAction = 0;
        return 1;
    }
    delayedAction = action;
    // A new action replaces any pending one, since the timer was stopped first.
    return delayTimer.Start(wnd, ms, nullptr, 1);
}

void OvDlg::OnWindowPosChanging(WINDOWPOS* pos)
{
    // Minimized windows and moves that keep the size are left alone.
    if (!pos || (wnd && IsIconic(wnd)) || (pos->flags & SWP_NOSIZE))
        return;
    if (flags & (OVDLG_RESIZE_X | OVDLG_RESIZE_Y)) {
        // Before the template size is known there is no minimum to keep.
        if (initSize.cx <= 0 || initSize.cy <= 0)
            return;
        // Sizes below the template are raised, and an axis that cannot resize keeps the template
        // size: template 400x300 with only RESIZE_X, asked for 350x500, gets 400x300.
        if (pos->cx < initSize.cx || !(flags & OVDLG_RESIZE_X))
            pos->cx = initSize.cx;
        if (pos->cy < initSize.cy || !(flags & OVDLG_RESIZE_Y))
            pos->cy = initSize.cy;
        if (pos->cx != curSize.cx || pos->cy != curSize.cy) {
            RECT rc;
            GetClientRect(wnd, &rc);
            // The old grip area is invalidated so no drawn grip is left behind at the former
            // corner.
            RECT grip = {rc.right - 12, rc.bottom - 12, rc.right, rc.bottom};
            InvalidateRect(wnd, &grip, TRUE);
        }
    } else if ((flags & (OVDLG_HOLD_WIDTH | OVDLG_HOLD_HEIGHT)) && pos->cx && pos->cy) {
        if (initSize.cx > 0 && initSize.cy > 0) {
            if (flags & OVDLG_HOLD_WIDTH)
                pos->cx = initSize.cx;
            if (flags & OVDLG_HOLD_HEIGHT)
                pos->cy = initSize.cy;
        } else {
            // Without a template size the first positioned size becomes the held size.
            initSize = prevSize = SIZE{pos->cx, pos->cy};
        }
    }
}

void OvDlg::OnWindowPosChanged(WINDOWPOS*)
{
    // Only once initialized and not minimized, so placement during OnInitDialog does not call
    // OnResize.
    if ((flags & (OVDLG_RESIZE_X | OVDLG_RESIZE_Y)) && initialized && !IsIconic(wnd)) {
        RECT r;
        GetWindowRect(wnd, &r);
        SIZE now = RectSize(r);
        if (!SameSize(now, curSize)) {
            // prevSize keeps the last size so Resize reports only the latest step.
            prevSize = curSize;
            curSize = now;
            Resize();
        }
    }
    if (initialized && placement)
        GetWindowPlacement(wnd, placement);
}

void OvDlg::Resize() { OnResize(curSize.cx - prevSize.cx, curSize.cy - prevSize.cy); }

void OvDlg::OnPostNcDestroy()
{
    // Saved before the base call, which deals with the window's object.
    HWND h = wnd;
    OvWnd::OnPostNcDestroy();
    if (h && GetPropW(h, OVDLG_PROP) == (HANDLE)this)
        RemovePropW(h, OVDLG_PROP);
    if (ownLoop)
        PostThreadMessageW(GetCurrentThreadId(), OVDLG_END_LOOP, 0, 0);
}

// ---- closing and state ----

void OvDlg::OKControls()
{
    // Only direct children of the dialog are confirmed.
    for (HWND c = GetWindow(wnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (OvCtrl* o = GetDlgCtrl(c)) {
            OvWndHold hold(o);
            o->OnOK();
        }
    }
}

int OvDlg::CloseDialog(int result, int okControls)
{
    // closing is set while CanClose, the controls and DoClose run.
    closing = 1;
    if (CanClose(result)) {
        resultCode = result;
        // -1 confirms controls for any result but IDCANCEL: CloseDialog(IDOK, -1) runs the
        // controls' OnOK, CloseDialog(IDCANCEL, -1) does not.
        if (okControls == -1 ? result != IDCANCEL : okControls != 0)
            OKControls();
        DoClose(result);
        // The placement is saved while the window still exists.
        if (placement && wnd && IsWindow(wnd))
            GetWindowPlacement(wnd, placement);
        // A modal dialog ends through EndDialog; a modeless one is destroyed, with closing cleared
        // first.
        if (!modeless) {
            ::EndDialog(wnd, result);
        } else if (wnd && IsWindow(wnd)) {
            closing = 0;
            DestroyWindow(wnd);
            return 1;
        }
    }
    // When CanClose refuses, the dialog stays open and 1 is still returned.
    closing = 0;
    return 1;
}

BOOL OvDlg::EndDialog(int result) { return ::EndDialog(wnd, result); }
int OvDlg::IsInitialized() const { return initialized; }
int OvDlg::IsClosed() const { return closed; }
int OvDlg::IsClosing() const { return closing; }
int OvDlg::IsValid() const { return initialized && !closed && controlsUpdated; }
int OvDlg::WereControlsUpdated() const { return controlsUpdated; }
int OvDlg::GetResultCode() const { return resultCode; }
INT_PTR OvDlg::GetModalResult() const { return modalResult; }
HWND OvDlg::GetOwner() const { return owner; }
UINT OvDlg::GetTemplateId() const { return templateId; }
void OvDlg::SetUniqueId(WORD id) { uniqueId = id; }
void OvDlg::SetAlignment(int a) { alignment = a; }
int OvDlg::IsChild() const { return child; }

// ---- switches ----

void OvDlg::SetFlags(DWORD bits, int on) { flags = on ? (flags | bits) : (flags & ~bits); }
int OvDlg::IsFlag(DWORD bits) const { return (flags & bits) != 0; }
DWORD OvDlg::GetFlags() const { return flags; }

void OvDlg::EnableResizing(DWORD bits, MyWindowPlacement* p)
{
    flags |= bits;
    // The structure is not copied; the dialog keeps writing into it while it lives.
    placement = p;
}

void OvDlg::DisableResizing()
{
    flags &= ~(OVDLG_RESIZE_X | OVDLG_RESIZE_Y);
    placement = nullptr;
}

void OvDlg::StoreResizingInfo()
{
    if (placement && wnd) {
        placement->length = sizeof(WINDOWPLACEMENT);
        GetWindowPlacement(wnd, placement);
    }
}

// Growth over the template size; negative values cannot arise once OnWindowPosChanging has held
// the minimum.
SIZE OvDlg::GetResizeData() const { return SIZE{curSize.cx - initSize.cx, curSize.cy - initSize.cy}; }
SIZE OvDlg::GetInitialSize() const { return initSize; }
SIZE OvDlg::GetCurrentSize() const { return curSize; }

void OvDlg::EnableFullDrag(int on)
{
    if (on && !dragger) {
        dragger = new FullWndDragger;
        AddWndHook(dragger);
    } else if (!on && dragger) {
        RemoveWndHook(dragger);
        // A walk in progress may still hold it: freed once no walk can reach it.
        if (dispatchDepth)
            return;   // kept until the destructor
        delete dragger;
        dragger = nullptr;
    }
}

// A dragger that was unhooked but not yet deleted does not count.
int OvDlg::IsFullDrag() const { return dragger != nullptr && hooks.Contains(dragger); }
int OvDlg::IsSkinSet() const { return skin != nullptr; }

// ---- resizing grip ----

void OvDlg::DrawResizingItem(HDC dc, int x, int y)
{
    // Each dot is a 2x2 dark square with a light shadow one pixel down and right.
    const COLORREF dark = RGB(184, 180, 163), light = RGB(255, 255, 255);
    SetPixel(dc, x, y, dark);
    SetPixel(dc, x + 1, y, dark);
    SetPixel(dc, x, y + 1, dark);
    SetPixel(dc, x + 1, y + 1, dark);
    SetPixel(dc, x + 2, y + 1, light);
    SetPixel(dc, x + 1, y + 2, light);
    SetPixel(dc, x + 2, y + 2, light);
}

void OvDlg::DrawResizingCorner(HDC dc)
{
    RECT rc;
    GetClientRect(wnd, &rc);
    // The 8x8 square at the bottom-right of the client area.
    RECT sq = {rc.right - 8, rc.bottom - 8, rc.right, rc.bottom};
    InvalidateRect(wnd, &sq, FALSE);
    // Three dots form the grip triangle: the corner one, one to its left and one above it.
    DrawResizingItem(dc, rc.right - 4, rc.bottom - 4);
    DrawResizingItem(dc, rc.right - 8, rc.bottom - 4);
    DrawResizingItem(dc, rc.right - 4, rc.bottom - 8);
    ValidateRect(wnd, &sq);
}

void OvDlg::SetResizingCursor()
{
    int x = (flags & OVDLG_RESIZE_X) != 0, y = (flags & OVDLG_RESIZE_Y) != 0;
    // Both axes give the diagonal cursor, only X the horizontal one, and otherwise the vertical
    // one.
    const wchar_t* id = x && y ? IDC_SIZENWSE : x ? IDC_SIZEWE : IDC_SIZENS;
    SetCursor(LoadCursorW(nullptr, id));
}

// Same triangle as HitTest: 10 from the right and 5 from the bottom of r sums to 15, which is
// inside.
int OvDlg::IsPtInResizingCorner(int x, int y, RECT& r) { return (r.right + r.bottom - x - y) < 16; }
