// A double-NUL-terminated string list built in two passes with the counting-cursor convention:
// measure (no buffer), Start, the same calls again (they write), Finish.
#pragma once
#include "foundation/api.h"

class ZELVN_API MultiStr {
public:
    MultiStr();
    ~MultiStr();

    void AddStr(const wchar_t* text);    // text without its terminator
    void AddStrZ(const wchar_t* text);   // text and its terminator
    void AddChar(wchar_t ch);
    void AddZ();                         // a terminator

    // Allocates count + 1 characters when the count is non-zero, resets the count and points the
    // cursor at the buffer. Returns 0 only when the allocation fails.
    int Start();
    // Appends the final terminator; the count becomes the length without it.
    void Finish();

    int IsEmpty() const;
    void Free();

    unsigned GetCount() const;
    const wchar_t* GetBuffer() const;    // null before Start
    operator const wchar_t*() const;
    // Hands the buffer (malloc'd) to the caller and forgets it.
    wchar_t* Detach();

private:
    MultiStr(const MultiStr&) = delete;
    MultiStr& operator=(const MultiStr&) = delete;
    void Put(wchar_t ch);

    unsigned count;
    wchar_t* buffer;
    wchar_t* cursor;
    unsigned capacity;    // characters allocated by Start
    int overflow;         // the writing pass added more than was measured
};
