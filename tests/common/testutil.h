// Shared test helpers: private folders, private registry subtrees, child processes.
#pragma once
#include "zelvn64.h"
#include <string>
#include <vector>

namespace zt {

// A fresh folder under the temporary folder, removed with everything in it on destruction.
class TempDir {
public:
    explicit TempDir(const wchar_t* tag = L"zt");
    ~TempDir();
    const std::wstring& Path() const { return path; }
    std::wstring File(const std::wstring& name) const { return path + L"\\" + name; }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
private:
    std::wstring path;
};

// A private application root key: "HKCU\Software\Korvath\ZelvaneTest\<tag>-<pid>-<n>", pushed as
// the product's root key for the object's lifetime and deleted (with its subtree) afterwards.
class ScratchRoot {
public:
    explicit ScratchRoot(const wchar_t* tag = L"t");
    ~ScratchRoot();
    const std::wstring& Key() const { return key; }          // "HKCU\\Software\\..."
    const std::wstring& SubPath() const { return sub; }      // "Software\\..." below HKCU
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;
private:
    std::wstring key, sub;
};

// Deletes a key below HKCU with everything in it.
void DeleteHkcuTree(const std::wstring& sub);

// Runs a command line, waits (ms), returns the exit code or -1; stdout and stderr go to outFile if given.
int Run(const std::wstring& cmdline, DWORD timeoutMs = 30000, std::string* output = nullptr);

// Output of C:\windows\system32\reg.exe with the given arguments, and its exit code.
int RegExe(const std::wstring& args, std::string* output);

std::string ReadFileBytes(const std::wstring& path);
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::wstring Widen(const std::string& s);
std::string Narrow(const std::wstring& s);
std::wstring ExeFolder();   // folder of the running test program, without trailing backslash

} // namespace zt
