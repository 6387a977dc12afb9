// Edit controls of dialogs: a soft read-only mode, an own background and balloon tips.
#pragma once
#include "ui/ovctrl.h"

// Construction: OvEdit(deleteOnDestroy), then Init with the dialog and the control identifier.
//
// Soft read-only: the user can move the caret, select and copy, while the control keeps its normal
// look; typed characters (WM_CHAR, WM_SYSCHAR, WM_IME_CHAR), Delete, Shift+Insert, Alt+Backspace,
// and cut, paste, clear and undo (the messages, and the items of the context menu, which are
// greyed) change nothing. The program itself still sets the text (SetText, ReplaceSel).
class ZELVN_API OvEdit : public OvCtrl {
public:
    explicit OvEdit(int deleteOnDestroy = 0);
    ~OvEdit() override;
    LRESULT OnWndMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    // With a background colour: transparent text on that colour for WM_CTLCOLOREDIT and WM_CTLCOLORSTATIC.
    int OnCtlColor(UINT msg, HDC dc, HBRUSH* brush) override;

    void Clear();
    void GetSel(int& start, int& end);
    void SetSel(int start, int end);
    void ReplaceSel(const wchar_t* text, int canUndo = 0);
    // Client coordinates of a character: x in the low word, y in the high word.
    DWORD PosFromChar(int index);
    void SetMaxTextLimit(UINT chars);
    int IsModified();
    void SetModified(int modified);
    // The next select-all (EM_SETSEL 0, -1), as a dialog sends when the control gains focus, is ignored.
    void BlockNextSelAll(int block);
    void SetReadOnly(int on);
    int GetReadOnly() const;
    wchar_t GetPasswordChar();
    void SetPasswordChar(wchar_t ch);
    void SetBkgColor(COLORREF colour);
    void ClearBkgColor();
    // Windows XP and later only (else 0): what the control answers.
    int ShowBalloon(const wchar_t* title, const wchar_t* text, int icon);
    int HideBalloon();

protected:
    int IsBlockedWhileReadOnly(UINT msg, WPARAM wp);
    void RedrawAll();

    int softReadOnly;
    int blockSelAll;
    HBRUSH bkgBrush;
};

class ZELVN_API OvMultiLineEdit : public OvEdit {
public:
    explicit OvMultiLineEdit(int deleteOnDestroy = 0);
    ~OvMultiLineEdit() override;
    int GetLineCount();
    int LineFromChar(int index);
    // At most size - 1 characters of the line, always terminated; the number of characters read.
    UINT GetLine(UINT line, wchar_t* buffer, WORD size);
    // Appends the formatted text (1,024 characters at most; arguments are never read as formats) and
    // a line break at the end, whatever the selection was.
    void AddLine(const wchar_t* format, ...);
    void SkipLine();

protected:
    void Append(const wchar_t* text);
};
