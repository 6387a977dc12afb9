/*
 * Serializes strings, 32-bit values and byte blocks into a packed little-endian buffer and reads
 * them back. Stores advance a cursor and return the item's size; with a null cursor they only
 * measure, so a buffer can be sized and then filled by the same calls. Loads come unchecked or
 * bounded by an end pointer, each in const and non-const cursor forms that share one
 * implementation.
 */
#include "foundation/strings_records.h"
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

// Items are unaligned: every access goes through memcpy.
unsigned short ReadU16(const unsigned char* p)
{
    // Bytes are assembled explicitly, so the value is little-endian whatever the host order, and
    // the address need not be aligned.
    return (unsigned short)(p[0] | (p[1] << 8));
}

void WriteU16(unsigned char* p, unsigned v)
{
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
}

unsigned LoadStrUnchecked(wchar_t*& text, const unsigned char*& cursor)
{
    // The previous output is freed first, so text must be null or a malloc'd block; a zero count
    // leaves it null.
    free(text);
    text = nullptr;
    unsigned n = ReadU16(cursor);
    if (n) {
        text = (wchar_t*)malloc((n + 1) * sizeof(wchar_t));
        if (text) {
            memcpy(text, cursor + 2, n * sizeof(wchar_t));
            text[n] = 0;
        }
    }
    // The cursor moves over the stored units even if allocation failed, so later items stay in
    // step.
    cursor += 2 + 2 * n;
    return 2 + 2 * n;
}

unsigned LoadBinUnchecked(unsigned char*& data, const unsigned char*& cursor)
{
    free(data);
    data = nullptr;
    unsigned n = ReadU16(cursor);
    if (n) {
        data = (unsigned char*)malloc(n);
        if (data)
            memcpy(data, cursor + 2, n);
    }
    cursor += 2 + n;
    return n;
}

bool Room(const unsigned char* cursor, const unsigned char* end, size_t need)
{
    // Checks the remaining distance before any read; a null pointer, or end before cursor, counts
    // as no room.
    return cursor && end && end >= cursor && (size_t)(end - cursor) >= need;
}

} // namespace

unsigned StoreStr(const wchar_t* text, unsigned char*& cursor)
{
    size_t len = text ? wcslen(text) : 0;
    unsigned n = len > 0xFFFF ? 0xFFFF : (unsigned)len;
    if (cursor) {
        WriteU16(cursor, n);
        if (n)
            memcpy(cursor + 2, text, n * sizeof(wchar_t));
        cursor += 2 + 2 * n;
    }
    return 2 + 2 * n;
}

unsigned StoreUInt(unsigned value, unsigned char*& cursor)
{
    if (cursor) {
        WriteU16(cursor, value & 0xFFFF);
        // The low half is written first, then the high half: 0x00012345 is stored as the bytes 45
        // 23 01 00.
        WriteU16(cursor + 2, value >> 16);
        cursor += 4;
    }
    return 4;
}

unsigned StoreBin(const unsigned char* data, unsigned short n, unsigned char*& cursor)
{
    if (!data)
        n = 0;
    if (cursor) {
        WriteU16(cursor, n);
        if (n)
            memcpy(cursor + 2, data, n);
        cursor += 2 + n;
    }
    return 2u + n;
}

unsigned LoadStr(wchar_t*& text, const unsigned char*& cursor) { return LoadStrUnchecked(text, cursor); }

unsigned LoadStr(wchar_t*& text, unsigned char*& cursor)
{
    const unsigned char* c = cursor;
    unsigned r = LoadStrUnchecked(text, c);
    // The const form does the work, and the advanced position is copied back into the caller's
    // mutable cursor.
    cursor = const_cast<unsigned char*>(c);
    return r;
}

unsigned LoadUInt(unsigned& value, const unsigned char*& cursor)
{
    value = ReadU16(cursor) | ((unsigned)ReadU16(cursor + 2) << 16);
    cursor += 4;
    return 4;
}

unsigned LoadUInt(unsigned& value, unsigned char*& cursor)
{
    const unsigned char* c = cursor;
    unsigned r = LoadUInt(value, c);
    cursor = const_cast<unsigned char*>(c);
    return r;
}

unsigned LoadBin(unsigned char*& data, const unsigned char*& cursor) { return LoadBinUnchecked(data, cursor); }

unsigned LoadBin(unsigned char*& data, unsigned char*& cursor)
{
    const unsigned char* c = cursor;
    unsigned r = LoadBinUnchecked(data, c);
    cursor = const_cast<unsigned char*>(c);
    return r;
}

unsigned LoadStr(wchar_t*& text, const unsigned char*& cursor, const unsigned char* end)
{
    // The count field is checked first and then read, to check that its n units also lie before
    // end. For example, 6 bytes left with a count of 3 needs 8 bytes and fails.
    if (!Room(cursor, end, 2) || !Room(cursor, end, 2 + 2 * (size_t)ReadU16(cursor))) {
        free(text);
        text = nullptr;
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    return LoadStrUnchecked(text, cursor);
}

unsigned LoadUInt(unsigned& value, const unsigned char*& cursor, const unsigned char* end)
{
    if (!Room(cursor, end, 4)) {
        value = 0;
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    return LoadUInt(value, cursor);
}

unsigned LoadBin(unsigned char*& data, const unsigned char*& cursor, const unsigned char* end)
{
    if (!Room(cursor, end, 2) || !Room(cursor, end, 2 + (size_t)ReadU16(cursor))) {
        free(data);
        data = nullptr;
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    unsigned n = LoadBinUnchecked(data, cursor);
    // An empty block also returns 0, so the success code tells it apart from a failed read.
    if (!n)
        SetLastError(ERROR_SUCCESS);
    return n;
}

unsigned LoadStr(wchar_t*& text, unsigned char*& cursor, const unsigned char* end)
{
    const unsigned char* c = cursor;
    unsigned r = LoadStr(text, c, end);
    cursor = const_cast<unsigned char*>(c);
    return r;
}

unsigned LoadUInt(unsigned& value, unsigned char*& cursor, const unsigned char* end)
{
    const unsigned char* c = cursor;
    unsigned r = LoadUInt(value, c, end);
    cursor = const_cast<unsigned char*>(c);
    return r;
}

unsigned LoadBin(unsigned char*& data, unsigned char*& cursor, const unsigned char* end)
{
    const unsigned char* c = cursor;
    unsigned r = LoadBin(data, c, end);
    cursor = const_cast<unsigned char*>(c);
    return r;
}
