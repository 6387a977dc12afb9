/*
 * Gives a dialog's edit control a soft read-only mode, a one-shot block of select-all, its own
 * background brush and balloon tips, and adds appending for multi-line edits. OnWndMessage filters
 * each message in order. It first drops a blocked EM_SETSEL 0, -1, then, while softReadOnly is
 * set, any input that IsBlockedWhileReadOnly names. After the base handler, it greys the editing
 * items of a context menu. The brush made by SetBkgColor is owned here until it is replaced,
 * cleared or destroyed, and OnCtlColor hands it out; OvMultiLineEdit's AddLine and SkipLine both
 * go through Append.
 */
#include "ui/ovedit.h"
#include "foundation/format.h"
#include "system/winversion.h"
#include "ui/wndutil.h"
#include <commctrl.h>

OvEdit::OvEdit(int del) : OvCtrl(del), softReadOnly(0), blockSelAll(0), bkgBrush(nullptr)
{
}

OvEdit::~OvEdit()
{
    if (bkgBrush)
        DeleteObject(bkgBrush);
}

int OvEdit::IsBlockedWhileReadOnly(UINT msg, WPARAM wp)
{
    switch (msg) {
    case WM_CHAR:
    case WM_IME_CHAR:
        // Only select-all (Ctrl+A), copy (Ctrl+C) and Escape pass; every other character edits.
        return wp != 1 && wp != 3 && wp != VK_ESCAPE;
    case WM_SYSCHAR:
        return wp == VK_BACK;   // Alt+Backspace: undo
    case WM_KEYDOWN:
        // Delete clears (Shift+Delete cuts); Shift+Insert pastes. Ctrl+Insert copies and passes.
        return wp == VK_DELETE || (wp == VK_INSERT && GetKeyState(VK_SHIFT) < 0);
    case WM_SYSKEYDOWN:
        // The key-down half of Alt+Backspace is refused along with its WM_SYSCHAR.
        return wp == VK_BACK;
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
        // These messages are refused whatever they carry, which also covers the context menu's
        // commands.
        return 1;
    }
    // Everything else passes, navigation and copy included.
    return 0;
}

LRESULT OvEdit::OnWndMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == EM_SETSEL) {
        // Only the exact pair 0, -1 is refused; for example, EM_SETSEL 1, 2 passes yet still
        // clears the block.
        int blocked = blockSelAll && wp == 0 && lp == -1;
        // Any EM_SETSEL ends the block, so it lasts for one selection message at most.
        blockSelAll = 0;
        if (blocked)
            return 0;
    }
    // A refused message returns 0 without ever reaching the control, so the text stays as it was.
    if (softReadOnly && IsBlockedWhileReadOnly(msg, wp))
        return 0;
    LRESULT r = OvCtrl::OnWndMessage(msg, wp, lp);
    // The edit's own context menu has the control as owner: grey what would change the text. The
    // messages behind those items are refused above as well.
    if (msg == WM_INITMENUPOPUP && softReadOnly) {
        HMENU menu = reinterpret_cast<HMENU>(wp);
        // The greying runs after the base handler, so it is the last change made to the menu here;
        // copy and select-all are left as they were.
        for (UINT cmd : { UINT(WM_UNDO), UINT(EM_UNDO), UINT(WM_CUT), UINT(WM_PASTE), UINT(WM_CLEAR) })
            EnableMenuItem(menu, cmd, MF_BYCOMMAND | MF_GRAYED);
    }
    return r;
}

int OvEdit::OnCtlColor(UINT msg, HDC dc, HBRUSH* brush)
{
    // WM_CTLCOLORSTATIC is what a read-only or disabled edit sends, so the colour also holds in
    // those states.
    if (bkgBrush && (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORSTATIC)) {
        // Transparent text lets the brush show behind the characters.
        SetBkMode(dc, TRANSPARENT);
        *brush = bkgBrush;
        return 1;
    }
    return OvCtrl::OnCtlColor(msg, dc, brush);
}

void OvEdit::Clear()
{
    SendMsg(WM_CLEAR);
}

void OvEdit::GetSel(int& start, int& end)
{
    DWORD s = 0, e = 0;
    // Pointers are passed so that each end arrives whole as a DWORD rather than packed into the
    // words of the return value.
    SendMsg(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

void OvEdit::SetSel(int start, int end)
{
    SendMsg(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void OvEdit::ReplaceSel(const wchar_t* text, int canUndo)
{
    SendMsg(EM_REPLACESEL, canUndo ? TRUE : FALSE, reinterpret_cast<LPARAM>(text ? text : L""));
}

DWORD OvEdit::PosFromChar(int index)
{
    return static_cast<DWORD>(SendMsg(EM_POSFROMCHAR, static_cast<WPARAM>(index)));
}

void OvEdit::SetMaxTextLimit(UINT chars)
{
    SendMsg(EM_SETLIMITTEXT, chars);
}

int OvEdit::IsModified()
{
    return SendMsg(EM_GETMODIFY) != 0;
}

void OvEdit::SetModified(int modified)
{
    SendMsg(EM_SETMODIFY, modified ? TRUE : FALSE);
}

void OvEdit::BlockNextSelAll(int block)
{
    blockSelAll = block;
}

void OvEdit::SetReadOnly(int on)
{
    softReadOnly = on;
}

int OvEdit::GetReadOnly() const
{
    return softReadOnly;
}

wchar_t OvEdit::GetPasswordChar()
{
    return static_cast<wchar_t>(SendMsg(EM_GETPASSWORDCHAR));
}

void OvEdit::SetPasswordChar(wchar_t ch)
{
    SendMsg(EM_SETPASSWORDCHAR, ch);
    // The repaint makes the text show with the new character at once.
    Invalidate();
}

void OvEdit::RedrawAll()
{
    // Before the control window exists, there is nothing to redraw.
    if (wnd)
        RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void OvEdit::SetBkgColor(COLORREF colour)
{
    // The new brush is made before the old one is freed, so a failed creation keeps the old
    // colour.
    HBRUSH fresh = CreateSolidBrush(colour);
    if (!fresh)
        return;
    if (bkgBrush)
        DeleteObject(bkgBrush);
    bkgBrush = fresh;
    RedrawAll();
}

void OvEdit::ClearBkgColor()
{
    if (bkgBrush)
        DeleteObject(bkgBrush);
    // With the brush back to null, OnCtlColor defers to the base again.
    bkgBrush = nullptr;
    RedrawAll();
}

int OvEdit::ShowBalloon(const wchar_t* title, const wchar_t* text, int icon)
{
    // Earlier systems get 0 without the message being sent.
    if (!WinXP())
        return 0;
    EDITBALLOONTIP tip = {};
    // cbStruct must hold the structure's size for the control to accept it.
    tip.cbStruct = sizeof(tip);
    tip.pszTitle = title;
    tip.pszText = text;
    tip.ttiIcon = icon;
    return SendMsg(EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip)) != 0;
}

int OvEdit::HideBalloon()
{
    if (!WinXP())
        return 0;
    return SendMsg(EM_HIDEBALLOONTIP) != 0;
}

OvMultiLineEdit::OvMultiLineEdit(int del) : OvEdit(del)
{
}

OvMultiLineEdit::~OvMultiLineEdit()
{
}

int OvMultiLineEdit::GetLineCount()
{
    return static_cast<int>(SendMsg(EM_GETLINECOUNT));
}

int OvMultiLineEdit::LineFromChar(int index)
{
    return static_cast<int>(SendMsg(EM_LINEFROMCHAR, static_cast<WPARAM>(index)));
}

UINT OvMultiLineEdit::GetLine(UINT line, wchar_t* buffer, WORD size)
{
    int n = EditCtrl_GetLine(wnd, static_cast<int>(line), buffer, size);
    // A negative or zero result is returned as 0.
    return n > 0 ? static_cast<UINT>(n) : 0;
}

void OvMultiLineEdit::Append(const wchar_t* text)
{
    int end = GetTextLength();
    // Collapsing the selection at the end makes ReplaceSel append; for example, with 10 characters
    // this is SetSel(10, 10). The selection stays at the end afterwards.
    SetSel(end, end);
    ReplaceSel(text, 0);
}

void OvMultiLineEdit::AddLine(const wchar_t* format, ...)
{
    wchar_t line[1024 + 2];
    va_list args;
    va_start(args, format);
    // A null format counts as empty.
    int n = FormatStrV(line, 1024, format ? format : L"", args);
    va_end(args);
    // A failed format leaves only the line break.
    if (n < 0)
        n = 0, line[0] = 0;
    line[n] = L'\r';
    line[n + 1] = L'\n';
    line[n + 2] = 0;
    Append(line);
}

void OvMultiLineEdit::SkipLine()
{
    Append(L"\r\n");
}
