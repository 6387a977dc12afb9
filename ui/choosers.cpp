#include "ui/choosers.h"
#include <commdlg.h>

BOOL MyChooseColor(HWND owner, COLORREF& colour, DWORD flags, COLORREF* customColours)
{
    COLORREF whites[16];
    CHOOSECOLORW cc = {};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = owner;
    cc.rgbResult = colour == 0x0FFFFFFF ? 0 : colour;
    cc.Flags = flags | CC_RGBINIT;
    if (!customColours) {
        for (COLORREF& c : whites)
            c = 0x00FFFFFF;
        customColours = whites;
        cc.Flags |= CC_PREVENTFULLOPEN;
    }
    cc.lpCustColors = customColours;
    BOOL r = ChooseColorW(&cc);
    if (r)
        colour = cc.rgbResult;
    return r;
}

BOOL MyChooseFont(HWND owner, LOGFONTW* font, DWORD flags)
{
    // The chooser writes into its record while the user browses; a cancelled choice must not reach
    // the caller, so it works on a copy.
    LOGFONTW working = *font;
    CHOOSEFONTW cf = {};
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = owner;
    cf.lpLogFont = &working;
    cf.Flags = flags | CF_INITTOLOGFONTSTRUCT;
    BOOL r = ChooseFontW(&cf);
    if (r)
        *font = working;
    return r;
}
