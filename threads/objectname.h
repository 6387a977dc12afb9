// Names of kernel objects in the "Global" or "Local" namespace (internal).
#pragma once
#include "foundation/api.h"

// Writes ns, a backslash, middle (may be null) and name into out (size characters). A name that does
// not fit fails with ERROR_FILENAME_EXCED_RANGE and leaves out empty: a cut name would name another object.
int BuildObjectName(wchar_t* out, unsigned size, const wchar_t* ns, const wchar_t* middle, const wchar_t* name);
