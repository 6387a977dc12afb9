// Administrator policies (read only) and the per-product restriction flags.
#pragma once
#include "foundation/api.h"
#include <shtypes.h>

class RegKey;
class PIDL;   // item identifier lists (shell layer): only referred to here

class ZELVN_API Policies {
public:
    Policies();
    void SetHwnd(HWND owner);

    // The user policy key's number name is non-zero (shows ShowMsg() first when asked).
    int IsOn(const wchar_t* name, int showMsg);
    // The number from the user or machine policy key; -1 when missing.
    int GetInt(const wchar_t* name, int showMsg, int machine);
    // The string (260 characters; longer reads as empty) into out, which may be null.
    int GetStr(const wchar_t* name, wchar_t* out, int machine);
    int IsRestrictedRootPath(int alt, wchar_t* out);
    // The root folder's item identifier list (the caller frees it), or null when no root is set.
    // Defined with the shell's lists (shell/policyroot.cpp).
    LPITEMIDLIST GetRestrictedRootPidl(int alt);
    // When a root is set, pidl becomes a copy of it.
    int SetRoot(int alt, PIDL& pidl);
    int IsInvalidRootPath(int alt);
    // Non-zero when no root is set, or when path lies inside the root folder: whole path
    // components compared without regard to case, after "." and ".." are resolved.
    int IsUnderRootPath(int alt, const wchar_t* path);
    int IsUnderRoot(int alt, PCIDLIST_ABSOLUTE item);
    void ShowMsg();

    static const wchar_t* const UserKey;
    static const wchar_t* const MachineKey;

protected:
    int OpenRegKey(RegKey& key, int machine);
    HWND hwnd;
};

// The 32-bit value name under "HKCU\Software\Korvath\<product>\Setup\Restrictions"; 0 when missing.
ZELVN_API unsigned long Restricted(const wchar_t* product, const wchar_t* name);
