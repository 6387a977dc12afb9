/*
 * Keeps one process-wide DPI record that reads the screen's pixels per inch lazily and converts
 * between 96-DPI layout units and pixels with MulDiv. The read flag is not guarded by any lock.
 */
#include "ui/dpi.h"

namespace {
CDPI g_dpi;
}

CDPI* PCDPI()
{
    return &g_dpi;
}

CDPI::CDPI() : read(false), dpiX(96), dpiY(96)
{
}

void CDPI::_Init()
{
    if (read)
        return;
    // Without a screen context the current values stay and read is still set, so nothing is
    // retried until Invalidate; after Invalidate the last values read, not 96, are the fallback.
    if (HDC screen = GetDC(nullptr)) {
        dpiX = GetDeviceCaps(screen, LOGPIXELSX);
        dpiY = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    read = true;
}

int CDPI::GetDPIX()
{
    _Init();
    return dpiX;
}

int CDPI::GetDPIY()
{
    _Init();
    return dpiY;
}

int CDPI::IsCustom()
{
    _Init();
    return dpiX != 96 || dpiY != 96;
}

int CDPI::ShouldAdjustForSkin()
{
    _Init();
    // True only for a DPI strictly between 96 and 120, such as 110; 96 and 120 themselves give 0.
    return (dpiX > 96 && dpiX < 120) || (dpiY > 96 && dpiY < 120);
}

int CDPI::ScaleX(int v)
{
    _Init();
    return MulDiv(v, dpiX, 96);
}

int CDPI::ScaleY(int v)
{
    _Init();
    return MulDiv(v, dpiY, 96);
}

int CDPI::UnscaleX(int v)
{
    _Init();
    return MulDiv(v, 96, dpiX);
}

int CDPI::UnscaleY(int v)
{
    _Init();
    return MulDiv(v, 96, dpiY);
}

void CDPI::ScaleRect(RECT* r)
{
    r->left = ScaleX(r->left);
    r->right = ScaleX(r->right);
    r->top = ScaleY(r->top);
    r->bottom = ScaleY(r->bottom);
}

void CDPI::ScaleSize(SIZE* s)
{
    s->cx = ScaleX(s->cx);
    s->cy = ScaleY(s->cy);
}

int CDPI::PointsToPixels(int pt)
{
    return MulDiv(pt, dpiY, 72);
}

int CDPI::PixelsToPoints(int px)
{
    return MulDiv(px, 72, dpiY);
}

int CDPI::_ScaledSystemMetricX(int index)
{
    _Init();
    // Divides by the DPI, so a 1920-pixel screen at 144 DPI reports 1280 layout units, which
    // IsResolutionAtLeast compares.
    return MulDiv(GetSystemMetrics(index), 96, dpiX);
}

int CDPI::_ScaledSystemMetricY(int index)
{
    _Init();
    return MulDiv(GetSystemMetrics(index), 96, dpiY);
}

int CDPI::ScaledScreenWidth()
{
    return _ScaledSystemMetricX(SM_CXSCREEN);
}

int CDPI::ScaledScreenHeight()
{
    return _ScaledSystemMetricY(SM_CYSCREEN);
}

bool CDPI::IsResolutionAtLeast(int cx, int cy)
{
    return ScaledScreenWidth() >= cx && ScaledScreenHeight() >= cy;
}

void CDPI::Invalidate()
{
    read = false;
}
