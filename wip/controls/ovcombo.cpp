/*
 * Wraps a dialog's combo box. OvComboBase turns each item operation into one combo message through
 * SendMsg, and OvComboList adds nothing to it. OvCombo also binds the combo's edit field as an
 * OvCBEdit. That field hands each of its messages to its owner's OnEditCtrlMsg first, and after a
 * WM_SETTEXT it let through it sends CBN_EDITTEXTSET to the combo's parent. OvCombo::OnCommand
 * watches the drop-down notifications and arms swallowNextEditText, which makes OnEditCtrlMsg
 * refuse one WM_SETTEXT; the field is bound in OnInit and unbound in the destructor.
 */
#include "ui/ovcombo.h"
#include <new>
#include <wchar.h>

OvComboBase::OvComboBase(int del) : OvCtrl(del)
{
}

OvComboBase::~OvComboBase()
{
}

int OvComboBase::GetCount()
{
    return static_cast<int>(SendMsg(CB_GETCOUNT));
}

int OvComboBase::AddStr(const wchar_t* text)
{
    // A null text is sent as an empty string; the result is the new item's index or a negative
    // error.
    return static_cast<int>(SendMsg(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : L"")));
}

int OvComboBase::InsertStr(int index, const wchar_t* text)
{
    return static_cast<int>(SendMsg(CB_INSERTSTRING, static_cast<WPARAM>(index),
                                    reinterpret_cast<LPARAM>(text ? text : L"")));
}

int OvComboBase::GetStrLen(int index)
{
    return static_cast<int>(SendMsg(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
}

int OvComboBase::GetStr(int index, wchar_t* buffer, int size)
{
    if (!buffer || size <= 0)
        return CB_ERR;
    // The buffer is emptied before the length check, so a missing item returns CB_ERR with an
    // empty, terminated buffer.
    buffer[0] = 0;
    int len = GetStrLen(index);
    if (len < 0)
        return CB_ERR;
    // CB_GETLBTEXT writes the whole item: an item longer than the buffer is read into a copy first.
    if (len < size) {
        int n = static_cast<int>(SendMsg(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
        // A negative or too large count is taken as nothing read, so buffer[n] stays inside the
        // buffer.
        if (n < 0 || n >= size)
            n = 0;
        buffer[n] = 0;
        return n;
    }
    // Example of the copy path: an item of 25 characters read into a buffer of 25 gives len 25 and
    // a copy of 26. n is then clamped to 24, so 24 characters plus the terminator reach the
    // buffer.
    wchar_t* whole = new (std::nothrow) wchar_t[static_cast<size_t>(len) + 1];
    if (!whole)
        return CB_ERR;
    int n = static_cast<int>(SendMsg(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(whole)));
    // The copy holds at most len characters, so any other count reads as empty.
    if (n < 0 || n > len)
        n = 0;
    if (n > size - 1)
        n = size - 1;
    wmemcpy(buffer, whole, static_cast<size_t>(n));
    buffer[n] = 0;
    delete[] whole;
    return n;
}

LRESULT OvComboBase::GetItemData(int index)
{
    return SendMsg(CB_GETITEMDATA, static_cast<WPARAM>(index));
}

int OvComboBase::SetItemData(int index, LRESULT data)
{
    return static_cast<int>(SendMsg(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

int OvComboBase::FindStrExact(const wchar_t* text, int start)
{
    return static_cast<int>(SendMsg(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start),
                                    reinterpret_cast<LPARAM>(text ? text : L"")));
}

int OvComboBase::DelStr(int index)
{
    return static_cast<int>(SendMsg(CB_DELETESTRING, static_cast<WPARAM>(index)));
}

void OvComboBase::DelAll()
{
    SendMsg(CB_RESETCONTENT);
}

int OvComboBase::SetExtendedUI(int on)
{
    // CB_SETEXTENDEDUI answers CB_OKAY on success, which is returned here as 1, and anything else
    // as 0.
    return SendMsg(CB_SETEXTENDEDUI, on ? TRUE : FALSE) == CB_OKAY;
}

int OvComboBase::GetCurSel()
{
    return static_cast<int>(SendMsg(CB_GETCURSEL));
}

int OvComboBase::SetCurSel(int index)
{
    return static_cast<int>(SendMsg(CB_SETCURSEL, static_cast<WPARAM>(index)));
}

OvComboList::OvComboList(int del) : OvComboBase(del)
{
}

OvComboList::~OvComboList()
{
}

OvCombo::OvCBEdit::OvCBEdit() : OvWnd(0), owner(nullptr)
{
}

OvCombo::OvCBEdit::~OvCBEdit()
{
}

LRESULT OvCombo::OvCBEdit::OnWndMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT r = 0;
    // When the owner answers the message itself, the edit field never sees it and no notification
    // follows.
    if (owner && owner->OnEditCtrlMsg(msg, wp, lp, &r))
        return r;
    r = OvWnd::OnWndMessage(msg, wp, lp);
    // The notification is sent after the field has handled the text, so the parent reads the new
    // text. Like a control's own WM_COMMAND, it carries the combo's identifier and handle.
    if (msg == WM_SETTEXT && owner && owner->GetHandle()) {
        HWND combo = owner->GetHandle();
        SendMessageW(::GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_EDITTEXTSET),
                     reinterpret_cast<LPARAM>(combo));
    }
    return r;
}

OvCombo::OvCombo(int del) : OvComboBase(del), swallowNextEditText(0), selEnded(0)
{
    // Only the owner link is set here; the field itself is bound later, in OnInit.
    edit.owner = this;
}

OvCombo::~OvCombo()
{
    // The owner is cleared before unbinding, so messages the field gets during Unsubclass no
    // longer reach this combo while it is destroyed.
    edit.owner = nullptr;
    if (edit.GetHandle())
        edit.Unsubclass();
}

void OvCombo::OnInit()
{
    OvComboBase::OnInit();
    // Only a combo with a child 1001 gets its field bound; without one, edit stays unbound and
    // OnEditCtrlMsg is never called.
    if (HWND field = ::GetDlgItem(wnd, 1001))
        edit.Subclass(field);
}

int OvCombo::OnCommand(WORD code, LRESULT* result)
{
    switch (code) {
    case CBN_DROPDOWN:
        // Opening the list arms the swallow and forgets any earlier end of selection.
        swallowNextEditText = 1;
        selEnded = 0;
        break;
    case CBN_SELENDOK:
        // A second CBN_SELENDOK after the selection has already ended is answered with 0 and never
        // reaches the base handler.
        if (selEnded) {
            *result = 0;
            return 1;
        }
        // An OK with no current item counts as an ended selection, just like a cancel.
        selEnded = GetCurSel() == CB_ERR;
        break;
    case CBN_SELENDCANCEL:
        selEnded = 1;
        break;
    case CBN_SELCHANGE:
    case CBN_CLOSEUP:
        // Traced: Esc gives CBN_SELENDCANCEL and sets selEnded to 1, and CBN_CLOSEUP then keeps
        // the swallow armed, so the combo's next text set is refused. A real choice leaves
        // selEnded at 0, which disarms the swallow.
        swallowNextEditText = selEnded;
        break;
    case CBN_KILLFOCUS:
        // Losing focus disarms the swallow, so a later text set by the program is not refused.
        swallowNextEditText = 0;
        break;
    }
    return OvComboBase::OnCommand(code, result);
}

int OvCombo::OnEditCtrlMsg(UINT msg, WPARAM, LPARAM, LRESULT* result)
{
    // One WM_SETTEXT is refused per arming, and it is answered TRUE as if the text had been set.
    if (msg == WM_SETTEXT && swallowNextEditText) {
        swallowNextEditText = 0;
        *result = 1;
        return 1;
    }
    return 0;
}

void OvCombo::SetMaxTextLimit(UINT chars)
{
    SendMsg(CB_LIMITTEXT, chars);
}

void OvCombo::ShowDropDown(int show)
{
    SendMsg(CB_SHOWDROPDOWN, show ? TRUE : FALSE);
}

OvCombo::OvCBEdit* OvCombo::GetEditCtrl()
{
    return &edit;
}
