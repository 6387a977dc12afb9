// The platform's codecs behind CxImage: not exported.
#pragma once
#include "foundation/api.h"
#include "images/rawimage.h"

// Decodes the first frame of a picture with the Windows Imaging Component. container, when given, is
// the only container format accepted. Indexed pictures report their first fully transparent palette
// entry as transIndex; other pictures report alpha only when some pixel is not opaque.
int WicDecode(const BYTE* data, DWORD size, const GUID* container, RawImage* image);

// Plays a placeable Windows metafile (or an enhanced one) with the OLE picture loader into a DIB at
// 96 dots per inch, on white.
int MetafileDecode(const BYTE* data, DWORD size, RawImage* image);

// The pixel size of an OLE picture at the given dots per inch, or 0 and 0.
SIZE HimetricToPixels(long cx, long cy, int dpiX, int dpiY);
