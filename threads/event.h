// A kernel event, named in the "Global" or "Local" namespace or unnamed.
#pragma once
#include "threads/synch.h"

class ZELVN_API Event : public Synch {
public:
    Event();

    // Creates the event, or opens an existing one of that name (a null name makes an unnamed event).
    int CreateOrOpen(const wchar_t* name, int global, int manualReset, int initialState,
                     SECURITY_ATTRIBUTES* sa = nullptr);
    // As CreateOrOpen, but fails with ERROR_ALREADY_EXISTS, holding nothing, when the event existed.
    int CreateNew(const wchar_t* name, int global, int manualReset, int initialState,
                  SECURITY_ATTRIBUTES* sa = nullptr);
    // A new event that only the local system account (all access) and the user given by its SID text,
    // such as "S-1-5-21-...", with the given access may use. The handle is not inheritable. Anything but
    // plain SID text fails with ERROR_INVALID_SID: it is written into a security descriptor.
    int CreateNewForUser(const wchar_t* name, int global, const wchar_t* userSid, DWORD access, int manualReset,
                         int initialState);

    int Set();
    int Clear();
    int Pulse();
    int IsSet();

protected:
    HANDLE Win32_Open(DWORD access, int inherit, const wchar_t* name) override;
};
