// Matching 1,000,000 names: Filter against PathMatchSpecW with the same masks.
#include "zelvn64.h"
#include <shlwapi.h>
#include <stdio.h>
#include <vector>
#include <string>

// The time in seconds from the performance counter.
static double Now()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / (double)f.QuadPart;
}

int main()
{
    // Mixed case ("txt" and "TXT") and a two-dot extension ("tar.gz") test how each matcher
    // handles case and dots.
    const wchar_t* exts[] = {L"txt", L"doc", L"cpp", L"h", L"tar.gz", L"TXT", L"jpeg", L"bak"};
    std::vector<std::wstring> names;
    names.reserve(1000000);
    // A fixed-seed linear congruential generator, so every run builds the same million names.
    unsigned s = 12345;
    for (int i = 0; i < 1000000; ++i) {
        s = s * 1103515245u + 12345u;
        wchar_t n[64];
        // The high bits pick the first letter (bits 8 and up) and the extension (bits 20 and up);
        // bit 4 picks the stem; the number is s modulo 100000.
        FormatStr(n, 64, L"%c%s_%u.%s", L'a' + (s >> 8) % 26, (s & 16) ? L"report" : L"File Name", s % 100000,
                  exts[(s >> 20) % 8]);
        names.push_back(n);
    }
    const wchar_t* sets[] = {L"*.txt;*.doc;a*_1*", L"*.cpp"};
    int rc = 0;
    for (const wchar_t* masks : sets) {
        Filter f(masks, nullptr, L";");
        size_t ours = 0, peer = 0;
        double t0 = Now();
        for (auto& n : names)
            ours += f.Match(n.c_str()) ? 1 : 0;
        double t1 = Now();
        for (auto& n : names)
            peer += PathMatchSpecW(n.c_str(), masks) ? 1 : 0;
        double t2 = Now();
        // Nanoseconds per name: the total seconds times 1e9, divided by 1,000,000.
        double a = (t1 - t0) * 1e9 / names.size(), b = (t2 - t1) * 1e9 / names.size();
        wchar_t line[256];
        FormatStr(line, 256, L"masks %-20s Filter %6.1f ns/name, PathMatchSpecW %6.1f ns/name, speed-up %.2fx (matches %u / %u)\n",
                  masks, a, b, b / a, (unsigned)ours, (unsigned)peer);
        fputws(line, stdout);
        // The exit code is 1 if the two matchers disagree on the count for either mask set.
        if (ours != peer)
            rc = 1;
    }
    return rc;
}
