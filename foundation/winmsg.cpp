/*
 * Thin wrappers for posting and sending messages and for reading key and mouse-button state. The
 * command helpers put the identifier in the low word of wParam and the notification code in the
 * high word.
 */
#include "foundation/winmsg.h"

BOOL PostCommand(HWND to, WORD id, HWND from, WORD code)
{
    return PostMessageW(to, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)from);
}

LRESULT SendCommand(HWND to, WORD id, HWND from, WORD code)
{
    return SendMessageW(to, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)from);
}

BOOL PostMsg(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) { return PostMessageW(wnd, msg, wp, lp); }
LRESULT SendMsg(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) { return SendMessageW(wnd, msg, wp, lp); }

int IsKeyPressed(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
// The low bit of GetKeyState tells whether a toggle key such as Caps Lock is on.
int IsKeyToggled(int vk) { return (GetKeyState(vk) & 1) != 0; }

// GetAsyncKeyState reports physical buttons; the caller asks for logical ones.
int IsMouseButtonPressed(int vk)
{
    if (GetSystemMetrics(SM_SWAPBUTTON)) {
        if (vk == VK_LBUTTON)
            vk = VK_RBUTTON;
        else if (vk == VK_RBUTTON)
            vk = VK_LBUTTON;
    }
    return (GetAsyncKeyState(vk) & 0x8000) != 0;
}
