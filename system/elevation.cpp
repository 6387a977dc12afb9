/*
 * Reports how the calling process's token is elevated, wraps an access-token handle that closes
 * itself, adjusts privileges, and calls system functions that older Windows may lack through
 * addresses looked up on first use. QueryProcessToken opens a temporary AccessToken for query and
 * reads one token information class; GetElevationType and IsElevated build on it. Both
 * EnablePrivilege forms go through AdjustPrivilege, which reads the last error to tell a held
 * privilege from a missing one. Each My* wrapper keeps its resolved address in a file-level slot
 * and returns FALSE or E_NOTIMPL when the function is not found.
 */
#include "system/elevation.h"
#include "system/winversion.h"

namespace {

// Caches the function's address in slot. A module already loaded is used as it is; otherwise it is
// loaded and stays loaded. A null slot after the call means the module or export was not found,
// and the next call tries again.
template <typename Fn> Fn Resolve(Fn& slot, const wchar_t* module, const char* name)
{
    // Filled without a lock: two threads racing only store the same address twice.
    if (!slot) {
        HMODULE m = GetModuleHandleW(module);
        if (!m)
            m = LoadLibraryW(module);
        if (m)
            slot = (Fn)(void*)GetProcAddress(m, name);
    }
    return slot;
}

typedef BOOL(WINAPI* ChangeFilterFn)(UINT, DWORD);
typedef BOOL(WINAPI* DuplicateTokenExFn)(HANDLE, DWORD, LPSECURITY_ATTRIBUTES, SECURITY_IMPERSONATION_LEVEL,
                                         TOKEN_TYPE, PHANDLE);
typedef HRESULT(WINAPI* SetAppIdFn)(PCWSTR);
typedef HRESULT(WINAPI* GetAppIdFn)(PWSTR*);
ChangeFilterFn g_changeFilter;
DuplicateTokenExFn g_duplicateTokenEx;
SetAppIdFn g_setAppId;
GetAppIdFn g_getAppId;

// False when the token cannot be opened or the class does not fit in size. The AccessToken closes
// the handle on return either way.
bool QueryProcessToken(TOKEN_INFORMATION_CLASS cls, void* out, DWORD size)
{
    AccessToken t;
    DWORD got = 0;
    return t.Open(TOKEN_QUERY) && GetTokenInformation((HANDLE)t, cls, out, size, &got);
}

} // namespace

TOKEN_ELEVATION_TYPE GetElevationType()
{
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    if (!QueryProcessToken(TokenElevationType, &type, sizeof(type)))
        return TokenElevationTypeDefault;
    return type;
}

// Because a failed read falls back to Default, this reports 0 when the token cannot be read.
int IsSplitToken() { return GetElevationType() != TokenElevationTypeDefault; }

int IsElevated()
{
    TOKEN_ELEVATION e = {};
    if (!QueryProcessToken(TokenElevation, &e, sizeof(e)))
        return 0;
    return e.TokenIsElevated != 0;
}

int CanRunNonElevated(int) { return FindWindowW(L"Progman", nullptr) != nullptr; }

AccessToken::AccessToken() : token(nullptr) {}

AccessToken::~AccessToken()
{
    if (token)
        CloseHandle(token);
}

// On success the new handle replaces, and through Attach closes, any token already held. On
// failure the old token stays. A thread token cannot be opened when the thread is not
// impersonating.
int AccessToken::Open(DWORD access, int threadToken)
{
    if (!access)
        access = TOKEN_ALL_ACCESS;
    HANDLE h = nullptr;
    BOOL ok = threadToken ? OpenThreadToken(GetCurrentThread(), access, TRUE, &h)
                          : OpenProcessToken(GetCurrentProcess(), access, &h);
    if (!ok)
        return 0;
    Attach(h);
    return 1;
}

// Attaching the handle already held closes nothing, so attaching it again is harmless. Attaching
// null releases the old handle and leaves IsReady false.
int AccessToken::Attach(HANDLE h)
{
    if (token && token != h)
        CloseHandle(token);
    token = h;
    return token != nullptr;
}

// The caller takes ownership: the destructor will no longer close this handle.
HANDLE AccessToken::Detach()
{
    HANDLE h = token;
    token = nullptr;
    return h;
}

namespace {

// attributes SE_PRIVILEGE_ENABLED enables the named privilege and 0 disables it. A name the system
// does not know fails at the lookup.
int AdjustPrivilege(HANDLE token, const wchar_t* name, DWORD attributes)
{
    TOKEN_PRIVILEGES tp = {};
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Attributes = attributes;
    if (!LookupPrivilegeValueW(nullptr, name, &tp.Privileges[0].Luid))
        return 0;
    // Success with ERROR_NOT_ALL_ASSIGNED means the token does not hold the privilege.
    SetLastError(0);
    // The return value is not read. The last error, cleared just above, alone decides the result.
    AdjustTokenPrivileges(token, FALSE, &tp, sizeof(tp), nullptr, nullptr);
    return GetLastError() == 0;
}

} // namespace

int AccessToken::EnablePrivilege(const wchar_t* name)
{
    if (!token) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return AdjustPrivilege(token, name, SE_PRIVILEGE_ENABLED);
}

int AccessToken::IsReady() const { return token != nullptr; }

AccessToken::operator void*() const { return token; }

int EnablePrivilege(const wchar_t* name, int enable)
{
    // When WinNT() is false, it reports success without touching any token.
    if (!WinNT())
        return 1;
    AccessToken t;
    if (!t.Open(TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY))
        return 0;
    return AdjustPrivilege((HANDLE)t, name, enable ? SE_PRIVILEGE_ENABLED : 0);
}

// Enables the shutdown privilege, which shutting down or restarting the machine requires.
int SetupExitToken() { return EnablePrivilege(L"SeShutdownPrivilege", 1); }

BOOL MyDuplicateTokenEx(HANDLE existing, DWORD access, LPSECURITY_ATTRIBUTES attributes,
                        SECURITY_IMPERSONATION_LEVEL level, TOKEN_TYPE type, PHANDLE newToken)
{
    DuplicateTokenExFn fn = Resolve(g_duplicateTokenEx, L"advapi32.dll", "DuplicateTokenEx");
    return fn ? fn(existing, access, attributes, level, type, newToken) : FALSE;
}

BOOL MyChangeWindowMessageFilter(UINT message, DWORD action)
{
    ChangeFilterFn fn = Resolve(g_changeFilter, L"user32.dll", "ChangeWindowMessageFilter");
    return fn ? fn(message, action) : FALSE;
}

HRESULT MySetCurrentProcessExplicitAppUserModelID(const wchar_t* id)
{
    SetAppIdFn fn = Resolve(g_setAppId, L"shell32.dll", "SetCurrentProcessExplicitAppUserModelID");
    return fn ? fn(id) : E_NOTIMPL;
}

HRESULT MyGetCurrentProcessExplicitAppUserModelID(wchar_t** id)
{
    GetAppIdFn fn = Resolve(g_getAppId, L"shell32.dll", "GetCurrentProcessExplicitAppUserModelID");
    return fn ? fn(id) : E_NOTIMPL;
}
