// Mutation test of the settings reader: valid settings files and ini texts, mutated (bit flips,
// cuts, splices, duplicated elements), fed to the parser, to the writer and back, to the import
// into a scratch key, and to the ini reader.
//   zelvn_mutate COUNT [SEED [FIRST]]   (FIRST: replay the random choices, test from that case on)
//   zelvn_mutate seeds FOLDER           writes the seed documents into FOLDER\xml and FOLDER\ini
//                                       (the native fuzz targets start from them)
// Fails (exit 1) on a write beside the scratch product key, a written document that does not
// parse back, or a case running longer than 10 s (exit 3); a crash ends with exit 4.
#include "zelvn64.h"
#include <stdio.h>
#include <string>
#include <vector>

namespace {

unsigned long long g_state;
unsigned Rand()
{
    g_state = g_state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (unsigned)(g_state >> 33);
}

volatile LONG g_case = -1;
volatile LONG g_beat = 0;
unsigned g_seed;

LONG CALLBACK OnCrash(EXCEPTION_POINTERS* e)
{
    DWORD code = e->ExceptionRecord->ExceptionCode;
    if (code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_STACK_OVERFLOW || code == EXCEPTION_ILLEGAL_INSTRUCTION ||
        code == EXCEPTION_INT_DIVIDE_BY_ZERO) {
        fprintf(stderr, "crash 0x%08lX in case %ld (seed %u)\n", code, g_case, g_seed);
        fflush(stderr);
        ExitProcess(4);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

DWORD WINAPI Watchdog(void*)
{
    LONG last = -2;
    for (;;) {
        Sleep(10000);
        LONG now = g_beat;
        if (now == last) {
            fprintf(stderr, "case %ld ran over 10 s (seed %u)\n", g_case, g_seed);
            fflush(stderr);
            ExitProcess(3);
        }
        last = now;
    }
}

std::string Utf16(const std::wstring& s) { return "\xFF\xFE" + std::string((const char*)s.data(), s.size() * 2); }

std::string Written(XmlTree& t)
{
    wchar_t* none = nullptr;
    unsigned n = t.Put(none);
    std::wstring buf(n, L'\0');
    wchar_t* cur = &buf[0];
    t.Put(cur);
    buf.resize(n ? n - 1 : 0);
    return Utf16(buf);
}

std::vector<std::string> SettingsSeeds()
{
    std::vector<std::string> seeds;
    RegXmlTree t;
    RegXmlTree* k = t.AddSubTreeItem(L"Zelvane");
    k->PutStr(L"", L"default");
    k->PutStr(L"Path", L"C:\\Data & <more> \"q\" 'a'");
    k->AddDataItem(L"Width")->PutDWORD(300);
    unsigned char bin[] = { 1, 2, 0xFE, 0xFF };
    k->PutBin(L"Bin", bin, 4);
    RegXmlTree* s = k->AddSubTreeItem(L"Panels");
    s->AddSubTreeItem(L"Left")->PutStr(L"Folder", L"C:\\");
    s->AddSubTreeItem(L"Empty");
    s->PutINT16(L"i16", 0x1234);
    seeds.push_back(Written(t));
    seeds.push_back(Utf16(L"<?xml version=\"1.0\"?>\r\n<!-- comment -->\r\n<KEY Name='zelvane'>\r\n\t<DATA Name=\"a\" "
                          L"Type=\"REG_SZ\" Value=\"&lt;&#38;&gt;\"/>\r\n\t<KEY Name=\"x\"></KEY>\r\n</KEY>\r\n"));
    return seeds;
}

std::vector<std::wstring> IniSeeds()
{
    return { L"; head\r\n[dl]\r\nfile=zelvn64.exe\r\nsize=1234\r\n; note\r\n\r\n[info]\r\ntext=New version\r\n",
             L"[s]\nname = value\n\tk=\r\n[t]\r\nnovalue" };
}

std::string Mutate(const std::string& a, const std::string& b)
{
    std::string s = a;
    int steps = 1 + Rand() % 4;
    for (int i = 0; i < steps && !s.empty(); ++i) {
        size_t n = s.size();
        switch (Rand() % 6) {
        case 0:   // bit flips
            for (int j = 1 + Rand() % 8; j > 0; --j)
                s[Rand() % n] ^= (char)(1 << (Rand() % 8));
            break;
        case 1:   // cut at the end
            s.resize(Rand() % n);
            break;
        case 2: { // cut out a middle piece
            size_t p = Rand() % n, len = Rand() % (n - p + 1);
            s.erase(p, len);
            break;
        }
        case 3: { // splice a piece of the other seed
            size_t p = Rand() % (b.size() + 1), len = Rand() % (b.size() - p + 1);
            s.insert(Rand() % (n + 1), b.substr(p, len));
            break;
        }
        case 4: { // duplicate an element (from a "<" to the next line end) somewhere
            size_t p = s.find('<', Rand() % n);
            if (p == std::string::npos)
                break;
            size_t e = s.find('\n', p);
            std::string el = s.substr(p, e == std::string::npos ? std::string::npos : e - p + 2);
            for (int j = Rand() % 3; j >= 0; --j)
                s.insert(Rand() % (s.size() + 1) & ~(size_t)1, el);
            break;
        }
        default:  // junk bytes
            for (int j = Rand() % 16; j >= 0; --j)
                s.insert(Rand() % (s.size() + 1), 1, (char)Rand());
        }
    }
    return s;
}

class QuietIni : public IniFile {
public:
    unsigned calls = 0;
    int CallBack(CallBackFlag, const wchar_t* s, const wchar_t* n, const wchar_t* v) override
    {
        calls += (s ? 1 : 0) + (n ? 1 : 0) + (v ? 1 : 0);
        return 1;
    }
};

bool WriteAll(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    BOOL ok = WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, nullptr);
    CloseHandle(h);
    return ok && put == bytes.size();
}

// Only the product key and the sentinel may exist below the scratch parent, and the sentinel
// keeps its one value.
bool ScratchIntact(HKEY parent)
{
    wchar_t name[300];
    for (DWORD i = 0;; ++i) {
        DWORD n = 300;
        LONG rc = RegEnumKeyExW(parent, i, name, &n, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS || (_wcsicmp(name, L"Zelvane") != 0 && wcscmp(name, L"Sentinel") != 0)) {
            fprintf(stderr, "unexpected key beside the product key: %ls\n", name);
            return false;
        }
    }
    DWORD values = 0, subkeys = 0;
    HKEY s;
    if (RegOpenKeyExW(parent, L"Sentinel", 0, KEY_READ, &s) != ERROR_SUCCESS)
        return false;
    RegQueryInfoKeyW(s, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr, nullptr, nullptr);
    wchar_t v[16];
    DWORD size = sizeof(v);
    bool ok = values == 1 && subkeys == 0 && RegQueryValueExW(s, L"keep", nullptr, nullptr, (BYTE*)v, &size) == ERROR_SUCCESS &&
              wcscmp(v, L"me") == 0;
    RegCloseKey(s);
    return ok;
}

// The settings seeds as the files they are; the ini seeds as UTF-16 text after the fuzz target's
// control byte (0: the reader runs to the end).
int WriteSeeds(const std::wstring& folder)
{
    int n = 0;
    std::wstring xml = folder + L"\\xml", ini = folder + L"\\ini";
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW(xml.c_str(), nullptr);
    CreateDirectoryW(ini.c_str(), nullptr);
    for (const std::string& s : SettingsSeeds())
        n += WriteAll(xml + L"\\seed" + std::to_wstring(n), s);
    int i = 0;
    for (const std::wstring& s : IniSeeds())
        i += WriteAll(ini + L"\\seed" + std::to_wstring(i), std::string(1, '\0') + std::string((const char*)s.data(), s.size() * 2));
    printf("%d settings and %d ini seeds in %ls\n", n, i, folder.c_str());
    return n == (int)SettingsSeeds().size() && i == (int)IniSeeds().size() ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc > 2 && wcscmp(argv[1], L"seeds") == 0)
        return WriteSeeds(argv[2]);
    int count = argc > 1 ? _wtoi(argv[1]) : 1000;
    g_seed = argc > 2 ? (unsigned)_wtoi(argv[2]) : GetTickCount();
    g_state = g_seed;
    int first = argc > 3 ? _wtoi(argv[3]) : 0;
    AddVectoredExceptionHandler(1, OnCrash);
    CloseHandle(CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr));

    wchar_t parentPath[200], temp[MAX_PATH];
    FormatStr(parentPath, 200, L"Software\\Korvath\\ZelvaneTest\\mutate-%lu", GetCurrentProcessId());
    std::wstring parentKey = std::wstring(L"HKCU\\") + parentPath;
    HKEY parent, sentinel;
    RegCreateKeyExW(HKEY_CURRENT_USER, parentPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &parent, nullptr);
    RegCreateKeyExW(parent, L"Sentinel", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sentinel, nullptr);
    RegSetValueExW(sentinel, L"keep", 0, REG_SZ, (const BYTE*)L"me", 6);
    RegCloseKey(sentinel);
    GetTempPathW(MAX_PATH, temp);
    std::wstring file = std::wstring(temp) + L"zelvn_mutate_" + std::to_wstring(GetCurrentProcessId()) + L".xml";

    auto seeds = SettingsSeeds();
    auto ini = IniSeeds();
    int failures = 0, parsed = 0, imported = 0;
    for (int i = 0; i < count && failures < 10; ++i) {
        g_case = i;
        InterlockedIncrement(&g_beat);
        const std::string& a = seeds[Rand() % seeds.size()];
        const std::string& b = seeds[Rand() % seeds.size()];
        std::string m = Mutate(a, b);
        if (i < first) {
            const std::wstring& is = ini[Rand() % ini.size()];
            Mutate(std::string((const char*)is.data(), is.size() * 2), m);
            continue;
        }
        if (!WriteAll(file, m)) {
            fprintf(stderr, "cannot write %ls\n", file.c_str());
            return 2;
        }
        {
            XmlTree t;
            t.SetQuiet(1);
            if (ReadTreeFromFile(t, file.c_str())) {
                ++parsed;
                // Whatever parsed, written out, parses back to the same text.
                std::string w = Written(t);
                std::wstring text((const wchar_t*)w.data() + 1, (w.size() - 2) / 2);
                XmlTree back;
                back.SetQuiet(1);
                const wchar_t* p = text.c_str();
                if (!back.Get(nullptr, p) || Written(back) != w) {
                    std::wstring keep = file + L"." + std::to_wstring(i) + L".failed";
                    WriteAll(keep, m);
                    WriteAll(keep + L".written", w);
                    fprintf(stderr, "case %d: the written document does not read back the same (input kept in %ls)\n", i,
                            keep.c_str());
                    ++failures;
                }
            }
        }
        if (ImportKeyFromFile(parentKey.c_str(), L"Zelvane", file.c_str(), 1))
            ++imported;
        if (!ScratchIntact(parent)) {
            fprintf(stderr, "case %d: a write outside the scratch product key (seed %u)\n", i, g_seed);
            ++failures;
        }
        // Ini text: the same bytes as UTF-16 text, and a mutated ini seed.
        const std::wstring& is = ini[Rand() % ini.size()];
        std::string im = Mutate(std::string((const char*)is.data(), is.size() * 2), m);
        QuietIni r;
        r.ReadAll((const wchar_t*)im.data(), (unsigned)(im.size() / 2));
        if (im.size() >= 2) {
            std::wstring zero((const wchar_t*)im.data(), im.size() / 2);
            r.ReadAll(zero.c_str(), 0);
        }
    }
    DeleteFileW(file.c_str());
    RegCloseKey(parent);
    RegDeleteTreeW(HKEY_CURRENT_USER, parentPath);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Korvath\\ZelvaneTest");
    printf("%d cases (seed %u): %d parsed, %d imported, %d failures\n", count, g_seed, parsed, imported, failures);
    return failures ? 1 : 0;
}
