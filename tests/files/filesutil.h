// Helpers of the file tests: Unix symbolic links made from inside Wine.
#pragma once
#include "testutil.h"
#include <gtest/gtest.h>
#include <string>

namespace ft {

// The Unix path of a Windows path (Wine's own kernel32 export), or "".
inline std::string UnixPath(const std::wstring& path)
{
    typedef char*(CDECL * Fn)(const wchar_t*);
    Fn fn = (Fn)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    if (!fn)
        return "";
    char* u = fn(path.c_str());
    if (!u)
        return "";
    std::string s = u;
    HeapFree(GetProcessHeap(), 0, u);
    return s;
}

// Makes link as a Unix symbolic link to target (both Windows paths); waits until it shows.
inline bool MakeUnixLink(const std::wstring& target, const std::wstring& link)
{
    std::string t = UnixPath(target), l = UnixPath(link);
    if (t.empty() || l.empty())
        return false;
    std::wstring cmd = L"start.exe /wait /unix /bin/ln -s \"" + zt::Widen(t) + L"\" \"" + zt::Widen(l) + L"\"";
    zt::Run(cmd, 15000);
    for (int i = 0; i < 100; ++i) {
        if (GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES)
            return true;
        Sleep(50);
    }
    return false;
}

// Removes a Unix link as a link (rm never follows it).
inline void RemoveUnixLink(const std::wstring& link)
{
    zt::Run(L"start.exe /wait /unix /bin/rm -f \"" + zt::Widen(UnixPath(link)) + L"\"", 15000);
}

inline bool Exists(const std::wstring& p) { return GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A folder "<name>" in d, empty or holding inside.txt with content, and a Unix link "<name>.link" to it.
struct LinkedFolder {
    std::wstring target, link;
    const char* content;
    LinkedFolder(const zt::TempDir& d, const wchar_t* name, const char* text)
        : target(d.File(name)), link(d.File(std::wstring(name) + L".link")), content(text)
    {
        CreateDirectoryW(target.c_str(), nullptr);
        if (content)
            zt::WriteFileBytes(target + L"\\inside.txt", content);
    }
    bool Link() const { return MakeUnixLink(target, link); }
    // The target is still a plain folder with what it held.
    bool Intact() const
    {
        return (GetFileAttributesW(target.c_str()) & 0x410) == FILE_ATTRIBUTE_DIRECTORY &&
               (!content || zt::ReadFileBytes(target + L"\\inside.txt") == content);
    }
    // What removing the link may end in (call it first, while the last error is the removal's): the
    // link gone, or the link refused (0, ERROR_NOT_SUPPORTED) and still there; the target intact.
    void ExpectRemovedOrRefused(int ok) const
    {
        DWORD e = GetLastError();
        if (ok) {
            EXPECT_FALSE(Exists(link));
        } else {
            EXPECT_EQ((DWORD)ERROR_NOT_SUPPORTED, e);
            EXPECT_TRUE(Exists(link));
        }
        EXPECT_TRUE(Intact());
    }
};

} // namespace ft
