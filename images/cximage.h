// The imaging kit: one picture in memory, decoded from any of ten formats, turned by quarter turns
// and drawn stretched into a rectangle.
#pragma once
#include "foundation/api.h"

// Format numbers, as the kit publishes them (0 lets the loader recognise the format).
enum ENUM_CXIMAGE_FORMATS {
    CXIMAGE_FORMAT_UNKNOWN = 0,
    CXIMAGE_FORMAT_BMP = 1,
    CXIMAGE_FORMAT_GIF = 2,
    CXIMAGE_FORMAT_JPG = 3,
    CXIMAGE_FORMAT_PNG = 4,
    CXIMAGE_FORMAT_ICO = 5,
    CXIMAGE_FORMAT_TIF = 6,
    CXIMAGE_FORMAT_TGA = 7,
    CXIMAGE_FORMAT_PCX = 8,
    CXIMAGE_FORMAT_WBMP = 9,
    CXIMAGE_FORMAT_WMF = 10,
    CMAX_IMAGE_FORMATS = 11
};

// Pixels are 32-bit blue, green, red, alpha, rows top-down; (0, 0) is the top-left pixel. The alpha
// byte counts when the picture has an alpha channel, or marks the transparent palette entry while
// one is set. The selection is a mask of the same size, 255 inside.
class ZELVN_API CxImage {
public:
    explicit CxImage(DWORD imageType = 0);
    CxImage(const CxImage& source, bool copyPixels = true, bool copySelection = true, bool copyAlpha = true);
    CxImage& operator=(const CxImage& source);
    virtual ~CxImage();

    void Copy(const CxImage& source, bool copyPixels = true, bool copySelection = true, bool copyAlpha = true);
    bool Destroy();

    // True when a picture was decoded; imageType is a CXIMAGE_FORMAT_ number, 0 to recognise it.
    bool Load(const wchar_t* path, DWORD imageType = CXIMAGE_FORMAT_UNKNOWN);
    bool Decode(const BYTE* data, DWORD size, DWORD imageType = CXIMAGE_FORMAT_UNKNOWN);
    // A picture from caller's pixels of 24 or 32 bits (blue, green, red[, alpha]), rows top-down
    // unless flip (bottom-up, as in a DIB); 32 bits keep their alpha channel.
    bool CreateFromArray(const BYTE* array, DWORD width, DWORD height, DWORD bitsPerPixel, DWORD bytesPerLine,
                         bool flip);
    // Writes CXIMAGE_FORMAT_BMP only: 24 bits, or 32 with the alpha channel.
    bool Save(const wchar_t* path, DWORD imageType) const;

    bool IsValid() const;
    DWORD GetWidth() const;
    DWORD GetHeight() const;
    DWORD GetType() const;          // the format the picture was decoded from
    const BYTE* GetBits() const;    // width * 4 bytes a row, or null

    // A quarter turn clockwise (right) or counter-clockwise (left), into out or, without one, in place.
    bool RotateRight(CxImage* out = nullptr);
    bool RotateLeft(CxImage* out = nullptr);

    // -1 draws the pixels of the transparent palette entry as they are.
    void SetTransIndex(long index);
    long GetTransIndex() const;
    bool AlphaIsValid() const;
    void AlphaDelete();
    BYTE AlphaGet(long x, long y) const;
    RGBQUAD GetPixelColor(long x, long y) const;

    bool SelectionAddRect(RECT rect);
    bool SelectionIsValid() const;
    bool SelectionIsInside(long x, long y) const;
    void SelectionDelete();

    // The whole picture stretched into rect, blended where it is transparent; non-zero on success.
    long Draw2(HDC dc, const RECT& rect);

private:
    bool Rotate(bool right, CxImage* out);
    DWORD type;
    DWORD width, height;
    BYTE* pixels;
    BYTE* selection;
    int alpha;
    long transIndex;
};
