// Window positions kept in the settings, and the placement record of resizable dialogs.
#pragma once
#include "foundation/api.h"

// A WINDOWPLACEMENT that resizable dialogs keep between openings.
struct ZELVN_API MyWindowPlacement : public WINDOWPLACEMENT {
    MyWindowPlacement();
    void Initialize();
    int IsInitialized() const;
};

// Writes the window's left and top screen coordinates as the 32-bit values prefix + "posLeft"
// and prefix + "posTop" under the application root key, creating it. Non-zero on success.
ZELVN_API int WndStorePosition(HWND wnd, const wchar_t* prefix);
// Moves the window to the stored position (its current one where nothing is stored), kept so
// that at most half of it hangs off the left, right or bottom edge of the primary screen and
// none off the top. Non-zero when the window was moved.
ZELVN_API int WndRestorePosition(HWND wnd, const wchar_t* prefix);
