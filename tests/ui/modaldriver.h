// Drives a modal dialog that a call opens on this thread: a thread timer finds the dialog
// ("#32770", visible, of this thread) and hands it to the test's step; a watchdog cancels a
// dialog nobody closed within about 5 s and records that.
#pragma once
#include <windows.h>
#include <functional>
#include <string>

namespace zt {

class ModalDriver {
public:
    // step is called with each dialog seen; it returns true once it has posted the closing command.
    explicit ModalDriver(std::function<bool(HWND)> step);
    ~ModalDriver();
    bool timedOut = false;
    int seen = 0;
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;
private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    std::function<bool(HWND)> step;
    UINT_PTR timer;
    DWORD started;
    bool done = false;
};

// The text of a dialog item.
std::wstring ItemText(HWND dlg, int id);

} // namespace zt
