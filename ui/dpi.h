// The screen's DPI and scaling from 96-DPI layout units.
#pragma once
#include "foundation/api.h"

// Reads the screen's LOGPIXELSX/Y once, on first use; Invalidate makes the next use read again.
// PointsToPixels and PixelsToPoints use the values as they stand (96 until read). The process
// sees the real values only when it is DPI-aware (manifest or SetProcessDPIAware).
class ZELVN_API CDPI {
public:
    CDPI();
    int GetDPIX();
    int GetDPIY();
    int IsCustom();
    int ShouldAdjustForSkin();
    int ScaleX(int v);
    int ScaleY(int v);
    int UnscaleX(int v);
    int UnscaleY(int v);
    void ScaleRect(RECT* r);
    void ScaleSize(SIZE* s);
    int PointsToPixels(int pt);
    int PixelsToPoints(int px);
    int ScaledScreenWidth();
    int ScaledScreenHeight();
    bool IsResolutionAtLeast(int cx, int cy);
    void Invalidate();

private:
    void _Init();
    int _ScaledSystemMetricX(int index);
    int _ScaledSystemMetricY(int index);

    bool read;
    int dpiX;
    int dpiY;
};

// The process-wide record.
ZELVN_API CDPI* PCDPI();
