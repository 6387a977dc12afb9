// The imaging kit: every format against netpbm's reference pixels, bad files, turning, copying,
// drawing and saving.
#include "imageutil.h"
#include "testutil.h"
#include <gtest/gtest.h>
#include <functional>

using it::Fixture;
using it::FixtureBytes;

namespace {

// One fixture and what decoding it must give; tolerance is the largest difference allowed in any
// channel of any pixel.
struct FormatCase {
    const char* file;
    DWORD type;
    int tolerance;          // JPEG: WIC's IDCT differs slightly from libjpeg's
    bool alpha;             // a .alpha.pgm reference holds the alpha channel
    bool transIndex;        // a transparent palette entry (the .alpha.pgm marks its pixels)
};

// Each file has a netpbm .ppm beside it, and those with alpha or a transparent entry also have a
// .alpha.pgm.
const FormatCase kFormats[] = {
    {"rgb.tga", CXIMAGE_FORMAT_TGA, 0, false, false},
    {"rgb_rle.tga", CXIMAGE_FORMAT_TGA, 0, false, false},
    {"cmap.tga", CXIMAGE_FORMAT_TGA, 0, false, false},
    {"cmap_rle.tga", CXIMAGE_FORMAT_TGA, 0, false, false},
    {"grey.tga", CXIMAGE_FORMAT_TGA, 0, false, false},
    {"grey_rle.tga", CXIMAGE_FORMAT_TGA, 0, false, false},
    {"rgba.tga", CXIMAGE_FORMAT_TGA, 0, true, false},
    {"rgba_rle.tga", CXIMAGE_FORMAT_TGA, 0, true, false},
    {"planes4.pcx", CXIMAGE_FORMAT_PCX, 0, false, false},
    {"packed4.pcx", CXIMAGE_FORMAT_PCX, 0, false, false},
    {"pal8.pcx", CXIMAGE_FORMAT_PCX, 0, false, false},
    {"rgb24.pcx", CXIMAGE_FORMAT_PCX, 0, false, false},
    {"mono.pcx", CXIMAGE_FORMAT_PCX, 0, false, false},
    {"mono.wbmp", CXIMAGE_FORMAT_WBMP, 0, false, false},
    {"rgb.bmp", CXIMAGE_FORMAT_BMP, 0, false, false},
    {"pal.gif", CXIMAGE_FORMAT_GIF, 0, false, false},
    {"trans.gif", CXIMAGE_FORMAT_GIF, 0, false, true},
    {"photo.jpg", CXIMAGE_FORMAT_JPG, 3, false, false},
    {"rgb.png", CXIMAGE_FORMAT_PNG, 0, false, false},
    {"rgba.png", CXIMAGE_FORMAT_PNG, 0, true, false},
    {"rgb.tif", CXIMAGE_FORMAT_TIF, 0, false, false},
    {"rgba.ico", CXIMAGE_FORMAT_ICO, 0, true, false},
};

// Compares a decoded picture with the netpbm reference of its fixture.
void ExpectReference(const CxImage& image, const FormatCase& c)
{
    it::Pnm ref;
    // The reference is indexed as three samples a pixel, row by row.
    ASSERT_TRUE(ref.Read((std::string(c.file) + ".ppm").c_str()));
    ASSERT_EQ((DWORD)ref.width, image.GetWidth());
    ASSERT_EQ((DWORD)ref.height, image.GetHeight());
    int worst = 0;
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x) {
            RGBQUAD q = image.GetPixelColor(x, y);
            const unsigned char* r = &ref.samples[((size_t)y * ref.width + x) * 3];
            // worst keeps the largest difference seen in any of the three channels.
            worst = std::max({worst, abs(q.rgbRed - r[0]), abs(q.rgbGreen - r[1]), abs(q.rgbBlue - r[2])});
        }
    EXPECT_LE(worst, c.tolerance) << c.file;
    EXPECT_EQ(c.alpha, image.AlphaIsValid()) << c.file;
    // A transparent palette entry shows as a non-negative transparency index.
    EXPECT_EQ(c.transIndex, image.GetTransIndex() >= 0) << c.file;
    if (c.alpha || c.transIndex) {
        it::Pnm a;
        ASSERT_TRUE(a.Read((std::string(c.file) + ".alpha.pgm").c_str()));
        // GetBits holds four bytes a pixel with alpha fourth; each alpha byte that differs from
        // its .alpha.pgm sample is counted.
        const BYTE* bits = image.GetBits();
        int wrong = 0;
        for (int i = 0; i < a.width * a.height; ++i)
            wrong += bits[i * 4 + 3] != a.samples[i];
        EXPECT_EQ(0, wrong) << c.file << ": alpha";
    }
}

} // namespace

TEST(CxImageFormats, EachFixtureDecodesToNetpbmsPixels)
{
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.file);
        CxImage named, recognised;
        // Each fixture is loaded three ways: by its own type, by detection, and from memory with
        // type 0. The memory load's pixels must equal the file load's, byte for byte.
        ASSERT_TRUE(named.Load(Fixture(c.file).c_str(), c.type));
        EXPECT_EQ(c.type, named.GetType());
        ExpectReference(named, c);
        ASSERT_TRUE(recognised.Load(Fixture(c.file).c_str(), CXIMAGE_FORMAT_UNKNOWN));
        EXPECT_EQ(c.type, recognised.GetType());
        std::string bytes = FixtureBytes(c.file);
        CxImage fromMemory;
        ASSERT_TRUE(fromMemory.Decode((const BYTE*)bytes.data(), (DWORD)bytes.size(), 0));
        EXPECT_EQ(0, memcmp(fromMemory.GetBits(), named.GetBits(), named.GetWidth() * named.GetHeight() * 4));
    }
}

TEST(CxImageFormats, AFileOfAnotherFormatOrNoneFails)
{
    CxImage image;
    // A file given to the wrong decoder fails rather than being detected anew.
    EXPECT_FALSE(image.Load(Fixture("rgb.png").c_str(), CXIMAGE_FORMAT_JPG));
    EXPECT_FALSE(image.Load(Fixture("rgb.png").c_str(), CXIMAGE_FORMAT_TGA));
    EXPECT_FALSE(image.Load(Fixture("rgb.tga").c_str(), CXIMAGE_FORMAT_PCX));
    EXPECT_FALSE(image.Load(Fixture("rgb.bmp").c_str(), CXIMAGE_FORMAT_WBMP));
    EXPECT_FALSE(image.Load(Fixture("rgb.bmp").c_str(), 11));
    EXPECT_FALSE(image.Load(Fixture("missing.png").c_str(), 0));
    EXPECT_FALSE(image.Load(Fixture("rgb.tga.ppm").c_str(), 0));   // netpbm's own format is none of ten
    // After the failures nothing is left: no picture and width 0.
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(0u, image.GetWidth());
}

TEST(CxImageFormats, WindowsMetafileIsPlayedAt96Dpi)
{
    // 40 x 20 units at 96 per inch play back as 40 x 20 pixels; x 5 falls in the red half and x 34
    // in the blue one.
    std::string wmf = it::MakeWmf(40, 20);
    zt::TempDir dir(L"wmf");
    ASSERT_TRUE(zt::WriteFileBytes(dir.File(L"two.wmf"), wmf));
    // The metafile is loaded both by its named type and by detection.
    for (DWORD type : {(DWORD)CXIMAGE_FORMAT_WMF, (DWORD)CXIMAGE_FORMAT_UNKNOWN}) {
        CxImage image;
        ASSERT_TRUE(image.Load(dir.File(L"two.wmf").c_str(), type));
        EXPECT_EQ((DWORD)CXIMAGE_FORMAT_WMF, image.GetType());
        ASSERT_EQ(40u, image.GetWidth());
        ASSERT_EQ(20u, image.GetHeight());
        RGBQUAD left = image.GetPixelColor(5, 10), right = image.GetPixelColor(34, 10);
        EXPECT_EQ(255, left.rgbRed);
        EXPECT_EQ(0, left.rgbBlue);
        EXPECT_EQ(255, right.rgbBlue);
        EXPECT_EQ(0, right.rgbRed);
        EXPECT_FALSE(image.AlphaIsValid());
    }
    CxImage image;
    // Given only the first 30 bytes, the metafile is refused.
    EXPECT_FALSE(image.Decode((const BYTE*)wmf.data(), 30, CXIMAGE_FORMAT_WMF));
}

// Hand-made TGA files for what netpbm does not write: 15 and 16 bits, both origin bits, a colour
// map that starts above 0 and 16-bit indices.
TEST(CxImageTga, DepthsAndOriginsNetpbmDoesNotWrite)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<COLORREF> expected;   // 2 x 2, top-left first
    };
    // Builds the 18-byte TGA header: id length 0, map type, image type, map start and length, map
    // entry bits, origin 0, a 2 x 2 size, depth and descriptor. In the descriptor, 0x20 puts the
    // first row at the top and 0x10 puts the first pixel on the right.
    auto header = [](int type, int cmapType, int first, int length, int mapBits, int depth, int descriptor) {
        unsigned char h[18] = {0, (unsigned char)cmapType, (unsigned char)type, (unsigned char)first,
                               (unsigned char)(first >> 8), (unsigned char)length, (unsigned char)(length >> 8),
                               (unsigned char)mapBits, 0, 0, 0, 0, 2, 0, 2, 0, (unsigned char)depth,
                               (unsigned char)descriptor};
        return std::string((const char*)h, 18);
    };
    // 16-bit words 0RRRRRGG GGGBBBBB: red 7C00, green 03E0, blue 001F, white 7FFF.
    const std::string w16("\x00\x7C\xE0\x03\x1F\x00\xFF\x7F", 8);
    const COLORREF R = RGB(255, 0, 0), G = RGB(0, 255, 0), B = RGB(0, 0, 255), W = RGB(255, 255, 255);
    // With the bottom-left origin the file's first row (red, green) becomes the bottom row, so
    // reading top-left first gives blue, white, red, green. With 0x30 the first row is on top and
    // each row also runs right to left, giving green, red, white, blue.
    const Case cases[] = {
        // File order red, green, blue, white; bottom-up by default.
        {"16-bit bottom-left", header(2, 0, 0, 0, 0, 16, 0) + w16, {B, W, R, G}},
        {"15-bit top-left", header(2, 0, 0, 0, 0, 15, 0x20) + w16, {R, G, B, W}},
        {"16-bit top-right", header(2, 0, 0, 0, 0, 16, 0x30) + w16, {G, R, W, B}},
        {"16-bit bottom-right", header(2, 0, 0, 0, 0, 16, 0x10) + w16, {W, B, G, R}},
        // A map of entries 5 to 8 in 16 bits, indexed by 16-bit numbers.
        {"16-bit indices, map from 5", header(1, 1, 5, 4, 16, 16, 0x20) + w16 + std::string("\x08\x00\x07\x00\x06\x00\x05\x00", 8),
         {W, B, G, R}},
        // Run-length: one run of four red 24-bit pixels.
        {"run of four", header(10, 0, 0, 0, 0, 24, 0x20) + std::string("\x83\x00\x00\xFF", 4), {R, R, R, R}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CxImage image;
        // In the mapped case, indices 8, 7, 6, 5 address map entries 5 to 8 in reverse: white,
        // blue, green, red. In the run case, 0x83 sets the run bit with a count of 3 + 1, and 00
        // 00 FF is one pixel stored as blue, green, red.
        ASSERT_TRUE(image.Decode((const BYTE*)c.bytes.data(), (DWORD)c.bytes.size(), CXIMAGE_FORMAT_TGA));
        for (int i = 0; i < 4; ++i) {
            // i runs through the 2 x 2 pixels left to right, top row first.
            RGBQUAD q = image.GetPixelColor(i % 2, i / 2);
            EXPECT_EQ(c.expected[i], RGB(q.rgbRed, q.rgbGreen, q.rgbBlue)) << "pixel " << i;
        }
        // None of these files leaves a valid alpha channel.
        EXPECT_FALSE(image.AlphaIsValid());
    }
    // Packets that would run past the image's last pixel.
    for (const std::string& bad : {header(10, 0, 0, 0, 0, 24, 0) + std::string("\x84\x00\x00\xFF", 4),
                                   header(11, 0, 0, 0, 0, 8, 0) + std::string("\x04\x01\x02\x03\x04\x05", 6),
                                   header(11, 0, 0, 0, 0, 8, 0) + std::string("\x82\x01\x81\x02", 4)}) {
        CxImage image;
        EXPECT_FALSE(image.Decode((const BYTE*)bad.data(), (DWORD)bad.size(), CXIMAGE_FORMAT_TGA));
    }
}

// Each file of our own formats, broken in one place, fails cleanly and leaves the image empty.
TEST(CxImageBadFiles, BrokenHeadersAndDataFailCleanly)
{
    struct Case {
        const char* name;
        const char* fixture;
        DWORD type;
        std::function<void(std::string&)> breakIt;
    };
    // Writes a little-endian 16-bit header field.
    auto put16 = [](std::string& s, size_t at, unsigned v) {
        s[at] = (char)(v & 0xFF);
        s[at + 1] = (char)(v >> 8);
    };
    // The offsets are header fields of each format. For TGA: 1 map type, 3 and 5 map start and
    // length, 12 and 14 width and height, 16 depth. For PCX: 4 the left edge, 8 and 10 the right
    // and bottom edges, 65 planes, 66 bytes per line. pal8.pcx ends in a marker byte and 768
    // palette bytes, hence size - 769.
    const Case cases[] = {
        {"TGA larger than the cap", "rgb.tga", CXIMAGE_FORMAT_TGA, [&](std::string& s) { put16(s, 12, 65535); put16(s, 14, 65535); }},
        {"TGA wider than its data", "rgb.tga", CXIMAGE_FORMAT_TGA, [&](std::string& s) { put16(s, 12, 14); }},
        {"TGA raw data cut", "rgb.tga", CXIMAGE_FORMAT_TGA, [](std::string& s) { s.resize(s.size() - 1); }},
        {"TGA RLE data cut", "rgb_rle.tga", CXIMAGE_FORMAT_TGA, [](std::string& s) { s.resize(s.size() - 2); }},
        {"TGA colour index past the map", "cmap.tga", CXIMAGE_FORMAT_TGA, [](std::string& s) { s[s.size() - 1] = 16; }},
        {"TGA colour map shorter than the file says", "cmap.tga", CXIMAGE_FORMAT_TGA, [&](std::string& s) { put16(s, 5, 60000); }},
        {"TGA colour map from 1", "cmap_rle.tga", CXIMAGE_FORMAT_TGA, [&](std::string& s) { put16(s, 3, 1); }},
        {"TGA colour-mapped without a map", "cmap.tga", CXIMAGE_FORMAT_TGA, [](std::string& s) { s[1] = 0; }},
        {"TGA depth 12", "rgb.tga", CXIMAGE_FORMAT_TGA, [](std::string& s) { s[16] = 12; }},
        {"PCX bytesPerLine short of the width", "rgb24.pcx", CXIMAGE_FORMAT_PCX, [&](std::string& s) { put16(s, 66, 12); }},
        {"PCX bytesPerLine 0", "planes4.pcx", CXIMAGE_FORMAT_PCX, [&](std::string& s) { put16(s, 66, 0); }},
        {"PCX 1-bit line too short", "planes4.pcx", CXIMAGE_FORMAT_PCX, [&](std::string& s) { put16(s, 66, 1); }},
        {"PCX larger than the cap", "rgb24.pcx", CXIMAGE_FORMAT_PCX, [&](std::string& s) { put16(s, 8, 65534); put16(s, 10, 65534); put16(s, 66, 65535); }},
        {"PCX taller than its data", "rgb24.pcx", CXIMAGE_FORMAT_PCX, [&](std::string& s) { put16(s, 10, 200); }},
        {"PCX right edge before the left", "rgb24.pcx", CXIMAGE_FORMAT_PCX, [&](std::string& s) { put16(s, 4, 20); }},
        {"PCX 8-bit without its palette", "pal8.pcx", CXIMAGE_FORMAT_PCX, [](std::string& s) { s[s.size() - 769] = 0; }},
        {"PCX 8-bit data cut", "pal8.pcx", CXIMAGE_FORMAT_PCX, [](std::string& s) { s.erase(128, s.size() - 128 - 769); }},
        {"PCX data cut", "rgb24.pcx", CXIMAGE_FORMAT_PCX, [](std::string& s) { s.resize(s.size() - 40); }},
        {"PCX 5 planes", "rgb24.pcx", CXIMAGE_FORMAT_PCX, [](std::string& s) { s[65] = 5; }},
        {"WBMP type 1", "mono.wbmp", CXIMAGE_FORMAT_WBMP, [](std::string& s) { s[0] = 1; }},
        {"WBMP data cut", "mono.wbmp", CXIMAGE_FORMAT_WBMP, [](std::string& s) { s.resize(s.size() - 1); }},
        {"WBMP width 0", "mono.wbmp", CXIMAGE_FORMAT_WBMP, [](std::string& s) { s[2] = 0; }},
        {"WBMP endless width", "mono.wbmp", CXIMAGE_FORMAT_WBMP, [](std::string& s) { s.replace(2, 1, "\xFF\xFF\xFF\xFF\x7F"); }},
        {"WBMP huge", "mono.wbmp", CXIMAGE_FORMAT_WBMP, [](std::string& s) { s.replace(2, 2, "\x87\xFF\x7F\x87\xFF\x7F"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = FixtureBytes(c.fixture);
        ASSERT_FALSE(bytes.empty());
        CxImage good;
        // The untouched file must decode first, so the failure below comes from the one change.
        ASSERT_TRUE(good.Decode((const BYTE*)bytes.data(), (DWORD)bytes.size(), c.type));
        c.breakIt(bytes);
        CxImage image;
        EXPECT_FALSE(image.Decode((const BYTE*)bytes.data(), (DWORD)bytes.size(), c.type));
        EXPECT_FALSE(image.IsValid());
        // A failed decode leaves no pixel buffer behind.
        EXPECT_EQ(nullptr, image.GetBits());
        // Loading a broken file over a good picture empties it too.
        EXPECT_FALSE(good.Decode((const BYTE*)bytes.data(), (DWORD)bytes.size(), c.type));
        EXPECT_FALSE(good.IsValid());
    }
}

TEST(CxImageBadFiles, EveryCutOfOurFormatsFailsOrDecodesWithinBounds)
{
    // Only formats decoded by the library's own code; each is cut to every length from 1 byte to
    // one short of the whole.
    for (const char* name : {"rgb.tga", "rgb_rle.tga", "cmap_rle.tga", "rgba_rle.tga", "grey_rle.tga", "planes4.pcx",
                             "rgb24.pcx", "packed4.pcx", "mono.pcx", "pal8.pcx", "mono.wbmp"}) {
        const DWORD type = strstr(name, ".tga") ? CXIMAGE_FORMAT_TGA : strstr(name, ".pcx") ? CXIMAGE_FORMAT_PCX
                                                                                           : CXIMAGE_FORMAT_WBMP;
        SCOPED_TRACE(name);
        const std::string bytes = FixtureBytes(name);
        // TGA and WBMP must reject every cut. A PCX decode may succeed on a shortened file, but
        // then only with the full width of 13.
        const bool strict = strstr(name, ".tga") || strstr(name, ".wbmp");
        for (size_t n = 1; n < bytes.size(); ++n) {
            // A copy of exactly n bytes, so that a read past them is a read past the allocation.
            std::vector<BYTE> cut(bytes.begin(), bytes.begin() + n);
            CxImage image;
            bool ok = image.Decode(cut.data(), (DWORD)n, type);
            if (strict) {
                EXPECT_FALSE(ok) << n << " bytes";
            } else if (ok) {
                EXPECT_EQ(13u, image.GetWidth());
            }
        }
    }
}

TEST(CxImageTurn, QuarterTurnsMovePixelsSelectionAndAlpha)
{
    CxImage image;
    ASSERT_TRUE(image.Load(Fixture("rgba.png").c_str(), CXIMAGE_FORMAT_PNG));
    // Right and bottom are exclusive, so this selects pixels (0, 0) and (1, 0).
    RECT sel = {0, 0, 2, 1};   // the two top-left pixels
    ASSERT_TRUE(image.SelectionAddRect(sel));
    const DWORD w = image.GetWidth(), h = image.GetHeight();
    CxImage right, left;
    ASSERT_TRUE(image.RotateRight(&right));
    ASSERT_TRUE(image.RotateLeft(&left));
    ASSERT_EQ(h, right.GetWidth());
    ASSERT_EQ(w, right.GetHeight());
    ASSERT_EQ(h, left.GetWidth());
    EXPECT_TRUE(right.AlphaIsValid());
    for (DWORD y = 0; y < h; ++y)
        for (DWORD x = 0; x < w; ++x) {
            RGBQUAD a = image.GetPixelColor(x, y);
            // Turning right sends (x, y) to (h - 1 - y, x), and turning left sends it to (y, w - 1
            // - x). The pixel bytes, alpha included, must match exactly.
            RGBQUAD r = right.GetPixelColor(h - 1 - y, x);   // clockwise: the left column becomes the top row
            RGBQUAD l = left.GetPixelColor(y, w - 1 - x);
            ASSERT_EQ(0, memcmp(&a, &r, 4)) << x << "," << y;
            ASSERT_EQ(0, memcmp(&a, &l, 4)) << x << "," << y;
            ASSERT_EQ(image.SelectionIsInside(x, y), right.SelectionIsInside(h - 1 - y, x));
        }
    // Selected pixel (1, 0) lands at (h - 1, 1); (h - 2, 0) comes from (0, 1), which was not
    // selected.
    EXPECT_TRUE(right.SelectionIsInside(h - 1, 1));
    EXPECT_FALSE(right.SelectionIsInside(h - 2, 0));
    // Without a target the picture turns in place; four turns bring it back.
    CxImage turned(image);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(turned.RotateLeft());
    EXPECT_EQ(0, memcmp(turned.GetBits(), image.GetBits(), w * h * 4));
    CxImage empty;
    // An empty picture cannot be turned.
    EXPECT_FALSE(empty.RotateRight(&right));
}

TEST(CxImageCopy, CopiesTakePixelsSelectionAndAlphaAsAsked)
{
    CxImage image;
    ASSERT_TRUE(image.Load(Fixture("rgba.tga").c_str(), 0));
    RECT sel = {1, 1, 3, 3};
    image.SelectionAddRect(sel);
    // The copy constructor and assignment must each give an independent copy with the same pixels,
    // alpha, selection and type.
    CxImage whole(image), assigned;
    assigned = image;
    for (const CxImage* c : {&whole, &assigned}) {
        ASSERT_NE(image.GetBits(), c->GetBits());
        EXPECT_EQ(0, memcmp(image.GetBits(), c->GetBits(), image.GetWidth() * image.GetHeight() * 4));
        EXPECT_TRUE(c->AlphaIsValid());
        EXPECT_TRUE(c->SelectionIsValid());
        EXPECT_TRUE(c->SelectionIsInside(2, 2));
        EXPECT_FALSE(c->SelectionIsInside(0, 0));
        EXPECT_EQ(image.GetType(), c->GetType());
    }
    // With these flags the copy keeps neither selection nor alpha, and AlphaGet then reads fully
    // opaque.
    CxImage bare(image, true, false, false);
    EXPECT_FALSE(bare.SelectionIsValid());
    EXPECT_FALSE(bare.AlphaIsValid());
    EXPECT_EQ(255, bare.AlphaGet(0, 0));
    CxImage shape;
    // Without the pixels only the size is taken, and the pixels read black.
    shape.Copy(image, false, false, false);
    EXPECT_EQ(image.GetWidth(), shape.GetWidth());
    RGBQUAD q = shape.GetPixelColor(5, 5);
    EXPECT_EQ(0, q.rgbRed | q.rgbGreen | q.rgbBlue);
    image.Destroy();
    EXPECT_FALSE(image.IsValid());
    EXPECT_TRUE(whole.IsValid());   // copies own their pixels
}

TEST(CxImageDraw, DrawsStretchedAndBlendsTransparency)
{
    CxImage image;
    ASSERT_TRUE(image.Load(Fixture("rgb.bmp").c_str(), 0));
    const int w = (int)image.GetWidth(), h = (int)image.GetHeight();
    {
        // Twice the size: each pixel becomes a 2 x 2 block, at the rectangle's place.
        it::Surface s(40, 20, RGB(0, 255, 0));
        // Twice the picture's size, placed at (3, 2) on a green surface. Each source pixel is
        // checked at two opposite corners of its 2 x 2 block, and the pixels just left and just
        // right of the rectangle must stay green.
        RECT r = {3, 2, 3 + 2 * w, 2 + 2 * h};
        ASSERT_TRUE(image.Draw2(s.Dc(), r));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                RGBQUAD q = image.GetPixelColor(x, y);
                COLORREF want = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
                ASSERT_EQ(want, s.At(3 + 2 * x, 2 + 2 * y));
                ASSERT_EQ(want, s.At(4 + 2 * x, 3 + 2 * y));
            }
        EXPECT_EQ(RGB(0, 255, 0), s.At(2, 2));
        EXPECT_EQ(RGB(0, 255, 0), s.At(3 + 2 * w, 2));
    }
    {
        // Alpha: column 0 transparent, column 1 half, the rest opaque.
        CxImage alpha;
        ASSERT_TRUE(alpha.Load(Fixture("rgba.png").c_str(), 0));
        it::Surface s(w, h, RGB(0, 0, 0));
        RECT r = {0, 0, w, h};
        ASSERT_TRUE(alpha.Draw2(s.Dc(), r));
        for (int y = 0; y < h; ++y) {
            EXPECT_EQ(RGB(0, 0, 0), s.At(0, y));
            RGBQUAD half = alpha.GetPixelColor(1, y), full = alpha.GetPixelColor(5, y);
            COLORREF got = s.At(1, y);
            // Half alpha over black leaves about 128/255 of each channel, within 2.
            EXPECT_NEAR(half.rgbRed * 128 / 255, GetRValue(got), 2);
            EXPECT_NEAR(half.rgbBlue * 128 / 255, GetBValue(got), 2);
            EXPECT_EQ(RGB(full.rgbRed, full.rgbGreen, full.rgbBlue), s.At(5, y));
        }
    }
    {
        // The transparent palette entry shows the background until it is switched off.
        CxImage gif;
        ASSERT_TRUE(gif.Load(Fixture("trans.gif").c_str(), 0));
        ASSERT_GE(gif.GetTransIndex(), 0);
        it::Pnm a;
        ASSERT_TRUE(a.Read("trans.gif.alpha.pgm"));
        int tx = -1, ty = -1;
        // Finds the first pixel, row by row, that the reference marks fully transparent.
        for (int i = 0; i < a.width * a.height && tx < 0; ++i)
            if (!a.samples[i])
                tx = i % a.width, ty = i / a.width;
        ASSERT_GE(tx, 0);
        RECT r = {0, 0, w, h};
        it::Surface before(w, h, RGB(1, 2, 3));
        ASSERT_TRUE(gif.Draw2(before.Dc(), r));
        EXPECT_EQ(RGB(1, 2, 3), before.At(tx, ty));
        gif.SetTransIndex(-1);
        it::Surface after(w, h, RGB(1, 2, 3));
        ASSERT_TRUE(gif.Draw2(after.Dc(), r));
        // With no transparent index, the entry's own colour is drawn, red in this fixture.
        EXPECT_EQ(RGB(255, 0, 0), after.At(tx, ty));
    }
    RECT empty = {5, 5, 5, 9};
    it::Surface s(4, 4, 0);
    // A rectangle of zero width is refused, and so is drawing a picture that holds nothing.
    EXPECT_FALSE(image.Draw2(s.Dc(), empty));
    CxImage none;
    RECT r = {0, 0, 4, 4};
    EXPECT_FALSE(none.Draw2(s.Dc(), r));
}

TEST(CxImageSave, BmpRoundTripKeepsPixels)
{
    zt::TempDir dir(L"save");
    for (const char* name : {"cmap.tga", "rgba.png"}) {
        SCOPED_TRACE(name);
        CxImage image, back;
        ASSERT_TRUE(image.Load(Fixture(name).c_str(), 0));
        const std::wstring out = dir.File(L"out.bmp");
        ASSERT_TRUE(image.Save(out.c_str(), CXIMAGE_FORMAT_BMP));
        ASSERT_TRUE(back.Load(out.c_str(), CXIMAGE_FORMAT_BMP));
        ASSERT_EQ(image.GetWidth(), back.GetWidth());
        ASSERT_EQ(image.GetHeight(), back.GetHeight());
        for (DWORD y = 0; y < image.GetHeight(); ++y)
            for (DWORD x = 0; x < image.GetWidth(); ++x) {
                RGBQUAD a = image.GetPixelColor(x, y), b = back.GetPixelColor(x, y);
                // Only red, green and blue are compared after the round trip; the alpha byte is
                // left out.
                ASSERT_EQ(0, memcmp(&a, &b, 3)) << x << "," << y;
            }
        // Saving as PNG is refused.
        EXPECT_FALSE(image.Save(out.c_str(), CXIMAGE_FORMAT_PNG));
    }
    CxImage made;
    // Two rows of two 32-bit pixels, eight bytes a line, in blue, green, red, alpha order.
    const BYTE bottomUp[2 * 4 * 2] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 10, 11, 12, 13, 14};
    ASSERT_TRUE(made.CreateFromArray(bottomUp, 2, 2, 32, 8, true));
    // With the bottom-up flag set, the second row in memory is the top one, so (0, 0) reads blue 7
    // and alpha 10.
    EXPECT_EQ(7, made.GetPixelColor(0, 0).rgbBlue);
    EXPECT_EQ(10, made.AlphaGet(0, 0));
    // Three 32-bit pixels need 12 bytes, more than the 8-byte line given, and the call fails.
    EXPECT_FALSE(made.CreateFromArray(bottomUp, 3, 2, 32, 8, false));
}
