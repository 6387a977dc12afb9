/*
 * Helpers that count open handles by probing handle values, run the test program again (or a
 * renamed copy of it) with one environment variable set, and keep a small window that tallies
 * every message it receives. RunSelf and ExeCopy::RunTests set the variable in this process only
 * around the call to Run and clear it afterwards. ExeCopy ties a copied executable to a registry
 * key named after that copy, and removes both on destruction. CounterWindow stores its this
 * pointer in the window's user data so the static window procedure can reach the counters.
 */
#include "threadsutil.h"
#include "testutil.h"
#include <vector>

namespace zt {

size_t CountHandles()
{
    size_t n = 0;
    DWORD flags;
    // Handle values are multiples of 4 starting at 4, so this counts every open handle below
    // 0x20000, one GetHandleInformation call per value.
    for (ULONG_PTR v = 4; v < 0x20000; v += 4)
        if (GetHandleInformation((HANDLE)v, &flags))
            ++n;
    return n;
}

std::wstring GetEnv(const wchar_t* name)
{
    wchar_t buf[1024];
    DWORD n = GetEnvironmentVariableW(name, buf, 1024);
    // n is the length without the terminator on success, or the needed size when buf is too small,
    // so both n >= 1024 and n == 0 give an empty string.
    return (n && n < 1024) ? std::wstring(buf, n) : std::wstring();
}

int RunSelf(const wchar_t* filter, const wchar_t* name, const wchar_t* value, DWORD timeoutMs, std::string* output)
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    if (name)
        SetEnvironmentVariableW(name, value);
    int rc = Run(L"\"" + std::wstring(exe) + L"\" --gtest_filter=" + filter, timeoutMs, output);
    if (name)
        SetEnvironmentVariableW(name, nullptr);
    return rc;
}

ExeCopy::ExeCopy(const wchar_t* tag)
{
    wchar_t self[MAX_PATH], name[96];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The process id keeps copies made by separate runs apart; the tag keeps copies made within
    // one run apart.
    FormatStr(name, 96, L"zc%lu_%s.exe", GetCurrentProcessId(), tag);
    exe = ExeFolder() + L"\\" + name;
    key = std::wstring(L"Software\\Wine\\AppDefaults\\") + name;
    ok = CopyFileW(self, exe.c_str(), FALSE) != 0;
}

ExeCopy::~ExeCopy()
{
    // DeleteFileW is retried up to 50 times, 100 ms apart (about 5 s), in case the file is still
    // in use.
    DeleteHkcuTree(key);
    for (int i = 0; i < 50 && !DeleteFileW(exe.c_str()); ++i)
        Sleep(100);
}

bool ExeCopy::SetAppDefault(const wchar_t* subkey, const wchar_t* name, const wchar_t* value)
{
    // A null subkey writes straight into the program's own key.
    std::wstring path = subkey ? key + L"\\" + subkey : key;
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes the terminating null: "abc" gives (3 + 1) * 2 = 8.
    bool done = RegSetValueExW(k, name, 0, REG_SZ, (const BYTE*)value, (DWORD)(wcslen(value) + 1) * sizeof(wchar_t)) ==
                ERROR_SUCCESS;
    RegCloseKey(k);
    return done;
}

int ExeCopy::RunTests(const wchar_t* filter, const wchar_t* name, const wchar_t* value, std::string* output)
{
    if (name)
        SetEnvironmentVariableW(name, value);
    int rc = Run(L"\"" + exe + L"\" --gtest_filter=" + filter, 60000, output);
    if (name)
        SetEnvironmentVariableW(name, nullptr);
    return rc;
}

LRESULT CALLBACK CounterWindow::Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Messages that arrive before the constructor stores this, such as those sent during
    // CreateWindowW, or after the destructor clears it, see null and are passed on uncounted.
    auto* self = reinterpret_cast<CounterWindow*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (self && msg < 0x10000) {
        self->counts[msg]++;
        self->lastW[msg] = wp;
        self->lastL[msg] = lp;
    }
    return DefWindowProcW(wnd, msg, wp, lp);
}

CounterWindow::CounterWindow()
{
    // The arrays are sized before the window exists because Proc indexes them.
    Reset();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZtCounter";
    RegisterClassW(&wc);
    wnd = CreateWindowW(L"ZtCounter", L"zt counter", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(wnd, GWLP_USERDATA, (LONG_PTR)this);
}

CounterWindow::~CounterWindow()
{
    SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
    DestroyWindow(wnd);
}

// Messages at 0x10000 or above are never counted and read as 0.
int CounterWindow::Count(UINT msg) const { return msg < 0x10000 ? counts[msg] : 0; }
WPARAM CounterWindow::LastW(UINT msg) const { return msg < 0x10000 ? lastW[msg] : 0; }
LPARAM CounterWindow::LastL(UINT msg) const { return msg < 0x10000 ? lastL[msg] : 0; }

void CounterWindow::Reset()
{
    counts.assign(0x10000, 0);
    lastW.assign(0x10000, 0);
    lastL.assign(0x10000, 0);
}

} // namespace zt
