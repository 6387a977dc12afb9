// Helpers of the path tests: MAX_PATH buffers with guard characters behind them.
#pragma once
#include <windows.h>
#include <string>

namespace zt {

// A MAX_PATH buffer followed by guard characters that no writer may touch.
struct GuardedPath {
    static const wchar_t kGuard = 0xFDFD;
    static const int kGuards = 16;
    wchar_t buf[MAX_PATH + kGuards];
    GuardedPath(const std::wstring& init = L"")
    {
        for (auto& c : buf)
            c = kGuard;
        Set(init);
    }
    void Set(const std::wstring& s)
    {
        size_t n = s.size() < MAX_PATH ? s.size() : MAX_PATH - 1;
        s.copy(buf, n);
        buf[n] = 0;
    }
    bool Intact() const
    {
        for (int i = MAX_PATH; i < MAX_PATH + kGuards; ++i)
            if (buf[i] != kGuard)
                return false;
        return true;
    }
    // Terminated inside the MAX_PATH characters.
    bool Terminated() const { return wcsnlen(buf, MAX_PATH) < MAX_PATH; }
    operator wchar_t*() { return buf; }
    std::wstring Str() const { return std::wstring(buf, wcsnlen(buf, MAX_PATH)); }
};

// "C:\" followed by letters up to n characters in all.
inline std::wstring PathOfLength(size_t n, const std::wstring& start = L"C:\\")
{
    std::wstring s = start;
    while (s.size() < n)
        s += (wchar_t)(L'a' + s.size() % 26);
    return s.substr(0, n);
}

} // namespace zt
