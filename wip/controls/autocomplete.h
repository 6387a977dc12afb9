// Auto-completion of edit fields by the shell's light-weight utility library, where it has it.
#pragma once
#include "foundation/api.h"

// Non-zero when Shlwapi reports version 5.0 build 2615 or later and has SHAutoComplete; asked once.
ZELVN_API int CanAutoComplete();
// E_NOTIMPL without auto-completion (also when the call faults), S_OK for a null window, else the
// result of SHAutoComplete(window, flags).
ZELVN_API HRESULT MySHAutoComplete(HWND window, DWORD flags);
