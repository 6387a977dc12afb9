/*
 * Reports which Windows is running. Each predicate reads a fresh OSVERSIONINFOEXW through
 * GetVersionExW and fails when that call fails or the platform is not NT. GetWinVersion packs
 * major, minor and build into one number, and GetWinLanguage picks the locale field by WinVista.
 * IsWow64 calls IsWow64Process through a pointer looked up at load, so a kernel32 without that
 * export gives 0.
 */
#include "system/winversion.h"
#include "foundation/msgbox.h"
#include "foundation/productinfo.h"
#include "foundation/resstr.h"

namespace {

bool ReadVersion(OSVERSIONINFOEXW& v)
{
    // The size field must name the extended structure so that GetVersionExW also fills the service
    // pack, suite and product type fields.
    ZeroMemory(&v, sizeof(v));
    v.dwOSVersionInfoSize = sizeof(v);
    return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v)) != 0;
}

// The version of an NT platform, or false.
bool ReadNT(OSVERSIONINFOEXW& v)
{
    return ReadVersion(v) && v.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool AtLeast(const OSVERSIONINFOEXW& v, DWORD major, DWORD minor)
{
    // Compares major and minor as a pair: 6.0 passes AtLeast(5, 1) on its major even though its
    // minor is lower.
    return v.dwMajorVersion > major || (v.dwMajorVersion == major && v.dwMinorVersion >= minor);
}

typedef BOOL(WINAPI* IsWow64ProcessFn)(HANDLE, PBOOL);

// Looked up once when the library loads.
IsWow64ProcessFn g_isWow64Process =
    reinterpret_cast<IsWow64ProcessFn>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "IsWow64Process"));

} // namespace

int WinNT()
{
    OSVERSIONINFOEXW v;
    return ReadNT(v);
}

int WinNT4()
{
    OSVERSIONINFOEXW v;
    return ReadNT(v) && v.dwMajorVersion == 4;
}

int Win2K()
{
    OSVERSIONINFOEXW v;
    return ReadNT(v) && v.dwMajorVersion > 4;
}

int Win2K_only()
{
    OSVERSIONINFOEXW v;
    return ReadNT(v) && v.dwMajorVersion == 5 && v.dwMinorVersion == 0;
}

int WinXP()
{
    OSVERSIONINFOEXW v;
    return ReadNT(v) && AtLeast(v, 5, 1);
}

int WinXP_only()
{
    OSVERSIONINFOEXW v;
    return ReadNT(v) && v.dwMajorVersion == 5 && v.dwMinorVersion == 1;
}

int WinServer2003()
{
    OSVERSIONINFOEXW v;
    return ReadNT(v) && AtLeast(v, 5, 2);
}

int WinVista()
{
    OSVERSIONINFOEXW v;
    return ReadNT(v) && v.dwMajorVersion > 5;
}

int Win7()
{
    OSVERSIONINFOEXW v;
    return ReadNT(v) && AtLeast(v, 6, 1);
}

int WinServer()
{
    OSVERSIONINFOEXW v;
    return ReadNT(v) && v.wProductType != VER_NT_WORKSTATION;
}

int WinPro()
{
    OSVERSIONINFOEXW v;
    if (!ReadNT(v))
        return 0;
    // NT versions before 5 count as professional without a product type check.
    if (v.dwMajorVersion < 5)
        return 1;
    // Workstation, domain controller and server product types qualify unless the Personal suite
    // bit is set.
    return v.wProductType >= VER_NT_WORKSTATION && v.wProductType <= VER_NT_SERVER &&
           !(v.wSuiteMask & VER_SUITE_PERSONAL);
}

ULONGLONG GetWinVersion(DWORD* servicePack)
{
    OSVERSIONINFOEXW v;
    if (!ReadVersion(v)) {
        if (servicePack)
            *servicePack = 0;
        return 0;
    }
    if (servicePack)
        *servicePack = ((DWORD)v.wServicePackMajor << 16) | v.wServicePackMinor;
    // Off the NT platform the high word of the build number repeats major and minor.
    DWORD build = v.dwPlatformId == VER_PLATFORM_WIN32_NT ? v.dwBuildNumber : LOWORD(v.dwBuildNumber);
    // Example: 6.1 build 7601 gives 0x0006000100001DB1.
    return ((ULONGLONG)v.dwMajorVersion << 48) | ((ULONGLONG)v.dwMinorVersion << 32) | build;
}

int GetWinLanguage(wchar_t* out, unsigned size)
{
    if (!out || !size)
        return 0;
    out[0] = 0;
    return GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, WinVista() ? LOCALE_SNAME : LOCALE_SENGLANGUAGE, out, (int)size);
}

int IsWow64()
{
    BOOL wow = FALSE;
    // A missing export and a failing call both read as not WOW64.
    if (!g_isWow64Process || !g_isWow64Process(GetCurrentProcess(), &wow))
        return 0;
    return wow ? 1 : 0;
}

int WinProNotSupported(HWND owner)
{
    if (!WinPro())
        return 1;
    Msg(owner, MB_OK | MB_ICONERROR, MSGTEXT(-20008));
    return 0;
}
