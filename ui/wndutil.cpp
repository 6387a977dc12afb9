/*
 * Places windows on monitors, wraps SetWindowPos with consistent flags, walks parent chains, reads
 * and changes styles, measures and formats window text, and moves, sizes and queries dialog
 * controls. CenterWindow, CascadeWindow and MoveWindowToMouse all find a reference point, build a
 * target rectangle of unchanged size, then clamp it with KeepInside to a monitor from MonitorRect.
 * Control helpers convert screen rectangles to the parent's client coordinates with GetCtrlRect
 * before moving, as SetWindowPos places child windows in those coordinates. GetComboListBox
 * installs a thread-local call hook for one send and removes it before returning.
 */
#include "ui/wndutil.h"
#include "foundation/format.h"
#include "ui/ovdlg.h"
#include <commctrl.h>
#include <stdarg.h>
#include <wchar.h>

namespace {

RECT MonitorRect(HWND w, const RECT* r, int work)
{
    // A rectangle picks the monitor it overlaps most or lies nearest, else the window's monitor is
    // used; without monitor information the primary screen size is used, and work picks the work
    // area over the whole monitor.
    HMONITOR m = r ? MonitorFromRect(r, MONITOR_DEFAULTTONEAREST) : MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST);
    MONITORINFO mi = {sizeof(mi)};
    RECT out = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (m && GetMonitorInfoW(m, &mi))
        out = work ? mi.rcWork : mi.rcMonitor;
    return out;
}

// Moves r inside area; the left and top edges win when it does not fit.
void KeepInside(RECT& r, const RECT& area)
{
    // Example: r 900..1100 in area 0..1000 moves by -100 to 800..1000; an r wider than area gets
    // its left edge pulled back to area.left, leaving the right edge outside.
    int dx = 0, dy = 0;
    if (r.right > area.right)
        dx = area.right - r.right;
    if (r.bottom > area.bottom)
        dy = area.bottom - r.bottom;
    OffsetRect(&r, dx, dy);
    if (r.left < area.left)
        OffsetRect(&r, area.left - r.left, 0);
    if (r.top < area.top)
        OffsetRect(&r, 0, area.top - r.top);
}

// The window's rectangle in its parent's client coordinates (screen for top-level windows).
RECT ParentRect(HWND w)
{
    RECT r;
    GetWindowRect(w, &r);
    // Only WS_CHILD windows are mapped, because GetParent returns the owner for a popup, and
    // SetWindowPos does not place popups in their owner's client coordinates.
    HWND p = (GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr;
    if (p)
        MapWindowPoints(nullptr, p, (POINT*)&r, 2);
    return r;
}

} // namespace

void CenterWindow(HWND w, HWND over)
{
    RECT wr, ref;
    GetWindowRect(w, &wr);
    RECT mon = MonitorRect(over ? over : w, nullptr, 0);
    // Falls back to the monitor when there is no reference, its rectangle cannot be read, or it is
    // at most 1x1 or empty.
    if (!over || !GetWindowRect(over, &ref) || (ref.right - ref.left <= 1 && ref.bottom - ref.top <= 1) ||
        IsRectEmpty(&ref))
        ref = mon;
    int cx = wr.right - wr.left, cy = wr.bottom - wr.top;
    // Example: a 200-wide window over 0..1000 gets left (1000 - 200) / 2 = 400.
    RECT r = {ref.left + (ref.right - ref.left - cx) / 2, ref.top + (ref.bottom - ref.top - cy) / 2, 0, 0};
    r.right = r.left + cx;
    r.bottom = r.top + cy;
    // Clamped to the full monitor rather than the work area.
    KeepInside(r, mon);
    SetWindowPos(w, nullptr, r.left, r.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CascadeWindow(HWND w, HWND over)
{
    RECT wr, ref;
    GetWindowRect(w, &wr);
    RECT mon = MonitorRect(over ? over : w, nullptr, 0);
    if (!over || !GetWindowRect(over, &ref))
        ref = mon;
    // Offset from the reference's top-left by one scroll-bar width and one caption height, so the
    // window lands down and right of it.
    RECT r = {ref.left + GetSystemMetrics(SM_CXVSCROLL), ref.top + GetSystemMetrics(SM_CYCAPTION), 0, 0};
    r.right = r.left + wr.right - wr.left;
    r.bottom = r.top + wr.bottom - wr.top;
    KeepInside(r, mon);
    SetWindowPos(w, nullptr, r.left, r.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}

int MoveWindowToMouse(HWND w)
{
    POINT pt;
    if (!GetCursorPos(&pt))
        return 0;
    RECT wr;
    GetWindowRect(w, &wr);
    // The window's top-left goes to the cursor; the monitor is chosen from where the window would
    // land, then it is pulled back inside.
    RECT r = {pt.x, pt.y, pt.x + wr.right - wr.left, pt.y + wr.bottom - wr.top};
    RECT mon = MonitorRect(w, &r, 0);
    KeepInside(r, mon);
    return SetWindowPos(w, nullptr, r.left, r.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}

void EnsureWindowVisible(HWND w, HWND over)
{
    // Only a window that touches no monitor at all is moved; partial overlap counts as visible.
    if (!MonitorFromWindow(w, MONITOR_DEFAULTTONULL))
        CenterWindow(w, over);
}

void FitRectToNearestMonitor(RECT* r)
{
    if (!r)
        return;
    // Unlike the window placement helpers, this clamps to the nearest monitor's work area.
    RECT area = MonitorRect(nullptr, r, 1);
    KeepInside(*r, area);
}

BOOL SetWndZOrder(HWND w, HWND after, UINT f)
{
    // Each wrapper adds the NO flags for what it leaves alone and strips the one for what it
    // changes, so caller flags cannot cancel the operation; SetWndZOrder clears SWP_NOZORDER even
    // when passed.
    return SetWindowPos(w, after, 0, 0, 0, 0, (f | SWP_NOMOVE | SWP_NOSIZE) & ~SWP_NOZORDER);
}
BOOL SetWndSize(HWND w, int cx, int cy, UINT f)
{
    return SetWindowPos(w, nullptr, 0, 0, cx, cy, (f | SWP_NOMOVE | SWP_NOZORDER) & ~SWP_NOSIZE);
}
BOOL SetWndOrigin(HWND w, int x, int y, UINT f)
{
    return SetWindowPos(w, nullptr, x, y, 0, 0, (f | SWP_NOSIZE | SWP_NOZORDER) & ~SWP_NOMOVE);
}
BOOL SetWndPos(HWND w, int x, int y, int cx, int cy, UINT f)
{
    return SetWindowPos(w, nullptr, x, y, cx, cy, (f | SWP_NOZORDER) & ~(SWP_NOMOVE | SWP_NOSIZE));
}
BOOL SetWndPos(HWND w, const RECT* r, UINT f)
{
    return r ? SetWndPos(w, r->left, r->top, r->right - r->left, r->bottom - r->top, f) : FALSE;
}
BOOL SetWndShow(HWND w, int show, UINT f)
{
    // SWP_NOACTIVATE is always added, so showing does not activate the window.
    return SetWindowPos(w, nullptr, 0, 0, 0, 0,
                        f | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE |
                            SWP_NOSIZE);
}
BOOL OffsetWnd(HWND w, int dx, int dy)
{
    // ParentRect gives the position in the coordinates SetWindowPos expects, so a child moves
    // relative to its parent and a top-level window on the screen.
    RECT r = ParentRect(w);
    return SetWndOrigin(w, r.left + dx, r.top + dy, SWP_NOACTIVATE);
}
BOOL ResizeWnd(HWND w, int dx, int dy)
{
    RECT r = ParentRect(w);
    // Example: a 100x50 window with dx 10, dy -5 becomes 110x45.
    return SetWndSize(w, r.right - r.left + dx, r.bottom - r.top + dy, SWP_NOACTIVATE);
}

HWND GetTopParent(HWND w)
{
    // Follows GetParent, which returns the owner for popups, so an owned window climbs into its
    // owner; null stays null.
    for (HWND p; w && (p = GetParent(w));)
        w = p;
    return w;
}

HWND GetTopDlg(HWND w)
{
    // Starts at w's parent, so w itself never counts; returns the nearest ancestor known as an
    // OvDlg whose IsChild is zero, or null.
    for (HWND p = w ? GetParent(w) : nullptr; p; p = GetParent(p)) {
        OvDlg* d = OvDlg::FromDlgHandle(p);
        if (d && !d->IsChild())
            return p;
    }
    return nullptr;
}

HWND GetPopupParent(HWND w)
{
    HWND last = w;
    // Checks w itself first; with no WS_POPUP window in the chain the last window reached is
    // returned, and a null w gives null.
    for (HWND p = w; p; p = GetParent(p)) {
        if (GetWindowLongPtrW(p, GWL_STYLE) & WS_POPUP)
            return p;
        last = p;
    }
    return last;
}

BOOL GetCursorClientPos(HWND w, POINT* pt)
{
    return pt && GetCursorPos(pt) && ScreenToClient(w, pt);
}

BOOL CatchMouseOut(HWND w)
{
    // Asks for one WM_MOUSELEAVE; tracking ends with that message, so it has to be requested again
    // each time the mouse comes back.
    TRACKMOUSEEVENT t = {sizeof(t), TME_LEAVE, w, 100};
    return TrackMouseEvent(&t);
}

DWORD GetWndStyle(HWND w, int ex) { return (DWORD)GetWindowLongPtrW(w, ex ? GWL_EXSTYLE : GWL_STYLE); }
// Returns the previous style value.
DWORD SetWndStyle(HWND w, DWORD s, int ex) { return (DWORD)SetWindowLongPtrW(w, ex ? GWL_EXSTYLE : GWL_STYLE, s); }
DWORD ModifyWndStyle(HWND w, DWORD remove, DWORD add, int ex)
{
    return SetWndStyle(w, (GetWndStyle(w, ex) & ~remove) | add, ex);
}
void ModifyStyle(HWND w, DWORD remove, DWORD add, DWORD exRemove, DWORD exAdd)
{
    // Each style word is written only when something in it is to change.
    if (remove || add)
        ModifyWndStyle(w, remove, add, 0);
    if (exRemove || exAdd)
        ModifyWndStyle(w, exRemove, exAdd, 1);
}

int GetWndTextSize(HWND w, const wchar_t* text, SIZE* size)
{
    if (!size)
        return 0;
    // size is zeroed first so every failure leaves 0x0; a window without a font from WM_GETFONT
    // reports failure instead of a system-font measure.
    size->cx = size->cy = 0;
    HFONT font = (HFONT)SendMessageW(w, WM_GETFONT, 0, 0);
    if (!font || !text)
        return 0;
    HDC dc = GetDC(w);
    if (!dc)
        return 0;
    // The old font is put back before the DC is released.
    HGDIOBJ old = SelectObject(dc, font);
    BOOL ok = GetTextExtentPoint32W(dc, text, (int)wcslen(text), size);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    return ok;
}

int GetWndTextWidth(HWND w, const wchar_t* text)
{
    SIZE s;
    return GetWndTextSize(w, text, &s) ? s.cx : 0;
}

BOOL SetWndTextFmtCtrl(HWND w, ...)
{
    wchar_t fmt[1024], out[1024];
    fmt[0] = 0;
    // The text is cut to 1,023 characters; fmt[0] = 0 leaves an empty format if reading fails.
    GetWindowTextW(w, fmt, 1024);
    fmt[1023] = 0;
    va_list a;
    va_start(a, w);
    FormatStrV(out, 1024, fmt, a);
    va_end(a);
    return SetWindowTextW(w, out);
}

int IsClassName(HWND w, const wchar_t* name, int ignoreCase)
{
    // Class names are at most 256 characters, so 257 holds any of them with the terminator; an
    // unreadable class or a null name is no match.
    wchar_t cls[257];
    int n = w ? GetClassNameW(w, cls, 257) : 0;
    if (n <= 0 || !name)
        return 0;
    cls[256] = 0;
    return (ignoreCase ? _wcsicmp(cls, name) : wcscmp(cls, name)) == 0;
}

BOOL SimulateButton(HWND dlg, int id)
{
    // Posted, so the click arrives after the caller returns; lParam is the item's handle, null
    // when there is no such item.
    return PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dlg, id));
}

BOOL GetCtrlRect(HWND parent, HWND ctl, RECT* r)
{
    if (!r || !GetWindowRect(ctl, r))
        return FALSE;
    // Screen to parent-client coordinates, both corners at once.
    MapWindowPoints(nullptr, parent, (POINT*)r, 2);
    return TRUE;
}

BOOL GetDlgItemRect(HWND dlg, int id, RECT* r) { return GetCtrlRect(dlg, GetDlgItem(dlg, id), r); }

void CenterCtrl(HWND parent, HWND ctl, int horizontally, HWND within)
{
    RECT c, area;
    if (!GetCtrlRect(parent, ctl, &c))
        return;
    // Without a within control, or when its rectangle cannot be read, the parent's client area is
    // the frame.
    if (!within || !GetCtrlRect(parent, within, &area))
        GetClientRect(parent, &area);
    int x = c.left, y = c.top;
    // Only one axis is centered; the other keeps the control's current coordinate.
    if (horizontally)
        x = area.left + (area.right - area.left - (c.right - c.left)) / 2;
    else
        y = area.top + (area.bottom - area.top - (c.bottom - c.top)) / 2;
    SetWndOrigin(ctl, x, y, SWP_NOACTIVATE);
    InvalidateRect(ctl, nullptr, TRUE);
}

void CenterDlgItem(HWND dlg, int id, int horizontally, int withinId)
{
    CenterCtrl(dlg, GetDlgItem(dlg, id), horizontally, withinId ? GetDlgItem(dlg, withinId) : nullptr);
}

void MoveResizeCtrl(HWND parent, HWND ctl, int dx, int dy, int dcx, int dcy, int hide)
{
    RECT r;
    if (!GetCtrlRect(parent, ctl, &r))
        return;
    UINT f = SWP_NOZORDER | SWP_NOACTIVATE;
    // When both deltas of a pair are zero, the matching NO flag keeps SetWindowPos from touching
    // that part.
    if (!dx && !dy)
        f |= SWP_NOMOVE;
    if (!dcx && !dcy)
        f |= SWP_NOSIZE;
    int visible = IsWindowVisible(ctl);
    // A visible control is hidden first and shown again by SWP_SHOWWINDOW in the same call, so it
    // is drawn once at its new place; a hidden control stays hidden.
    if (hide && visible) {
        ShowWindow(ctl, SW_HIDE);
        f |= SWP_SHOWWINDOW;
    }
    SetWindowPos(ctl, nullptr, r.left + dx, r.top + dy, r.right - r.left + dcx, r.bottom - r.top + dcy, f);
}

void MoveCtrl(HWND parent, HWND ctl, int dx, int dy, int hide) { MoveResizeCtrl(parent, ctl, dx, dy, 0, 0, hide); }
void ResizeCtrl(HWND parent, HWND ctl, int dcx, int dcy, int hide) { MoveResizeCtrl(parent, ctl, 0, 0, dcx, dcy, hide); }
void MoveDlgItem(HWND dlg, int id, int dx, int dy, int hide) { MoveCtrl(dlg, GetDlgItem(dlg, id), dx, dy, hide); }
void ResizeDlgItem(HWND dlg, int id, int dcx, int dcy, int hide) { ResizeCtrl(dlg, GetDlgItem(dlg, id), dcx, dcy, hide); }
void MoveResizeDlgItem(HWND dlg, int id, int dx, int dy, int dcx, int dcy, int hide)
{
    MoveResizeCtrl(dlg, GetDlgItem(dlg, id), dx, dy, dcx, dcy, hide);
}

int EnableDlgItem(HWND dlg, int id, BOOL on)
{
    HWND c = GetDlgItem(dlg, id);
    if (c)
        EnableWindow(c, on);
    // Reports whether the item exists, not its previous state.
    return c != nullptr;
}

int ShowDlgItem(HWND dlg, int id, BOOL show)
{
    HWND c = GetDlgItem(dlg, id);
    if (c)
        ShowWindow(c, show ? SW_SHOW : SW_HIDE);
    return c != nullptr;
}

HWND SetDlgItemFocus(HWND dlg, int id)
{
    HWND c = GetDlgItem(dlg, id);
    return c ? SetFocus(c) : nullptr;
}

LRESULT SendDlgItemMsg(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp)
{
    return SendDlgItemMessageW(dlg, id, msg, wp, lp);
}

int GetDlgDefBtnID(HWND dlg)
{
    LRESULT r = SendMessageW(dlg, DM_GETDEFID, 0, 0);
    // The high word is DC_HASDEFID only when a default is set; otherwise 0 is returned.
    return HIWORD(r) == DC_HASDEFID ? LOWORD(r) : 0;
}

void SetDlgDefBtnID(HWND dlg, int id)
{
    int old = GetDlgDefBtnID(dlg);
    // The old default button goes back to plain push-button style with a redraw, since DM_SETDEFID
    // alone leaves its default look.
    if (old && old != id)
        SendDlgItemMessageW(dlg, old, BM_SETSTYLE, 0, TRUE);
    SendMessageW(dlg, DM_SETDEFID, id, 0);
}

// UDM_SETRANGE takes the maximum in the low word and the minimum in the high word, hence high
// before low, while PBM_SETRANGE takes low first; all these values travel as 16 bits.
void SetDlgItemSpinRange(HWND dlg, int id, int low, int high) { SendDlgItemMessageW(dlg, id, UDM_SETRANGE, 0, MAKELPARAM(high, low)); }
void SetDlgItemSpinPos(HWND dlg, int id, int pos) { SendDlgItemMessageW(dlg, id, UDM_SETPOS, 0, MAKELPARAM(pos, 0)); }
void SetDlgItemProgressRange(HWND dlg, int id, int low, int high) { SendDlgItemMessageW(dlg, id, PBM_SETRANGE, 0, MAKELPARAM(low, high)); }
void SetDlgItemProgressPos(HWND dlg, int id, int pos) { SendDlgItemMessageW(dlg, id, PBM_SETPOS, pos, 0); }

int CheckDlgIDs(HWND dlg, const UINT* ids)
{
    if (!ids)
        return 0;
    // Children and identifiers are walked side by side: a missing child, a wrong ID, or a child
    // left over at the list's zero fails; an empty list matches only a dialog without children.
    HWND c = GetWindow(dlg, GW_CHILD);
    for (; *ids; ++ids, c = GetWindow(c, GW_HWNDNEXT)) {
        if (!c || (UINT)GetDlgCtrlID(c) != *ids)
            return 0;
    }
    return c == nullptr;
}

namespace {
// Per thread, so a hook running on another thread neither sees nor overwrites these.
thread_local HWND t_listBox;
thread_local HHOOK t_listHook;
LRESULT CALLBACK ListBoxHook(int code, WPARAM wp, LPARAM lp)
{
    // Only the first LB_GETCURSEL to return is recorded.
    if (code == HC_ACTION && !t_listBox) {
        const CWPRETSTRUCT* c = (const CWPRETSTRUCT*)lp;
        if (c->message == LB_GETCURSEL)
            t_listBox = c->hwnd;
    }
    return CallNextHookEx(t_listHook, code, wp, lp);
}
} // namespace

HWND GetComboListBox(HWND combo)
{
    t_listBox = nullptr;
    // The hook sees only messages handled on this thread during the synchronous send; the window
    // that returns LB_GETCURSEL meanwhile is taken as the list box, and if none does the result is
    // null.
    t_listHook = SetWindowsHookExW(WH_CALLWNDPROCRET, ListBoxHook, nullptr, GetCurrentThreadId());
    if (!t_listHook)
        return nullptr;
    SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // Removed right after the send, so the hook lives only for this one call.
    UnhookWindowsHookEx(t_listHook);
    t_listHook = nullptr;
    return t_listBox;
}

int EditCtrl_GetLineSize(HWND edit, int line)
{
    LRESULT start = SendMessageW(edit, EM_LINEINDEX, line, 0);
    if (start < 0)
        return 0;
    LRESULT next = SendMessageW(edit, EM_LINEINDEX, line + 1, 0);
    if (next < 0)
        next = GetWindowTextLengthW(edit);
    return (int)(next - start);
}

int EditCtrl_GetLine(HWND edit, int line, wchar_t* buf, int size)
{
    if (!buf || size <= 0)
        return 0;
    buf[0] = 0;
    if (size < 2)
        return 0;
    // EM_GETLINE takes the room in the first character and does not terminate: keep one for it.
    int room = size - 1 > 0xFFFF ? 0xFFFF : size - 1;
    buf[0] = (wchar_t)room;
    LRESULT n = SendMessageW(edit, EM_GETLINE, line, (LPARAM)buf);
    if (n < 0)
        n = 0;
    // The count is clamped to room so the terminator always lands inside the buffer.
    if (n > room)
        n = room;
    buf[n] = 0;
    return (int)n;
}
