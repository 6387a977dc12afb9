// How the calling process runs (split token, elevated), access tokens and privileges, and the
// system functions that older Windows lacks, resolved on first use.
#pragma once
#include "foundation/api.h"

// TokenElevationTypeDefault (1) when the process token cannot be read.
ZELVN_API TOKEN_ELEVATION_TYPE GetElevationType();
ZELVN_API int IsSplitToken();
ZELVN_API int IsElevated();
// Non-zero when the shell's desktop window ("Progman") is there to launch through.
ZELVN_API int CanRunNonElevated(int unused = 0);

class ZELVN_API AccessToken {
public:
    AccessToken();
    ~AccessToken();
    // access 0: TOKEN_ALL_ACCESS. threadToken: the calling thread's token, opened as the process.
    int Open(DWORD access = 0, int threadToken = 0);
    int Attach(HANDLE token);
    HANDLE Detach();
    // Non-zero only when the adjustment left no error: a privilege the token lacks is a failure.
    int EnablePrivilege(const wchar_t* name);
    int IsReady() const;
    operator void*() const;
private:
    AccessToken(const AccessToken&) = delete;
    AccessToken& operator=(const AccessToken&) = delete;
    HANDLE token;
};

ZELVN_API int EnablePrivilege(const wchar_t* name, int enable);
ZELVN_API int SetupExitToken();
ZELVN_API BOOL MyDuplicateTokenEx(HANDLE existing, DWORD access, LPSECURITY_ATTRIBUTES attributes,
                                  SECURITY_IMPERSONATION_LEVEL level, TOKEN_TYPE type, PHANDLE newToken);
ZELVN_API BOOL MyChangeWindowMessageFilter(UINT message, DWORD action);

// The shell32 functions when present, else E_NOTIMPL.
ZELVN_C HRESULT MySetCurrentProcessExplicitAppUserModelID(const wchar_t* id);
ZELVN_C HRESULT MyGetCurrentProcessExplicitAppUserModelID(wchar_t** id);
