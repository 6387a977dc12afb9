// The system message box with the product's name as caption.
#pragma once
#include "foundation/api.h"
#include <stdarg.h>

// Text arguments may carry a string resource number in place of the pointer: a value that fits
// in 16 bits, signed (the library's own strings, negative) or unsigned (the application's).
// Anything else is a real text. Write a number as MSGTEXT(-20001).
#define MSGTEXT(id) ((const wchar_t*)(INT_PTR)(int)(id))

// Non-zero when the text argument is a resource number by the rule above.
ZELVN_API int IsMsgTextId(const wchar_t* text);

// The owner argument: null means the active window, (HWND)1 no owner, any other window its
// last active pop-up.
#define MSG_NO_OWNER ((HWND)(INT_PTR)1)

ZELVN_API int Msg(HWND owner, UINT type, const wchar_t* text);
ZELVN_API int MsgFmt(HWND owner, UINT type, const wchar_t* format, ...);
ZELVN_API int MsgFmt(HWND owner, UINT type, int formatId, ...);
ZELVN_API int MsgFmt(HWND owner, UINT type, const wchar_t* format, va_list args);
// The formatted text of formatId (when non-zero) and the system text of the last error.
// A type of (UINT)-1 means MB_ICONEXCLAMATION.
ZELVN_API int MsgLastError(HWND owner, UINT type, int formatId, ...);

// The system's text of an error code (0: GetLastError()) in the user's language, without the
// trailing line break, in a shared buffer of 1,024 characters that the next call overwrites.
ZELVN_API const wchar_t* GetLastErrorText(DWORD code);
