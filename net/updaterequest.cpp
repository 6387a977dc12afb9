// The form the update check posts, and how it reads the server's answer.
#include "net/updatecheck.h"
#include "net/webpage.h"
#include "foundation/format.h"
#include "foundation/productinfo.h"
#include "system/winversion.h"
#include <wchar.h>

int MakeUpdateRequest(wchar_t* out, unsigned size)
{
    ProductInfo* product = GetMyProductInfo();
    // The version has four 16-bit parts, highest first, so 0x0002000300040005 becomes 2.3.4.5.
    ULONGLONG v = product->GetVersionQWORD();
    DWORD sp = 0;
    ULONGLONG win = GetWinVersion(&sp);
    wchar_t lang[LOCALE_NAME_MAX_LENGTH] = L"";
    GetWinLanguage(lang, LOCALE_NAME_MAX_LENGTH);
    lang[2] = 0;   // the language part of "en-US", or of "English" before Vista
    // The low 32 bits of the Windows version are printed as two 16-bit numbers after major and
    // minor.
    DWORD build = (DWORD)win;
    // The size is capped at 256, so the form never exceeds 255 characters whatever size says.
    int n = FormatStr(out, size < 256 ? size : 256,
                      L"app=%s&appver=%d.%d.%d.%d&applang=%s&apped=%s&winver=%d.%d.%d.%d&winlang=%s&winsp=%d.%d&wined=%s",
                      L"zelvane", (int)(v >> 48 & 0xFFFF), (int)(v >> 32 & 0xFFFF), (int)(v >> 16 & 0xFFFF),
                      (int)(v & 0xFFFF), product->GetLanguage(), product->GetEditionShort(), (int)(win >> 48 & 0xFFFF),
                      (int)(win >> 32 & 0xFFFF), (int)(build >> 16), (int)(build & 0xFFFF), lang, (int)(sp >> 16),
                      (int)(sp & 0xFFFF), L"x64");
    // A negative FormatStr result gives 0.
    return n < 0 ? 0 : n;
}

UpdateAnswer ParseUpdateAnswer(const wchar_t* text, UpdateIni* ini, wchar_t* errText, unsigned errSize)
{
    if (errText && errSize)
        errText[0] = 0;
    if (!text)
        return uaUnreachable;
    // Only the whole text "OK", in any case, means no update.
    if (!_wcsicmp(text, L"OK"))
        return uaNoUpdate;
    if (!_wcsnicmp(text, L"[dl]", 4)) {
        UpdateIni local;
        // Without a caller's ini the document is still read, into a local one, so its addresses
        // can be checked.
        UpdateIni& doc = ini ? *ini : local;
        doc.ReadAll(text, (unsigned)wcslen(text));
        // The answer comes unauthenticated: only web addresses may be handed to a browser.
        if ((doc.urlMoreInfo[0] && !IsWebURL(doc.urlMoreInfo)) || (doc.urlDownload[0] && !IsWebURL(doc.urlDownload)))
            return uaError;
        return uaUpdate;
    }
    if (!_wcsnicmp(text, L"error", 5)) {
        const wchar_t* rest = text + 5;
        // Example: "error   busy" puts "busy" into errText. Any other unknown answer leaves
        // errText empty.
        while (*rest == L' ' || *rest == L'\t')
            ++rest;
        if (errText && errSize)
            FormatStr(errText, errSize, L"%s", rest);
    }
    return uaError;
}
