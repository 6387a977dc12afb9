/*
 * Shows message boxes whose text or format may be given as a string resource number, resolved
 * through a ResStr that the caller keeps alive until the box closes. Formatted text goes into a
 * 1,024-character stack buffer, and ResolveOwner picks the owner window. Every box takes the
 * product's message title and is brought to the foreground. GetLastErrorText fills one static
 * buffer that all callers share.
 */
#include "foundation/msgbox.h"
#include "foundation/format.h"
#include "foundation/productinfo.h"
#include "foundation/resstr.h"
#include <commctrl.h>
#include <wchar.h>

namespace {

const unsigned kMsgChars = 1024;
wchar_t g_errorText[kMsgChars];

// A resource number is loaded into holder; a real text is used as it is.
const wchar_t* ResolveText(const wchar_t* text, ResStr& holder)
{
    if (!text)
        return L"";
    if (IsMsgTextId(text))
        return holder.Load((int)(INT_PTR)text);
    return text;
}

HWND ResolveOwner(HWND owner)
{
    if (owner == MSG_NO_OWNER)
        return nullptr;
    // With no owner given, the calling thread's active window is used, and that may itself be
    // null.
    if (!owner)
        return GetActiveWindow();
    HWND popup = GetLastActivePopup(owner);
    return popup ? popup : owner;
}

int ShowBox(HWND owner, UINT type, const wchar_t* text)
{
    INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_STANDARD_CLASSES };
    InitCommonControlsEx(&icc);
    return MessageBoxW(ResolveOwner(owner), text, GetMyProductInfo()->GetMsgTitle(), type | MB_SETFOREGROUND);
}

} // namespace

// Null also passes this test, which is why ResolveText checks for null first; MSGTEXT(-20001)
// passes, while an ordinary pointer above 65535 does not.
int IsMsgTextId(const wchar_t* text)
{
    INT_PTR v = (INT_PTR)text;
    return v >= -32768 && v <= 65535;
}

int Msg(HWND owner, UINT type, const wchar_t* text)
{
    ResStr holder;
    return ShowBox(owner, type, ResolveText(text, holder));
}

int MsgFmt(HWND owner, UINT type, const wchar_t* format, va_list args)
{
    ResStr holder;
    const wchar_t* fmt = ResolveText(format, holder);
    wchar_t buf[kMsgChars];
    // A bad format shows an empty box rather than the raw format text.
    if (FormatStrV(buf, kMsgChars, fmt, args) < 0)
        buf[0] = 0;
    return ShowBox(owner, type, buf);
}

int MsgFmt(HWND owner, UINT type, const wchar_t* format, ...)
{
    va_list ap;
    va_start(ap, format);
    int r = MsgFmt(owner, type, format, ap);
    va_end(ap);
    return r;
}

int MsgFmt(HWND owner, UINT type, int formatId, ...)
{
    va_list ap;
    va_start(ap, formatId);
    int r = MsgFmt(owner, type, MSGTEXT(formatId), ap);
    va_end(ap);
    return r;
}

int MsgLastError(HWND owner, UINT type, int formatId, ...)
{
    DWORD err = GetLastError();
    // With neither an error nor a format there is nothing to say, so no box is shown and 1 is
    // returned.
    if (err == 0 && formatId == 0)
        return 1;
    wchar_t buf[kMsgChars];
    buf[0] = 0;
    if (formatId) {
        ResStr fmt(formatId);
        va_list ap;
        va_start(ap, formatId);
        if (FormatStrV(buf, kMsgChars, fmt, ap) < 0)
            buf[0] = 0;
        va_end(ap);
    }
    if (err) {
        // The system text is appended as it is: it may hold "%1" and must not be formatted.
        size_t n = wcslen(buf);
        // The blank line goes in only after formatted text and only when two more characters fit;
        // at n = 1022 it is left out, and lstrcpynW then copies one character before the
        // terminator.
        if (n && n + 2 < kMsgChars) {
            buf[n++] = L'\n';
            buf[n++] = L'\n';
            buf[n] = 0;
        }
        lstrcpynW(buf + n, GetLastErrorText(err), (int)(kMsgChars - n));
    }
    if (type == (UINT)-1)
        type = MB_ICONEXCLAMATION;
    return ShowBox(owner, type, buf);
}

const wchar_t* GetLastErrorText(DWORD code)
{
    if (code == 0)
        code = GetLastError();
    // On failure FormatMessageW returns 0, which leaves an empty string after the trim.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                             MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), g_errorText, kMsgChars, nullptr);
    if (n >= kMsgChars)
        n = kMsgChars - 1;
    // Trailing line breaks and spaces are trimmed, so a text ending in a period, CR and LF ends at
    // the period.
    while (n && (g_errorText[n - 1] == L'\n' || g_errorText[n - 1] == L'\r' || g_errorText[n - 1] == L' '))
        --n;
    g_errorText[n] = 0;
    return g_errorText;
}
