// SHA1_Calc over 256 MiB in memory against the system's SHA-1 (BCryptHash), plus the library in the
// way `openssl speed` measures (one 16 KiB buffer hashed over and over, in cache).
// Prints "name MB/s" lines (MB = 10^6 bytes) for bench/sha1.sh.
#include "zelvn64.h"
#include <bcrypt.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace {

// CPU time of this thread (user and kernel), the way `openssl speed` divides by its user time:
// other load on the machine then does not count against either side.
double Now()
{
    FILETIME create, exit, kernel, user;
    GetThreadTimes(GetCurrentThread(), &create, &exit, &kernel, &user);
    ULARGE_INTEGER k, u;
    k.LowPart = kernel.dwLowDateTime;
    k.HighPart = kernel.dwHighDateTime;
    u.LowPart = user.dwLowDateTime;
    u.HighPart = user.dwHighDateTime;
    return (double)(k.QuadPart + u.QuadPart) / 1e7;
}

template <class F>
double BestMBps(size_t bytes, int rounds, F f)
{
    double best = 0;
    for (int i = 0; i < rounds; ++i) {
        double t0 = Now();
        f();
        double s = Now() - t0;
        double mbps = bytes / s / 1e6;
        if (mbps > best)
            best = mbps;
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    // "cached": only the in-cache figure, for rounds interleaved with openssl by the script.
    bool cachedOnly = argc > 1 && !strcmp(argv[1], "cached");
    const size_t size = cachedOnly ? (1u << 20) : (256u << 20);
    std::vector<unsigned char> data(size);
    unsigned long long x = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < size; i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        memcpy(&data[i], &x, 8);
    }
    unsigned char ours[20], sys[20];
    if (cachedOnly) {
        const size_t block = 16384, total = 1u << 30;
        double cached = BestMBps(total, 2, [&] {
            SHA1_CTX ctx;
            SHA1_Init(&ctx);
            for (size_t done = 0; done < total; done += block)
                SHA1_Update(&ctx, data.data(), block);
            SHA1_Final(&ctx, ours);
        });
        printf("update_16KiB %.0f\n", cached);
        return 0;
    }

    // The memory's own ceiling: the same 256 MiB only read.
    volatile unsigned long long sink = 0;
    // Sixteen passes: one alone is too short for the CPU clock's 10 ms ticks. The base pointer is
    // read anew each pass so the compiler cannot fold the passes into one.
    const unsigned long long* volatile base = (const unsigned long long*)data.data();
    double read = BestMBps(size * 16, 3, [&] {
        unsigned long long acc = 0;
        for (int pass = 0; pass < 16; ++pass) {
            const unsigned long long* w = base;
            for (size_t i = 0; i < size / 8; i += 4)
                acc += w[i] ^ w[i + 1] ^ w[i + 2] ^ w[i + 3];
        }
        sink = acc;
    });
    (void)sink;

    // Four whole calls a round, so that the CPU clock's ticks weigh little.
    double calc = BestMBps(size * 4, 3, [&] {
        for (int i = 0; i < 4; ++i)
            SHA1_Calc(ours, data.data(), size);
    });

    BCRYPT_ALG_HANDLE alg = nullptr;
    double bcrypt = 0;
    if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA1_ALGORITHM, nullptr, 0) == 0) {
        bcrypt = BestMBps(size, 3, [&] {
            BCRYPT_HASH_HANDLE h = nullptr;
            BCryptCreateHash(alg, &h, nullptr, 0, nullptr, 0, 0);
            BCryptHashData(h, data.data(), (ULONG)size, 0);
            BCryptFinishHash(h, sys, 20, 0);
            BCryptDestroyHash(h);
        });
        BCryptCloseAlgorithmProvider(alg, 0);
        if (memcmp(ours, sys, 20)) {
            fprintf(stderr, "digests differ\n");
            return 1;
        }
    }

    // In cache, as openssl speed measures: 16 KiB updates, 1 GiB in all.
    const size_t block = 16384, total = 1u << 30;
    double cached = BestMBps(total, 3, [&] {
        SHA1_CTX ctx;
        SHA1_Init(&ctx);
        for (size_t done = 0; done < total; done += block)
            SHA1_Update(&ctx, data.data(), block);
        SHA1_Final(&ctx, ours);
    });

    SHA1_ForcePortable(1);
    double portable = BestMBps(size * 2, 1, [&] {
        SHA1_Calc(ours, data.data(), size);
        SHA1_Calc(ours, data.data(), size);
    });
    SHA1_ForcePortable(0);

    printf("cpu_extensions %d\n", SHA1_UsesCpuExtensions());
    printf("read_256MiB %.0f\n", read);
    printf("calc_256MiB %.0f\n", calc);
    printf("bcrypt_256MiB %.0f\n", bcrypt);
    printf("update_16KiB %.0f\n", cached);
    printf("portable_256MiB %.0f\n", portable);
    return 0;
}
