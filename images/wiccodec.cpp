// BMP, GIF, JPEG, PNG, TIFF and ICO through the Windows Imaging Component.
#include "images/codecs.h"
#include "foundation/guards.h"
#include <wincodec.h>

namespace {

// Owns one interface pointer.
template <class T> class ComRef {
public:
    // Starts empty, so a ComRef whose creation call failed holds null and its destructor releases
    // nothing.
    ComRef() = default;
    ~ComRef()
    {
        if (p)
            p->Release();
    }
    // Hands out the address of the held pointer so creation calls write the new interface straight
    // into it; use it only while the ComRef is empty, since the pointer it holds is overwritten,
    // not released.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    T* get() const { return p; }
    // Copies are deleted so each held interface is released exactly once, by its one owner.
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
private:
    T* p = nullptr;
};

// Only these palette formats get the palette check in WicDecode.
int IsIndexed(const WICPixelFormatGUID& f)
{
    return IsEqualGUID(f, GUID_WICPixelFormat1bppIndexed) || IsEqualGUID(f, GUID_WICPixelFormat2bppIndexed) ||
           IsEqualGUID(f, GUID_WICPixelFormat4bppIndexed) || IsEqualGUID(f, GUID_WICPixelFormat8bppIndexed);
}

// Formats that cannot carry transparency need no look at their pixels.
int IsOpaqueFormat(const WICPixelFormatGUID& f)
{
    return IsEqualGUID(f, GUID_WICPixelFormat24bppBGR) || IsEqualGUID(f, GUID_WICPixelFormat24bppRGB) ||
           IsEqualGUID(f, GUID_WICPixelFormat8bppGray) || IsEqualGUID(f, GUID_WICPixelFormat32bppBGR) ||
           IsEqualGUID(f, GUID_WICPixelFormatBlackWhite) || IsEqualGUID(f, GUID_WICPixelFormat16bppGray) ||
           IsEqualGUID(f, GUID_WICPixelFormat48bppRGB) || IsEqualGUID(f, GUID_WICPixelFormat16bppBGR555) ||
           IsEqualGUID(f, GUID_WICPixelFormat16bppBGR565);
}

} // namespace

// Decodes the first frame into 32-bit BGRA pixels in image and returns 1, or returns 0 with image
// left as RawImageFree leaves it. A non-null container makes data of any other container format
// fail.
int WicDecode(const BYTE* data, DWORD size, const GUID* container, RawImage* image)
{
    RawImageFree(image);
    // Declared before every ComRef, so it is destroyed only after all of them have released their
    // interfaces.
    CoInit com;
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    ComRef<IWICFormatConverter> converter;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                (void**)&factory)) ||
        FAILED(factory->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), size)) ||
        FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder)))
        return 0;
    GUID found;
    if (container && (FAILED(decoder->GetContainerFormat(&found)) || !IsEqualGUID(found, *container)))
        return 0;
    UINT width = 0, height = 0;
    WICPixelFormatGUID format;
    if (FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetSize(&width, &height)) ||
        FAILED(frame->GetPixelFormat(&format)))
        return 0;
    // The 64-bit product cannot wrap, so a huge width times height is refused before allocation.
    if (!width || !height || (uint64_t)width * height > kRawImageMaxPixels)
        return 0;
    // Converting to 32bppBGRA gives exactly the 4 bytes per pixel that image holds, whatever the
    // frame's own format.
    if (FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)) ||
        !RawImageAlloc(image, width, height))
        return 0;
    // The null rectangle copies the whole frame, with rows of width × 4 bytes; on failure the
    // half-filled image is freed.
    if (FAILED(converter->CopyPixels(nullptr, width * 4, width * 4 * height, image->pixels))) {
        RawImageFree(image);
        return 0;
    }
    // One fully transparent palette entry and no partial ones is a transparent index (GIF, most
    // indexed PNG); anything else that is not opaque is an alpha channel.
    int alphaSeen = !IsOpaqueFormat(format);
    // Example: a palette with only entry 5 at alpha 0 sets transIndex 5 and skips the pixel scan;
    // two clear entries leave alphaSeen at 1, because indexed formats are not in the opaque list.
    if (IsIndexed(format)) {
        ComRef<IWICPalette> palette;
        WICColor colours[256];
        UINT count = 0, clear = 0, partial = 0;
        int first = -1;
        if (SUCCEEDED(factory->CreatePalette(&palette)) && SUCCEEDED(frame->CopyPalette(palette.get())) &&
            SUCCEEDED(palette->GetColors(256, colours, &count)))
            for (UINT i = 0; i < count; ++i) {
                // WICColor is ARGB, so alpha is the top byte.
                const UINT a = colours[i] >> 24;
                if (a == 0 && first < 0)
                    first = (int)i;
                clear += a == 0;
                partial += a != 0 && a != 255;
            }
        // An unreadable palette leaves count, and so clear, at 0, and the pixels are scanned
        // instead.
        if (clear == 1 && !partial) {
            image->transIndex = first;
            alphaSeen = 0;
        }
    }
    // The scan stops at the first pixel below full alpha; hasAlpha is only ever set to 1 here.
    if (alphaSeen) {
        const size_t n = (size_t)width * height;
        for (size_t i = 0; i < n; ++i)
            if (image->pixels[i * 4 + 3] != 255) {
                image->hasAlpha = 1;
                break;
            }
    }
    return 1;
}
