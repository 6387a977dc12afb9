// Activation of a running instance through the product's registered message ("KorvathMessage",
// code 3 with an application number), and finding windows by class, title and application.
#pragma once
#include "foundation/api.h"

// Asks every top-level window (SMTO_ABORTIFHUNG, 1000 ms each) to activate itself for app; the
// first that answers non-zero is returned, else null.
ZELVN_API HWND ActivatePreviousInstance(DWORD app);
// For a window procedure: answers code 3 for app by restoring and activating window; 1 when it did.
ZELVN_API int OnActivatePreviousInstance(DWORD app, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A top-level window of that class and title (null: any); with app non-zero, the first that
// answers code 121 for app. Activates it (code 3 first) or closes it; 1 when one was found.
ZELVN_API int ActivatePrevWnd(const wchar_t* className, const wchar_t* title, WORD app);
ZELVN_API int ClosePrevWnd(const wchar_t* className, const wchar_t* title, WORD app);
// Brings window to the foreground with the calling thread's input attached to the foreground thread.
ZELVN_API void DoAttachThreadInputActivateWindow(HWND window);
