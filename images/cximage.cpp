// The imaging kit: decoding, copying, turning and drawing of one picture.
#include "images/cximage.h"
#include "images/codecs.h"
#include "files/corefile.h"
#include <wincodec.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Files above this are not pictures the kit would ever decode; refusing them early keeps a stray
// huge file from being read whole.
const ULONGLONG kMaxFileSize = 512ull << 20;

// Only formats decoded by WIC map to a container; any other type gives null, which DecodeAs treats
// as failure.
const GUID* ContainerOf(DWORD type)
{
    switch (type) {
    case CXIMAGE_FORMAT_BMP: return &GUID_ContainerFormatBmp;
    case CXIMAGE_FORMAT_GIF: return &GUID_ContainerFormatGif;
    case CXIMAGE_FORMAT_JPG: return &GUID_ContainerFormatJpeg;
    case CXIMAGE_FORMAT_PNG: return &GUID_ContainerFormatPng;
    case CXIMAGE_FORMAT_ICO: return &GUID_ContainerFormatIco;
    case CXIMAGE_FORMAT_TIF: return &GUID_ContainerFormatTiff;
    default: return nullptr;
    }
}

// The format a file's first bytes name; formats without a signature are tried in a fixed order.
DWORD Recognise(const BYTE* d, DWORD n)
{
    // Tests run in a fixed order and the first match wins.
    if (n >= 2 && d[0] == 'B' && d[1] == 'M')
        return CXIMAGE_FORMAT_BMP;
    if (n >= 4 && !memcmp(d, "GIF8", 4))
        return CXIMAGE_FORMAT_GIF;
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)
        return CXIMAGE_FORMAT_JPG;
    if (n >= 8 && !memcmp(d, "\x89PNG\r\n\x1A\n", 8))
        return CXIMAGE_FORMAT_PNG;
    if (n >= 4 && (!memcmp(d, "II*\0", 4) || !memcmp(d, "MM\0*", 4)))
        return CXIMAGE_FORMAT_TIF;
    // Icons also need a non-zero count in bytes 4 and 5 after the four-byte prefix.
    if (n >= 6 && !memcmp(d, "\0\0\1\0", 4) && (d[4] | d[5]))
        return CXIMAGE_FORMAT_ICO;
    if (n >= 4 && !memcmp(d, "\xD7\xCD\xC6\x9A", 4))
        return CXIMAGE_FORMAT_WMF;
    // An enhanced metafile has record type 1 and its signature at offset 40; it is reported as WMF
    // because MetafileDecode plays both kinds.
    if (n >= 44 && d[0] == 1 && !memcmp(d + 40, " EMF", 4))
        return CXIMAGE_FORMAT_WMF;
    // Formats without a signature come last, so a file with a known signature never reaches these
    // looser tests.
    if (LooksLikePcx(d, n))
        return CXIMAGE_FORMAT_PCX;
    if (LooksLikeTga(d, n))
        return CXIMAGE_FORMAT_TGA;
    if (LooksLikeWbmp(d, n))
        return CXIMAGE_FORMAT_WBMP;
    return CXIMAGE_FORMAT_UNKNOWN;
}

int DecodeAs(DWORD type, const BYTE* data, DWORD size, RawImage* raw)
{
    switch (type) {
    case CXIMAGE_FORMAT_TGA: return DecodeTga(data, size, raw);
    case CXIMAGE_FORMAT_PCX: return DecodePcx(data, size, raw);
    case CXIMAGE_FORMAT_WBMP: return DecodeWbmp(data, size, raw);
    case CXIMAGE_FORMAT_WMF: return MetafileDecode(data, size, raw);
    // Passing the container makes WicDecode refuse a file of any other format.
    default: return ContainerOf(type) ? WicDecode(data, size, ContainerOf(type), raw) : 0;
    }
}

// A plane of width x height cells of `cell` bytes turned a quarter turn into a new malloc'ed plane.
BYTE* TurnPlane(const BYTE* src, DWORD width, DWORD height, DWORD cell, bool right)
{
    // The byte count matches the source: turning swaps width and height but keeps their product.
    BYTE* dst = (BYTE*)malloc((size_t)width * height * cell);
    if (!dst)
        return nullptr;
    // The turned picture is height wide and width high.
    for (DWORD y = 0; y < height; ++y) {
        const BYTE* s = src + (size_t)y * width * cell;
        for (DWORD x = 0; x < width; ++x, s += cell) {
            // Turning right, source row y becomes destination column height-1-y and column x
            // becomes row x; in a 3 by 2 picture the pixel at (0,0) lands at (1,0) of the 2-wide
            // result.
            DWORD nx = right ? height - 1 - y : y;
            DWORD ny = right ? x : width - 1 - x;
            memcpy(dst + ((size_t)ny * height + nx) * cell, s, cell);
        }
    }
    return dst;
}

BYTE* Duplicate(const BYTE* p, size_t n)
{
    if (!p)
        return nullptr;
    BYTE* q = (BYTE*)malloc(n);
    if (q)
        memcpy(q, p, n);
    return q;
}

} // namespace

CxImage::CxImage(DWORD imageType)
    : type(imageType), width(0), height(0), pixels(nullptr), selection(nullptr), alpha(0), transIndex(-1)
{
}

CxImage::CxImage(const CxImage& source, bool copyPixels, bool copySelection, bool copyAlpha)
    : type(0), width(0), height(0), pixels(nullptr), selection(nullptr), alpha(0), transIndex(-1)
{
    Copy(source, copyPixels, copySelection, copyAlpha);
}

CxImage& CxImage::operator=(const CxImage& source)
{
    if (this != &source)
        Copy(source, true, true, true);
    return *this;
}

CxImage::~CxImage() { Destroy(); }

void CxImage::Copy(const CxImage& source, bool copyPixels, bool copySelection, bool copyAlpha)
{
    if (this == &source)
        return;
    Destroy();
    type = source.type;
    transIndex = source.transIndex;
    // Destroy has already reset the sizes, so a source without pixels leaves an empty picture
    // carrying only its type and transparency index.
    if (!source.pixels)
        return;
    // Pixels take four bytes each, selection cells one byte each.
    const size_t n = (size_t)source.width * source.height;
    if (copyPixels) {
        pixels = Duplicate(source.pixels, n * 4);
    } else if ((pixels = (BYTE*)malloc(n * 4)) != nullptr) {
        // Without the pixels, the copy is a black picture of the same size.
        for (size_t i = 0; i < n; ++i)
            memcpy(pixels + i * 4, "\0\0\0\xFF", 4);
    }
    // When allocation fails, the object stays empty with width and height 0, so IsValid reports
    // false.
    if (!pixels)
        return;
    width = source.width;
    height = source.height;
    alpha = copyAlpha && source.alpha;
    if (copySelection)
        selection = Duplicate(source.selection, n);
}

bool CxImage::Destroy()
{
    free(pixels);
    free(selection);
    pixels = selection = nullptr;
    width = height = 0;
    alpha = 0;
    transIndex = -1;
    return true;
}

bool CxImage::Load(const wchar_t* path, DWORD imageType)
{
    Destroy();
    CoreFile file;
    if (!path || !file.Open(path, 0))
        return false;
    ULONGLONG size = file.GetSize64();
    // A zero, all-ones or above-limit size is refused before allocating; below 512 MiB, the DWORD
    // casts that follow keep the whole size.
    if (size == 0 || size == (ULONGLONG)-1 || size > kMaxFileSize) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    BYTE* data = (BYTE*)malloc((size_t)size);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    bool ok = file.ReadBin(data, (DWORD)size) && Decode(data, (DWORD)size, imageType);
    free(data);
    return ok;
}

bool CxImage::Decode(const BYTE* data, DWORD size, DWORD imageType)
{
    Destroy();
    // Type 0 means detect the format from the first bytes; any explicit type must be below
    // CMAX_IMAGE_FORMATS.
    if (!data || !size || imageType >= CMAX_IMAGE_FORMATS)
        return false;
    const DWORD found = imageType ? imageType : Recognise(data, size);
    RawImage raw;
    RawImageInit(&raw);
    // Either failure leaves an empty picture with ERROR_INVALID_DATA.
    if (!found || !DecodeAs(found, data, size, &raw)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    type = found;
    width = raw.width;
    height = raw.height;
    // The object takes over raw.pixels, which Destroy frees later.
    pixels = raw.pixels;
    alpha = raw.hasAlpha;
    transIndex = raw.transIndex;
    return true;
}

bool CxImage::CreateFromArray(const BYTE* array, DWORD w, DWORD h, DWORD bitsPerPixel, DWORD bytesPerLine, bool flip)
{
    Destroy();
    const DWORD bytes = bitsPerPixel / 8;
    // Each row must hold w pixels: for w of 10 at 24 bits, bytesPerLine must be at least 30. The
    // product is computed in 64 bits so it cannot wrap.
    if (!array || (bitsPerPixel != 24 && bitsPerPixel != 32) || (ULONGLONG)bytesPerLine < (ULONGLONG)w * bytes)
        return false;
    RawImage raw;
    RawImageInit(&raw);
    if (!RawImageAlloc(&raw, w, h))
        return false;
    for (DWORD y = 0; y < h; ++y) {
        // flip reads the source rows bottom-up: with h of 4, destination row 0 comes from source
        // row 3.
        const BYTE* s = array + (size_t)(flip ? h - 1 - y : y) * bytesPerLine;
        BYTE* d = raw.pixels + (size_t)y * w * 4;
        for (DWORD x = 0; x < w; ++x, s += bytes, d += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            // 24-bit input gets an opaque alpha of 255.
            d[3] = bytes == 4 ? s[3] : 255;
        }
    }
    pixels = raw.pixels;
    width = w;
    height = h;
    alpha = bytes == 4;
    return true;
}

bool CxImage::Save(const wchar_t* path, DWORD imageType) const
{
    if (!pixels || !path || imageType != CXIMAGE_FORMAT_BMP)
        return false;
    // Only BMP is written: pictures with alpha become 32-bit rows, the others 24-bit rows.
    const DWORD bytes = alpha ? 4 : 3;
    // Rows are padded to a multiple of four bytes: width 5 at 3 bytes takes 15 bytes and is stored
    // as 16.
    const DWORD stride = (width * bytes + 3) & ~3u;
    const ULONGLONG imageSize = (ULONGLONG)stride * height;
    // The two headers take 54 bytes, so the total size stays within a signed 32-bit value.
    if (imageSize > 0x7FFFFFFF - 54)
        return false;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + (DWORD)imageSize;
    ih.biSize = sizeof(ih);
    ih.biWidth = (LONG)width;
    // A positive height makes the file bottom-up, which is why the loop below writes the last row
    // first.
    ih.biHeight = (LONG)height;
    ih.biPlanes = 1;
    ih.biBitCount = (WORD)(bytes * 8);
    ih.biSizeImage = (DWORD)imageSize;
    // calloc leaves the padding bytes of each row zero.
    BYTE* row = (BYTE*)calloc(1, stride);
    CoreFile file;
    bool ok = row && file.Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL) &&
              file.WriteBin(&fh, sizeof(fh)) && file.WriteBin(&ih, sizeof(ih));
    for (DWORD y = height; ok && y-- > 0;) {
        const BYTE* s = pixels + (size_t)y * width * 4;
        for (DWORD x = 0; x < width; ++x)
            memcpy(row + x * bytes, s + x * 4, bytes);
        ok = file.WriteBin(row, stride) != 0;
    }
    free(row);
    return ok;
}

bool CxImage::IsValid() const { return pixels != nullptr; }
DWORD CxImage::GetWidth() const { return width; }
DWORD CxImage::GetHeight() const { return height; }
DWORD CxImage::GetType() const { return type; }
const BYTE* CxImage::GetBits() const { return pixels; }

bool CxImage::Rotate(bool right, CxImage* out)
{
    if (!pixels)
        return false;
    BYTE* turned = TurnPlane(pixels, width, height, 4, right);
    BYTE* turnedSelection = selection ? TurnPlane(selection, width, height, 1, right) : nullptr;
    // On failure nothing changes: both new planes are freed and the picture keeps its old ones.
    if (!turned || (selection && !turnedSelection)) {
        free(turned);
        free(turnedSelection);
        return false;
    }
    CxImage* target = out ? out : this;
    // A separate target is emptied and given this picture's type, alpha flag and transparency
    // index; turning in place only frees the old planes.
    if (target != this) {
        target->Destroy();
        target->type = type;
        target->alpha = alpha;
        target->transIndex = transIndex;
    } else {
        free(pixels);
        free(selection);
    }
    target->pixels = turned;
    target->selection = turnedSelection;
    // Read into locals because target may be this object, whose width is overwritten before its
    // height is set.
    const DWORD w = width, h = height;
    target->width = h;
    target->height = w;
    return true;
}

bool CxImage::RotateRight(CxImage* out) { return Rotate(true, out); }
bool CxImage::RotateLeft(CxImage* out) { return Rotate(false, out); }

// Any negative index is stored as -1, meaning there is no transparent index.
void CxImage::SetTransIndex(long index) { transIndex = index < 0 ? -1 : index; }
long CxImage::GetTransIndex() const { return transIndex; }
bool CxImage::AlphaIsValid() const { return alpha != 0; }

void CxImage::AlphaDelete()
{
    // Only the flag is cleared; the fourth byte of each pixel stays, and AlphaGet then answers 255
    // everywhere.
    alpha = 0;
}

BYTE CxImage::AlphaGet(long x, long y) const
{
    // Without alpha, or outside the picture, every pixel reads as opaque.
    if (!alpha || x < 0 || y < 0 || (DWORD)x >= width || (DWORD)y >= height)
        return 255;
    return pixels[((size_t)y * width + x) * 4 + 3];
}

RGBQUAD CxImage::GetPixelColor(long x, long y) const
{
    RGBQUAD q = {};
    // Outside the picture, the colour comes back all zero.
    if (pixels && x >= 0 && y >= 0 && (DWORD)x < width && (DWORD)y < height)
        memcpy(&q, pixels + ((size_t)y * width + x) * 4, 4);
    return q;
}

bool CxImage::SelectionAddRect(RECT rect)
{
    if (!pixels)
        return false;
    // The first rectangle creates an all-zero mask, so only the rectangles added are selected.
    if (!selection && !(selection = (BYTE*)calloc((size_t)width * height, 1)))
        return false;
    // Clipped to the picture, right and bottom exclusive: {-5,2,3,4} on a 10 by 10 picture selects
    // columns 0 to 2 of rows 2 and 3.
    LONG left = rect.left > 0 ? rect.left : 0, top = rect.top > 0 ? rect.top : 0;
    LONG right = rect.right < (LONG)width ? rect.right : (LONG)width;
    LONG bottom = rect.bottom < (LONG)height ? rect.bottom : (LONG)height;
    for (LONG y = top; y < bottom; ++y)
        if (right > left)
            memset(selection + (size_t)y * width + left, 255, right - left);
    return true;
}

bool CxImage::SelectionIsValid() const { return selection != nullptr; }

bool CxImage::SelectionIsInside(long x, long y) const
{
    if (!pixels || x < 0 || y < 0 || (DWORD)x >= width || (DWORD)y >= height)
        return false;
    // With no selection at all, every pixel of the picture counts as inside.
    return !selection || selection[(size_t)y * width + x] != 0;
}

void CxImage::SelectionDelete()
{
    free(selection);
    selection = nullptr;
}

long CxImage::Draw2(HDC dc, const RECT& rect)
{
    const int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    if (!pixels || !dc || cx <= 0 || cy <= 0)
        return 0;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = (LONG)width;
    // A negative height describes the pixels top-down, matching their row order.
    info.bmiHeader.biHeight = -(LONG)height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    // Opaque pictures without a transparent index are stretched directly; the others go through a
    // premultiplied copy and AlphaBlend.
    if (!alpha && transIndex < 0) {
        // Halftoning only when shrinking: enlarged pictures keep their pixels sharp.
        const bool shrink = (DWORD)cx < width || (DWORD)cy < height;
        int oldMode = SetStretchBltMode(dc, shrink ? HALFTONE : COLORONCOLOR);
        POINT oldOrigin;
        if (shrink)
            SetBrushOrgEx(dc, 0, 0, &oldOrigin);
        int lines = StretchDIBits(dc, rect.left, rect.top, cx, cy, 0, 0, (int)width, (int)height, pixels, &info,
                                  DIB_RGB_COLORS, SRCCOPY);
        if (shrink)
            SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
        SetStretchBltMode(dc, oldMode);
        // 1 when StretchDIBits copied any scan lines, 0 otherwise.
        return lines > 0;
    }
    // AlphaBlend wants premultiplied colour.
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP dib = memory ? CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    long ok = 0;
    if (dib && bits) {
        BYTE* d = (BYTE*)bits;
        const size_t n = (size_t)width * height;
        for (size_t i = 0; i < n; ++i, d += 4) {
            const BYTE* s = pixels + i * 4;
            const unsigned a = s[3];
            // Each channel is scaled by alpha over 255 with rounding: blue 200 at alpha 128
            // becomes (200*128+127)/255 = 100.
            d[0] = (BYTE)((s[0] * a + 127) / 255);
            d[1] = (BYTE)((s[1] * a + 127) / 255);
            d[2] = (BYTE)((s[2] * a + 127) / 255);
            d[3] = (BYTE)a;
        }
        HGDIOBJ old = SelectObject(memory, dib);
        // A constant alpha of 255 together with AC_SRC_ALPHA blends with each pixel's own alpha.
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ok = AlphaBlend(dc, rect.left, rect.top, cx, cy, memory, 0, 0, (int)width, (int)height, blend) != 0;
        // The old bitmap is selected back so that the DIB is no longer selected into the DC when
        // it is deleted.
        SelectObject(memory, old);
    }
    if (dib)
        DeleteObject(dib);
    if (memory)
        DeleteDC(memory);
    return ok;
}
