// iPicture: the OLE loader from files, streams and resources, sizes, fitting, rendering, copies and
// the full-window display.
#include "imageutil.h"
#include "testutil.h"
#include <gtest/gtest.h>

using it::Fixture;
using it::FixtureBytes;

namespace {

// A hidden top-level window with a client area of the given size.
class TestWindow {
public:
    TestWindow(int cx, int cy)
    {
        RECT r = {0, 0, cx, cy};
        AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
        hwnd = CreateWindowExW(0, L"STATIC", L"picture", WS_OVERLAPPEDWINDOW, 0, 0, r.right - r.left,
                               r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    }
    ~TestWindow() { DestroyWindow(hwnd); }
    HWND hwnd;
};

// A picture file of a given size in a private folder.
class PictureFile {
public:
    PictureFile(int cx, int cy, COLORREF colour) : dir(L"pic")
    {
        path = dir.File(L"p.bmp");
        zt::WriteFileBytes(path, it::MakeBmp(cx, cy, colour));
    }
    zt::TempDir dir;
    std::wstring path;
};

void ExpectRect(const RECT& r, LONG l, LONG t, LONG rt, LONG b)
{
    EXPECT_EQ(l, r.left);
    EXPECT_EQ(t, r.top);
    EXPECT_EQ(rt, r.right);
    EXPECT_EQ(b, r.bottom);
}

} // namespace

TEST(PictureLoad, OleFormatsLoadFromFilesAndRenderAtTheirSize)
{
    for (const char* name : {"rgb.bmp", "pal.gif", "photo.jpg"}) {
        SCOPED_TRACE(name);
        iPicture p;
        ASSERT_TRUE(p.Load(Fixture(name).c_str()));
        ASSERT_NE(nullptr, p.GetPicture());
        EXPECT_FALSE(p.IsCxImage());
        long cx, cy;
        p.GetHIMETRICSize(cx, cy);
        EXPECT_EQ(MulDiv(13, 2540, 96), cx);
        it::Surface s(20, 10, RGB(0, 255, 0));
        SIZE size = p.GetImageSize(s.Dc());
        EXPECT_EQ(13, size.cx);
        EXPECT_EQ(7, size.cy);
        // An empty rectangle: the natural size at (0, 0), upright.
        RECT empty = {};
        ASSERT_TRUE(p.Render(s.Dc(), empty));
        it::Pnm ref;
        ASSERT_TRUE(ref.Read((std::string(name) + ".ppm").c_str()));
        int worst = 0;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x) {
                const unsigned char* r = &ref.samples[(y * 13 + x) * 3];
                COLORREF c = s.At(x, y);
                worst = std::max({worst, abs(GetRValue(c) - r[0]), abs(GetGValue(c) - r[1]), abs(GetBValue(c) - r[2])});
            }
        EXPECT_LE(worst, strstr(name, ".jpg") ? 3 : 0);
        EXPECT_EQ(RGB(0, 255, 0), s.At(13, 0));
        EXPECT_EQ(RGB(0, 255, 0), s.At(0, 7));
    }
}

TEST(PictureLoad, MetafileAndIconLoadThroughOle)
{
    zt::TempDir dir(L"olepic");
    ASSERT_TRUE(zt::WriteFileBytes(dir.File(L"m.wmf"), it::MakeWmf(40, 20)));
    iPicture wmf;
    ASSERT_TRUE(wmf.Load(dir.File(L"m.wmf").c_str()));
    it::Surface s(40, 20, RGB(0, 255, 0));
    SIZE size = wmf.GetImageSize(s.Dc());
    EXPECT_EQ(40, size.cx);
    EXPECT_EQ(20, size.cy);
    ASSERT_TRUE(wmf.Render(s.Dc(), 40, 20));
    EXPECT_EQ(RGB(255, 0, 0), s.At(5, 10));
    EXPECT_EQ(RGB(0, 0, 255), s.At(34, 10));
    iPicture icon;
    EXPECT_TRUE(icon.Load(Fixture("rgba.ico").c_str()));
}

TEST(PictureLoad, FailuresLeaveThePictureEmpty)
{
    iPicture p;
    ASSERT_TRUE(p.Load(Fixture("rgb.bmp").c_str()));
    // Formats the OLE loader does not read, missing files and garbage: each fails and releases the
    // picture held before.
    zt::TempDir dir(L"bad");
    zt::WriteFileBytes(dir.File(L"junk.bmp"), std::string(100, 'x'));
    zt::WriteFileBytes(dir.File(L"empty.bmp"), std::string());
    for (const std::wstring& path : {Fixture("rgb.tga"), Fixture("mono.wbmp"), Fixture("missing.bmp"),
                                     dir.File(L"junk.bmp"), dir.File(L"empty.bmp")}) {
        ASSERT_TRUE(p.Load(Fixture("rgb.bmp").c_str()));
        EXPECT_FALSE(p.Load(path.c_str())) << zt::Narrow(path);
        EXPECT_EQ(nullptr, p.GetPicture());
        EXPECT_TRUE(FAILED(p.GetLastResult()));
        long cx = 1, cy = 1;
        p.GetHIMETRICSize(cx, cy);
        EXPECT_EQ(0, cx + cy);
        EXPECT_EQ(0, p.GetImageSize(nullptr).cx);
        it::Surface s(4, 4, 0);
        EXPECT_FALSE(p.Render(s.Dc(), 4, 4));
    }
}

TEST(PictureLoad, DamagedIconDirectoriesFailBeforeTheLoader)
{
    // Wine's loader reads any data starting with a zero word as an icon directory without checks
    // (a wireless bitmap crashed it). Damaged directories fail; the sound icon still loads.
    std::string ico = FixtureBytes("rgba.ico");
    ASSERT_GE(ico.size(), 22u);
    auto put = [](std::string s, size_t at, unsigned v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s[at + i] = (char)(v >> (8 * i));
        return s;
    };
    const std::string bad[] = {
        FixtureBytes("mono.wbmp") + std::string(16, '\0'),
        put(ico, 2, 3, 2),                         // neither icon nor cursor
        put(ico, 4, 0, 2),                         // no entries
        put(ico, 4, 2000, 2),                      // more entries than the data holds
        put(ico, 6 + 12, (unsigned)ico.size(), 4), // image offset past the end
        put(ico, 6 + 8, 0x7FFFFFFF, 4),            // image size past the end
    };
    for (const std::string& b : bad) {
        std::string copy = b;
        OvMemStream stream((unsigned char*)&copy[0], (unsigned)copy.size());
        iPicture p;
        EXPECT_FALSE(p.Load(stream));
    }
    OvMemStream good((unsigned char*)&ico[0], (unsigned)ico.size());
    iPicture p;
    EXPECT_TRUE(p.Load(good));
}

TEST(PictureLoad, StreamsOfFewerThanEightBytesFail)
{
    // Wine's loader calls such data an empty picture of type -1 and reports success.
    std::string bmp = FixtureBytes("rgb.bmp");
    for (unsigned n : {0u, 1u, 7u}) {
        OvMemStream stream((unsigned char*)&bmp[0], n);
        iPicture p;
        EXPECT_FALSE(p.Load(stream)) << n;
        EXPECT_EQ(nullptr, p.GetPicture());
    }
    // Fewer than eight bytes left after the stream's position count too.
    OvMemStream tail((unsigned char*)&bmp[0], (unsigned)bmp.size());
    LARGE_INTEGER at;
    at.QuadPart = (LONGLONG)bmp.size() - 4;
    tail.Seek(at, STREAM_SEEK_SET, nullptr);
    iPicture p;
    EXPECT_FALSE(p.Load(tail));
}

TEST(PictureLoad, FileObjectsStreamsAndResources)
{
    std::string bmp = FixtureBytes("rgb.bmp");
    OvMemStream memory((unsigned char*)&bmp[0], (unsigned)bmp.size());
    iPicture a, b, c, d, e;
    EXPECT_TRUE(a.Load(memory));
    OvFile file;
    ASSERT_TRUE(file.Open(Fixture("rgb.bmp").c_str(), 0));
    EXPECT_TRUE(b.Load(file));
    file.MoveTo(0);
    OvFileStream fileStream(file);
    EXPECT_TRUE(c.Load(fileStream));
    file.Close();
    EXPECT_TRUE(d.Load(static_cast<IStream*>(nullptr)) == 0);
    // FILE_DATA 301 of this program; the negative number names the library's own 301, which it has not.
    HINSTANCE self = GetModuleHandleW(nullptr);
    ASSERT_TRUE(e.Load(301, self));
    EXPECT_EQ(13, e.GetImageSize(nullptr).cx);
    EXPECT_FALSE(e.Load(-301, self));
    EXPECT_FALSE(e.Load(302, self));
    EXPECT_FALSE(e.Load(0, self));
}

TEST(PictureFit, BestFitRectangles)
{
    PictureFile file(100, 50, RGB(10, 20, 30));
    iPicture ole, kit, none;
    ASSERT_TRUE(ole.Load(file.path.c_str()));
    ASSERT_TRUE(kit.LoadCxImage(file.path.c_str(), CXIMAGE_FORMAT_BMP));
    it::Surface s(4, 4, 0);
    struct Case {
        const char* name;
        RECT in;
        int rotation, alwaysScale;
        RECT out;
    };
    const Case cases[] = {
        {"fits, centred", {0, 0, 400, 400}, 0, 0, {150, 175, 250, 225}},
        {"scaled up, centred vertically", {0, 0, 400, 400}, 0, 1, {0, 100, 400, 300}},
        {"quarter turn", {0, 0, 400, 400}, 1, 0, {175, 150, 225, 250}},
        {"three quarters, scaled", {0, 0, 400, 400}, 3, 1, {100, 0, 300, 400}},
        {"half turn as none", {0, 0, 400, 400}, 2, 0, {150, 175, 250, 225}},
        {"too wide: full height", {10, 10, 210, 50}, 0, 0, {70, 10, 150, 50}},
        {"too tall: full width", {0, 0, 60, 300}, 0, 0, {0, 135, 60, 165}},
    };
    for (iPicture* p : {&ole, &kit}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            RECT r = c.in;
            p->GetBestFitRect(nullptr, r, c.rotation, s.Dc(), c.alwaysScale);
            ExpectRect(r, c.out.left, c.out.top, c.out.right, c.out.bottom);
        }
    }
    // An empty rectangle takes the window's client area.
    TestWindow w(300, 200);
    RECT r = {};
    kit.GetBestFitRect(w.hwnd, r, 0, nullptr, 1);
    ExpectRect(r, 0, 25, 300, 175);
    // An empty picture leaves the rectangle as it is.
    RECT keep = {1, 2, 3, 4};
    none.GetBestFitRect(w.hwnd, keep, 0, nullptr, 1);
    ExpectRect(keep, 1, 2, 3, 4);
    RECT emptyKeep = {};
    none.GetBestFitRect(w.hwnd, emptyKeep, 1, s.Dc(), 0);
    ExpectRect(emptyKeep, 0, 0, 0, 0);
}

TEST(PictureKit, KitImageTakesPrecedenceUntilAnOleLoad)
{
    iPicture p;
    ASSERT_TRUE(p.Load(Fixture("rgb.bmp").c_str()));
    ASSERT_TRUE(p.LoadCxImage(Fixture("cmap.tga").c_str(), 0));
    EXPECT_TRUE(p.IsCxImage());
    it::Surface s(20, 20, RGB(0, 255, 0));
    SIZE size = p.GetImageSize(s.Dc());
    EXPECT_EQ(13, size.cx);
    RECT empty = {};
    ASSERT_TRUE(p.Render(s.Dc(), empty));
    RGBQUAD q = p.GetCxImage().GetPixelColor(4, 3);
    EXPECT_EQ(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue), s.At(4, 3));
    // Turning and copying go through the kit.
    CxImage turned, copy;
    ASSERT_TRUE(p.RotateCxImage(1, &turned));
    EXPECT_EQ(7u, turned.GetWidth());
    ASSERT_TRUE(p.RotateCxImage(0, &turned));
    EXPECT_EQ(13u, turned.GetHeight());
    ASSERT_TRUE(p.CopyCxImage(&copy));
    EXPECT_EQ(0, memcmp(copy.GetBits(), p.GetCxImage().GetBits(), 13 * 7 * 4));
    // A failed kit load clears the flag; an OLE load makes the OLE picture current again.
    EXPECT_FALSE(p.LoadCxImage(Fixture("missing.tga").c_str(), 0));
    EXPECT_FALSE(p.IsCxImage());
    ASSERT_TRUE(p.LoadCxImage(Fixture("cmap.tga").c_str(), 0));
    ASSERT_TRUE(p.Load(Fixture("photo.jpg").c_str()));
    EXPECT_FALSE(p.IsCxImage());
}

TEST(PictureKit, DrawCxImageSwitchesTheTransparentEntryOff)
{
    CxImage gif;
    ASSERT_TRUE(gif.Load(Fixture("trans.gif").c_str(), 0));
    ASSERT_GE(gif.GetTransIndex(), 0);
    it::Surface s(13, 7, RGB(1, 2, 3));
    RECT r = {0, 0, 13, 7};
    ASSERT_TRUE(iPicture::DrawCxImage(&gif, s.Dc(), r));
    EXPECT_EQ(-1, gif.GetTransIndex());
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_NE(RGB(1, 2, 3), s.At(x, y));
}

TEST(PictureCopy, CopiesShareTheOlePictureAndOwnTheKitImage)
{
    iPicture* original = new iPicture;
    ASSERT_TRUE(original->Load(Fixture("rgb.bmp").c_str()));
    ASSERT_TRUE(original->LoadCxImage(Fixture("rgb.tga").c_str(), CXIMAGE_FORMAT_TGA));
    IPicture* shared = original->GetPicture();
    shared->AddRef();
    const ULONG before = shared->Release();
    iPicture copy(*original), assigned;
    assigned = *original;
    EXPECT_EQ(shared, copy.GetPicture());
    EXPECT_EQ(shared, assigned.GetPicture());
    shared->AddRef();
    EXPECT_EQ(before + 2, shared->Release());
    EXPECT_TRUE(copy.IsCxImage());
    EXPECT_NE(original->GetCxImage().GetBits(), copy.GetCxImage().GetBits());
    delete original;
    // The copies keep the picture alive.
    assigned.Free();
    it::Surface s(13, 7, 0);
    EXPECT_TRUE(copy.Render(s.Dc(), 13, 7));
    iPicture ole(copy);
    ole.GetCxImage().Destroy();
    EXPECT_EQ(13, copy.GetImageSize(s.Dc()).cx);
}

TEST(PictureBlast, FillsTheWindowWithThePictureFooterAndCaption)
{
    TestWindow w(200, 150);
    PictureFile file(40, 20, RGB(200, 100, 50));
    {
        it::Surface s(200, 150, RGB(0, 0, 255));
        iPicture p;
        p.Blast(w.hwnd, file.path.c_str(), 0, 0, s.Dc(), L"Caption", L"Footer", 1);
        EXPECT_EQ(RGB(0, 0, 0), s.At(0, 0));
        EXPECT_EQ(RGB(0, 0, 0), s.At(199, 149));
        // Centred at its own size: (80, 65) to (120, 85); the top-left pixel is the white marker.
        EXPECT_EQ(RGB(255, 255, 255), s.At(80, 65));
        EXPECT_EQ(RGB(200, 100, 50), s.At(119, 65));
        EXPECT_EQ(RGB(0, 0, 0), s.At(79, 70));
        // The footer in white below the picture, the caption in grey over its lower part.
        int white = 0, grey = 0;
        for (int y = 87; y < 110; ++y)
            for (int x = 60; x < 140; ++x)
                white += s.At(x, y) == RGB(255, 255, 255);
        for (int y = 60; y < 85; ++y)
            for (int x = 60; x < 140; ++x)
                grey += s.At(x, y) == RGB(0x7F, 0x7F, 0x7F);
        EXPECT_GT(white, 10);
        EXPECT_GT(grey, 10);
    }
    {
        // A picture as tall as the window gives up room for the footer.
        PictureFile tall(50, 150, RGB(9, 9, 9));
        it::Surface s(200, 150, RGB(0, 0, 255));
        iPicture p;
        p.Blast(w.hwnd, tall.path.c_str(), 0, 0, s.Dc(), nullptr, L"Footer", 1);
        EXPECT_EQ(RGB(0, 0, 0), s.At(5, 149));
        int white = 0;
        for (int y = 130; y < 150; ++y)
            for (int x = 60; x < 140; ++x)
                white += s.At(x, y) == RGB(255, 255, 255);
        EXPECT_GT(white, 10);
    }
    {
        it::Surface s(200, 150, RGB(0, 0, 255));
        iPicture p;
        p.Blast(w.hwnd, Fixture("missing.bmp").c_str(), 0, 0, s.Dc(), nullptr, nullptr, 1);
        int white = 0;
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 150; ++x)
                white += s.At(x, y) == RGB(255, 255, 255);
        EXPECT_GT(white, 20);
        EXPECT_EQ(RGB(0, 0, 0), s.At(5, 5));
        EXPECT_EQ(RGB(0, 0, 0), s.At(199, 149));
    }
    {
        it::Surface s(200, 150, RGB(0, 0, 255));
        iPicture p;
        p.Blast(w.hwnd, Fixture("missing.bmp").c_str(), 0, 0, s.Dc(), nullptr, nullptr, 0);
        EXPECT_EQ(RGB(0, 0, 255), s.At(5, 5));
    }
}
