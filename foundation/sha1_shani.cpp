// SHA-1 with the CPU's SHA extensions (sha1rnds4, sha1nexte, sha1msg1, sha1msg2). Compiled for
// those instructions only here; Sha1CpuHasShaNi decides at run time whether they may be called.
#include "foundation/sha1_blocks.h"
#include <cpuid.h>
#include <immintrin.h>

bool Sha1CpuHasShaNi()
{
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    bool ssse3 = c & (1u << 9), sse41 = c & (1u << 19);
    if (__get_cpuid_max(0, nullptr) < 7)
        return false;
    __cpuid_count(7, 0, a, b, c, d);
    return ssse3 && sse41 && (b & (1u << 29));
}

// Four rounds per group g (0..19). The new message words are computed alongside: sha1msg1 and
// xor start the words of a later group, sha1msg2 finishes those of the next. Each group's
// sha1rnds4 is issued before its schedule work, which keeps the round unit busy.
#define SHANI_GROUP(g)                                                         \
    do {                                                                       \
        __m128i& ecur = ((g) & 1) ? e1 : e0;                                   \
        __m128i& enext = ((g) & 1) ? e0 : e1;                                  \
        if ((g) == 0)                                                          \
            ecur = _mm_add_epi32(ecur, m[0]);                                  \
        else                                                                   \
            ecur = _mm_sha1nexte_epu32(ecur, m[(g) & 3]);                      \
        enext = abcd;                                                          \
        abcd = _mm_sha1rnds4_epu32(abcd, ecur, (g) / 5);                       \
        if ((g) >= 3 && (g) <= 18)                                             \
            m[((g) + 1) & 3] = _mm_sha1msg2_epu32(m[((g) + 1) & 3], m[(g) & 3]); \
        if ((g) >= 1 && (g) <= 16)                                             \
            m[((g) + 3) & 3] = _mm_sha1msg1_epu32(m[((g) + 3) & 3], m[(g) & 3]); \
        if ((g) >= 2 && (g) <= 17)                                             \
            m[((g) + 2) & 3] = _mm_xor_si128(m[((g) + 2) & 3], m[(g) & 3]);    \
    } while (0)

__attribute__((target("sha,sse4.1,ssse3")))
void Sha1BlocksShaNi(uint32_t state[5], const unsigned char* data, size_t blocks)
{
    const __m128i swap = _mm_set_epi64x(0x0001020304050607ULL, 0x08090a0b0c0d0e0fULL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i*)state), 0x1B);
    __m128i e0 = _mm_set_epi32((int)state[4], 0, 0, 0);
    __m128i e1;
    __m128i m[4];
    while (blocks--) {
        __m128i abcdSave = abcd, e0Save = e0;
        // Large inputs come from memory: ask for the blocks a little ahead.
        _mm_prefetch((const char*)data + 512, _MM_HINT_T0);
        for (int i = 0; i < 4; ++i)
            m[i] = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)(data + 16 * i)), swap);
        SHANI_GROUP(0);  SHANI_GROUP(1);  SHANI_GROUP(2);  SHANI_GROUP(3);
        SHANI_GROUP(4);  SHANI_GROUP(5);  SHANI_GROUP(6);  SHANI_GROUP(7);
        SHANI_GROUP(8);  SHANI_GROUP(9);  SHANI_GROUP(10); SHANI_GROUP(11);
        SHANI_GROUP(12); SHANI_GROUP(13); SHANI_GROUP(14); SHANI_GROUP(15);
        SHANI_GROUP(16); SHANI_GROUP(17); SHANI_GROUP(18); SHANI_GROUP(19);
        e0 = _mm_sha1nexte_epu32(e0, e0Save);
        abcd = _mm_add_epi32(abcd, abcdSave);
        data += 64;
    }
    _mm_storeu_si128((__m128i*)state, _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = (uint32_t)_mm_extract_epi32(e0, 3);
}
