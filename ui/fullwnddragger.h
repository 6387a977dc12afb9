// A hook that lets a window be dragged by any point of its surface.
#pragma once
#include "ui/ovwnd.h"

// Construction: FullWndDragger(), then added to a window's hooks (every dialog gets one).
class ZELVN_API FullWndDragger : public WMHook {
public:
    FullWndDragger();
    ~FullWndDragger() override;
    int OnWndMessage(OvWnd* wnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
    // Whether the dialog's skin has a clickable area at a client point; records the answer.
    int DoHitTest(OvWnd* wnd, int x, int y);

protected:
    HCURSOR arrow;
    HCURSOR hand;
    int overArea;
    int hitTested;
};
