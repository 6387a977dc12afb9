/*
 * Computes SHA-1 digests incrementally. SHA1_Init sets the standard starting words. SHA1_Update
 * feeds bytes, buffering a partial 64-byte block in the context and handing whole blocks to a
 * block function. SHA1_Final pads, appends the bit length, writes the digest big-endian and zeroes
 * the context, so the context must be initialised again before reuse. The block function is either
 * the portable rounds here or the SHA-extension version; it is chosen on first use and cached, and
 * SHA1_ForcePortable clears the cache so the next call chooses again.
 */
#include "foundation/sha1.h"
#include "foundation/sha1_blocks.h"
#include <string.h>

namespace {

typedef void (*BlockFn)(uint32_t*, const unsigned char*, size_t);

// Used only with n of 1, 5 and 30.
inline uint32_t Rol(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Reads a big-endian word, as SHA-1 defines its input words, whatever the CPU's byte order.
inline uint32_t Load32(const unsigned char* p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

volatile LONG g_forcePortable = 0;
BlockFn g_blocks = nullptr;

// The first caller probes the CPU and caches the result in g_blocks; later calls reuse it until
// SHA1_ForcePortable clears it.
BlockFn Blocks()
{
    BlockFn f = g_blocks;
    if (!f) {
        f = (!g_forcePortable && Sha1CpuHasShaNi()) ? Sha1BlocksShaNi : Sha1BlocksPortable;
        g_blocks = f;
    }
    return f;
}

} // namespace

// The message schedule is kept as a rolling window of 16 words.
#define SHA1_W(t) (w[(t) & 15] = Rol(w[((t) + 13) & 15] ^ w[((t) + 8) & 15] ^ w[((t) + 2) & 15] ^ w[(t) & 15], 1))
// One round adds the rotated a, the round function, the constant and the message word into e, then
// rotates b by 30. Callers rename the five variables between rounds instead of moving values.
#define SHA1_R(a, b, c, d, e, f, k, x) \
    e += Rol(a, 5) + (f) + (k) + (x);  \
    b = Rol(b, 30);

void Sha1BlocksPortable(uint32_t state[5], const unsigned char* data, size_t blocks)
{
    uint32_t w[16];
    while (blocks--) {
        for (int i = 0; i < 16; ++i)
            w[i] = Load32(data + 4 * i);
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
#define F1(b, c, d) (d ^ (b & (c ^ d)))
#define F2(b, c, d) (b ^ c ^ d)
#define F3(b, c, d) ((b & c) | (d & (b | c)))
// Five rounds with the variable names shifted one place each time, so after five they line up with
// a..e again and the next R5 can use the same order.
#define R5(f, k, x0, x1, x2, x3, x4)    \
    SHA1_R(a, b, c, d, e, f(b, c, d), k, x0) \
    SHA1_R(e, a, b, c, d, f(a, b, c), k, x1) \
    SHA1_R(d, e, a, b, c, f(e, a, b), k, x2) \
    SHA1_R(c, d, e, a, b, f(d, e, a), k, x3) \
    SHA1_R(b, c, d, e, a, f(c, d, e), k, x4)
        // Rounds 0-15 use the loaded words directly. From round 16 on, SHA1_W overwrites w in
        // place; for t=16 it reads slots 13, 8, 2 and 0, the words 3, 8, 14 and 16 back. The
        // function and constant change every 20 rounds.
        R5(F1, 0x5A827999, w[0], w[1], w[2], w[3], w[4])
        R5(F1, 0x5A827999, w[5], w[6], w[7], w[8], w[9])
        R5(F1, 0x5A827999, w[10], w[11], w[12], w[13], w[14])
        R5(F1, 0x5A827999, w[15], SHA1_W(16), SHA1_W(17), SHA1_W(18), SHA1_W(19))
        R5(F2, 0x6ED9EBA1, SHA1_W(20), SHA1_W(21), SHA1_W(22), SHA1_W(23), SHA1_W(24))
        R5(F2, 0x6ED9EBA1, SHA1_W(25), SHA1_W(26), SHA1_W(27), SHA1_W(28), SHA1_W(29))
        R5(F2, 0x6ED9EBA1, SHA1_W(30), SHA1_W(31), SHA1_W(32), SHA1_W(33), SHA1_W(34))
        R5(F2, 0x6ED9EBA1, SHA1_W(35), SHA1_W(36), SHA1_W(37), SHA1_W(38), SHA1_W(39))
        R5(F3, 0x8F1BBCDC, SHA1_W(40), SHA1_W(41), SHA1_W(42), SHA1_W(43), SHA1_W(44))
        R5(F3, 0x8F1BBCDC, SHA1_W(45), SHA1_W(46), SHA1_W(47), SHA1_W(48), SHA1_W(49))
        R5(F3, 0x8F1BBCDC, SHA1_W(50), SHA1_W(51), SHA1_W(52), SHA1_W(53), SHA1_W(54))
        R5(F3, 0x8F1BBCDC, SHA1_W(55), SHA1_W(56), SHA1_W(57), SHA1_W(58), SHA1_W(59))
        R5(F2, 0xCA62C1D6, SHA1_W(60), SHA1_W(61), SHA1_W(62), SHA1_W(63), SHA1_W(64))
        R5(F2, 0xCA62C1D6, SHA1_W(65), SHA1_W(66), SHA1_W(67), SHA1_W(68), SHA1_W(69))
        R5(F2, 0xCA62C1D6, SHA1_W(70), SHA1_W(71), SHA1_W(72), SHA1_W(73), SHA1_W(74))
        R5(F2, 0xCA62C1D6, SHA1_W(75), SHA1_W(76), SHA1_W(77), SHA1_W(78), SHA1_W(79))
#undef R5
#undef F1
#undef F2
#undef F3
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        data += 64;
    }
    // The schedule words are derived from the input and are wiped before returning.
    SecureZeroMemory(w, sizeof w);
}

void SHA1_Init(SHA1_CTX* ctx)
{
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xEFCDAB89;
    ctx->state[2] = 0x98BADCFE;
    ctx->state[3] = 0x10325476;
    ctx->state[4] = 0xC3D2E1F0;
    ctx->count[0] = ctx->count[1] = 0;
    memset(ctx->buffer, 0, sizeof ctx->buffer);
}

void SHA1_Update(SHA1_CTX* ctx, const void* data, size_t n)
{
    if (!ctx || !data || !n)
        return;
    const unsigned char* p = (const unsigned char*)data;
    // Bytes already held in the buffer, taken from the bit count: after 100 bytes the count is
    // 800, 800>>3 is 100, and 100&63 is 36.
    size_t used = (ctx->count[0] >> 3) & 63;
    // The 64-bit length is updated before any hashing, so it counts new bytes even when they only
    // go into the buffer.
    uint64_t bits = ((uint64_t)ctx->count[1] << 32 | ctx->count[0]) + ((uint64_t)n << 3);
    ctx->count[0] = (uint32_t)bits;
    ctx->count[1] = (uint32_t)(bits >> 32);
    BlockFn blocks = Blocks();
    // A partly filled buffer is completed first. If the new bytes cannot complete it, they are
    // only appended.
    if (used) {
        size_t take = 64 - used;
        if (n < take) {
            memcpy(ctx->buffer + used, p, n);
            return;
        }
        memcpy(ctx->buffer + used, p, take);
        blocks(ctx->state, ctx->buffer, 1);
        p += take;
        n -= take;
    }
    // Whole blocks are hashed straight from the caller's data; only the remaining 0-63 bytes are
    // copied.
    if (n >= 64) {
        blocks(ctx->state, p, n / 64);
        p += n & ~(size_t)63;
        n &= 63;
    }
    if (n)
        memcpy(ctx->buffer, p, n);
}

void SHA1_Final(SHA1_CTX* ctx, unsigned char digest[20])
{
    unsigned char length[8];
    // The bit count in big-endian order, high word first.
    for (int i = 0; i < 4; ++i) {
        length[i] = (unsigned char)(ctx->count[1] >> (24 - 8 * i));
        length[4 + i] = (unsigned char)(ctx->count[0] >> (24 - 8 * i));
    }
    size_t used = (ctx->count[0] >> 3) & 63;
    unsigned char pad[72] = {0x80};
    // Padding makes the length field end a block. With 36 bytes used, 20 pad bytes reach 56 and
    // the 8 length bytes complete 64. With 60 used, 60 pad bytes reach 120, byte 56 of the next
    // block.
    size_t padLen = used < 56 ? 56 - used : 120 - used;
    // The length is already counted: padding must not add to it.
    uint32_t keep0 = ctx->count[0], keep1 = ctx->count[1];
    SHA1_Update(ctx, pad, padLen);
    SHA1_Update(ctx, length, 8);
    ctx->count[0] = keep0;
    ctx->count[1] = keep1;
    for (int i = 0; i < 5; ++i) {
        digest[4 * i] = (unsigned char)(ctx->state[i] >> 24);
        digest[4 * i + 1] = (unsigned char)(ctx->state[i] >> 16);
        digest[4 * i + 2] = (unsigned char)(ctx->state[i] >> 8);
        digest[4 * i + 3] = (unsigned char)ctx->state[i];
    }
    SecureZeroMemory(ctx, sizeof *ctx);
}

void SHA1_Calc(unsigned char digest[20], const void* data, size_t n)
{
    SHA1_CTX ctx;
    SHA1_Init(&ctx);
    SHA1_Update(&ctx, data, n);
    SHA1_Final(&ctx, digest);
}

// Empty means all 20 bytes are zero, the value DoSHA1_Empty writes, not the digest of empty input.
int IsSHA1_Empty(const unsigned char digest[20])
{
    for (int i = 0; i < 20; ++i)
        if (digest[i])
            return 0;
    return 1;
}

void DoSHA1_Empty(unsigned char digest[20]) { memset(digest, 0, 20); }

void SHA1_ForcePortable(int on)
{
    // Clearing g_blocks makes the next Blocks call choose again with the new setting.
    g_forcePortable = on ? 1 : 0;
    g_blocks = nullptr;
}

// Makes the choice first if it has not been made yet.
int SHA1_UsesCpuExtensions(void) { return Blocks() == Sha1BlocksShaNi; }
