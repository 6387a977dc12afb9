// Dispatching the messages that wait in the calling thread's queue.
#pragma once
#include "foundation/api.h"

// Removes, translates and dispatches every message waiting for wnd (for the calling thread when wnd is
// null). Returns 0 when a WM_QUIT was among them, else 1. A WM_QUIT ends the pass and is posted again
// with its exit code, so the application's own loop still sees it.
ZELVN_API int ProcessAllMessages(HWND wnd);
