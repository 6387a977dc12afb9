// Writing values that are already stored: RegKey (reads first, skips the write) against plain
// RegSetValueExW, in one run, under a private key that is removed afterwards.
#include "zelvn64.h"
#include <stdio.h>
#include <string.h>
#include <vector>

namespace {

// The count of values written per round; Best divides each round's time by it.
const int kValues = 10000;
const int kRounds = 5;

double Now()
{
    static LARGE_INTEGER freq = {};
    if (!freq.QuadPart)
        QueryPerformanceFrequency(&freq);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / (double)freq.QuadPart;
}

// Every name is built before any timing, so the string formatting is not counted against either
// side.
struct Names {
    std::vector<std::vector<wchar_t>> names;
    Names()
    {
        for (int i = 0; i < kValues; ++i) {
            std::vector<wchar_t> n(16);
            // Names take the form "v00042": six characters plus the terminator, well within the 16
            // reserved.
            FormatStr(n.data(), n.size(), L"v%05d", i);
            names.push_back(n);
        }
    }
    const wchar_t* operator[](int i) const { return names[i].data(); }
};

// Best of kRounds, in nanoseconds per value.
template <class F> double Best(F f)
{
    double best = 1e30;
    for (int r = 0; r < kRounds; ++r) {
        double t0 = Now();
        f();
        double t = Now() - t0;
        if (t < best)
            best = t;
    }
    return best * 1e9 / kValues;
}

} // namespace

int main()
{
    wchar_t path[128];
    // The process id in the key name keeps two runs at once from sharing or deleting each other's
    // key.
    FormatStr(path, 128, L"HKCU\\Software\\Korvath\\ZelvaneTest\\bench-%lu", GetCurrentProcessId());
    RegKey key(path, 1);
    if (!key.IsReady()) {
        fprintf(stderr, "cannot create the key (%lu)\n", GetLastError());
        return 1;
    }
    HKEY raw = key.GetKey();
    Names names;
    const wchar_t* text = L"C:\\Program Files\\Zelvane\\unchanged setting";
    // The byte count includes the terminating null, as REG_SZ data should.
    DWORD textBytes = (DWORD)((wcslen(text) + 1) * sizeof(wchar_t));
    // Stores the values first, so every timed write below rewrites data that is already there.
    for (int i = 0; i < kValues; ++i) {
        DWORD v = (DWORD)i;
        RegSetValueExW(raw, names[i], 0, REG_DWORD, (const BYTE*)&v, 4);
    }
    int failures = 0;
    double rawDword = Best([&] {
        for (int i = 0; i < kValues; ++i) {
            DWORD v = (DWORD)i;
            failures += RegSetValueExW(raw, names[i], 0, REG_DWORD, (const BYTE*)&v, 4) != ERROR_SUCCESS;
        }
    });
    double ovDword = Best([&] {
        for (int i = 0; i < kValues; ++i)
            failures += !key.PutDword(names[i], (unsigned long)i);
    });
    // Overwrites the same names with the string, so the REG_SZ rounds also start from stored,
    // unchanged data.
    for (int i = 0; i < kValues; ++i)
        RegSetValueExW(raw, names[i], 0, REG_SZ, (const BYTE*)text, textBytes);
    double rawSz = Best([&] {
        for (int i = 0; i < kValues; ++i)
            failures += RegSetValueExW(raw, names[i], 0, REG_SZ, (const BYTE*)text, textBytes) != ERROR_SUCCESS;
    });
    double ovSz = Best([&] {
        for (int i = 0; i < kValues; ++i)
            failures += !key.PutStr(names[i], text);
    });
    // The handle is closed before the key is deleted through its parent.
    key.Close();
    RegKey parent(L"HKCU\\Software\\Korvath\\ZelvaneTest", 1);
    parent.DelSubKey(RegKey::FindLastSubkeyName(path));
    parent.Close();
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Korvath\\ZelvaneTest");   // only when empty
    // Counts failures from both sides over all rounds; a single one fails the run, though the
    // timings are still printed only on success.
    if (failures) {
        fprintf(stderr, "%d writes failed\n", failures);
        return 1;
    }
    printf("%d unchanged values, best of %d rounds (ns per value)\n", kValues, kRounds);
    printf("REG_DWORD: RegKey::PutDword %.0f ns, RegSetValueExW %.0f ns, ratio raw/RegKey %.2f\n", ovDword, rawDword,
           rawDword / ovDword);
    printf("REG_SZ:    RegKey::PutStr   %.0f ns, RegSetValueExW %.0f ns, ratio raw/RegKey %.2f\n", ovSz, rawSz,
           rawSz / ovSz);
    return 0;
}
