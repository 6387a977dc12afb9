// The program registered for a file type, and the icon that stands for a file.
#pragma once
#include "foundation/api.h"

// extension with its dot (".txt"); program (260 characters) may be null to ask only whether a
// command is registered; otherwise non-zero when the program file exists.
ZELVN_API int GetAssociatedApp(const wchar_t* extension, wchar_t* program);
// iconFile holds 260 characters; the caller destroys icon.
ZELVN_API int GetAssociatedIcon(const wchar_t* file, wchar_t* iconFile, int* iconIndex, HICON* icon);
