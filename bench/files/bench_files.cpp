// Walking, copying and wiping against their system peers, timed in one process.
//   bench_files walk FOLDER        ForEachFileObject against a raw FindFirstFileExW loop
//   bench_files copy SOURCE DEST   OvFile::Copy against CopyFileW
//   bench_files wipe FILE          one OvFile::WipeDelete pass (WipeZeros); prints seconds
#include "zelvn64.h"
#include <stdio.h>
#include <string>

namespace {

// Seconds from the performance counter; the frequency is queried again on every call, so that
// query lands inside each timed span.
double Now()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / (double)f.QuadPart;
}

// Formats into a fixed 512-character line and flushes it at once, so output shows up even if a
// later step stops the run.
void Print(const wchar_t* fmt, ...)
{
    wchar_t line[512];
    va_list ap;
    va_start(ap, fmt);
    FormatStrV(line, 512, fmt, ap);
    va_end(ap);
    fputws(line, stdout);
    fflush(stdout);
}

// The peer: the same recursion the walker makes, with nothing else.
ULONGLONG RawWalk(std::wstring& path)
{
    // Counts every entry below path, folders included, but not "." and "..".
    ULONGLONG n = 0;
    size_t len = path.size();
    // The mask is appended only to open the search and is cut off again at once, so path holds
    // just the folder while the search runs and when the function returns.
    path += L"\\*.*";
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileExW(path.c_str(), FindExInfoStandard, &fd, FindExSearchNameMatch, nullptr, 0);
    path.resize(len);
    // A folder that cannot be opened counts as zero entries rather than as an error.
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const wchar_t* c = fd.cFileName;
        if (c[0] == L'.' && (c[1] == 0 || (c[1] == L'.' && c[2] == 0)))
            continue;
        ++n;
        // Reparse points are counted but never entered, so a junction that points back up the tree
        // cannot make the walk loop.
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            path += L"\\";
            path += c;
            n += RawWalk(path);
            // Restores path to the parent after each descent, so the next sibling's name is
            // appended to the parent and not to the previous child.
            path.resize(len);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return n;
}

int Walk(const wchar_t* folder)
{
    double best[2] = {1e9, 1e9};
    ULONGLONG counts[2] = {0, 0};
    // Five rounds, each timing the raw loop and then the library walk, so both see a similar cache
    // state; round 0 is dropped and the best of the other four is kept.
    for (int round = 0; round < 5; ++round) {
        double t0 = Now();
        std::wstring p = folder;
        counts[1] = RawWalk(p);
        double t1 = Now();
        ULONGLONG n = 0;
        // Passes the counter's address in the callback slot together with FEO_COUNT; its value is
        // then compared with the raw loop's count.
        ForEachFileObject(FEO_RECURSE | FEO_COUNT, folder, nullptr, (FileObjectCallback)(void*)&n, nullptr);
        double t2 = Now();
        counts[0] = n;
        if (round == 0)
            continue;   // the first round warms the caches
        if (t1 - t0 < best[1])
            best[1] = t1 - t0;
        if (t2 - t1 < best[0])
            best[0] = t2 - t1;
    }
    Print(L"walk %I64u entries: ForEachFileObject %.3f s, FindFirstFileExW loop %.3f s (%I64u entries), ratio %.2f (target <= 1.10)\n",
          counts[0], best[0], best[1], counts[1], best[0] / best[1]);
    // A nonzero exit means the two walks disagree on the number of entries, whatever the timings.
    return counts[0] == counts[1] ? 0 : 1;
}

int Copy(const wchar_t* src, const wchar_t* dst)
{
    ULONGLONG size = FileSize(src);
    double best[2] = {1e9, 1e9};
    for (int round = 0; round < 3; ++round) {
        // Deleting the target first means each copy starts from a missing file and never
        // overwrites one.
        DeleteFileW(dst);
        double t0 = Now();
        if (!OvFile::Copy(dst, src, CopyNoVersionCheck))
            return 1;
        double t1 = Now();
        DeleteFileW(dst);
        double t2 = Now();
        if (!CopyFileW(src, dst, FALSE))
            return 1;
        double t3 = Now();
        if (t1 - t0 < best[0])
            best[0] = t1 - t0;
        if (t3 - t2 < best[1])
            best[1] = t3 - t2;
    }
    DeleteFileW(dst);
    double mb = size / 1048576.0;
    Print(L"copy %.0f MiB: OvFile::Copy %.0f MB/s, CopyFileW %.0f MB/s, throughput ratio %.2f (target >= 0.90)\n", mb,
          mb / best[0], mb / best[1], best[1] / best[0]);
    return 0;
}

int Wipe(const wchar_t* path)
{
    ULONGLONG size = FileSize(path);
    double t0 = Now();
    // Only one pass is made and the file is gone afterwards, so each run needs a fresh file.
    int ok = OvFile::WipeDelete(path, WipeZeros);
    double t1 = Now();
    Print(L"%.3f\n", t1 - t0);
    (void)size;
    return ok ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 3 && !wcscmp(argv[1], L"walk"))
        return Walk(argv[2]);
    if (argc == 4 && !wcscmp(argv[1], L"copy"))
        return Copy(argv[2], argv[3]);
    if (argc == 3 && !wcscmp(argv[1], L"wipe"))
        return Wipe(argv[2]);
    fputws(L"usage: bench_files walk FOLDER | copy SOURCE DEST | wipe FILE\n", stderr);
    return 2;
}
