/*
 * The registry checks run reg.exe through RegExe and parse its text, so they see the registry as a
 * separate process does. The fixture helpers make HKCU symbolic links, find the user's NT registry
 * path and enable token privileges. LinkSweeper deletes a link subtree when it is destroyed.
 */
#include "regutil.h"
#include <sddl.h>

namespace zt {

namespace {
std::wstring Quote(const std::wstring& s) { return L"\"" + s + L"\""; }

std::string Replace(std::string s, const std::string& from, const std::string& to)
{
    size_t at = 0;
    // An empty from would match forever, so it is skipped. Moving past the inserted text keeps a
    // replacement from being matched again.
    while (!from.empty() && (at = s.find(from, at)) != std::string::npos) {
        s.replace(at, from.size(), to);
        at += to.size();
    }
    return s;
}

// reg.exe prints the long root names.
std::string LongRootName(const std::wstring& key)
{
    std::string k = Narrow(key);
    const char* map[][2] = {{"HKCU", "HKEY_CURRENT_USER"}, {"HKLM", "HKEY_LOCAL_MACHINE"},
                            {"HKU", "HKEY_USERS"}, {"HKCR", "HKEY_CLASSES_ROOT"}};
    for (auto& m : map) {
        size_t n = strlen(m[0]);
        // The short name must end the key or be followed by a backslash, so "HKCUx" is left alone.
        // For example, "HKCU\Software\A" becomes "HKEY_CURRENT_USER\Software\A". The comparison is
        // case-sensitive.
        if (k.compare(0, n, m[0]) == 0 && (k.size() == n || k[n] == '\\'))
            return m[1] + k.substr(n);
    }
    return k;
}
} // namespace

OutsideValue RegValueOutside(const std::wstring& key, const wchar_t* name)
{
    OutsideValue v;
    std::string out;
    std::wstring args = L"query " + Quote(key) + (name ? L" /v " + Quote(name) : std::wstring(L" /ve"));
    if (RegExe(args, &out) != 0)
        return v;
    // "    NAME    TYPE    DATA\r\n"
    size_t at = out.find("    REG_");
    if (at == std::string::npos)
        return v;
    // For "    Name    REG_SZ    hi\r\n", at points at the four spaces before REG_. The type runs
    // to the next four spaces and the data from there to the line end, giving "REG_SZ" and "hi".
    size_t typeStart = at + 4;
    size_t typeEnd = out.find("    ", typeStart);
    size_t lineEnd = out.find("\r\n", typeStart);
    // A value with empty data has nothing printed after its type, so the next four spaces lie past
    // the line end and only the type is taken.
    if (typeEnd == std::string::npos || typeEnd > lineEnd) {
        v.type = out.substr(typeStart, lineEnd - typeStart);
    } else {
        v.type = out.substr(typeStart, typeEnd - typeStart);
        v.data = out.substr(typeEnd + 4, lineEnd - typeEnd - 4);
    }
    // reg.exe prints a default value that is not set as an empty REG_SZ with this text.
    v.found = name || v.data != "(value not set)";
    if (!v.found)
        v.type.clear(), v.data.clear();
    return v;
}

bool RegKeyExistsOutside(const std::wstring& key)
{
    std::string out;
    return RegExe(L"query " + Quote(key), &out) == 0;
}

std::string RegTreeOutside(const std::wstring& key)
{
    std::string out;
    // "(missing)" stands for a key that reg.exe cannot query, so it still compares as a string.
    if (RegExe(L"query " + Quote(key) + L" /s", &out) != 0)
        return "(missing)";
    return Replace(out, LongRootName(key), "*");
}

std::wstring HkcuNtPath()
{
    HANDLE token = nullptr;
    std::wstring result;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return result;
    // 512 bytes hold TOKEN_USER together with its SID. On any failure the result stays empty.
    unsigned char buf[512];
    DWORD n = 0;
    if (GetTokenInformation(token, TokenUser, buf, sizeof(buf), &n)) {
        wchar_t* sid = nullptr;
        if (ConvertSidToStringSidW(((TOKEN_USER*)buf)->User.Sid, &sid)) {
            result = std::wstring(L"\\Registry\\User\\") + sid;
            LocalFree(sid);
        }
    }
    CloseHandle(token);
    return result;
}

bool MakeHkcuLink(const std::wstring& linkSub, const std::wstring& targetSub)
{
    // A link left by an earlier run of the same process id would make the creation fail.
    RegKey(L"HKCU", 1).DelSubKey(linkSub.c_str());
    HKEY h = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, linkSub.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK,
                        KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    std::wstring target = HkcuNtPath() + L"\\" + targetSub;
    // REG_LINK data is the NT path without a terminating null, so the size counts only the
    // characters.
    LONG rc = RegSetValueExW(h, L"SymbolicLinkValue", 0, REG_LINK, (const BYTE*)target.c_str(),
                             (DWORD)(target.size() * sizeof(wchar_t)));
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

bool EnablePrivilege(const wchar_t* name)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return false;
    TOKEN_PRIVILEGES tp = {};
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    bool ok = LookupPrivilegeValueW(nullptr, name, &tp.Privileges[0].Luid) &&
              AdjustTokenPrivileges(token, FALSE, &tp, sizeof(tp), nullptr, nullptr) &&
              GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    return ok;
}

LinkSweeper::~LinkSweeper()
{
    // The scratch root's own cleanup follows links; RegKey deletes them as links.
    RegKey(L"HKCU", 1).DelSubKey(sub.c_str());
}

} // namespace zt
