/*
 * A window hook that lets a window be dragged from any point of its client area and chooses its
 * cursor. On WM_NCHITTEST it first takes the answer of the later hooks and the window itself, and
 * reworks only an HTCLIENT answer. overArea and hitTested carry that result to the WM_SETCURSOR
 * that follows, and hitTested is cleared after each cursor message so the next one tests again.
 * The arrow and hand cursors are loaded on first use and kept in arrow and hand.
 */
#include "ui/fullwnddragger.h"
#include "ui/ovdlg.h"

FullWndDragger::FullWndDragger() : arrow(nullptr), hand(nullptr), overArea(0), hitTested(0) {}
FullWndDragger::~FullWndDragger() {}

// Skins draw clickable areas; until a dialog has a skin there is none to find.
int FullWndDragger::DoHitTest(OvWnd* w, int x, int y)
{
    overArea = 0;
    if (!w || !w->IsDlg())
        return 0;
    OvDlg* d = static_cast<OvDlg*>(w);
    if (!d->IsSkinSet())
        return 0;
    return overArea;
}

int FullWndDragger::OnWndMessage(OvWnd* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result)
{
    HWND h = w->GetHandle();
    switch (msg) {
    case WM_NCHITTEST: {
        hitTested = 1;
        overArea = 0;
        // Borders, caption and buttons keep their own answer; only a plain client hit goes on.
        LRESULT r = w->DoWndMessage(msg, wp, lp, this);
        *result = r;
        if (r != HTCLIENT)
            return 1;
        // lp holds screen coordinates as signed 16-bit halves; the short casts keep x = -200 on a
        // monitor left of the primary one negative.
        POINT pt = {(short)LOWORD(lp), (short)HIWORD(lp)};
        ScreenToClient(h, &pt);
        if (DoHitTest(w, pt.x, pt.y)) {
            overArea = 1;
            return 1;
        }
        // A maximized window keeps HTCLIENT, so it cannot be dragged out of its place.
        if (!IsZoomed(h))
            *result = HTCAPTION;
        return 1;
    }
    case WM_SETCURSOR: {
        if (IsZoomed(h)) {
            hitTested = 0;
            return 0;
        }
        WORD hit = LOWORD(lp);
        HCURSOR cursor = nullptr;
        // HTCAPTION here is usually the client surface relabelled by WM_NCHITTEST; dialogs with
        // flag 0x40000000 set get no arrow.
        if (hit == HTCAPTION && w->IsDlg() && !static_cast<OvDlg*>(w)->IsFlag(0x40000000)) {
            if (!arrow)
                arrow = LoadCursorW(nullptr, IDC_ARROW);
            cursor = arrow;
        } else if (overArea && hit == HTCLIENT) {
            // No WM_NCHITTEST came before this message, so the area is tested again at the current
            // cursor position.
            if (!hitTested) {
                POINT pt;
                GetCursorPos(&pt);
                ScreenToClient(h, &pt);
                DoHitTest(w, pt.x, pt.y);
            }
            if (overArea) {
                if (!hand)
                    hand = LoadCursorW(nullptr, IDC_HAND);
                cursor = hand;
            }
        }
        // Returning 0 with no cursor lets the default handling set the class cursor.
        if (!cursor) {
            hitTested = 0;
            return 0;
        }
        SetCursor(cursor);
        *result = 1;
        hitTested = 0;
        return 1;
    }
    case WM_INITMENUPOPUP:
        if (!hand)
            hand = LoadCursorW(nullptr, IDC_HAND);
        SetCursor(hand);
        return 0;
    case WM_UNINITMENUPOPUP:
        overArea = 0;
        return 0;
    }
    return 0;
}
