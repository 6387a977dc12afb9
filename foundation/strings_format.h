// Formatting helpers.
#pragma once
#include "foundation/api.h"

// Loads string resource id (positive: the application's, negative: the library's), formats it with
// the arguments into 1024 characters and appends it to out (cut at size); id 0 empties out.
ZELVN_API int StrAppendTextFmt(wchar_t* out, unsigned size, int id, ...);
// A duration as text: "%d seconds", "%d minute(s) %d seconds", "%d hour(s) %d minutes" (long form)
// or "%d s", "%d m %d s", "%d h %d m". 0 seconds gives the empty string and returns 0.
ZELVN_API int GetTextRemaining(unsigned seconds, wchar_t* out, unsigned size, int longForm);
