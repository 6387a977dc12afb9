/*
 * Reads administrator policy values from fixed user and machine policy keys under HKCU and HKLM,
 * and checks paths and shell items against an optional restricted root folder set there.
 * IsRestrictedRootPath fetches the root through GetStr; IsUnderRootPath compares full paths
 * component by component, and IsUnderRoot converts an item to a path first. ShowMsg shows either
 * the custom message or a standard one, owned by the window set with SetHwnd. Restricted reads
 * per-product flags from the user's software key.
 */
#include "settings/policies.h"
#include "settings/regkey.h"
#include "foundation/format.h"
#include "foundation/productinfo.h"
#include "foundation/msgbox.h"
#include <shlobj.h>
#include <wchar.h>

const wchar_t* const Policies::UserKey = L"HKCU\\SOFTWARE\\Policies\\Korvath\\Zelvane";
const wchar_t* const Policies::MachineKey = L"HKLM\\SOFTWARE\\Policies\\Korvath\\Zelvane";

namespace {

const int kPolicyChars = 260;

// The full form of a path with "." and ".." resolved; 0 when it cannot be made.
int Canonical(const wchar_t* in, wchar_t* out)
{
    if (!in || !in[0])
        return 0;
    // A result of MAX_PATH or more is the size the path would need, so a path that does not fit
    // fails instead of being cut.
    DWORD n = GetFullPathNameW(in, MAX_PATH, out, nullptr);
    return n > 0 && n < MAX_PATH;
}

} // namespace

Policies::Policies() : hwnd(nullptr) {}
void Policies::SetHwnd(HWND owner) { hwnd = owner; }

int Policies::OpenRegKey(RegKey& key, int machine) { return key.Open(machine ? MachineKey : UserKey, 0); }

int Policies::IsOn(const wchar_t* name, int showMsg)
{
    RegKey key;
    // Only the user key is read, and a missing value counts as off.
    if (!OpenRegKey(key, 0) || key.GetDword(name, 0) == 0)
        return 0;
    if (showMsg)
        ShowMsg();
    return 1;
}

int Policies::GetInt(const wchar_t* name, int showMsg, int machine)
{
    RegKey key;
    if (!OpenRegKey(key, machine))
        return -1;
    // A stored -1 cannot be told apart from a missing value.
    int v = key.GetInt(name, -1);
    if (v != -1 && showMsg)
        ShowMsg();
    return v;
}

int Policies::GetStr(const wchar_t* name, wchar_t* out, int machine)
{
    wchar_t local[kPolicyChars];
    wchar_t* buf = out ? out : local;
    buf[0] = 0;
    RegKey key;
    if (!OpenRegKey(key, machine))
        return 0;
    // A longer text reads as empty: a cut root folder would name another folder.
    key.GetStr(name, buf, kPolicyChars, nullptr);
    return buf[0] != 0;
}

int Policies::IsRestrictedRootPath(int alt, wchar_t* out) { return GetStr(alt ? L"AltRootPath" : L"RootPath", out, 0); }

int Policies::IsInvalidRootPath(int alt)
{
    wchar_t root[kPolicyChars];
    if (!IsRestrictedRootPath(alt, root))
        return 0;
    DWORD a = GetFileAttributesW(root);
    return a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY);
}

int Policies::IsUnderRootPath(int alt, const wchar_t* path)
{
    wchar_t root[kPolicyChars];
    if (!IsRestrictedRootPath(alt, root))
        return 1;
    wchar_t r[MAX_PATH], p[MAX_PATH];
    // Virtual folders ("::{...}") have no place inside a folder of the file system.
    if (!path || (path[0] == L':' && path[1] == L':') || !Canonical(root, r) || !Canonical(path, p))
        return 0;
    size_t rl = wcslen(r);
    // Trailing backslashes are dropped, but a drive root such as "C:\" keeps its own.
    while (rl > 3 && r[rl - 1] == L'\\')
        r[--rl] = 0;
    if (_wcsnicmp(p, r, rl) != 0)
        return 0;
    // The match must end on a component boundary: with root "C:\Data", "C:\Data\a" and "C:\Data"
    // pass but "C:\DataX" fails, while a kept root "C:\" passes every path on C:.
    return r[rl - 1] == L'\\' || p[rl] == 0 || p[rl] == L'\\';
}

int Policies::IsUnderRoot(int alt, PCIDLIST_ABSOLUTE item)
{
    wchar_t root[kPolicyChars];
    if (!IsRestrictedRootPath(alt, root))
        return 1;
    wchar_t path[MAX_PATH];
    // Items without a file-system path fail whenever a root is set.
    if (!item || !SHGetPathFromIDListW(item, path))
        return 0;
    return IsUnderRootPath(alt, path);
}

void Policies::ShowMsg()
{
    RegKey key;
    unsigned long custom = OpenRegKey(key, 0) ? key.GetDword(L"DisplayCustomMessage", 0) : 0;
    if (custom) {
        wchar_t text[kPolicyChars];
        // With the custom flag set but no message stored, nothing is shown.
        if (GetStr(L"CustomMessage", text, 0))
            Msg(hwnd, MB_ICONERROR, text);
        return;
    }
    Msg(hwnd, MB_ICONERROR, MSGTEXT(-111));
}

unsigned long Restricted(const wchar_t* product, const wchar_t* name)
{
    if (!name || !product)
        return 0;
    wchar_t path[MAX_PATH];
    int n = FormatStr(path, MAX_PATH, L"%s\\%s\\%s", RegKey::sz_HKCU_Software_MyCompany, product,
                      RegKey::sz_Setup_Restrictions);
    // A cut path would name another key.
    if (n <= 0 || n >= MAX_PATH - 1)
        return 0;
    RegKey key(path, 0);
    // A key that cannot be opened reads as 0.
    return key.IsReady() ? key.GetDword(name, 0) : 0;
}
