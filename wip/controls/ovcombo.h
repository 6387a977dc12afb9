// Combo boxes of dialogs: the item messages, and a combo whose edit field is watched.
#pragma once
#include "ui/ovctrl.h"

// Construction: the control object, then Init with the dialog and the control identifier.
class ZELVN_API OvComboBase : public OvCtrl {
public:
    explicit OvComboBase(int deleteOnDestroy = 0);
    ~OvComboBase() override;
    int GetCount();
    int AddStr(const wchar_t* text);
    int InsertStr(int index, const wchar_t* text);
    int GetStrLen(int index);
    // At most size - 1 characters of the item, always terminated; the length read, or CB_ERR (the
    // buffer then empty) for a missing item.
    int GetStr(int index, wchar_t* buffer, int size);
    LRESULT GetItemData(int index);
    int SetItemData(int index, LRESULT data);
    int FindStrExact(const wchar_t* text, int start = -1);
    int DelStr(int index);
    void DelAll();
    int SetExtendedUI(int on);
    int GetCurSel();
    int SetCurSel(int index);
};

class ZELVN_API OvComboList : public OvComboBase {
public:
    explicit OvComboList(int deleteOnDestroy = 0);
    ~OvComboList() override;
};

// A combo box with an edit field (CBS_DROPDOWN). Every message to the edit field is first offered
// to OnEditCtrlMsg. A drop-down closed without a real choice (Esc, a click outside) leaves the
// typed text alone.
class ZELVN_API OvCombo : public OvComboBase {
public:
    // The combo's edit field (child 1001), bound while the combo is.
    class ZELVN_API OvCBEdit : public OvWnd {
    public:
        OvCBEdit();
        ~OvCBEdit() override;
        LRESULT OnWndMessage(UINT msg, WPARAM wp, LPARAM lp) override;
        OvCombo* owner;
    };

    // After the edit field's text was set, the combo's parent gets WM_COMMAND with this notification.
    static const WORD CBN_EDITTEXTSET = 0x63;

    explicit OvCombo(int deleteOnDestroy = 0);
    ~OvCombo() override;
    void OnInit() override;
    int OnCommand(WORD notifyCode, LRESULT* result) override;
    // Non-zero: the edit field's message is handled and its result stored.
    virtual int OnEditCtrlMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);

    void SetMaxTextLimit(UINT chars);
    void ShowDropDown(int show);
    OvCBEdit* GetEditCtrl();

protected:
    OvCBEdit edit;
    int swallowNextEditText;
    int selEnded;
};
