// zelvtool system: what the library knows about the system it runs on.
#include "zelvtool.h"

using namespace zelvtool;

static int System(int, wchar_t**)
{
    DWORD sp = 0;
    // The version comes packed into 64 bits: major in the top 16, minor in the next 16 and build
    // in the low 32. Version 6.1 build 7601, for example, is 0x0006000100001DB1. The service
    // pack's major and minor sit in the high and low words of sp.
    ULONGLONG v = GetWinVersion(&sp);
    Out(L"windows: %u.%u build %u, service pack %u.%u\n", (unsigned)(v >> 48), (unsigned)((v >> 32) & 0xFFFF),
        (unsigned)(v & 0xFFFFFFFF), (unsigned)(sp >> 16), (unsigned)(sp & 0xFFFF));
    Out(L"predicates: NT %d, XP %d, Vista %d, 7 %d, server %d, professional %d, WOW64 %d\n", WinNT(), WinXP(),
        WinVista(), Win7(), WinServer(), WinPro(), IsWow64());
    wchar_t lang[64];
    GetWinLanguage(lang, 64);
    Out(L"language: %s\n", lang);
    wchar_t name[256], domain[256];
    DWORD nameSize = 256, domainSize = 256;
    // The sizes go in as buffer capacities, and the user line is printed only when the lookup
    // succeeds.
    if (GetUserAndDomainName(name, &nameSize, domain, &domainSize))
        Out(L"user: %s\\%s%s\n", domain, name, IsSystemAccount() ? L" (system account)" : L"");
    wchar_t desk[128];
    if (GetDesktopName(desk, sizeof(desk)))
        Out(L"desktop: %s\n", desk);
    // The active session ID is printed signed, while the other session values are printed
    // unsigned.
    Out(L"sessions: %lu, active %ld, console %lu, fast user switching %lu\n", WtsApi32::GetSessionCount(),
        (long)WtsApi32::GetActiveSessionID(), WtsApi32::WTSGetActiveConsoleSessionId(), IsFastUserSwitchingEnabled());
    return 0;
}
ZELVTOOL_COMMAND(cmdSystem, L"system", L"system                  Windows version, language, user, desktop and sessions", System);
