// Path functions against their shell peers: nanoseconds per call, and our time over theirs.
#include "zelvn64.h"
#include <shlwapi.h>
#include <stdio.h>

namespace {

// The frequency is fetched once into a static on the first call, so later timings do not include
// that query.
double Now()
{
    static LARGE_INTEGER f = {};
    if (!f.QuadPart)
        QueryPerformanceFrequency(&f);
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart / (double)f.QuadPart;
}

// Each call's result goes to a volatile, so the compiler must keep the calls being timed.
volatile int g_sink;

// Warms up with rounds/10+1 calls, then takes the fastest of three passes of rounds calls each.
// For example, 200000 rounds makes 20001 warm-up calls.
template <class F>
double NsPerCall(F f, int rounds)
{
    for (int i = 0; i < rounds / 10 + 1; ++i)
        f();
    double best = 1e30;
    for (int pass = 0; pass < 3; ++pass) {
        double t = Now();
        for (int i = 0; i < rounds; ++i)
            f();
        double ns = (Now() - t) * 1e9 / rounds;
        if (ns < best)
            best = ns;
    }
    return best;
}

// The ratio is ours over theirs, so a value below 1 means our function was faster.
void Report(const wchar_t* ours, double a, const wchar_t* peer, double b)
{
    wchar_t line[256];
    FormatStr(line, 256, L"%-22s %10.1f ns   %-28s %10.1f ns   ratio %.2f\n", ours, a, peer, b, a / b);
    fputws(line, stdout);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int N = argc > 1 ? _wtoi(argv[1]) : 200000;
    const wchar_t* path = L"C:\\Program Files\\Korvath\\Zelvane\\Data\\Settings\\zelvnir.ini";
    const wchar_t* folder = L"C:\\Program Files\\Korvath\\Zelvane";
    wchar_t buf[MAX_PATH];

    // PathIsPrefixW takes the prefix first, the reverse of IsSubFolderOf's argument order.
    Report(L"IsSubFolderOf", NsPerCall([&] { g_sink = IsSubFolderOf(path, folder); }, N),
           L"PathIsPrefixW", NsPerCall([&] { g_sink = PathIsPrefixW(folder, path); }, N));
    // Both sides copy the folder back into buf on every call, because appending changes buf; the
    // copy is timed on both sides alike.
    Report(L"AppendFileName", NsPerCall([&] { wcscpy(buf, folder); g_sink = AppendFileName(buf, L"zelvnir.ini"); }, N),
           L"PathAppendW", NsPerCall([&] { wcscpy(buf, folder); g_sink = PathAppendW(buf, L"zelvnir.ini"); }, N));
    Report(L"MakeFullPathName", NsPerCall([&] { wcscpy(buf, L"Data\\x.ini"); g_sink = MakeFullPathName(buf, folder); }, N),
           L"PathCombineW", NsPerCall([&] { g_sink = PathCombineW(buf, folder, L"Data\\x.ini") != nullptr; }, N));
    wchar_t f[MAX_PATH], n[MAX_PATH], e[MAX_PATH];
    // The peer needs four shell calls and three copies to give the same folder, name and extension
    // that ParsePath returns in one call.
    Report(L"ParsePath", NsPerCall([&] { g_sink = ParsePath(f, n, e, path); }, N),
           L"PathFind*/PathRemoveFileSpec", NsPerCall([&] {
               wcscpy(e, PathFindExtensionW(path));
               wcscpy(n, PathFindFileNameW(path));
               PathRemoveExtensionW(n);
               wcscpy(f, path);
               g_sink = PathRemoveFileSpecW(f);
           }, N));
    // Our side gets forward slashes and a trailing separator, which lstrcmpiW is never given; the
    // peer compares an exact backslash form.
    Report(L"IsSamePath", NsPerCall([&] { g_sink = IsSamePath(L"c:/program files/korvath/", folder); }, N),
           L"lstrcmpiW", NsPerCall([&] { g_sink = lstrcmpiW(L"c:\\program files\\korvath\\zelvane", folder); }, N));

    // Long forms need the disk: the Windows folder's short form, back to its long form.
    wchar_t windows[MAX_PATH], shortForm[MAX_PATH], out[MAX_PATH];
    GetSystemDirectoryW(windows, MAX_PATH);
    GetShortPathNameW(windows, shortForm, MAX_PATH);
    // Disk-bound calls get fewer rounds: N/100 but at least 100. For example, 200000 gives 2000,
    // and 5000 gives 100.
    int few = N / 100 > 100 ? N / 100 : 100;
    Report(L"ConvertPathToLFN", NsPerCall([&] { g_sink = ConvertPathToLFN(out, shortForm); }, few),
           L"GetLongPathNameW", NsPerCall([&] { g_sink = GetLongPathNameW(shortForm, out, MAX_PATH); }, few));
    return 0;
}
