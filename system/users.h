// Who the current user is, and the calling thread's desktop.
#pragma once
#include "foundation/api.h"

// The account of the calling thread's token (or of the process token when the thread has none):
// LookupAccountSidW of its user SID, sizes in characters as that call takes them. Returns its result.
ZELVN_API BOOL GetUserAndDomainName(wchar_t* name, DWORD* nameSize, wchar_t* domain, DWORD* domainSize);
// The same account's name (empty on failure); non-zero when a name was found.
ZELVN_API int GetCurrentUser(wchar_t* name, DWORD size);
ZELVN_API int IsLoggedOn();
// "SYSTEM" or "LOCAL SERVICE", without regard to case.
ZELVN_API int IsSystemAccount();
// The name of the calling thread's desktop; size in bytes. Returns what GetUserObjectInformationW returns.
ZELVN_API BOOL GetDesktopName(wchar_t* out, unsigned size);
