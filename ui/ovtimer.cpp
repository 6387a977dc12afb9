/*
 * A timer that records whether it runs (value non-zero), so Stop and the destructor kill it at
 * most once. Also a scope that re-enables its window only if the window still exists.
 */
#include "ui/ovtimer.h"

OvTimer::OvTimer(UINT i) : wnd(nullptr), value(0), id(i) {}
OvTimer::~OvTimer() { Stop(); }

int OvTimer::Start(HWND w, UINT elapse, TIMERPROC proc, UINT i)
{
    wnd = w;
    if (!id)
        id = i;
    value = SetTimer(w, id, elapse, proc);
    return value != 0;
}

void OvTimer::Stop()
{
    if (!value)
        return;
    // A window timer is killed by the id given to SetTimer; a timer without a window is killed by
    // the value SetTimer returned.
    KillTimer(wnd, wnd ? id : value);
    value = 0;
}

int OvTimer::IsTicking() const { return value != 0; }
UINT OvTimer::GetID() const { return id; }
UINT_PTR OvTimer::GetValue() const { return value; }

OvWndEnabler::OvWndEnabler(HWND w) : wnd(w)
{
    if (wnd)
        EnableWindow(wnd, FALSE);
}

OvWndEnabler::~OvWndEnabler()
{
    if (wnd && IsWindow(wnd))
        EnableWindow(wnd, TRUE);
}
