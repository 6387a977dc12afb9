// Resource strings by number, plain or formatted, and embedded files.
#pragma once
#include "foundation/api.h"
#include <stdarg.h>

class ZELVN_API ResStr {
public:
    ResStr(int id = 0, HINSTANCE module = nullptr, int unused = 1);
    ResStr(const ResStr& other);
    ResStr& operator=(const ResStr& other);
    virtual ~ResStr();

    const wchar_t* Load(int id, HINSTANCE module = nullptr, int unused = 1);
    operator const wchar_t*() const;
    const wchar_t* GetStr() const;
    int IsEmpty() const;
    void Empty();

protected:
    friend class ResStrFmt;
    void Replace(const wchar_t* text);   // an exact copy, or none for empty text
    wchar_t* text;
};

class ZELVN_API ResStrFmt {
public:
    ResStrFmt(int id, ...);
    ResStrFmt(int id, HINSTANCE module, va_list args);
    operator const wchar_t*() const;
    const wchar_t* GetStr() const;
    int IsEmpty() const;

private:
    void Format(const wchar_t* fmt, va_list args);
    ResStr str;
};

// The bytes of an embedded resource (type "FILE_DATA" when type is null), or null.
ZELVN_API const void* LoadFileResource(DWORD* size, int id, HINSTANCE module = nullptr, const wchar_t* type = nullptr);
