// Loading a picture file through iPicture's kit loader against the Windows Imaging Component used
// directly (decoder from the file name, converted to 32-bit BGRA). Rounds alternate; the best round
// of each counts. Prints "name milliseconds" lines.
#include "zelvn64.h"
#include <wincodec.h>
#include <stdio.h>
#include <vector>

namespace {

// Milliseconds, not seconds; the frequency is read once by the static's initializer.
double Now()
{
    static LARGE_INTEGER f = [] { LARGE_INTEGER x; QueryPerformanceFrequency(&x); return x; }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart * 1000.0 / f.QuadPart;
}

// Decodes frame 0 and converts it to 32-bit BGRA. The && chain stops at the first failure, and
// whatever objects were created are released on every path.
bool WicLoad(IWICImagingFactory* factory, const wchar_t* path, std::vector<BYTE>& pixels)
{
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    UINT w = 0, h = 0;
    bool ok = SUCCEEDED(factory->CreateDecoderFromFilename(path, nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                           &decoder)) &&
              SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&w, &h)) &&
              SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
              SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                              WICBitmapPaletteTypeCustom));
    if (ok) {
        // Four bytes per pixel, with a row stride of w*4. Resizing the reused vector to the same
        // size does not reallocate in later rounds.
        pixels.resize((size_t)w * h * 4);
        ok = SUCCEEDED(converter->CopyPixels(nullptr, w * 4, (UINT)pixels.size(), pixels.data()));
    }
    if (converter)
        converter->Release();
    if (frame)
        frame->Release();
    if (decoder)
        decoder->Release();
    return ok;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    CoInitialize(nullptr);
    IWICImagingFactory* factory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                (void**)&factory)))
        return 1;
    const int rounds = 4;
    // Arguments come in name/path pairs; a trailing argument without a partner is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const wchar_t* name = argv[i];
        const wchar_t* path = argv[i + 1];
        double bestKit = 1e30, bestWic = 1e30;
        std::vector<BYTE> pixels;
        for (int r = 0; r < rounds; ++r) {
            double t0 = Now();
            // The picture is built inside each round and destroyed at the end of the loop body,
            // after t2, so freeing it falls outside both timings.
            iPicture picture;
            // Exit 2 means the kit loader failed and exit 3 means WIC failed; either one stops the
            // whole run.
            if (!picture.LoadCxImage(path, CXIMAGE_FORMAT_UNKNOWN))
                return 2;
            double t1 = Now();
            if (!WicLoad(factory, path, pixels))
                return 3;
            double t2 = Now();
            bestKit = t1 - t0 < bestKit ? t1 - t0 : bestKit;
            bestWic = t2 - t1 < bestWic ? t2 - t1 : bestWic;
        }
        printf("%ls_ipicture %.1f\n%ls_wic %.1f\n", name, bestKit, name, bestWic);
    }
    factory->Release();
    CoUninitialize();
    return 0;
}
