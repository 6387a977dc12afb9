// Settings-file parsing speed.
//   xmlbench gen FILE MB      writes a settings document of about MB megabytes (UTF-16 LE)
//   xmlbench parse FILE N     ReadTreeFromFile and the tree freed: the first run and the best
//                             of N, and where the time goes
//   xmlbench msxml FILE N     best of N: the platform's XML DOM loading the same file
// Times are printed as "seconds <best>".
#include "zelvn64.h"
#include <objbase.h>
#include <msxml2.h>
#include <psapi.h>
#include <stdio.h>
#include <string>

static double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart / f.QuadPart;
}

static int Gen(const wchar_t* path, int mb)
{
    XmlTree t;
    XmlTreeItem* root = t.AddItem(L"KEY", nullptr);
    root->AddAttrib(L"Name", L"Zelvane");
    XmlTree* top = t.AddSubTree(root);
    size_t target = (size_t)mb * 1024 * 1024 / 2, chars = 0;
    wchar_t name[64], value[128];
    for (int k = 0; chars < target; ++k) {
        FormatStr(name, 64, L"Panel%d", k);
        XmlTreeItem* key = top->AddItem(L"KEY", nullptr);
        key->AddAttrib(L"Name", name);
        XmlTree* sub = top->AddSubTree(key);
        for (int v = 0; v < 40; ++v) {
            XmlTreeItem* d = sub->AddItem(L"DATA", nullptr);
            FormatStr(name, 64, L"Value%d", v);
            d->AddAttrib(L"Name", name);
            switch (v % 3) {
            case 0:
                d->AddAttrib(L"Type", L"REG_SZ");
                FormatStr(value, 128, L"C:\\Users\\someone\\Documents\\Folder %d & <more> %d", k, v);
                break;
            case 1:
                d->AddAttrib(L"Type", L"REG_DWORD");
                FormatStr(value, 128, L"%d", k * 1000 + v);
                break;
            default:
                d->AddAttrib(L"Type", L"REG_BINARY");
                FormatStr(value, 128, L"0102030405060708090A0B0C0D0E0F%08X", k * v);
            }
            d->AddAttrib(L"Value", value);
            chars += 40 + wcslen(name) + wcslen(value);
        }
    }
    return WriteTreeToFile(t, path, TextFmtUnicode) ? 0 : 1;
}

static size_t WorkingSet()
{
    PROCESS_MEMORY_COUNTERS m = {};
    m.cb = sizeof(m);
    return GetProcessMemoryInfo(GetCurrentProcess(), &m, sizeof(m)) ? m.WorkingSetSize : 0;
}

// Seconds to read the whole file into memory that is already there: what reading costs alone
// (the second of two reads: the first into a new range costs Wine more).
static double ReadOnly(const wchar_t* path)
{
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    LARGE_INTEGER size;
    if (h == INVALID_HANDLE_VALUE || !GetFileSizeEx(h, &size))
        return 0;
    char* buf = (char*)VirtualAlloc(nullptr, (SIZE_T)size.QuadPart, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    memset(buf, 0, (size_t)size.QuadPart);
    DWORD got = 0;
    ReadFile(h, buf, (DWORD)size.QuadPart, &got, nullptr);
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    double t0 = Now();
    ReadFile(h, buf, (DWORD)size.QuadPart, &got, nullptr);
    double t = Now() - t0;
    CloseHandle(h);
    VirtualFree(buf, 0, MEM_RELEASE);
    return t;
}

// Seconds to take and first touch bytes of fresh memory (what a page fault costs here).
static double Fresh(size_t bytes)
{
    double t0 = Now();
    char* p = (char*)VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    for (size_t i = 0; i < bytes; i += 4096)
        p[i] = 1;
    double t = Now() - t0;
    VirtualFree(p, 0, MEM_RELEASE);
    return t;
}

// ReadTreeFromFile and the tree's delete: the first time in the process (fresh memory) and the
// best of n, then where the time of a run goes.
static int Parse(const wchar_t* path, int n)
{
    double best = 1e9, first = 0, bestFree = 0;
    size_t fresh = 0;
    for (int i = 0; i < n; ++i) {
        size_t ws = WorkingSet();
        double t0 = Now();
        XmlTree* t = new XmlTree;
        t->SetQuiet(1);
        if (!ReadTreeFromFile(*t, path)) {
            fprintf(stderr, "parse failed\n");
            return 1;
        }
        double t1 = Now();
        if (i == 0)
            fresh = WorkingSet() - ws;
        delete t;
        double t2 = Now();
        if (i == 0)
            first = t2 - t0;
        if (t2 - t0 < best) {
            best = t2 - t0;
            bestFree = t2 - t1;
        }
    }
    double read = ReadOnly(path);
    double touch = Fresh(fresh);
    printf("first %.4f\n", first);
    printf("seconds %.4f\n", best);
    printf("breakdown: read %.4f parse %.4f free %.4f; fresh memory of a first run %.1f MB, %.4f s to touch\n", read,
           best - read - bestFree, bestFree, fresh / 1048576.0, touch);
    return 0;
}

static int Msxml(const wchar_t* path, int n)
{
    CoInitialize(nullptr);
    double best = 1e9;
    for (int i = 0; i < n; ++i) {
        IXMLDOMDocument* doc = nullptr;
        // MinGW's import libraries lack the DOM's class ids: look them up by name.
        static const IID iidDoc = { 0x2933BF81, 0x7B36, 0x11d2, { 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60 } };
        CLSID clsid;
        if (FAILED(CLSIDFromProgID(L"Msxml2.DOMDocument.3.0", &clsid)) ||
            FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iidDoc, (void**)&doc))) {
            fprintf(stderr, "no DOM\n");
            return 1;
        }
        doc->put_async(VARIANT_FALSE);
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(path);
        VARIANT_BOOL ok = VARIANT_FALSE;
        double t0 = Now();
        doc->load(v, &ok);
        doc->Release();
        double d = Now() - t0;
        VariantClear(&v);
        if (ok != VARIANT_TRUE) {
            fprintf(stderr, "msxml load failed\n");
            return 1;
        }
        if (d < best)
            best = d;
    }
    printf("seconds %.4f\n", best);
    CoUninitialize();
    return 0;
}

// A product key with count values in subkeys of 1,000: strings, numbers and binary data.
static int Fill(const wchar_t* parent, int count)
{
    std::wstring key = std::wstring(parent) + L"\\Zelvane";
    RegKey root(key.c_str(), 1);
    if (!root.IsReady())
        return 1;
    wchar_t sub[32], name[32], text[96];
    unsigned char bin[24];
    for (int i = 0; i < count; ++i) {
        FormatStr(sub, 32, L"Group%d", i / 1000);
        RegKey k(root, sub, 1);
        FormatStr(name, 32, L"Value%05d", i);
        switch (i % 3) {
        case 0:
            FormatStr(text, 96, L"C:\\Users\\someone\\Documents\\Folder %d & <more>", i);
            k.PutStr(name, text);
            break;
        case 1:
            k.PutDword(name, (unsigned long)i * 7919u);
            break;
        default:
            for (int j = 0; j < 24; ++j)
                bin[j] = (unsigned char)(i + j);
            k.PutBin(name, bin, 24);
        }
    }
    return 0;
}

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4)
        return 2;
    std::wstring mode = argv[1];
    int n = _wtoi(argv[3]);
    if (mode == L"gen")
        return Gen(argv[2], n);
    if (mode == L"parse")
        return Parse(argv[2], n);
    if (mode == L"msxml")
        return Msxml(argv[2], n);
    if (mode == L"fill")
        return Fill(argv[2], n);
    return 2;
}
