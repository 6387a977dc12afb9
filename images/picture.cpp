// Pictures through the OLE picture loader or the imaging kit.
#include "images/picture.h"
#include "images/codecs.h"
#include "files/ovfile.h"
#include "files/ovfilestream.h"
#include "foundation/memstream.h"
#include "foundation/resstr.h"

namespace {

// The OLE loader reports data under 8 bytes as success with an empty picture (Wine): such a stream
// never holds a picture, so it fails before the loader sees it.
const ULONGLONG kLeastPictureBytes = 8;

// A device context for measuring: the given one, or the window's (the screen's) released afterwards.
class MeasureDC {
public:
    // The object owns the DC only when none is passed in. GetDC with a null window gives the
    // screen's DC.
    MeasureDC(HDC dc, HWND window) : dc(dc), window(window), own(!dc)
    {
        if (own)
            this->dc = GetDC(window);
    }
    ~MeasureDC()
    {
        // Only a DC this object obtained itself is released, and a failed GetDC (a null DC)
        // releases nothing.
        if (own && dc)
            ReleaseDC(window, dc);
    }
    operator HDC() const { return dc; }
    // Copying is deleted so that an owned DC can be released only once.
    MeasureDC(const MeasureDC&) = delete;
    MeasureDC& operator=(const MeasureDC&) = delete;
private:
    HDC dc;
    HWND window;
    bool own;
};

// Selects object into dc and puts the previous object back on destruction. A null object selects
// nothing and restores nothing.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ object) : dc(dc), old(object ? SelectObject(dc, object) : nullptr) {}
    ~SelectGuard()
    {
        if (old)
            SelectObject(dc, old);
    }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;
private:
    HDC dc;
    HGDIOBJ old;
};

// Wine's loader takes any data that starts with a zero word for an icon directory and follows its
// entries unchecked: a file such as a wireless bitmap (00 00 ...) crashes the process. A directory
// must name icons or cursors, and every entry must lie within the data. available is the number of
// bytes left in the stream, or ~0 when the stream cannot tell.
bool IconDirectoryIsSound(IStream* stream, ULONGLONG available)
{
    LARGE_INTEGER zero = {};
    ULARGE_INTEGER start = {};
    // If the position cannot be read, the check is skipped and the data counts as sound; the
    // loader then decides.
    if (FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &start)))
        return true;
    BYTE head[6];
    ULONG got = 0;
    bool sound = true;
    // Only data that begins with two zero bytes is checked. A short read or any other start counts
    // as sound.
    if (SUCCEEDED(stream->Read(head, sizeof(head), &got)) && got == sizeof(head) && !head[0] && !head[1]) {
        const unsigned type = head[2] | head[3] << 8, count = head[4] | head[5] << 8;
        // The directory is a 6-byte header plus 16 bytes per entry: with 2 entries that is 38
        // bytes, and each image must start at or after byte 38.
        const ULONGLONG directory = 6 + 16ull * count;
        sound = (type == 1 || type == 2) && count > 0 && directory <= available;
        for (unsigned i = 0; sound && i < count; ++i) {
            BYTE e[16];
            if (FAILED(stream->Read(e, sizeof(e), &got)) || got != sizeof(e)) {
                sound = false;
                break;
            }
            const DWORD size = e[8] | e[9] << 8 | e[10] << 16 | (DWORD)e[11] << 24;
            const DWORD offset = e[12] | e[13] << 8 | e[14] << 16 | (DWORD)e[15] << 24;
            // When available is ~0 the end bound always holds, so only the size and offset rules
            // apply.
            sound = size > 0 && offset >= directory && (ULONGLONG)offset + size <= available;
        }
    }
    LARGE_INTEGER back;
    back.QuadPart = (LONGLONG)start.QuadPart;
    // The stream goes back to where it was so that the loader reads from the same place; a failure
    // of this seek is ignored.
    stream->Seek(back, STREAM_SEEK_SET, nullptr);
    return sound;
}

} // namespace

iPicture::iPicture() : picture(nullptr), result(S_OK), kitFlag(0) {}

// A copy holds a reference of its own to the same IPicture, and copies the kit image through
// CxImage's copy constructor.
iPicture::iPicture(const iPicture& other)
    : picture(other.picture), result(other.result), kitFlag(other.kitFlag), kit(other.kit)
{
    if (picture)
        picture->AddRef();
}

iPicture& iPicture::operator=(const iPicture& other)
{
    if (this != &other) {
        // The reference is added before the old one is released. When both objects already hold
        // the same picture, releasing first could drop its last reference.
        if (other.picture)
            other.picture->AddRef();
        ReleasePicture();
        picture = other.picture;
        result = other.result;
        kitFlag = other.kitFlag;
        kit = other.kit;
    }
    return *this;
}

iPicture::~iPicture()
{
    kit.Destroy();
    ReleasePicture();
}

void iPicture::ReleasePicture()
{
    if (picture) {
        picture->Release();
        picture = nullptr;
    }
}

void iPicture::Free()
{
    // Clearing kitFlag as well means GetImageSize and Render then see no picture at all.
    ReleasePicture();
    kit.Destroy();
    kitFlag = 0;
}

int iPicture::Load(const wchar_t* path)
{
    ReleasePicture();
    OvFile file;
    if (!path || !file.Open(path, 0)) {
        // A failure to open is stored as the last result. The kit image, if it is current, stays
        // current.
        result = HRESULT_FROM_WIN32(GetLastError());
        return 0;
    }
    OvFileStream stream(file);
    int ok = Load(&stream);
    file.Close();
    return ok;
}

int iPicture::Load(OvFile& file)
{
    OvFileStream stream(file);
    return Load(&stream);
}

int iPicture::Load(OvFileStream& stream) { return Load(static_cast<IStream*>(&stream)); }
int iPicture::Load(OvMemStream& stream) { return Load(static_cast<IStream*>(&stream)); }

int iPicture::Load(IStream* stream)
{
    ReleasePicture();
    if (!stream) {
        result = E_POINTER;
        return 0;
    }
    STATSTG stat = {};
    LARGE_INTEGER zero = {};
    ULARGE_INTEGER here = {};
    ULONGLONG available = ~0ull;
    if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && SUCCEEDED(stream->Seek(zero, STREAM_SEEK_CUR, &here)))
        available = stat.cbSize.QuadPart < here.QuadPart ? 0 : stat.cbSize.QuadPart - here.QuadPart;
    // Data that is too short, or that has an unsound icon directory, fails here without reaching
    // the loader.
    if (available < kLeastPictureBytes || !IconDirectoryIsSound(stream, available)) {
        result = CTL_E_INVALIDPICTURE;
        return 0;
    }
    IPicture* loaded = nullptr;
    try {
        // Any exception thrown inside the loader is turned into E_UNEXPECTED rather than leaving
        // this method.
        result = OleLoadPicture(stream, 0, FALSE, IID_IPicture, (void**)&loaded);
    } catch (...) {
        result = E_UNEXPECTED;
        loaded = nullptr;
    }
    if (FAILED(result) || !loaded) {
        // A success code that comes without a picture is reported as E_FAIL, so the last result
        // never reads as success on a failed load.
        if (SUCCEEDED(result))
            result = E_FAIL;
        return 0;
    }
    short type = 0;
    // PICTYPE_NONE and PICTYPE_UNINITIALIZED are both refused, so the picture that is kept always
    // has a real type.
    if (FAILED(loaded->get_Type(&type)) || type <= PICTYPE_NONE) {
        loaded->Release();
        result = CTL_E_INVALIDPICTURE;
        return 0;
    }
    picture = loaded;
    // From here on GetImageSize and Render use the OLE picture rather than the kit image.
    kitFlag = 0;
    return 1;
}

int iPicture::Load(int id, HINSTANCE module)
{
    ReleasePicture();
    // A negative number is the library's own resource whatever module comes with it.
    if (id < 0)
        module = nullptr;
    DWORD size = 0;
    const void* data = LoadFileResource(&size, id, module);
    if (!data) {
        result = HRESULT_FROM_WIN32(GetLastError());
        // GetLastError may be 0, which HRESULT_FROM_WIN32 turns into S_OK; E_FAIL stands in so the
        // failure stays visible.
        if (SUCCEEDED(result))
            result = E_FAIL;
        return 0;
    }
    // The stream only reads: the resource's bytes stay as they are.
    OvMemStream stream(static_cast<unsigned char*>(const_cast<void*>(data)), size);
    return Load(&stream);
}

int iPicture::LoadCxImage(const wchar_t* path, DWORD imageType)
{
    // A failed kit load clears kitFlag, so an OLE picture still held becomes the current picture
    // again.
    kitFlag = kit.Load(path, imageType) ? 1 : 0;
    return kitFlag;
}

int iPicture::RotateCxImage(int right, CxImage* out)
{
    // This rotates the kit image whether or not kitFlag marks it current.
    return right ? kit.RotateRight(out) : kit.RotateLeft(out);
}

int iPicture::CopyCxImage(CxImage* out)
{
    if (!out)
        return 0;
    out->Copy(kit, true, true, true);
    // The copy succeeds when it holds pixels, or when the kit had none to copy.
    return out->IsValid() || !kit.IsValid();
}

int iPicture::DrawCxImage(CxImage* image, HDC dc, RECT& rect)
{
    if (!image)
        return 0;
    // The change to the image's transparent palette entry stays after drawing.
    image->SetTransIndex(-1);
    return image->Draw2(dc, rect) != 0;
}

void iPicture::GetHIMETRICSize(long& cx, long& cy)
{
    cx = cy = 0;
    // If either side cannot be read, both are set to 0, so a half-filled size is never returned.
    if (picture && (FAILED(picture->get_Width(&cx)) || FAILED(picture->get_Height(&cy))))
        cx = cy = 0;
}

SIZE iPicture::GetImageSize(HDC dc)
{
    SIZE size = {0, 0};
    if (kitFlag) {
        size.cx = (LONG)kit.GetWidth();
        size.cy = (LONG)kit.GetHeight();
        return size;
    }
    if (!picture)
        return size;
    long cx, cy;
    GetHIMETRICSize(cx, cy);
    MeasureDC measure(dc, nullptr);
    // For example, 2540 HIMETRIC at 120 dots per inch gives 120 pixels.
    size.cx = MulDiv(cx, GetDeviceCaps(measure, LOGPIXELSX), 2540);
    size.cy = MulDiv(cy, GetDeviceCaps(measure, LOGPIXELSY), 2540);
    return size;
}

void iPicture::GetBestFitRect(HWND window, RECT& rect, int rotation, HDC dc, int alwaysScale)
{
    SIZE size;
    {
        // The block ends here so that a screen DC obtained for measuring is released before
        // fitting begins.
        MeasureDC measure(dc, window);
        size = GetImageSize(measure);
    }
    if (rotation == 1 || rotation == 3) {
        LONG t = size.cx;
        size.cx = size.cy;
        size.cy = t;
    }
    size.cx = labs(size.cx);
    size.cy = labs(size.cy);
    if (!size.cx || !size.cy)
        return;
    // The window's client area replaces rect only when rect has no positive width or height.
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        GetClientRect(window, &rect);
    const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    // A picture that fits unscaled is centred at its own size: 100 x 50 in 300 x 200 moves left by
    // 100 and top by 75.
    if (size.cx <= width && size.cy <= height && !alwaysScale) {
        rect.left += (width - size.cx) / 2;
        rect.top += (height - size.cy) / 2;
        rect.right = rect.left + size.cx;
        rect.bottom = rect.top + size.cy;
    } else if ((LONGLONG)height * size.cx < (LONGLONG)width * size.cy) {
        const LONG fitted = MulDiv(height, size.cx, size.cy);
        rect.left += (width - fitted) / 2;
        rect.right = rect.left + fitted;
    } else {
        // Here width limits the picture: 400 x 200 into 300 x 300 gives a height of MulDiv(300,
        // 200, 400) = 150, and top moves by 75.
        const LONG fitted = MulDiv(width, size.cy, size.cx);
        rect.top += (height - fitted) / 2;
        rect.bottom = rect.top + fitted;
    }
}

int iPicture::Render(HDC dc, RECT rect, const RECT* bounds)
{
    // Only a rect with both sides of zero extent counts as empty. Its right and bottom become the
    // picture's width and height in pixels.
    if (rect.right == rect.left && rect.bottom == rect.top) {
        SIZE size = GetImageSize(dc);
        rect.right = size.cx;
        rect.bottom = size.cy;
    }
    // When kitFlag is set, the kit image is drawn in place of the OLE picture.
    if (kitFlag)
        return DrawCxImage(&kit, dc, rect);
    if (!picture)
        return 0;
    long cx, cy;
    GetHIMETRICSize(cx, cy);
    try {
        // The source starts at y = cy with height -cy, so the upward HIMETRIC axis maps onto
        // downward device rows.
        result = picture->Render(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, cy, cx,
                                 -cy, bounds);
    } catch (...) {
        result = E_UNEXPECTED;
    }
    return SUCCEEDED(result);
}

int iPicture::Render(HDC dc, int cx, int cy)
{
    RECT rect = {0, 0, cx, cy};
    return Render(dc, rect, nullptr);
}

void iPicture::Blast(HWND window, const wchar_t* path, int rotation, int alwaysScale, HDC dc, const wchar_t* caption,
                     const wchar_t* footer, int showError)
{
    if (!window)
        window = GetDesktopWindow();
    try {
        RECT client = {};
        GetClientRect(window, &client);
        // Drawing goes to dc, or to the window's own DC, which is released when Blast returns.
        MeasureDC target(dc, window);
        if (!(HDC)target)
            return;
        HBRUSH black = (HBRUSH)GetStockObject(BLACK_BRUSH);
        HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
        if (Load(path)) {
            FillRect(target, &client, black);
            SelectGuard selectFont(target, font);
            SIZE footerSize = {0, 0};
            const int footerLength = footer ? lstrlenW(footer) : 0;
            // The footer is measured while the GUI font is selected, so its size matches the text
            // that is drawn.
            if (footer)
                GetTextExtentPoint32W(target, footer, footerLength, &footerSize);
            RECT fit = client;
            GetBestFitRect(window, fit, rotation, target, alwaysScale);
            // If the space below the fitted picture is smaller than the footer plus a 2-pixel gap,
            // the picture is fitted again into a client area shortened by that much. With a footer
            // 16 high, a client bottom of 600 and a fit bottom of 595, 5 < 18, so the refit uses a
            // bottom of 582.
            if (footer && client.bottom - fit.bottom < footerSize.cy + 2) {
                fit = client;
                fit.bottom -= footerSize.cy + 2;
                GetBestFitRect(window, fit, rotation, target, alwaysScale);
            }
            Render(target, fit, nullptr);
            const int oldMode = SetBkMode(target, TRANSPARENT);
            const COLORREF oldColour = GetTextColor(target);
            if (footer) {
                SetTextColor(target, RGB(255, 255, 255));
                // The footer is centred across the client area, 2 pixels below the picture.
                TextOutW(target, (client.left + client.right - footerSize.cx) / 2, fit.bottom + 2, footer,
                         footerLength);
            }
            if (caption) {
                const int length = lstrlenW(caption);
                SIZE size = {0, 0};
                GetTextExtentPoint32W(target, caption, length, &size);
                SetTextColor(target, RGB(0x7F, 0x7F, 0x7F));
                // The caption sits inside the picture's bottom edge, 2 pixels above it, or 20
                // pixels up when its measured height is zero.
                TextOutW(target, (fit.left + fit.right - size.cx) / 2, fit.bottom - (size.cy ? size.cy + 2 : 20),
                         caption, length);
            }
            // The DC's text colour and background mode are put back as they were.
            SetTextColor(target, oldColour);
            SetBkMode(target, oldMode);
        } else if (showError) {
            FillRect(target, &client, black);
            SelectGuard selectFont(target, font);
            const int oldMode = SetBkMode(target, TRANSPARENT);
            const COLORREF oldColour = SetTextColor(target, RGB(255, 255, 255));
            static const wchar_t text[] = L"Error loading the image.";
            TextOutW(target, 10, 10, text, (int)(sizeof(text) / sizeof(text[0]) - 1));
            SetTextColor(target, oldColour);
            SetBkMode(target, oldMode);
        }
    } catch (...) {
    }
}

// No reference is added here, so the pointer is valid only while this object holds the picture.
IPicture* iPicture::GetPicture() const { return picture; }
HRESULT iPicture::GetLastResult() const { return result; }
int iPicture::IsCxImage() const { return kitFlag; }
// Returns the kit image whether or not it is the current picture.
CxImage& iPicture::GetCxImage() { return kit; }
