/*
 * Converts between bytes and upper-case hex digits. ToHex writes pairs into char or wide buffers,
 * and HexToBin reads pairs back, either only counting or filling a buffer. StrToHex and HexToStr
 * wrap these with ANSI conversion, so text round-trips through its code-page bytes.
 */
#include "foundation/strings_hex.h"
#include "foundation/strings_convert.h"
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

const char kDigits[] = "0123456789ABCDEF";

template <class C>
unsigned ToHex(C* out, unsigned size, const unsigned char* data, unsigned n)
{
    if (!out || !size)
        return 0;
    unsigned w = 0;
    // The test w + 2 < size keeps room for the terminator and writes only whole pairs; size 5 or 6
    // takes two bytes.
    if (data)
        for (unsigned i = 0; i < n && w + 2 < size; ++i) {
            out[w++] = (C)kDigits[data[i] >> 4];
            out[w++] = (C)kDigits[data[i] & 15];
        }
    out[w] = 0;
    return w;
}

} // namespace

unsigned BinToHex(char* out, unsigned size, const unsigned char* data, unsigned n) { return ToHex(out, size, data, n); }
unsigned BinToHex(wchar_t* out, unsigned size, const unsigned char* data, unsigned n) { return ToHex(out, size, data, n); }

int HexToCode(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return 0;
}

unsigned char HexToChar(const wchar_t* p)
{
    if (!p || !p[0])
        return 0;
    return (unsigned char)(HexToCode(p[0]) * 16 + (p[1] ? HexToCode(p[1]) : 0));
}

unsigned HexToBin(unsigned char* out, const wchar_t* hex)
{
    if (!hex)
        return 0;
    unsigned n = 0;
    // An odd last digit advances the pointer by one, so the loop ends on the terminator instead of
    // stepping past it. For example, "ABC" yields 2 bytes, 0xAB and 0xC0.
    for (const wchar_t* p = hex; *p; p += p[1] ? 2 : 1) {
        if (out)
            out[n] = HexToChar(p);
        ++n;
    }
    return n;
}

int StrToHex(wchar_t* out, unsigned size, const wchar_t* text)
{
    char ansi[261];
    WideToNarrowCut(CP_ACP, text ? text : L"", -1, ansi, sizeof ansi);
    // One zero byte encodes as "00", so empty text still yields a hex string.
    if (!ansi[0]) {
        if (out && size)
            ToHex(out, size, (const unsigned char*)"", 1);
        return 0;
    }
    ToHex(out, size, (const unsigned char*)ansi, (unsigned)strlen(ansi));
    return 1;
}

int HexToStr(wchar_t* out, unsigned size, const wchar_t* hex)
{
    if (!out || !size)
        return 1;
    out[0] = 0;
    unsigned n = HexToBin(nullptr, hex);
    if (!n)
        return 1;
    unsigned char* bytes = (unsigned char*)malloc(n);
    if (!bytes)
        return 1;
    HexToBin(bytes, hex);
    // Decoded bytes may contain a zero, and the text ends at the first one: "410042" gives "A".
    unsigned len = (unsigned)strnlen((const char*)bytes, n);
    NarrowToWideCut(CP_ACP, (const char*)bytes, (int)len, out, (int)size);
    free(bytes);
    return 1;
}
