// Browser cookies of one site in WinINet's cookie store.
#pragma once
#include "foundation/api.h"

class ZELVN_API Cookie {
public:
    Cookie();
    // Keeps the pointers (null allowed): the caller keeps the texts alive while the object uses them.
    Cookie(const wchar_t* url, const wchar_t* name);

    void SetURL(const wchar_t* url);
    void SetName(const wchar_t* name);
    // The cookie expires days × 24 hours from now (0: at once); without it, with the session.
    void SetExpirationDays(DWORD days);
    // Stores value (cut to maxLen + 64 characters) with the expiry; 0 when the expiry no longer
    // fits after the value, or WinINet refuses.
    int Write(const wchar_t* value, unsigned maxLen);
    int WriteFmt(const wchar_t* fmt, unsigned maxLen, ...);
    // The cookie's value into buffer (size characters); the size WinINet reported, 0 when the
    // site has no cookie. With a null buffer, the size WinINet needs.
    unsigned Read(wchar_t* buffer, unsigned size);

    // InternetCanonicalizeUrlW without flags (unsafe characters become escapes), and with
    // ICU_DECODE | ICU_NO_ENCODE (escapes become characters).
    static int Encode(wchar_t* out, unsigned size, const wchar_t* text);
    static int Decode(wchar_t* out, unsigned size, const wchar_t* text);

    const wchar_t* url;
    const wchar_t* name;
    wchar_t expires[64];
};
