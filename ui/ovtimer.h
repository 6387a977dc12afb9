// A window timer, and a scope that keeps a window disabled.
#pragma once
#include "foundation/api.h"

// Construction: OvTimer(id); the identifier may also come with the first Start. Not stopped by its
// destructor stops it.
class ZELVN_API OvTimer {
public:
    explicit OvTimer(UINT id = 0);
    ~OvTimer();
    // Adopts id only when the object has none yet. Non-zero when the timer runs.
    int Start(HWND wnd, UINT elapse, TIMERPROC proc = nullptr, UINT id = 0);
    void Stop();
    int IsTicking() const;
    UINT GetID() const;
    // The value SetTimer returned (the identifier to compare in WM_TIMER for a window timer).
    UINT_PTR GetValue() const;

private:
    OvTimer(const OvTimer&) = delete;
    OvTimer& operator=(const OvTimer&) = delete;
    HWND wnd;
    UINT_PTR value;
    UINT id;
};

// Disables a window for its lifetime and enables it again when it goes.
class ZELVN_API OvWndEnabler {
public:
    explicit OvWndEnabler(HWND wnd);
    ~OvWndEnabler();

private:
    OvWndEnabler(const OvWndEnabler&) = delete;
    OvWndEnabler& operator=(const OvWndEnabler&) = delete;
    HWND wnd;
};
