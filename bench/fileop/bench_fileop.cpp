// File operations against their peers, timed in one process.
//   bench_fileop copy SRC OURS SHELL  FileOp_DoWork copy of SRC\* into OURS, then SHFileOperationW
//                                     with the same flags and lists into SHELL; prints both seconds
//   bench_fileop wipe FOLDER          FileOp_WipeList of the folder; prints seconds
//   bench_fileop srclist FOLDER       the source list of FOLDER\*: bytes of its paths, and the
//                                     private bytes the built list holds
#include "zelvn64.h"
#include <psapi.h>
#include <shellapi.h>
#include <stdio.h>
#include <string>

namespace {

const DWORD kFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;

double Now()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / (double)f.QuadPart;
}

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

int Copy(const wchar_t* src, const wchar_t* ours, const wchar_t* shell)
{
    std::wstring mask = std::wstring(src) + L"\\*";
    FileOpSrcData data = {0, mask.c_str(), nullptr};
    int counter = -1;
    FileOpErr err;
    wchar_t errPath[MAX_PATH];
    double t0 = Now();
    int ok = FileOp_DoWork(nullptr, FileOpCopy, kFlags, FileOpSrcMask, &data, ours, nullptr, counter, err, errPath,
                           nullptr);
    double t1 = Now();

    // The peer gets the same two lists, built before its clock starts.
    unsigned len = 0;
    wchar_t* list = FileOp_AllocSrc(FileOpSrcMask, &data, nullptr, nullptr, &len);
    FileOpErr e2;
    int c2 = -1;
    unsigned dlen = FileOp_MakeDst(FileOpCopy, mask.c_str(), list, shell, nullptr, c2, e2, errPath, nullptr, 0);
    std::wstring dst(dlen, L'\0');
    c2 = -1;
    FileOp_MakeDst(FileOpCopy, mask.c_str(), list, shell, nullptr, c2, e2, errPath, &dst[0], dlen);
    SHFILEOPSTRUCTW fo = {};
    fo.wFunc = FO_COPY;
    fo.pFrom = list;
    fo.pTo = dst.c_str();
    fo.fFlags = (FILEOP_FLAGS)(kFlags | FOF_MULTIDESTFILES);
    double t2 = Now();
    int rc = SHFileOperationW(&fo);
    double t3 = Now();
    FileOp_FreeList(list);
    Print(L"%.3f %.3f %d %d\n", t1 - t0, t3 - t2, ok, rc);
    return ok && rc == 0 ? 0 : 1;
}

int Wipe(const wchar_t* folder)
{
    std::wstring list = std::wstring(folder) + L'\0';
    ULONGLONG count = 0, size = 0;
    ForEachFileObjectCalcSize(folder, nullptr, &count, &size, 0);
    double t0 = Now();
    int canceled = 0;
    int ok = FileOp_WipeList(nullptr, list.c_str(), WipeZeros, size, nullptr, &canceled);
    Print(L"%.3f %d\n", Now() - t0, ok);
    return ok ? 0 : 1;
}

SIZE_T Private()
{
    PROCESS_MEMORY_COUNTERS_EX pmc = {};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS*)&pmc, sizeof(pmc));
    return pmc.PrivateUsage;
}

int SrcList(const wchar_t* folder)
{
    std::wstring mask = std::wstring(folder) + L"\\*";
    FileOpSrcData data = {0, mask.c_str(), nullptr};
    SIZE_T before = Private();
    unsigned len = 0;
    ULONGLONG count = 0;
    wchar_t* list = FileOp_AllocSrc(FileOpSrcMask, &data, &count, nullptr, &len);
    SIZE_T after = Private();
    ULONGLONG pathBytes = 0;
    for (const wchar_t* p = list; p && *p; p += wcslen(p) + 1)
        pathBytes += wcslen(p) * sizeof(wchar_t);
    Print(L"%I64u %I64u %I64u %I64u\n", count, pathBytes, (ULONGLONG)len * sizeof(wchar_t),
          (ULONGLONG)(after > before ? after - before : 0));
    FileOp_FreeList(list);
    return list ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 5 && wcscmp(argv[1], L"copy") == 0)
        return Copy(argv[2], argv[3], argv[4]);
    if (argc == 3 && wcscmp(argv[1], L"wipe") == 0)
        return Wipe(argv[2]);
    if (argc == 3 && wcscmp(argv[1], L"srclist") == 0)
        return SrcList(argv[2]);
    fputws(L"usage: bench_fileop copy SRC OURS SHELL | wipe FOLDER | srclist FOLDER\n", stderr);
    return 2;
}
