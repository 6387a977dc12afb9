// Terminal-services sessions through functions bound at run time, and fast user switching.
#pragma once
#include "foundation/api.h"
#include <wtsapi32.h>

// One process-wide object, made when the library loads, binds the functions; each wrapper returns 0
// (or does nothing) where the system lacks its function.
class ZELVN_API WtsApi32 {
public:
    WtsApi32();
    ~WtsApi32();

    typedef BOOL(WINAPI* RegisterSessionNotificationFn)(HWND, DWORD);
    typedef BOOL(WINAPI* UnRegisterSessionNotificationFn)(HWND);
    typedef BOOL(WINAPI* QuerySessionInformationFn)(HANDLE, DWORD, WTS_INFO_CLASS, LPWSTR*, DWORD*);
    typedef void(WINAPI* FreeMemoryFn)(PVOID);
    typedef BOOL(WINAPI* LogoffSessionFn)(HANDLE, DWORD, BOOL);
    typedef BOOL(WINAPI* QueryUserTokenFn)(ULONG, PHANDLE);
    typedef DWORD(WINAPI* GetActiveConsoleSessionIdFn)();
    typedef BOOL(WINAPI* EnumerateSessionsFn)(HANDLE, DWORD, DWORD, PWTS_SESSION_INFOW*, DWORD*);

    static RegisterSessionNotificationFn pfnWTSRegisterSessionNotification;
    static UnRegisterSessionNotificationFn pfnWTSUnRegisterSessionNotification;
    static QuerySessionInformationFn pfnWTSQuerySessionInformationW;
    static FreeMemoryFn pfnWTSFreeMemory;
    static LogoffSessionFn pfnWTSLogoffSession;
    static QueryUserTokenFn pfnWTSQueryUserToken;
    static GetActiveConsoleSessionIdFn pfnWTSGetActiveConsoleSessionId;
    // Needed by GetSessionCount and GetActiveSessionID.
    static EnumerateSessionsFn pfnWTSEnumerateSessionsW;

    static BOOL WTSRegisterSessionNotification(HWND wnd, DWORD flags);
    static BOOL WTSUnRegisterSessionNotification(HWND wnd);
    static DWORD WTSGetActiveConsoleSessionId();
    static BOOL WTSQuerySessionInformationW(HANDLE server, DWORD session, WTS_INFO_CLASS infoClass, LPWSTR* buffer,
                                            DWORD* bytes);
    static void WTSFreeMemory(void* memory);
    static BOOL WTSLogoffSession(HANDLE server, DWORD session, BOOL wait);
    static BOOL WTSQueryUserToken(DWORD session, HANDLE* token);

    // The identifier reported for session on the local server; 0xFFFFFFFF when nothing is reported.
    static DWORD GetSessionID(DWORD session);
    // Its connection state; WTSInit (9) when nothing is reported.
    static DWORD GetSessionConnectState(DWORD session);
    static BOOL LogoffSession(int wait, DWORD session);
    static DWORD GetSessionCount();
    // The identifier of the last active session in the local server's list; 0xFFFFFFFF when the list
    // cannot be read or no session is active.
    static DWORD GetActiveSessionID();

private:
    WtsApi32(const WtsApi32&) = delete;
    WtsApi32& operator=(const WtsApi32&) = delete;
    HMODULE module;
};

// "AllowMultipleTSSessions" under HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Winlogon, 0 when missing.
ZELVN_API DWORD IsFastUserSwitchingEnabled();
