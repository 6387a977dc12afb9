// Listing a folder through the shell: the library's folder wrapper against the raw interfaces.
//   bench_shell list FOLDER   iShellFolder + iEnumIDList with display names and attributes
//                             against IShellFolder::EnumObjects + GetDisplayNameOf + GetAttributesOf
#include "zelvn64.h"
#include <shlwapi.h>
#include <stdio.h>

namespace {

// The time in seconds from the performance counter.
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

// Folders and non-folders, the same for both sides.
const DWORD kEnum = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS;
const ULONG kAttr = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_LINK | SFGAO_HIDDEN;

// The peer: what a caller writes without the library.
unsigned RawList(const wchar_t* folder, unsigned long long& check)
{
    IShellFolder* desktop = nullptr;
    SHGetDesktopFolder(&desktop);
    LPITEMIDLIST abs = nullptr;
    desktop->ParseDisplayName(nullptr, nullptr, (LPWSTR)folder, nullptr, &abs, nullptr);
    IShellFolder* f = nullptr;
    desktop->BindToObject(abs, nullptr, IID_IShellFolder, (void**)&f);
    IEnumIDList* e = nullptr;
    unsigned n = 0;
    // Enumerates only if the bind gave a folder and EnumObjects returned S_OK; S_FALSE or a null
    // enumerator counts as zero items.
    if (f && f->EnumObjects(nullptr, kEnum, &e) == S_OK && e) {
        LPITEMIDLIST item;
        ULONG got;
        while (e->Next(1, &item, &got) == S_OK && got == 1) {
            STRRET ret;
            wchar_t name[MAX_PATH];
            if (SUCCEEDED(f->GetDisplayNameOf(item, SHGDN_INFOLDER, &ret)))
                StrRetToBufW(&ret, item, name, MAX_PATH);
            // a is in and out: it goes in as the bits asked for and comes back with those that
            // hold for the item.
            ULONG a = kAttr;
            LPCITEMIDLIST one = item;
            f->GetAttributesOf(1, &one, &a);
            // The checksum lets the two sides be compared on names and attributes, not only on the
            // number of items.
            check += name[0] + (a & kAttr);
            // Each child ID list is freed as soon as it has been used, so memory stays flat
            // through the loop.
            CoTaskMemFree(item);
            ++n;
        }
        e->Release();
    }
    if (f)
        f->Release();
    CoTaskMemFree(abs);
    desktop->Release();
    return n;
}

unsigned LibList(const wchar_t* folder, unsigned long long& check)
{
    PIDL list;
    iShellFolder f(folder, list);
    iEnumIDList e(f, nullptr, kEnum);
    unsigned n = 0;
    LPITEMIDLIST item;
    // Next returns null at the end of the list; each item is freed with PIDL::Free once used.
    while ((item = e.Next()) != nullptr) {
        wchar_t name[MAX_PATH];
        f.GetDisplayNameOf(item, SHGDN_INFOLDER, name, MAX_PATH);
        ULONG a = f.GetAttributesOf(item, kAttr);
        check += name[0] + a;
        PIDL::Free(item);
        ++n;
    }
    return n;
}

int List(const wchar_t* folder)
{
    // COM stays initialized for the whole run through this object's lifetime.
    CoInit com;
    double best[2] = {1e9, 1e9};
    unsigned counts[2] = {0, 0};
    unsigned long long checks[2] = {0, 0};
    double start = Now();
    int rounds = 0;
    // Alternate the two, warm round first; stop after 7 timed rounds or about 60 s.
    for (int round = 0; round < 8 && (round < 3 || Now() - start < 60); ++round) {
        unsigned long long c0 = 0, c1 = 0;
        double t0 = Now();
        counts[1] = RawList(folder, c1);
        double t1 = Now();
        counts[0] = LibList(folder, c0);
        double t2 = Now();
        checks[0] = c0;
        checks[1] = c1;
        if (round == 0)
            continue;
        ++rounds;
        if (t1 - t0 < best[1])
            best[1] = t1 - t0;
        if (t2 - t1 < best[0])
            best[0] = t2 - t1;
    }
    Print(L"list %u items (%d rounds): iShellFolder %.3f s, raw IShellFolder loop %.3f s (%u items), ratio %.2f "
          L"(target <= 1.10)\n",
          counts[0], rounds, best[0], best[1], counts[1], best[0] / best[1]);
    // Fails if the item counts or the name and attribute checksums differ, whatever the timings.
    return (counts[0] == counts[1] && checks[0] == checks[1]) ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 3 && !wcscmp(argv[1], L"list"))
        return List(argv[2]);
    fputws(L"usage: bench_shell list FOLDER\n", stderr);
    return 2;
}
