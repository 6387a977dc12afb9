// Owner of one WinINet handle: closed when the owner goes, on every path.
#pragma once
#include <windows.h>
#include <wininet.h>

class InetHandle {
public:
    InetHandle() : h(nullptr) {}
    explicit InetHandle(HINTERNET h) : h(h) {}
    ~InetHandle() { Reset(); }
    InetHandle(const InetHandle&) = delete;
    InetHandle& operator=(const InetHandle&) = delete;

    void Reset(HINTERNET other = nullptr)
    {
        if (h)
            InternetCloseHandle(h);
        h = other;
    }
    HINTERNET Get() const { return h; }
    HINTERNET Release()
    {
        HINTERNET out = h;
        h = nullptr;
        return out;
    }
    explicit operator bool() const { return h != nullptr; }

private:
    HINTERNET h;
};
