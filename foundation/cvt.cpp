/*
 * Converts between wide text and ANSI through one heap block sized for n + 1 wide characters;
 * Block makes it on first use, and the narrow and wide views share it.
 */
#include "foundation/cvt.h"
#include "foundation/strings_convert.h"
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

CVT::CVT(unsigned size) : n(size), block(nullptr) {}

CVT::~CVT() { free(block); }

char* CVT::Block()
{
    // calloc zero-fills, so the block is an empty string in both views; with n 260 it is 522
    // bytes.
    if (!block)
        block = (char*)calloc((size_t)n + 1, sizeof(wchar_t));
    return block;
}

wchar_t* CVT::T_W(wchar_t* s) { return s; }

char* CVT::T_CA(const wchar_t* s)
{
    char* b = Block();
    if (b)
        WideToNarrowCut(CP_ACP, s ? s : L"", -1, b, (int)n + 1);
    return b;
}

char* CVT::A_T() { return Block(); }

wchar_t* CVT::A_T(wchar_t* out)
{
    if (!out || !n)
        return out;
    char* b = Block();
    if (!b) {
        out[0] = 0;
        return out;
    }
    // A narrow callee may have filled the block without a terminator: read no further than the block.
    size_t len = strnlen(b, ((size_t)n + 1) * sizeof(wchar_t));
    NarrowToWideCut(CP_ACP, b, (int)len, out, (int)n);
    return out;
}

char* CVT::T_A(char* out)
{
    if (!out || !n)
        return out;
    char* b = Block();
    if (!b) {
        out[0] = 0;
        return out;
    }
    const wchar_t* w = (const wchar_t*)b;
    // The wide length is bounded by the block's n + 1 characters in case a callee left no
    // terminator.
    size_t len = wcsnlen(w, (size_t)n + 1);
    WideToNarrowCut(CP_ACP, w, (int)len, out, (int)n);
    return out;
}
