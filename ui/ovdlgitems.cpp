// The dialog's item wrappers, layout operations and control groups.
#include "foundation/format.h"
#include "foundation/productinfo.h"
#include "foundation/resstr.h"
#include "ui/ovctrl.h"
#include "ui/ovdlg.h"
#include "ui/wndutil.h"
#include <commctrl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <wchar.h>

HWND OvDlg::GetDlgItem(int id) { return ::GetDlgItem(wnd, id); }
LRESULT OvDlg::SendDlgItemMsg(int id, UINT msg, WPARAM wp, LPARAM lp) { return SendDlgItemMessageW(wnd, id, msg, wp, lp); }
OvCtrl* OvDlg::GetDlgCtrl(int id) { return GetDlgCtrl(GetDlgItem(id)); }

// Returns a wrapper only when the window's bound object reports itself as an OvCtrl; a plain
// control or another OvWnd kind gives null.
OvCtrl* OvDlg::GetDlgCtrl(HWND c)
{
    OvWnd* o = FromHandle(c);
    return o && o->IsKindOf(L"OvCtrl") ? static_cast<OvCtrl*>(o) : nullptr;
}

// A control with the static id 0xFFFF is reported as -1 rather than 65535.
int OvDlg::GetDlgItemID(HWND c)
{
    int id = GetDlgCtrlID(c);
    return id == 0xFFFF ? -1 : id;
}

void OvDlg::SetDlgDefaulButton(int id) { SetDlgDefBtnID(wnd, id); }
BOOL OvDlg::EnableDlgItem(int id, BOOL on) { return ::EnableDlgItem(wnd, id, on); }
BOOL OvDlg::ShowDlgItem(int id, BOOL show) { return ::ShowDlgItem(wnd, id, show); }
// Hiding also disables the control, so keyboard navigation and mnemonics skip it.
void OvDlg::HideDlgItem(int id) { TurnDlgItem(id, 0); }
void OvDlg::TurnDlgItem(int id, int on)
{
    ::EnableDlgItem(wnd, id, on);
    ::ShowDlgItem(wnd, id, on);
}
BOOL OvDlg::SimulateButton(int id) { return ::SimulateButton(wnd, id); }
int OvDlg::IsDlgItemEnabled(int id) { return IsWindowEnabled(GetDlgItem(id)); }
int OvDlg::IsDlgItemVisible(int id) { return IsWindowVisible(GetDlgItem(id)); }
BOOL OvDlg::SetDlgButtonState(int id, BtnState s) { return CheckDlgButton(wnd, id, (UINT)s); }
UINT OvDlg::IsDlgButtonChecked(int id) { return ::IsDlgButtonChecked(wnd, id); }
BOOL OvDlg::CheckRadioButton(int first, int last, int check) { return ::CheckRadioButton(wnd, first, last, check); }

// Scans ids first through last inclusive and returns the first fully checked one; 0 means none, so
// a button with id 0 cannot be told apart.
int OvDlg::GetCheckedRadioButton(int first, int last)
{
    for (int id = first; id <= last; ++id) {
        if (::IsDlgButtonChecked(wnd, id) == BST_CHECKED)
            return id;
    }
    return 0;
}

int OvDlg::GetDlgItemTextLength(int id) { return GetWindowTextLengthW(GetDlgItem(id)); }

// Clearing the first character first leaves an empty string if the control is missing; the final
// write keeps the buffer terminated even when the text fills it.
int OvDlg::GetDlgItemTextW(int id, wchar_t* buf, int size)
{
    if (!buf || size <= 0)
        return 0;
    buf[0] = 0;
    int n = (int)::GetDlgItemTextW(wnd, id, buf, size);
    buf[size - 1] = 0;
    return n;
}

// A null text clears the control instead of being passed on.
BOOL OvDlg::SetDlgItemTextW(int id, const wchar_t* text) { return ::SetDlgItemTextW(wnd, id, text ? text : L""); }

namespace {
// The dialogs' rule for a string's module: a negative id is the library's, a null module the dialog's.
HINSTANCE StringModule(int& sid, HINSTANCE module, HINSTANCE dlgModule)
{
    // The id is negated in place for the caller, e.g. -20 loads string 20, from the given module
    // or else from this library.
    if (sid < 0) {
        sid = -sid;
        return module ? module : GetLibraryInstance();
    }
    return module ? module : dlgModule;
}
} // namespace

// A string that fails to load leaves the zero-filled buffer, so the control is cleared.
BOOL OvDlg::SetDlgItemTextW(int id, int sid, HINSTANCE module)
{
    wchar_t buf[512] = L"";
    HINSTANCE m = StringModule(sid, module, resModule);
    LoadStringW(m, (UINT)sid, buf, 512);
    buf[511] = 0;
    return ::SetDlgItemTextW(wnd, id, buf);
}

// A null format is treated as empty, so the control is cleared.
BOOL OvDlg::SetDlgItemTextFmt(int id, const wchar_t* format, ...)
{
    wchar_t buf[1024];
    va_list a;
    va_start(a, format);
    FormatStrV(buf, 1024, format ? format : L"", a);
    va_end(a);
    return ::SetDlgItemTextW(wnd, id, buf);
}

BOOL OvDlg::SetDlgItemTextFmt(int id, HINSTANCE module, int sid, ...)
{
    wchar_t fmt[1024] = L"", buf[1024];
    HINSTANCE m = StringModule(sid, module, resModule);
    LoadStringW(m, (UINT)sid, fmt, 1024);
    fmt[1023] = 0;
    va_list a;
    va_start(a, sid);
    FormatStrV(buf, 1024, fmt, a);
    va_end(a);
    return ::SetDlgItemTextW(wnd, id, buf);
}

// The format comes from ResStr, not StringModule, so the dialog's own module is not consulted
// here.
BOOL OvDlg::SetDlgItemTextFmt(int id, int sid, ...)
{
    ResStr fmt(sid);
    wchar_t buf[1024];
    va_list a;
    va_start(a, sid);
    FormatStrV(buf, 1024, fmt.GetStr(), a);
    va_end(a);
    return ::SetDlgItemTextW(wnd, id, buf);
}

// A control without a wrapper gets one from AutoInit so its template text can serve as the format;
// repeated calls keep formatting that same original, not the previous result.
BOOL OvDlg::SetDlgItemTextFmtCtrl(int id, ...)
{
    OvCtrl* c = GetDlgCtrl(id);
    if (!c)
        c = OvCtrl::AutoInit(this, (UINT)id);
    if (!c)
        return FALSE;
    wchar_t buf[1024];
    va_list a;
    va_start(a, id);
    FormatStrV(buf, 1024, c->GetOriginalText(), a);
    va_end(a);
    return ::SetDlgItemTextW(wnd, id, buf);
}

UINT OvDlg::GetDlgItemInt(int id, BOOL* ok, BOOL isSigned) { return ::GetDlgItemInt(wnd, id, ok, isSigned); }
BOOL OvDlg::SetDlgItemInt(int id, UINT v, BOOL isSigned) { return ::SetDlgItemInt(wnd, id, v, isSigned); }
int OvDlg::GetDlgItemRect(int id, RECT* r) { return ::GetDlgItemRect(wnd, id, r); }
HWND OvDlg::GetNextDlgTabItem(HWND from, BOOL prev) { return ::GetNextDlgTabItem(wnd, from, prev); }
HWND OvDlg::GetPrevDlgTabItem(HWND from) { return ::GetNextDlgTabItem(wnd, from, TRUE); }
void OvDlg::NextDlgCtrl() { SendMessageW(wnd, WM_NEXTDLGCTL, 0, FALSE); }
void OvDlg::PrevDlgCtrl() { SendMessageW(wnd, WM_NEXTDLGCTL, 1, FALSE); }
HWND OvDlg::SetDlgItemFocus(int id) { return ::SetDlgItemFocus(wnd, id); }

// Controls with id 0 are refused unless evenWithoutId is set; the result is SetFocus's
// previous-focus window, or null.
HWND OvDlg::SetDlgItemFocus(HWND c, int evenWithoutId)
{
    if (!c || (!GetDlgCtrlID(c) && !evenWithoutId))
        return nullptr;
    return ::SetFocus(c);
}

void OvDlg::SetSpinRange(int id, int low, int high) { SetDlgItemSpinRange(wnd, id, low, high); }

// Removes the control's rectangle from the dialog's update region so the dialog does not repaint
// there; FALSE when the item is missing.
BOOL OvDlg::ValidateDlgItem(int id)
{
    RECT r;
    return ::GetDlgItemRect(wnd, id, &r) && ValidateRect(wnd, &r);
}

void OvDlg::EraseCtrlBkg(HDC dc, int id) { EraseCtrlBkg(dc, GetDlgItem(id)); }

// Without a skin the dialog's own background under the control is erased and painted at once.
void OvDlg::EraseCtrlBkg(HDC, HWND c)
{
    // The dc argument is unused; the dialog area under the control is erased and painted at once,
    // without its children.
    RECT r;
    if (!GetCtrlRect(wnd, c, &r))
        return;
    RedrawWindow(wnd, &r, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ERASENOW | RDW_UPDATENOW | RDW_NOCHILDREN);
}

void OvDlg::CenterWindow(HWND over) { ::CenterWindow(wnd, over); }
// A null owner cascades relative to the desktop.
void OvDlg::CascadeWindow(HWND over) { ::CascadeWindow(wnd, over ? over : GetDesktopWindow()); }

// ---- layout ----

void OvDlg::MoveCtrl(int id, int dx, int dy, int hide) { MoveDlgItem(wnd, id, dx, dy, hide); }
void OvDlg::ResizeCtrl(int id, int dcx, int dcy, int hide) { ResizeDlgItem(wnd, id, dcx, dcy, hide); }
void OvDlg::MoveResizeCtrl(int id, int dx, int dy, int dcx, int dcy, int hide)
{
    MoveResizeDlgItem(wnd, id, dx, dy, dcx, dcy, hide);
}
void OvDlg::CenterCtrl(int id, int horizontally, int withinId) { ::CenterDlgItem(wnd, id, horizontally, withinId); }

// Only the origin is taken from the slot control; the moved control keeps its size, and nothing
// happens if the slot is missing.
void OvDlg::MoveCtrlToSlot(int id, int slotId)
{
    RECT s;
    if (::GetDlgItemRect(wnd, slotId, &s))
        SetWndOrigin(GetDlgItem(id), s.left, s.top, SWP_NOACTIVATE);
}

void OvDlg::MoveButtonToSlot(int id, int slotId) { MoveCtrlToSlot(id, slotId); }

// Takes the slot control's whole rectangle, position and size.
void OvDlg::MoveResizeCtrlToSlot(int id, int slotId)
{
    RECT s;
    if (::GetDlgItemRect(wnd, slotId, &s))
        SetWndPos(GetDlgItem(id), &s, SWP_NOACTIVATE);
}

// Moves one vertical edge to match the other control, so the width changes; SWP_FRAMECHANGED lets
// the control recalculate its frame.
void OvDlg::MoveCtrlEdge(int id, int otherId, int right)
{
    RECT c, o;
    if (!::GetDlgItemRect(wnd, id, &c) || !::GetDlgItemRect(wnd, otherId, &o))
        return;
    if (right)
        c.right = o.right;
    else
        c.left = o.left;
    SetWndPos(GetDlgItem(id), &c, SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Hides by moving the button above the client area: top 10, bottom 30 goes to top -30; showing
// again moves it back to -(-10) = 10. A call that matches the current state does nothing.
void OvDlg::ShiftNavButton(int id, int show)
{
    RECT r;
    if (!::GetDlgItemRect(wnd, id, &r))
        return;
    int shown = r.top >= 0;
    if ((show != 0) == shown)
        return;
    SetWndOrigin(GetDlgItem(id), r.left, -r.bottom, SWP_NOACTIVATE);
}

namespace {
// Every control from first (the first child when 0) through last in z-order.
template <class F> void ForRun(HWND dlg, int firstId, int lastId, F f)
{
    // A missing first id gives no run; if lastId is never met, the run goes on to the last child.
    HWND c = firstId ? GetDlgItem(dlg, firstId) : GetWindow(dlg, GW_CHILD);
    for (; c; c = GetWindow(c, GW_HWNDNEXT)) {
        f(c);
        if (GetDlgCtrlID(c) == lastId)
            break;
    }
}
} // namespace

void OvDlg::EnableDlgItems(int firstId, int lastId, int on)
{
    ForRun(wnd, firstId, lastId, [&](HWND c) { EnableWindow(c, on); });
}

void OvDlg::ShowDlgItems(int firstId, int lastId, int on)
{
    ForRun(wnd, firstId, lastId, [&](HWND c) { ShowWindow(c, on ? SW_SHOW : SW_HIDE); });
}

void OvDlg::CenterDlgItem(int id, int horizontally, int from, int to)
{
    RECT c, rc;
    if (!::GetDlgItemRect(wnd, id, &c))
        return;
    GetClientRect(wnd, &rc);
    // Both bounds -1 mean the client extent; e.g. client 0..300 and a 100-wide control put its
    // left edge at 0 + (300 - 0 - 100) / 2 = 100.
    if (from == -1 && to == -1) {
        from = horizontally ? rc.left : rc.top;
        to = horizontally ? rc.right : rc.bottom;
    }
    if (horizontally)
        SetWndOrigin(GetDlgItem(id), from + (to - from - (c.right - c.left)) / 2, c.top, SWP_NOACTIVATE);
    else
        SetWndOrigin(GetDlgItem(id), c.left, from + (to - from - (c.bottom - c.top)) / 2, SWP_NOACTIVATE);
}

void OvDlg::AlignDlgItems(int firstId, int lastId, int horizontally)
{
    RECT a, b, rc;
    if (!::GetDlgItemRect(wnd, firstId, &a) || !::GetDlgItemRect(wnd, lastId, &b))
        return;
    GetClientRect(wnd, &rc);
    // The span from the first control's leading edge to the last one's trailing edge is centred,
    // and every control in the z-order run is shifted by the same d: client width 400, a.left 20,
    // b.right 220 gives (400 - 200) / 2 - 20 = 80.
    int d = horizontally ? (rc.right - (b.right - a.left)) / 2 - a.left : (rc.bottom - (b.bottom - a.top)) / 2 - a.top;
    if (!d)
        return;
    ForRun(wnd, firstId, lastId, [&](HWND c) { ::MoveCtrl(wnd, c, horizontally ? d : 0, horizontally ? 0 : d); });
}

void OvDlg::AdjustHeight(int id)
{
    HWND c = GetDlgItem(id);
    if (!c)
        return;
    // Measures the text wrapped to the control's current width in the control's own font.
    int n = GetWindowTextLengthW(c);
    wchar_t* text = new wchar_t[n + 1];
    GetWindowTextW(c, text, n + 1);
    text[n] = 0;
    RECT client, need;
    GetClientRect(c, &client);
    need = client;
    HDC dc = GetDC(c);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(c, WM_GETFONT, 0, 0));
    DrawTextExW(dc, text, n, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK, nullptr);
    SelectObject(dc, old);
    ReleaseDC(c, dc);
    delete[] text;
    int dx = (need.right - need.left) - (client.right - client.left);
    int dy = (need.bottom - need.top) - (client.bottom - client.top);
    // Only positive shortfalls count, and ResizeWnd gets the dialog window, not the control; the
    // height grows by 20 more than the shortfall.
    if (dx > 0 || dy > 0)
        ResizeWnd(wnd, dx > 0 ? dx : 0, dy > 0 ? dy + 20 : 0);
}

// ---- control groups ----

int OvDlg::AddCtrlGroup(UINT firstId, UINT lastId, UINT frameId, UINT parentId)
{
    // A new group starts shown with height 0; clearing groupsMeasured makes the next ShowCtrlGroup
    // measure all groups again.
    OvCtrlGroup* g = new OvCtrlGroup{firstId, lastId, frameId, parentId, 0, 1};
    groups.AddTail(g);
    groupsMeasured = 0;
    return 1;
}

// A frameId of 0 matches any frame; the first matching group in the order added is returned.
OvCtrlGroup* OvDlg::FindCtrlGroup(UINT firstId, UINT frameId)
{
    for (POS p = groups.GetHeadPos(); p;) {
        OvCtrlGroup* g = (OvCtrlGroup*)groups.GetNext(p);
        if (g->firstId == firstId && (!frameId || g->frameId == frameId))
            return g;
    }
    return nullptr;
}

// Heights are taken from the controls' positions at the time of the call; a group whose first
// control is missing keeps its old height.
void OvDlg::MeasureCtrlGroups()
{
    if (!wnd)
        return;
    groupsMeasured = 1;
    for (POS p = groups.GetHeadPos(); p;) {
        OvCtrlGroup* g = (OvCtrlGroup*)groups.GetNext(p);
        RECT first, r;
        if (!::GetDlgItemRect(wnd, g->firstId, &first))
            continue;
        HWND last = GetDlgItem(g->lastId);
        HWND next = last ? GetWindow(last, GW_HWNDNEXT) : nullptr;
        int nextIsFrame = 0;
        if (next && g->frameId) {
            UINT nid = (UINT)GetDlgCtrlID(next);
            for (POS q = groups.GetHeadPos(); q;) {
                OvCtrlGroup* o = (OvCtrlGroup*)groups.GetNext(q);
                nextIsFrame |= o->frameId == nid;
            }
        }
        // The group ends at the top of the control after lastId in z-order, capped by the frame's
        // bottom; when nothing follows or what follows is some group's frame, it ends at the
        // frame's bottom, or else at the client bottom.
        int end;
        if (nextIsFrame || !next) {
            if (g->frameId && ::GetDlgItemRect(wnd, g->frameId, &r))
                end = r.bottom;
            else {
                GetClientRect(wnd, &r);
                end = r.bottom;
            }
        } else {
            ::GetCtrlRect(wnd, next, &r);
            end = r.top;
            RECT f;
            if (g->frameId && ::GetDlgItemRect(wnd, g->frameId, &f) && f.bottom < end)
                end = f.bottom;
        }
        // E.g. first.top 40 and a next control at top 120 give height 80.
        g->height = end - first.top;
    }
}

// Returns 0 when the group is unknown or already in the requested state; otherwise the vertical
// change, negative when hiding.
int OvDlg::ShowCtrlGroup(UINT firstId, int show, int nested)
{
    OvCtrlGroup* g = FindCtrlGroup(firstId);
    if (!g || (g->shown != 0) == (show != 0))
        return 0;
    if (!groupsMeasured)
        MeasureCtrlGroups();
    InvalidateRect(wnd, nullptr, TRUE);
    int change = 0;
    HWND lastHandled = nullptr;
    HWND c = GetDlgItem(g->firstId);
    for (; c; c = GetWindow(c, GW_HWNDNEXT)) {
        UINT id = (UINT)GetDlgCtrlID(c);
        // A control that starts a group whose parentId is this group's first id is toggled as a
        // nested group, and the walk resumes after that group's last control.
        OvCtrlGroup* inner = id != g->firstId ? FindCtrlGroup(id) : nullptr;
        if (inner && inner->parentId == g->firstId) {
            change += ShowCtrlGroup(id, show, 1);
            // Continue after the inner group's last control.
            HWND innerLast = GetDlgItem(inner->lastId);
            if (innerLast)
                c = innerLast;
        } else {
            ShowWindow(c, show ? SW_SHOW : SW_HIDE);
            EnableWindow(c, show);
        }
        lastHandled = c;
        if ((UINT)GetDlgCtrlID(c) == g->lastId)
            break;
    }
    g->shown = show != 0;
    // E.g. hiding a group of height 80 gives change -80, to which the changes of nested groups are
    // added.
    change += show ? g->height : -g->height;
    if (!nested && g->frameId)
        ResizeDlgItem(wnd, g->frameId, 0, change);
    if (show && lastHandled)
        EnsureDlgItemVisible(lastHandled);
    // Only the outermost call shrinks or grows the frame and moves every later sibling except the
    // frame by change; if the walk ran off the end, c is null and nothing moves.
    if (!nested && c) {
        for (HWND f = GetWindow(c, GW_HWNDNEXT); f; f = GetWindow(f, GW_HWNDNEXT)) {
            if (g->frameId && (UINT)GetDlgCtrlID(f) == g->frameId)
                continue;
            ::MoveCtrl(wnd, f, 0, change, 1);
        }
    }
    // The first control is passed to EnsureDlgItemVisible after the last one.
    if (HWND first = GetDlgItem(g->firstId))
        EnsureDlgItemVisible(first);
    return change;
}

// ---- finding a running dialog ----

int OvDlg::ActivatePrevDlg(WORD id)
{
    // Each top-level dialog-class window is asked through the registered message; the timeout with
    // SMTO_ABORTIFHUNG keeps a hung window from blocking the search for more than 2 seconds.
    UINT msg = ProductInfo::GetMyMessage();
    HWND found = nullptr;
    for (HWND w = FindWindowExW(nullptr, nullptr, WC_DIALOG, nullptr); w;
         w = FindWindowExW(nullptr, w, WC_DIALOG, nullptr)) {
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutW(w, msg, KMSG_UNIQUE_ID, id, SMTO_ABORTIFHUNG, 2000, &answer) && answer) {
            found = w;
            break;
        }
    }
    if (!found)
        return 0;
    // If the found dialog does not handle activation itself (answers 0), it is restored when
    // minimized and its last active popup is brought forward, so a modal child of it gets the
    // foreground.
    if (!SendMessageW(found, msg, KMSG_ACTIVATE, id)) {
        if (IsIconic(found))
            ShowWindow(found, SW_RESTORE);
        HWND popup = GetLastActivePopup(found);
        SetForegroundWindow(popup ? popup : found);
    }
    return 1;
}
