// Small window-message and input helpers.
#pragma once
#include "foundation/api.h"

// With from null and code 0, the message reads like a menu command.
ZELVN_API BOOL PostCommand(HWND to, WORD id, HWND from = nullptr, WORD code = 0);
ZELVN_API LRESULT SendCommand(HWND to, WORD id, HWND from = nullptr, WORD code = 0);
ZELVN_API BOOL PostMsg(HWND wnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0);
ZELVN_API LRESULT SendMsg(HWND wnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0);
ZELVN_API int IsKeyPressed(int vk);
ZELVN_API int IsKeyToggled(int vk);
// Takes logical buttons: with swapped buttons, VK_LBUTTON reads the physical right one.
ZELVN_API int IsMouseButtonPressed(int vk);
