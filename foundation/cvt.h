// A conversion buffer for calling narrow interfaces with wide text.
// n is the capacity in characters; the heap block is made on first need and freed with the object.
#pragma once
#include "foundation/api.h"

class ZELVN_API CVT {
public:
    CVT(unsigned n = MAX_PATH);
    ~CVT();

    wchar_t* T_W(wchar_t* s);          // a wide callee takes the text as it is
    char* T_CA(const wchar_t* s);      // s as ANSI in the block, at most n bytes (whole characters)
    char* A_T();                        // the block, for a narrow callee to fill
    // The block read as ANSI text into out (n characters with its terminator, cut on whole characters).
    wchar_t* A_T(wchar_t* out);
    // The block read as wide text into out (n bytes with its terminator, cut on whole characters).
    char* T_A(char* out);

private:
    CVT(const CVT&) = delete;
    CVT& operator=(const CVT&) = delete;
    char* Block();

    unsigned n;
    char* block;   // room for n + 1 wide characters, zero-filled when made
};
