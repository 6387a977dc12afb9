// Shortening a text with "..." in the middle to a share of its length.
#pragma once
#include "foundation/api.h"

// When fit is smaller than total, text shortened to MulDiv(length, fit, total) characters: the
// first (n - 3) / 2 characters, "...", and the tail. A target of 0 gives an empty text, of 1 the
// first character, and of 2 to 4 (no room for a head) an empty text. The result lives in a buffer of
// 1,024 characters per thread that the thread's next call overwrites; longer results are cut to
// 1,023 characters. With fit not smaller than total, text itself comes back.
ZELVN_API const wchar_t* FitText(const wchar_t* text, int total, int fit);
