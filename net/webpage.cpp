/*
 * Opens addresses in the browser and builds addresses on the maker's site. OpenHTML lets through
 * only addresses IsWebURL accepts. It tries the shell first, then falls back to the program
 * associated with ".html", passing the address in quotes. MakeGoOnlineURL builds a site address
 * with AppendCut, and GoOnline hands it to OpenHTML.
 */
#include "net/webpage.h"
#include "foundation/format.h"
#include "foundation/msgbox.h"
#include <shellapi.h>
#include <shlwapi.h>
#include <stdlib.h>
#include <wchar.h>

const wchar_t* const pszMyCompanyURL = L"http://www.korvath.com/";

namespace {

// The program that opens ".html" files; 0 when there is none.
int GetHtmlApp(wchar_t* out, DWORD size)
{
    out[0] = 0;
    DWORD n = size;
    // ASSOCF_NOTRUNCATE turns a too-small buffer into a failure instead of a cut path. n is the
    // buffer size in characters.
    HRESULT hr = AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE, L".html", L"open", out, &n);
    if (FAILED(hr)) {
        out[0] = 0;
        return 0;
    }
    return out[0] != 0;
}

// Appends text, cut so that out never holds more than size characters with the terminator.
void AppendCut(wchar_t* out, unsigned size, unsigned& len, const wchar_t* text)
{
    // len carries the length across calls, and len + 1 < size keeps room for the terminator. With
    // size 5, at most 4 characters stay. size must be non-zero.
    for (; text && *text && len + 1 < size; ++text)
        out[len++] = *text;
    out[len] = 0;
}

} // namespace

int IsWebURL(const wchar_t* url)
{
    if (!url || (_wcsnicmp(url, L"http://", 7) != 0 && _wcsnicmp(url, L"https://", 8) != 0))
        return 0;
    // Refusing double quotes matters for the fallback, which wraps the address in quotes as a
    // single argument.
    for (const wchar_t* p = url; *p; ++p)
        if (*p == L'"' || *p < 0x20 || *p == 0x7F)
            return 0;
    return 1;
}

int OpenHTML(HWND owner, const wchar_t* url, int confirm, unsigned textId)
{
    if (!IsWebURL(url)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (confirm) {
        const wchar_t* text = MSGTEXT(textId ? (int)textId : -20007);
        if (Msg(owner, MB_OKCANCEL | MB_ICONINFORMATION, text) != IDOK)
            return 0;
    }
    SHELLEXECUTEINFOW sei = { sizeof(sei) };
    sei.fMask = SEE_MASK_FLAG_NO_UI;
    sei.hwnd = owner;
    sei.lpFile = url;
    sei.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&sei))
        return 1;
    wchar_t app[MAX_PATH];
    if (!GetHtmlApp(app, MAX_PATH)) {
        Msg(owner, MB_OK | MB_ICONERROR, MSGTEXT(-22023));
        return 0;
    }
    // Quoted, so that a blank in the address cannot split it into arguments.
    size_t cap = wcslen(url) + 3;
    // The buffer holds two quotes and the terminator, so a 10-character address needs 13.
    wchar_t* quoted = (wchar_t*)malloc(cap * sizeof(wchar_t));
    if (!quoted) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    FormatStr(quoted, cap, L"\"%s\"", url);
    INT_PTR started = (INT_PTR)ShellExecuteW(owner, nullptr, app, quoted, nullptr, SW_SHOWNORMAL);
    free(quoted);
    // ShellExecuteW reports success with a value above 32.
    if (started > 32)
        return 1;
    Msg(owner, MB_OK | MB_ICONERROR, MSGTEXT(-22022));
    return 0;
}

int MakeGoOnlineURL(wchar_t* out, unsigned size, const wchar_t* page)
{
    if (!out || size == 0)
        return 0;
    unsigned len = 0;
    out[0] = 0;
    AppendCut(out, size, len, pszMyCompanyURL);
    size_t site = wcslen(pszMyCompanyURL);
    if (!site || pszMyCompanyURL[site - 1] != L'/')
        AppendCut(out, size, len, L"/");
    AppendCut(out, size, len, L"go/?p=");
    // The page is appended as given. The returned length counts what was kept after cutting.
    AppendCut(out, size, len, page);
    return (int)len;
}

int GoOnline(HWND owner, const wchar_t* page)
{
    // Longer results are cut to 2047 characters before opening.
    wchar_t url[2048];
    MakeGoOnlineURL(url, 2048, page);
    return OpenHTML(owner, url, 0, 0);
}
