// Download throughput of one answer: the library's HttpStream against a plain
// InternetOpenUrlW/InternetReadFile loop, both with a 64 KiB buffer, interleaved rounds, best of each.
//   httpbench URL ROUNDS
#include "zelvn64.h"
#include <wininet.h>
#include <stdio.h>
#include <stdlib.h>
#include <vector>

namespace {

// The time in seconds from the performance counter.
double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart / (double)f.QuadPart;
}

// Bytes read, or -1.
long long ThroughLibrary(const wchar_t* url, std::vector<unsigned char>& buf)
{
    HttpStream s;
    if (!s.OpenURL(url, 60))
        return -1;
    long long total = 0;
    for (;;) {
        unsigned got = 0;
        if (!s.Read(buf.data(), (unsigned)buf.size(), &got))
            return -1;
        if (!got)
            return total;
        total += got;
    }
}

long long ThroughWinInet(const wchar_t* url, std::vector<unsigned char>& buf)
{
    HINTERNET session = InternetOpenW(L"Mozilla/4.0", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!session)
        return -1;
    // Reload and no cache write, so each round fetches from the server and leaves nothing behind
    // for the next round to find.
    HINTERNET request = InternetOpenUrlW(session, url, nullptr, 0,
                                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI, 0);
    // Stays at -1 if the request cannot be opened; both handles are closed on every path through
    // the function.
    long long total = -1;
    if (request) {
        total = 0;
        for (;;) {
            DWORD got = 0;
            if (!InternetReadFile(request, buf.data(), (DWORD)buf.size(), &got)) {
                total = -1;
                break;
            }
            if (!got)
                break;
            total += got;
        }
        InternetCloseHandle(request);
    }
    InternetCloseHandle(session);
    return total;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    // Defaults to three rounds; a count that does not parse gives 0 from _wtoi, so no round runs
    // and zeros are printed.
    int rounds = argc > 2 ? _wtoi(argv[2]) : 3;
    // One 64 KiB buffer is shared by both clients, so neither pays for allocating it inside the
    // timing.
    std::vector<unsigned char> buf(64 * 1024);
    double bestLib = 0, bestRaw = 0;
    long long size = 0;
    for (int r = 0; r < rounds; ++r) {
        for (int which = 0; which < 2; ++which) {
            double t0 = Now();
            // Library first, then WinInet, in every round, so a slow spell on the network hits
            // both sides alike.
            long long n = which == 0 ? ThroughLibrary(argv[1], buf) : ThroughWinInet(argv[1], buf);
            double dt = Now() - t0;
            // An empty body counts as a failure, since it would give a throughput of zero.
            if (n <= 0) {
                printf("failed %s\n", which == 0 ? "library" : "wininet");
                return 1;
            }
            size = n;
            // MB here means 10^6 bytes; only each side's best round is kept.
            double mbps = n / dt / 1e6;
            double& best = which == 0 ? bestLib : bestRaw;
            if (mbps > best)
                best = mbps;
        }
    }
    printf("bytes %lld\nlibrary_MBps %.1f\nwininet_MBps %.1f\n", size, bestLib, bestRaw);
    return 0;
}
