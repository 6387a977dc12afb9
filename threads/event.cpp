/*
 * Creates Win32 events for the Synch base in three ways: plain, strictly new, or new with a DACL
 * limited to one user and the local system account. CreateNewForUser checks the SID text, builds
 * SDDL, converts it to a descriptor and passes it through CreateNew. CreateNew relies on
 * CreateOrOpen leaving ERROR_ALREADY_EXISTS in the last error. Set, Clear, Pulse and IsSet return
 * 0 while no handle is held.
 */
#include "threads/event.h"
#include "foundation/format.h"
#include <sddl.h>

Event::Event() : Synch(1) {}

HANDLE Event::Win32_Open(DWORD access, int inherit, const wchar_t* name)
{
    return OpenEventW(access, inherit ? TRUE : FALSE, name);
}

int Event::CreateOrOpen(const wchar_t* name, int global, int manualReset, int initialState, SECURITY_ATTRIBUTES* sa)
{
    Close();
    wchar_t full[MAX_PATH];
    if (!PrepareName(full, MAX_PATH, name, global))
        return 0;
    handle = CreateEventW(sa, manualReset ? TRUE : FALSE, initialState ? TRUE : FALSE, name ? full : nullptr);
    return handle != nullptr;
}

int Event::CreateNew(const wchar_t* name, int global, int manualReset, int initialState, SECURITY_ATTRIBUTES* sa)
{
    if (!CreateOrOpen(name, global, manualReset, initialState, sa))
        return 0;
    // On success CreateEventW reports ERROR_ALREADY_EXISTS when the named event existed. The
    // handle is then dropped, and the error is set again after Close so the caller still sees it.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        Close();
        SetLastError(ERROR_ALREADY_EXISTS);
        return 0;
    }
    return 1;
}

namespace {

// "S-", the revision, then one or more "-number" parts: nothing that could close the ACE around it.
bool IsPlainSidText(const wchar_t* s)
{
    if (!s || s[0] != L'S' || s[1] != L'-')
        return false;
    s += 2;
    int parts = 0;
    for (;;) {
        if (*s < L'0' || *s > L'9')
            return false;
        while (*s >= L'0' && *s <= L'9')
            ++s;
        ++parts;
        if (!*s)
            break;
        if (*s != L'-')
            return false;
        ++s;
    }
    // Example: "S-1-5" gives two parts and passes, while "S-1" gives one part and fails. "S-1-"
    // fails at the empty part after its last dash.
    return parts >= 2;
}

} // namespace

int Event::CreateNewForUser(const wchar_t* name, int global, const wchar_t* userSid, DWORD access, int manualReset,
                            int initialState)
{
    Close();
    if (!IsPlainSidText(userSid)) {
        SetLastError(ERROR_INVALID_SID);
        return 0;
    }
    wchar_t sddl[MAX_PATH];
    // The fixed text and eight hexadecimal digits take 33 characters: a longer SID would be cut.
    if (wcslen(userSid) + 33 >= MAX_PATH) {
        SetLastError(ERROR_INVALID_SID);
        return 0;
    }
    // SY is the local system account ("LS" would be the local service account).
    FormatStr(sddl, MAX_PATH, L"D:(A;;0x%lX;;;%s)(A;;GA;;;SY)", (unsigned long)access, userSid);
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &sd, nullptr))
        return 0;
    SECURITY_ATTRIBUTES sa = {sizeof(sa), sd, FALSE};
    int ok = CreateNew(name, global, manualReset, initialState, &sa);
    // The error of CreateNew is saved across LocalFree, which frees the descriptor that the
    // conversion allocated.
    DWORD err = GetLastError();
    LocalFree(sd);
    SetLastError(err);
    return ok;
}

int Event::Set() { return handle ? SetEvent(handle) : 0; }
int Event::Clear() { return handle ? ResetEvent(handle) : 0; }
int Event::Pulse() { return handle ? PulseEvent(handle) : 0; }
int Event::IsSet() { return handle ? Wait(0) : 0; }
