/*
 * Finds the account behind the calling thread and names its desktop. GetUserAndDomainName reads
 * the user SID from the thread's token, or from the process token when the thread has none, and
 * looks its account up. GetCurrentUser, IsLoggedOn and IsSystemAccount build on it with local
 * buffers, and GetDesktopName stands apart.
 */
#include "system/users.h"
#include <wchar.h>

namespace {

// Closes the token on every return path of the function that holds it.
struct TokenHandle {
    HANDLE h = nullptr;
    ~TokenHandle()
    {
        if (h)
            CloseHandle(h);
    }
};

} // namespace

BOOL GetUserAndDomainName(wchar_t* name, DWORD* nameSize, wchar_t* domain, DWORD* domainSize)
{
    TokenHandle token;
    // ERROR_NO_TOKEN only means the thread is not impersonating, so the process token is used
    // instead; any other error ends the lookup.
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token.h)) {
        if (GetLastError() != ERROR_NO_TOKEN)
            return FALSE;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token.h))
            return FALSE;
    }
    // TOKEN_USER and a SID of at most SECURITY_MAX_SID_SIZE bytes.
    union {
        TOKEN_USER user;
        BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } info;
    DWORD size = 0;
    if (!GetTokenInformation(token.h, TokenUser, &info, sizeof(info), &size))
        return FALSE;
    SID_NAME_USE use;
    return LookupAccountSidW(nullptr, info.user.User.Sid, name, nameSize, domain, domainSize, &use);
}

int GetCurrentUser(wchar_t* name, DWORD size)
{
    if (!name || !size)
        return 0;
    // The domain is a required output of the lookup and is dropped here.
    wchar_t domain[256];
    DWORD domainSize = 256;
    DWORD nameSize = size;
    if (!GetUserAndDomainName(name, &nameSize, domain, &domainSize)) {
        name[0] = 0;
        return 0;
    }
    return name[0] != 0;
}

int IsLoggedOn()
{
    // A name that does not fit in 64 characters with its terminator fails the lookup and reads as
    // not logged on.
    wchar_t name[64];
    return GetCurrentUser(name, 64);
}

int IsSystemAccount()
{
    wchar_t name[64];
    if (!GetCurrentUser(name, 64))
        return 0;
    return !_wcsicmp(name, L"SYSTEM") || !_wcsicmp(name, L"LOCAL SERVICE");
}

BOOL GetDesktopName(wchar_t* out, unsigned size)
{
    // size is in bytes, as GetUserObjectInformationW takes it.
    if (!out || size < sizeof(wchar_t))
        return FALSE;
    out[0] = 0;
    DWORD needed = 0;
    BOOL ok = GetUserObjectInformationW(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, out, size, &needed);
    if (!ok)
        out[0] = 0;
    return ok;
}
