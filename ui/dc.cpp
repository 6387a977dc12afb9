#include "ui/dc.h"

namespace {

HDC MakeDisplay()
{
    return CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
}

} // namespace

OvDC::OvDC(HDC context, int save) : OvDC(Adopt(), context, save, 0)
{
}

OvDC::OvDC(Adopt, HDC got, int save, int own) : hdc(got), saved(0), owned(own)
{
    if (!hdc) {
        hdc = MakeDisplay();
        owned = 1;
        return;
    }
    if (save)
        saved = SaveDC(hdc) != 0;
}

OvDC::~OvDC()
{
    if (saved)
        RestoreDC(hdc, -1);
    if (owned && hdc)
        DeleteDC(hdc);
}

OvDC::operator HDC() const
{
    return hdc;
}

namespace {

// Restores, then gives a context that came from the window back to it, so that the base
// destructor finds nothing left to do but deleting an owned (display) context.
void GiveBack(HWND wnd, HDC& hdc, int& saved, int owned)
{
    if (saved)
        RestoreDC(hdc, -1);
    saved = 0;
    if (!owned && hdc) {
        ReleaseDC(wnd, hdc);
        hdc = nullptr;
    }
}

} // namespace

ClientDC::ClientDC(HWND window) : OvDC(Adopt(), GetDC(window), 1, 0), wnd(window)
{
}

ClientDC::~ClientDC()
{
    GiveBack(wnd, hdc, saved, owned);
}

DCWindow::DCWindow(HWND window) : OvDC(Adopt(), GetWindowDC(window), 1, 0), wnd(window)
{
}

DCWindow::~DCWindow()
{
    GiveBack(wnd, hdc, saved, owned);
}

CompatibleDC::CompatibleDC(HDC reference) : OvDC(Adopt(), CreateCompatibleDC(reference), 1, 1)
{
}

CompatibleDC::~CompatibleDC()
{
}
