// Helpers of the window and dialog tests: work run inside modal loops, and a watchdog.
#pragma once
#include "zelvn64.h"
#include <functional>

namespace zt {

// Runs fn from a thread timer of the calling thread after ms milliseconds: it fires inside any
// modal loop the thread enters meanwhile (dialogs, message boxes).
void RunLater(UINT ms, std::function<void()> fn);

// While alive, a thread that after about 5 s closes every dialog of the watched thread (IDCANCEL,
// then WM_CLOSE) and ends its message loops (WM_QUIT), so that nothing modal hangs a test.
class ModalWatchdog {
public:
    ModalWatchdog();
    ~ModalWatchdog();
    bool Fired() const { return fired != 0; }
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;
private:
    static DWORD WINAPI Proc(void* self);
    HANDLE stop, thread;
    DWORD owner;
    volatile LONG fired;
};

// Takes every message queued for this thread out and runs it (a pending WM_QUIT is dropped).
void Pump();

} // namespace zt
