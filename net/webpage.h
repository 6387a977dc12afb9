// Opening web pages in the user's browser, and addresses on the maker's web site.
#pragma once
#include "foundation/api.h"

// The maker's web site: scheme and host, with or without a trailing "/".
ZELVN_API extern const wchar_t* const pszMyCompanyURL;

// Non-zero for an "http://" or "https://" address (any case) without double quotes or control
// characters: the only addresses handed to a browser.
ZELVN_API int IsWebURL(const wchar_t* url);

// Opens url in the browser: after the user's OK when confirm is set (text: resource string
// textId, or the library's own notice when 0), through the shell, else through the program
// associated with ".html" given the quoted address. 1 when a browser was started. An address
// IsWebURL refuses opens nothing (0, ERROR_INVALID_PARAMETER, no message).
ZELVN_API int OpenHTML(HWND owner, const wchar_t* url, int confirm, unsigned textId);
// The site address, "/" when it has none at its end, "go/?p=" and page, cut at size characters.
// Returns the length written.
ZELVN_API int MakeGoOnlineURL(wchar_t* out, unsigned size, const wchar_t* page);
// OpenHTML of MakeGoOnlineURL(page), without confirmation.
ZELVN_API int GoOnline(HWND owner, const wchar_t* page);
