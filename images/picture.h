// One picture, loaded with the OLE picture loader or the imaging kit, sized, fitted and drawn.
#pragma once
#include "foundation/api.h"
#include "images/cximage.h"
#include <ocidl.h>
#include <olectl.h>

class OvFile;
class OvFileStream;
class OvMemStream;

class ZELVN_API iPicture {
public:
    iPicture();
    // A copy shares the OLE picture (with a reference of its own) and copies the kit image whole.
    iPicture(const iPicture& other);
    iPicture& operator=(const iPicture& other);
    ~iPicture();

    // The OLE loader (BMP, JPEG, GIF, ICO, WMF, EMF); non-zero on success. Each first releases the
    // OLE picture held so far, and a loaded one becomes the current picture.
    int Load(const wchar_t* path);
    int Load(OvFile& file);
    int Load(OvFileStream& stream);
    int Load(OvMemStream& stream);
    int Load(IStream* stream);
    // A "FILE_DATA" resource; a negative id names one of the library's own.
    int Load(int id, HINSTANCE module);

    // The kit's loader (CXIMAGE_FORMAT_ numbers); the kit image becomes current when it succeeds.
    int LoadCxImage(const wchar_t* path, DWORD imageType);
    int RotateCxImage(int right, CxImage* out);
    int CopyCxImage(CxImage* out);
    // Switches off the image's transparent palette entry, then draws it stretched into rect.
    static int DrawCxImage(CxImage* image, HDC dc, RECT& rect);

    void GetHIMETRICSize(long& cx, long& cy);
    // Pixels: the kit image's, or the OLE picture's at the device's dots per inch (the screen's
    // without a device context); 0 x 0 without a picture.
    SIZE GetImageSize(HDC dc);
    // Fits the picture into rect (the window's client area when rect is empty), keeping its
    // proportions; rotation 1 or 3 swaps its sides. An empty picture leaves rect as it is.
    void GetBestFitRect(HWND window, RECT& rect, int rotation, HDC dc, int alwaysScale);
    // An empty rect draws the picture at its own size at (0, 0).
    int Render(HDC dc, RECT rect, const RECT* bounds = nullptr);
    int Render(HDC dc, int cx, int cy);
    // Fills a window (the desktop without one) with a picture file, fitted, on black.
    void Blast(HWND window, const wchar_t* path, int rotation, int alwaysScale, HDC dc, const wchar_t* caption,
               const wchar_t* footer, int showError);

    IPicture* GetPicture() const;
    HRESULT GetLastResult() const;
    int IsCxImage() const;
    CxImage& GetCxImage();
    void Free();

private:
    void ReleasePicture();
    IPicture* picture;
    HRESULT result;
    int kitFlag;
    CxImage kit;
};
