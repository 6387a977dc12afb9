#include "threads/messages.h"

int ProcessAllMessages(HWND wnd)
{
    MSG msg;
    while (PeekMessageW(&msg, wnd, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Taking the quit out of the queue would swallow the application's exit: put it back.
            PostQuitMessage((int)msg.wParam);
            return 0;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 1;
}
