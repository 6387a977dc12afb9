/*
 * These are scratch file-system and registry fixtures, a child-process runner, and byte and UTF-8
 * helpers for the tests. TempDir and ScratchRoot take numbers from one process-wide counter, so
 * each fixture in a process gets its own name. They clear leftovers from an earlier process with
 * the same pid and remove everything again when destroyed. ScratchRoot also pushes its key as the
 * product's app root for its lifetime. Run starts a command line and can capture its combined
 * stdout and stderr; RegExe builds on it.
 */
#include "testutil.h"
#include <shellapi.h>
#include <atomic>

namespace zt {

namespace {
std::atomic<int> g_counter{0};

bool RemoveTree(const std::wstring& path)
{
    DWORD attr = GetFileAttributesW(path.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES)
        return true;
    // Reparse-point directories such as junctions are removed as entries and never descended into.
    if ((attr & FILE_ATTRIBUTE_DIRECTORY) && !(attr & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                if (!wcscmp(fd.cFileName, L".") || !wcscmp(fd.cFileName, L".."))
                    continue;
                RemoveTree(path + L"\\" + fd.cFileName);
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        // Clearing the attributes first lets read-only entries be deleted. Failures on children
        // are not returned, only the result of the final removal.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        return RemoveDirectoryW(path.c_str()) != 0;
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (attr & FILE_ATTRIBUTE_DIRECTORY)
        return RemoveDirectoryW(path.c_str()) != 0;
    return DeleteFileW(path.c_str()) != 0;
}
} // namespace

TempDir::TempDir(const wchar_t* tag)
{
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    wchar_t name[MAX_PATH];
    // For example, temp path "C:\T\", tag "x", pid 42 and counter 3 give "C:\T\x-42-3"; the temp
    // path already ends in a backslash.
    FormatStr(name, MAX_PATH, L"%s%s-%lu-%d", tmp, tag, GetCurrentProcessId(), g_counter++);
    path = name;
    RemoveTree(path);
    CreateDirectoryW(path.c_str(), nullptr);
}

TempDir::~TempDir() { RemoveTree(path); }

void DeleteHkcuTree(const std::wstring& sub)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, sub.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, sub.c_str());
}

ScratchRoot::ScratchRoot(const wchar_t* tag)
{
    wchar_t s[MAX_PATH];
    FormatStr(s, MAX_PATH, L"Software\\Korvath\\ZelvaneTest\\%s-%lu-%d", tag, GetCurrentProcessId(), g_counter++);
    sub = s;
    key = L"HKCU\\" + sub;
    DeleteHkcuTree(sub);
    GetMyProductInfo()->PushAppRootKey(key.c_str());
}

ScratchRoot::~ScratchRoot()
{
    GetMyProductInfo()->PopAppRootKey();
    DeleteHkcuTree(sub);
    // Leave no empty parent behind once the last test of the run is done.
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Korvath\\ZelvaneTest");
}

int Run(const std::wstring& cmdline, DWORD timeoutMs, std::string* output)
{
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE rd = nullptr, wr = nullptr;
    if (output && !CreatePipe(&rd, &wr, &sa, 0))
        return -1;
    // The read end is not inherited, so the child holds only the write end.
    if (rd)
        SetHandleInformation(rd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    if (output) {
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = wr;
        si.hStdError = wr;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    }
    PROCESS_INFORMATION pi = {};
    std::vector<wchar_t> cl(cmdline.begin(), cmdline.end());
    cl.push_back(0);
    BOOL ok = CreateProcessW(nullptr, cl.data(), nullptr, nullptr, output ? TRUE : FALSE, CREATE_NO_WINDOW, nullptr,
                             nullptr, &si, &pi);
    // The parent closes its copy of the write end at once, so ReadFile reports the end as soon as
    // every remaining holder of the write end has closed it.
    if (wr)
        CloseHandle(wr);
    if (!ok) {
        if (rd)
            CloseHandle(rd);
        return -1;
    }
    if (output) {
        output->clear();
        char buf[4096];
        DWORD n;
        // All output is read before the wait, so timeoutMs counts only from when the pipe reaches
        // its end.
        while (ReadFile(rd, buf, sizeof(buf), &n, nullptr) && n)
            output->append(buf, n);
        CloseHandle(rd);
    }
    DWORD code = (DWORD)-1;
    // On timeout the child is terminated and code stays (DWORD)-1, which is returned as -1, the
    // same value as a failed start.
    if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    else
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return (int)code;
}

int RegExe(const std::wstring& args, std::string* output)
{
    // reg.exe gets 30 s to finish. A timeout and a failed start both return -1.
    return Run(L"C:\\windows\\system32\\reg.exe " + args, 30000, output);
}

std::string ReadFileBytes(const std::wstring& path)
{
    std::string out;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    // A file that cannot be opened gives an empty string, the same as an empty file.
    if (h == INVALID_HANDLE_VALUE)
        return out;
    char buf[65536];
    DWORD n;
    while (ReadFile(h, buf, sizeof(buf), &n, nullptr) && n)
        out.append(buf, n);
    CloseHandle(h);
    return out;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    // An empty string skips WriteFile. n then stays 0, which matches the size of 0.
    BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
    CloseHandle(h);
    return ok && n == bytes.size();
}

std::wstring Widen(const std::string& s)
{
    if (s.empty())
        return std::wstring();
    // The first call measures and the second fills. Empty input returns early because a zero
    // length makes the conversion fail.
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0);
    std::wstring w(n, 0);
    MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), &w[0], n);
    return w;
}

std::string Narrow(const std::wstring& w)
{
    if (w.empty())
        return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), nullptr, 0, nullptr, nullptr);
    std::string s(n, 0);
    WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), &s[0], n, nullptr, nullptr);
    return s;
}

std::wstring ExeFolder()
{
    wchar_t p[MAX_PATH];
    GetModuleFileNameW(nullptr, p, MAX_PATH);
    std::wstring s = p;
    // For example, "C:\a\t.exe" gives "C:\a".
    return s.substr(0, s.find_last_of(L"\\/"));
}

} // namespace zt
