#include "system/sessions.h"

WtsApi32::RegisterSessionNotificationFn WtsApi32::pfnWTSRegisterSessionNotification = nullptr;
WtsApi32::UnRegisterSessionNotificationFn WtsApi32::pfnWTSUnRegisterSessionNotification = nullptr;
WtsApi32::QuerySessionInformationFn WtsApi32::pfnWTSQuerySessionInformationW = nullptr;
WtsApi32::FreeMemoryFn WtsApi32::pfnWTSFreeMemory = nullptr;
WtsApi32::LogoffSessionFn WtsApi32::pfnWTSLogoffSession = nullptr;
WtsApi32::QueryUserTokenFn WtsApi32::pfnWTSQueryUserToken = nullptr;
WtsApi32::GetActiveConsoleSessionIdFn WtsApi32::pfnWTSGetActiveConsoleSessionId = nullptr;
WtsApi32::EnumerateSessionsFn WtsApi32::pfnWTSEnumerateSessionsW = nullptr;

namespace {

// Objects alive: the pointers are cleared only when the last one goes, so a second object made and
// destroyed by a caller does not unbind the process-wide one.
LONG g_objects = 0;

template <typename T> void Bind(T& fn, HMODULE m, const char* name)
{
    fn = m ? reinterpret_cast<T>(GetProcAddress(m, name)) : nullptr;
}

} // namespace

WtsApi32::WtsApi32() : module(LoadLibraryW(L"WTSAPI32"))
{
    InterlockedIncrement(&g_objects);
    if (module) {
        Bind(pfnWTSRegisterSessionNotification, module, "WTSRegisterSessionNotification");
        Bind(pfnWTSUnRegisterSessionNotification, module, "WTSUnRegisterSessionNotification");
        Bind(pfnWTSQuerySessionInformationW, module, "WTSQuerySessionInformationW");
        Bind(pfnWTSFreeMemory, module, "WTSFreeMemory");
        Bind(pfnWTSLogoffSession, module, "WTSLogoffSession");
        Bind(pfnWTSQueryUserToken, module, "WTSQueryUserToken");
        Bind(pfnWTSEnumerateSessionsW, module, "WTSEnumerateSessionsW");
    }
    Bind(pfnWTSGetActiveConsoleSessionId, GetModuleHandleW(L"KERNEL32"), "WTSGetActiveConsoleSessionId");
}

WtsApi32::~WtsApi32()
{
    if (InterlockedDecrement(&g_objects) == 0) {
        pfnWTSRegisterSessionNotification = nullptr;
        pfnWTSUnRegisterSessionNotification = nullptr;
        pfnWTSQuerySessionInformationW = nullptr;
        pfnWTSFreeMemory = nullptr;
        pfnWTSLogoffSession = nullptr;
        pfnWTSQueryUserToken = nullptr;
        pfnWTSGetActiveConsoleSessionId = nullptr;
        pfnWTSEnumerateSessionsW = nullptr;
    }
    if (module)
        FreeLibrary(module);
}

BOOL WtsApi32::WTSRegisterSessionNotification(HWND wnd, DWORD flags)
{
    return pfnWTSRegisterSessionNotification ? pfnWTSRegisterSessionNotification(wnd, flags) : 0;
}

BOOL WtsApi32::WTSUnRegisterSessionNotification(HWND wnd)
{
    return pfnWTSUnRegisterSessionNotification ? pfnWTSUnRegisterSessionNotification(wnd) : 0;
}

DWORD WtsApi32::WTSGetActiveConsoleSessionId()
{
    return pfnWTSGetActiveConsoleSessionId ? pfnWTSGetActiveConsoleSessionId() : 0;
}

BOOL WtsApi32::WTSQuerySessionInformationW(HANDLE server, DWORD session, WTS_INFO_CLASS infoClass, LPWSTR* buffer,
                                           DWORD* bytes)
{
    return pfnWTSQuerySessionInformationW ? pfnWTSQuerySessionInformationW(server, session, infoClass, buffer, bytes)
                                          : 0;
}

void WtsApi32::WTSFreeMemory(void* memory)
{
    if (pfnWTSFreeMemory && memory)
        pfnWTSFreeMemory(memory);
}

BOOL WtsApi32::WTSLogoffSession(HANDLE server, DWORD session, BOOL wait)
{
    return pfnWTSLogoffSession ? pfnWTSLogoffSession(server, session, wait) : 0;
}

BOOL WtsApi32::WTSQueryUserToken(DWORD session, HANDLE* token)
{
    return pfnWTSQueryUserToken ? pfnWTSQueryUserToken(session, token) : 0;
}

namespace {

// A DWORD-sized answer of WTSQuerySessionInformationW, or false.
bool QueryDword(DWORD session, WTS_INFO_CLASS infoClass, DWORD& value)
{
    LPWSTR buffer = nullptr;
    DWORD bytes = 0;
    if (!WtsApi32::WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, session, infoClass, &buffer, &bytes))
        return false;
    bool ok = buffer && bytes >= sizeof(DWORD);
    if (ok)
        CopyMemory(&value, buffer, sizeof(DWORD));
    WtsApi32::WTSFreeMemory(buffer);
    return ok;
}

} // namespace

DWORD WtsApi32::GetSessionID(DWORD session)
{
    DWORD id = 0;
    return QueryDword(session, WTSSessionId, id) ? id : 0xFFFFFFFF;
}

DWORD WtsApi32::GetSessionConnectState(DWORD session)
{
    DWORD state = 0;
    return QueryDword(session, WTSConnectState, state) ? state : (DWORD)WTSInit;
}

BOOL WtsApi32::LogoffSession(int wait, DWORD session)
{
    return WTSLogoffSession(WTS_CURRENT_SERVER_HANDLE, session, wait ? TRUE : FALSE);
}

DWORD WtsApi32::GetSessionCount()
{
    PWTS_SESSION_INFOW list = nullptr;
    DWORD count = 0;
    if (!pfnWTSEnumerateSessionsW || !pfnWTSEnumerateSessionsW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &list, &count))
        return 0;
    WTSFreeMemory(list);
    return count;
}

DWORD WtsApi32::GetActiveSessionID()
{
    PWTS_SESSION_INFOW list = nullptr;
    DWORD count = 0;
    if (!pfnWTSEnumerateSessionsW || !pfnWTSEnumerateSessionsW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &list, &count))
        return 0xFFFFFFFF;
    // The identifier, not the position in the list: callers pass it to the session queries.
    DWORD active = 0xFFFFFFFF;
    for (DWORD i = 0; list && i < count; ++i)
        if (list[i].State == WTSActive)
            active = list[i].SessionId;
    WTSFreeMemory(list);
    return active;
}

// The process-wide object.
static WtsApi32 g_wtsApi32;

DWORD IsFastUserSwitchingEnabled()
{
    DWORD value = 0, size = sizeof(value);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon",
                     L"AllowMultipleTSSessions", RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return 0;
    return value;
}
