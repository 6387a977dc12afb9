// Helpers of the shell tests: COM on the test thread, lists of real files, the outside-check folder.
#pragma once
#include "testutil.h"
#include <shlobj.h>
#include <gtest/gtest.h>
#include <string>

namespace st {

// An absolute list of a path from the shell itself (freed on destruction).
struct ShellList {
    LPITEMIDLIST p = nullptr;
    explicit ShellList(const std::wstring& path) { p = ILCreateFromPathW(path.c_str()); }
    explicit ShellList(int csidl) { SHGetSpecialFolderLocation(nullptr, csidl, &p); }
    ~ShellList() { ILFree(p); }
    ShellList(const ShellList&) = delete;
    ShellList& operator=(const ShellList&) = delete;
};

inline void Touch(const std::wstring& path, const std::string& bytes = "x")
{
    ASSERT_TRUE(zt::WriteFileBytes(path, bytes)) << zt::Narrow(path);
}

// Files left for the checks that readers outside Wine make after the tests (build/shellcheck).
inline std::wstring OutsideFolder()
{
    std::wstring f = zt::ExeFolder() + L"\\..\\shellcheck";
    CreateDirectoryW(f.c_str(), nullptr);
    return f;
}

} // namespace st
