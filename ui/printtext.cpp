/*
 * Shows the system's print property sheet for the owner and, when the user chooses Print, draws
 * the given text word-wrapped onto one page of the returned printer DC, with margins in tenths of
 * an inch. A scoped guard keeps the owner's top-level window disabled while the dialog runs, and
 * the DC and device blocks the dialog returns are released whatever the outcome.
 */
#include "ui/choosers.h"
#include <commdlg.h>

namespace {

HWND TopAncestor(HWND w)
{
    // Climbs GetParent to the last ancestor; a null window stays null and a window without a
    // parent is returned itself.
    for (HWND p = w ? GetParent(w) : nullptr; p; p = GetParent(p))
        w = p;
    return w;
}

// The owner's top-level window stays disabled while the printer dialog runs.
class AncestorDisabler {
public:
    explicit AncestorDisabler(HWND owner) : wnd(TopAncestor(owner))
    {
        if (wnd)
            EnableWindow(wnd, FALSE);
    }
    // Runs when the scope in PrintText ends, so the window is re-enabled on every path out of
    // PrintDlgExW.
    ~AncestorDisabler()
    {
        if (wnd)
            EnableWindow(wnd, TRUE);
    }
private:
    HWND wnd;
};

int PrintOnePage(HDC dc, const wchar_t* documentName, const wchar_t* text, int fixedFont, int left, int top,
                 int right, int bottom)
{
    // A stock font, so nothing needs deleting afterward.
    SelectObject(dc, GetStockObject(fixedFont ? ANSI_FIXED_FONT : ANSI_VAR_FONT));
    DOCINFOW di = {};
    di.cbSize = sizeof(di);
    di.lpszDocName = documentName;
    // A failed StartDocW returns 0 before any page is opened.
    if (StartDocW(dc, &di) <= 0)
        return 0;
    int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    RECT page = { 0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES) };
    // Margins are tenths of an inch: left 5 on a 600-dpi printer is 5 * 600 / 10 = 300 pixels.
    page.left += left * dpiX / 10;
    page.top += top * dpiY / 10;
    page.right -= right * dpiX / 10;
    page.bottom -= bottom * dpiY / 10;
    StartPage(dc);
    // DT_WORDBREAK wraps at the right margin; without DT_NOCLIP, text below the bottom margin is
    // clipped, as only this one page is printed.
    DrawTextExW(dc, const_cast<wchar_t*>(text ? text : L""), -1, &page, DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK,
                nullptr);
    EndPage(dc);
    EndDoc(dc);
    return 1;
}

} // namespace

// The fifth argument is accepted and ignored.
int PrintText(HWND owner, const wchar_t* documentName, const wchar_t* text, int fixedFont, int, int left,
              int top, int right, int bottom)
{
    // GPTR memory is zeroed, so every field not set below starts at zero.
    PRINTDLGEXW* pd = static_cast<PRINTDLGEXW*>(GlobalAlloc(GPTR, sizeof(PRINTDLGEXW)));
    if (!pd) {
        SetLastError(static_cast<DWORD>(E_OUTOFMEMORY));
        return 0;
    }
    pd->lStructSize = sizeof(PRINTDLGEXW);
    pd->hwndOwner = owner;
    // PD_RETURNDC asks for the printer DC that PrintOnePage draws on.
    pd->Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_CURRENTPAGE | PD_HIDEPRINTTOFILE;
    pd->nMinPage = 1;
    pd->nMaxPage = 1000;
    pd->nCopies = 1;
    pd->nStartPage = START_PAGE_GENERAL;
    HRESULT hr;
    {
        AncestorDisabler disable(owner);
        hr = PrintDlgExW(pd);
    }
    int result = 0;
    // Prints only when the dialog succeeded, the user chose Print rather than Apply or Cancel, and
    // a DC came back.
    if (hr == S_OK && pd->dwResultAction == PD_RESULT_PRINT && pd->hDC)
        result = PrintOnePage(pd->hDC, documentName, text, fixedFont, left, top, right, bottom);
    // Cleanup runs on every outcome, including cancel.
    if (pd->hDC)
        DeleteDC(pd->hDC);
    if (pd->hDevMode)
        GlobalFree(pd->hDevMode);
    if (pd->hDevNames)
        GlobalFree(pd->hDevNames);
    GlobalFree(pd);
    return result;
}
