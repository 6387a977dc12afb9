/*
 * Loads string resources into heap copies and formats them with variable arguments. A ResStr holds
 * either null or a malloc'd non-empty copy, and every read turns null into a shared empty string,
 * so callers never get null. Resource numbers pass through ConvertResourceId: with no module
 * given, a negative number means this library and a positive one the current application.
 * ResStrFmt loads the string and then uses it as the format for its arguments. LoadFileResource
 * finds a resource the same way and returns a pointer into the loaded module rather than a copy.
 */
#include "foundation/resstr.h"
#include "foundation/productinfo.h"
#include "foundation/format.h"
#include <wchar.h>
#include <stdlib.h>

namespace {
const wchar_t kEmpty[] = L"";
const unsigned kResStrChars = 1024;
}

ResStr::ResStr(int id, HINSTANCE module, int unused) : text(nullptr)
{
    Load(id, module, unused);
}

ResStr::ResStr(const ResStr& o) : text(nullptr) { Replace(o.text); }

ResStr& ResStr::operator=(const ResStr& o)
{
    if (this != &o)
        Replace(o.text);
    return *this;
}

ResStr::~ResStr() { Empty(); }

void ResStr::Replace(const wchar_t* t)
{
    wchar_t* copy = nullptr;
    // Null or empty text stores no copy, and neither does a failed allocation. The old text is
    // freed only after copying, so t may point into it.
    if (t && t[0]) {
        size_t n = wcslen(t) + 1;
        copy = (wchar_t*)malloc(n * sizeof(wchar_t));
        if (copy)
            memcpy(copy, t, n * sizeof(wchar_t));
    }
    free(text);
    text = copy;
}

const wchar_t* ResStr::Load(int id, HINSTANCE module, int)
{
    // The previous text is dropped first, so a failed load leaves the object empty rather than
    // holding the old string.
    Empty();
    if (id == 0)
        return kEmpty;
    GetMyProductInfo()->ConvertResourceId(id, module);
    wchar_t buf[kResStrChars];
    int n = LoadStringW(module, (UINT)id, buf, kResStrChars);
    if (n > 0) {
        // Terminates at n, or at the last slot if n filled the buffer.
        buf[n < (int)kResStrChars ? n : kResStrChars - 1] = 0;
        Replace(buf);
    }
    // Returns through the conversion operator, so a failed load yields the empty string, not null.
    return *this;
}

ResStr::operator const wchar_t*() const { return text ? text : kEmpty; }
const wchar_t* ResStr::GetStr() const { return text ? text : kEmpty; }
int ResStr::IsEmpty() const { return !text || !text[0]; }

void ResStr::Empty()
{
    free(text);
    text = nullptr;
}

// Loads with no module, so the sign of id chooses between this library and the current
// application.
ResStrFmt::ResStrFmt(int id, ...) : str(id)
{
    va_list ap;
    va_start(ap, id);
    Format(str, ap);
    va_end(ap);
}

ResStrFmt::ResStrFmt(int id, HINSTANCE module, va_list args) : str(id, module)
{
    Format(str, args);
}

void ResStrFmt::Format(const wchar_t* fmt, va_list args)
{
    // A missing or empty resource skips formatting and leaves the object empty.
    if (!fmt[0])
        return;
    wchar_t buf[kResStrChars];
    if (FormatStrV(buf, kResStrChars, fmt, args) > 0) {
        str.Replace(buf);   // an empty result keeps the unformatted text
    }
}

ResStrFmt::operator const wchar_t*() const { return str; }
const wchar_t* ResStrFmt::GetStr() const { return str; }
int ResStrFmt::IsEmpty() const { return str.IsEmpty(); }

const void* LoadFileResource(DWORD* size, int id, HINSTANCE module, const wchar_t* type)
{
    // Size is 0 on every failure. On success the result points into the module's resource data,
    // not into a copy, so callers must not free it.
    if (size)
        *size = 0;
    if (id == 0)
        return nullptr;
    GetMyProductInfo()->ConvertResourceId(id, module);
    HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(id), type ? type : L"FILE_DATA");
    if (!res)
        return nullptr;
    HGLOBAL h = LoadResource(module, res);
    const void* p = h ? LockResource(h) : nullptr;
    if (p && size)
        *size = SizeofResource(module, res);
    return p;
}
