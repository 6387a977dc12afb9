// SHA-1 (FIPS 180-1). Plain C exports with undecorated names; all state lives in the caller's context.
#pragma once
#include "foundation/api.h"
#include <stddef.h>

typedef struct SHA1_CTX {
    unsigned int state[5];     // chaining words
    unsigned int count[2];     // message length in bits: low, high
    unsigned char buffer[64];  // the block being filled
} SHA1_CTX;

ZELVN_C void SHA1_Init(SHA1_CTX* ctx);
ZELVN_C void SHA1_Update(SHA1_CTX* ctx, const void* data, size_t n);
// Pads, writes the big-endian digest and wipes the context.
ZELVN_C void SHA1_Final(SHA1_CTX* ctx, unsigned char digest[20]);
ZELVN_C void SHA1_Calc(unsigned char digest[20], const void* data, size_t n);
ZELVN_C int IsSHA1_Empty(const unsigned char digest[20]);
ZELVN_C void DoSHA1_Empty(unsigned char digest[20]);

// The block function is chosen once, at first use: the CPU's SHA extensions when present, else
// portable code. For tests: non-zero forces the portable code from now on, 0 allows the extensions.
ZELVN_C void SHA1_ForcePortable(int on);
// Non-zero while the extensions are in use.
ZELVN_C int SHA1_UsesCpuExtensions(void);
