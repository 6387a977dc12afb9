#include "foundation/multistr.h"
#include <stdlib.h>

MultiStr::MultiStr() : count(0), buffer(nullptr), cursor(nullptr), capacity(0), overflow(0) {}

MultiStr::~MultiStr() { Free(); }

// The writing pass is held to what the measuring pass counted: a caller that adds more the second
// time gets a cut list, never a write past the block.
void MultiStr::Put(wchar_t ch)
{
    if (cursor) {
        if ((unsigned)(cursor - buffer) + 1 < capacity)
            *cursor++ = ch;
        else
            overflow = 1;
    }
    ++count;
}

void MultiStr::AddStr(const wchar_t* text)
{
    if (text)
        for (; *text; ++text)
            Put(*text);
}

void MultiStr::AddStrZ(const wchar_t* text)
{
    AddStr(text);
    Put(0);
}

void MultiStr::AddChar(wchar_t ch) { Put(ch); }
void MultiStr::AddZ() { Put(0); }

int MultiStr::Start()
{
    if (!count)
        return 1;
    free(buffer);
    capacity = count + 1;
    buffer = (wchar_t*)calloc(capacity, sizeof(wchar_t));
    if (!buffer) {
        capacity = 0;
        count = 0;
        cursor = nullptr;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    count = 0;
    overflow = 0;
    cursor = buffer;
    return 1;
}

void MultiStr::Finish()
{
    if (!buffer)
        return;
    if (overflow) {
        // Keep the list well formed: its last entry and the list itself end in NUL.
        buffer[capacity - 1] = 0;
        if (capacity >= 2)
            buffer[capacity - 2] = 0;
        count = capacity - 1;
        cursor = buffer + capacity;
        return;
    }
    // The terminator is appended and the count lowered again: it ends as the length without it.
    *cursor++ = 0;
}

int MultiStr::IsEmpty() const { return count == 0; }

void MultiStr::Free()
{
    free(buffer);
    buffer = cursor = nullptr;
    count = capacity = 0;
    overflow = 0;
}

unsigned MultiStr::GetCount() const { return count; }
const wchar_t* MultiStr::GetBuffer() const { return buffer; }
MultiStr::operator const wchar_t*() const { return buffer; }

wchar_t* MultiStr::Detach()
{
    wchar_t* b = buffer;
    buffer = cursor = nullptr;
    count = capacity = 0;
    overflow = 0;
    return b;
}
