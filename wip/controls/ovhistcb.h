// A combo box that remembers the last entries typed into it, kept in the registry.
#pragma once
#include "foundation/ovhistlist.h"
#include "ui/ovcombo.h"

// Flags of OvHistCB.
#define HISTCB_CLEARCMD 0x1       // offer "<Clear list...>" at the end of a non-empty list
#define HISTCB_STORECLEARED 0x2   // store the history at once after it was cleared
#define HISTCB_NORELOAD 0x4       // do not reload the list after OnOK
#define HISTCB_KEEPEMPTY 0x8      // remember an empty text as well
#define HISTCB_MATCHCASE 0x10     // compare texts with case when removing duplicates

// Construction: OvHistCB(flags), then Init(dialog, id, valueName): the history lives in the value
// of that name under the application root key (at most 15 entries), and valueName must live as
// long as the control. The dialog's OK (OKControls) adds the current text and stores the history.
class ZELVN_API OvHistCB : public OvCombo {
public:
    explicit OvHistCB(DWORD flags = 0);
    ~OvHistCB() override;
    void OnInit() override;
    void OnOK() override;
    int OnCommand(WORD notifyCode, LRESULT* result) override;
    int OnEditCtrlMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
    void Load() override;
    void Store() override;

    int GetMaxHistSize();
    void SetMaxHistSize(int maxSize);
    int GetItemGount();
    // The combo's text becomes the newest entry (an empty text only with HISTCB_KEEPEMPTY).
    void UpdateHistory();
    OvHistList& GetHistory();

    static const wchar_t* const pszClearListCmd;
    static const wchar_t* const pszEmpty;

protected:
    void RemoveExtras();
    void AddExtras();
    int IsExtra(const wchar_t* text) const;

    OvHistList hist;
    DWORD histFlags;
};
