// Helpers of the thread and system tests: handle counts, the test program run again as a child.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace zt {

// Open handles of this process, found by asking GetHandleInformation about every handle value
// (GetProcessHandleCount answers 0 under Wine).
size_t CountHandles();

// Runs this test program again with --gtest_filter=filter and the environment variable name=value
// (nothing set when name is null); returns its exit code, -1 when it could not run or was ended after
// timeoutMs. Its output goes to output when given.
int RunSelf(const wchar_t* filter, const wchar_t* name, const wchar_t* value, DWORD timeoutMs = 30000,
            std::string* output = nullptr);

// A copy of this test program under its own name ("zc<pid>_<tag>.exe", beside the original), with
// per-program Wine settings under HKCU\Software\Wine\AppDefaults\<name>; file and key are removed
// on destruction.
class ExeCopy {
public:
    explicit ExeCopy(const wchar_t* tag);
    ~ExeCopy();
    bool Ok() const { return ok; }
    const std::wstring& Path() const { return exe; }
    // A string value in the program's settings key, or in its subkey (such as "DllOverrides").
    bool SetAppDefault(const wchar_t* subkey, const wchar_t* name, const wchar_t* value);
    // Runs the copy with --gtest_filter=filter and the environment variable name=value; exit code or -1.
    int RunTests(const wchar_t* filter, const wchar_t* name, const wchar_t* value, std::string* output);
    ExeCopy(const ExeCopy&) = delete;
    ExeCopy& operator=(const ExeCopy&) = delete;
private:
    bool ok;
    std::wstring exe, key;
};

// The value of an environment variable, or empty.
std::wstring GetEnv(const wchar_t* name);

// A top-level window of the calling thread that counts the messages it gets (class "ZtCounter").
class CounterWindow {
public:
    CounterWindow();
    ~CounterWindow();
    HWND Get() const { return wnd; }
    int Count(UINT msg) const;
    void Reset();
    // The last wParam and lParam of msg.
    WPARAM LastW(UINT msg) const;
    LPARAM LastL(UINT msg) const;
private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HWND wnd;
    std::vector<int> counts;
    std::vector<WPARAM> lastW;
    std::vector<LPARAM> lastL;
    CounterWindow(const CounterWindow&) = delete;
    CounterWindow& operator=(const CounterWindow&) = delete;
};

} // namespace zt
