// Settings-file parsing speed.
//   xmlbench gen FILE MB      writes a settings document of about MB megabytes (UTF-16 LE)
//   xmlbench parse FILE N     best of N: read and parse with ReadTreeFromFile, tree freed
//   xmlbench msxml FILE N     best of N: the platform's XML DOM loading the same file
// Times are printed as "seconds <best>".
#include "zelvn64.h"
#include <objbase.h>
#include <msxml2.h>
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

static int Parse(const wchar_t* path, int n)
{
    double best = 1e9;
    for (int i = 0; i < n; ++i) {
        double t0 = Now();
        {
            XmlTree t;
            t.SetQuiet(1);
            if (!ReadTreeFromFile(t, path)) {
                fprintf(stderr, "parse failed\n");
                return 1;
            }
        }
        double d = Now() - t0;
        if (d < best)
            best = d;
    }
    printf("seconds %.4f\n", best);
    // Where the time goes: reading and decoding the file, parsing, freeing the tree.
    double t0 = Now();
    wchar_t* text = OvFile::ReadText(path);
    double t1 = Now();
    XmlTree* t = new XmlTree;
    t->SetQuiet(1);
    const wchar_t* p = text;
    t->Get(nullptr, p);
    double t2 = Now();
    delete t;
    double t3 = Now();
    OvFile::FreeText(text);
    fprintf(stderr, "read %.4f parse %.4f free %.4f\n", t1 - t0, t2 - t1, t3 - t2);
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
    return 2;
}
