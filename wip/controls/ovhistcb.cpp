/*
 * Keeps a history of texts typed into a drop-down combo, newest first, read from and written to a
 * named value through OvHistList. OnInit turns off sorting and calls Load, which fills the combo
 * from the list and shows the newest entry. OnOK removes the extra items, adds the current text
 * through UpdateHistory, stores, reloads unless HISTCB_NORELOAD is set, and re-adds the extras.
 * The extras are a blank placeholder, shown only while the history is empty, and, with
 * HISTCB_CLEARCMD, a clear command after the entries; choosing the command asks before emptying
 * the history, and OnEditCtrlMsg keeps either extra out of the edit field.
 */
#include "ui/ovhistcb.h"
#include "foundation/msgbox.h"
#include "ui/ovdlg.h"
#include <new>
#include <wchar.h>

const wchar_t* const OvHistCB::pszClearListCmd = L"<Clear list...>";
const wchar_t* const OvHistCB::pszEmpty = L"        ";

namespace {

const int kMaxHistEntries = 15;
const int kClearQuestion = -20050;   // "Are you sure you want to clear the history list?"

} // namespace

OvHistCB::OvHistCB(DWORD flags) : OvCombo(0), histFlags(flags)
{
}

OvHistCB::~OvHistCB()
{
}

void OvHistCB::OnInit()
{
    OvCombo::OnInit();
    // A sorted list would lose the newest-first order and move the command item away from the end.
    ModifyStyle(CBS_SORT, 0);
    SetExtendedUI(1);
    Load();
}

int OvHistCB::IsExtra(const wchar_t* t) const
{
    // The placeholder always counts as an extra; the command counts only with HISTCB_CLEARCMD.
    return t && (wcscmp(t, pszEmpty) == 0 || ((histFlags & HISTCB_CLEARCMD) && wcscmp(t, pszClearListCmd) == 0));
}

void OvHistCB::AddExtras()
{
    if (hist.IsEmpty()) {
        // The FindStrExact checks stop AddExtras from adding an item twice, so OnOK's call after
        // Load adds nothing.
        if (FindStrExact(pszEmpty) == CB_ERR)
            AddStr(pszEmpty);
    } else if ((histFlags & HISTCB_CLEARCMD) && FindStrExact(pszClearListCmd) == CB_ERR) {
        AddStr(pszClearListCmd);
    }
}

void OvHistCB::RemoveExtras()
{
    int at = FindStrExact(pszClearListCmd);
    if (at != CB_ERR)
        DelStr(at);
    // The placeholder is removed only when it is the sole item. Reading 16 characters is enough,
    // because a longer item cannot match the eight spaces.
    if (GetCount() == 1) {
        wchar_t first[16];
        if (GetStr(0, first, 16) >= 0 && wcscmp(first, pszEmpty) == 0)
            DelStr(0);
    }
}

void OvHistCB::Load()
{
    // The combo is cleared first so that a reload does not repeat items.
    DelAll();
    hist.Load(text, kMaxHistEntries);
    if (!hist.IsEmpty()) {
        SetText(static_cast<const wchar_t*>(hist.GetHead()));
        for (POS pos = hist.GetHeadPos(); pos;)
            AddStr(static_cast<const wchar_t*>(hist.GetNext(pos)));
    }
    AddExtras();
}

void OvHistCB::Store()
{
    hist.Store();
}

void OvHistCB::UpdateHistory()
{
    int len = GetTextLength();
    // A negative length still gives a one-character buffer.
    wchar_t* current = new (std::nothrow) wchar_t[static_cast<size_t>(len > 0 ? len : 0) + 1];
    if (!current)
        return;
    GetText(current, len + 1);
    if (*current || (histFlags & HISTCB_KEEPEMPTY))
        hist.Update(current, histFlags & HISTCB_KEEPEMPTY, histFlags & HISTCB_MATCHCASE);
    delete[] current;
}

void OvHistCB::OnOK()
{
    RemoveExtras();
    UpdateHistory();
    Store();
    if (!(histFlags & HISTCB_NORELOAD))
        Load();
    AddExtras();
}

int OvHistCB::OnEditCtrlMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result)
{
    // Refusing the set keeps the edit text unchanged when an extra is chosen; TRUE reports the set
    // as done.
    if (msg == WM_SETTEXT && IsExtra(reinterpret_cast<const wchar_t*>(lp))) {
        *result = TRUE;
        return 1;
    }
    return OvCombo::OnEditCtrlMsg(msg, wp, lp, result);
}

int OvHistCB::OnCommand(WORD code, LRESULT* result)
{
    if (code == CBN_SELENDOK && (histFlags & HISTCB_CLEARCMD)) {
        wchar_t chosen[32];
        int sel = GetCurSel();
        // Items of 32 or more characters are skipped before reading, so GetStr never truncates an
        // item into the comparison.
        if (sel != CB_ERR && GetStrLen(sel) < 32 && GetStr(sel, chosen, 32) >= 0 &&
            wcscmp(chosen, pszClearListCmd) == 0) {
            // Without a dialog object, the combo's parent window owns the question box.
            HWND owner = dlg ? dlg->GetHandle() : ::GetParent(wnd);
            if (Msg(owner, MB_YESNO | MB_ICONQUESTION, MSGTEXT(kClearQuestion)) == IDYES) {
                hist.RemoveAll();
                DelAll();
                // Without this flag, the cleared history reaches storage only with a later Store.
                if (histFlags & HISTCB_STORECLEARED)
                    Store();
                AddExtras();
            }
        }
    }
    // The base handler runs whether or not the command was chosen.
    return OvCombo::OnCommand(code, result);
}

int OvHistCB::GetMaxHistSize()
{
    return hist.GetMaxHistSize();
}

void OvHistCB::SetMaxHistSize(int maxSize)
{
    hist.SetMaxHistSize(maxSize);
}

int OvHistCB::GetItemGount()
{
    return hist.GetCount();
}

OvHistList& OvHistCB::GetHistory()
{
    return hist;
}
