// Pieces of the destination builder shared with the operation itself (not exported).
#pragma once
#include <windows.h>

// The star and "#" transformation of one name part; counter null or negative: no numbering.
void TransformNamePart(const wchar_t* srcMask, const wchar_t* dstMask, const wchar_t* part, int* counter,
                       wchar_t* out);
// The same for an extension part: the leading dots are set aside and put back; "." alone is empty.
void TransformExtPart(const wchar_t* srcMask, const wchar_t* dstMask, const wchar_t* part, wchar_t* out);
int IsSafeNameMask(const wchar_t* mask);
int IsFileOpFtpFolder(const wchar_t* path);
