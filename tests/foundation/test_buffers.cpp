// Byte buffers and memory streams.
#include "testutil.h"
#include <gtest/gtest.h>
#include <olectl.h>
#include <new>

// A size of zero allocates nothing: the buffer is not ready and converts to a null pointer, yet it
// still counts as empty.
TEST(Buffers, ReadyAndEmpty)
{
    OvBuf none(0);
    EXPECT_FALSE(none.IsReady());
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(nullptr, (char*)none);

    // A nonzero size gives a zero-filled block, so every byte reads 0 and the buffer starts out
    // empty.
    OvBuf four(4);
    EXPECT_TRUE(four.IsReady());
    EXPECT_TRUE(four.IsEmpty());
    EXPECT_EQ(4u, four.GetSize());
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(0, four.GetAt(i));
    four.SetAt(1, 7);
    EXPECT_TRUE(four.IsEmpty());   // only the first byte counts
    four.SetAt(0, 'x');
    EXPECT_FALSE(four.IsEmpty());
    EXPECT_EQ('x', ((char*)four)[0]);
    EXPECT_EQ(7, ((char*)four)[1]);

    // The wiping variant follows the same rule for a size of zero.
    OvBufZ z(0);
    EXPECT_FALSE(z.IsReady());
}

namespace {

// Builds a buffer in local storage, fills it, destroys it and returns what its freed bytes hold.
template <class Buf>
std::string BytesAfterDestruction(unsigned size)
{
    // The buffer is built in raw stack storage so its destructor can be run by hand while the
    // storage stays; the data pointer is taken before destruction.
    alignas(Buf) unsigned char storage[sizeof(Buf)];
    Buf* b = new (storage) Buf(size);
    for (unsigned i = 0; i < size; ++i)
        b->SetAt(i, 'S');
    const unsigned char* data = (const unsigned char*)(char*)*b;
    b->~Buf();
    // The heap may reuse the first bytes of a freed block for itself: look at the middle.
    return std::string((const char*)data + size / 2, 64);
}

} // namespace

TEST(Buffers, WipingBufferClearsItsBytesBeforeFreeing)
{
    // The plain buffer leaves its secret behind in freed memory (which shows the check can see it)...
    EXPECT_EQ(std::string(64, 'S'), BytesAfterDestruction<OvBuf>(1024));
    // ...the wiping one does not.
    EXPECT_EQ(std::string(64, '\0'), BytesAfterDestruction<OvBufZ>(1024));
}

TEST(MemStream, ReadWriteAtBothEnds)
{
    unsigned char block[10];
    for (int i = 0; i < 10; ++i)
        block[i] = (unsigned char)('0' + i);
    // The stream works in place over the caller's ten bytes, so writes show up directly in block,
    // and its size stays fixed at 10.
    OvMemStream s(block, 10);
    IStream* st = &s;   // everything through the interface's own slots
    ULARGE_INTEGER pos;
    LARGE_INTEGER off;

    char buf[32] = {};
    ULONG n = 99;
    off.QuadPart = 6;
    EXPECT_EQ(S_OK, st->Seek(off, STREAM_SEEK_SET, &pos));
    EXPECT_EQ(6u, pos.QuadPart);
    // Reads are clamped to what is left: from position 6, a request for 20 bytes yields the 4
    // bytes '6' to '9' and still returns S_OK.
    EXPECT_EQ(S_OK, st->Read(buf, 20, &n));
    EXPECT_EQ(4u, n);
    EXPECT_EQ(std::string("6789"), std::string(buf, 4));
    EXPECT_EQ(S_OK, st->Read(buf, 5, &n));   // at the end
    EXPECT_EQ(0u, n);
    // The count pointer may be null.
    EXPECT_EQ(S_OK, st->Read(buf, 5, nullptr));

    // Writing past the end writes nothing.
    off.QuadPart = 6;
    st->Seek(off, STREAM_SEEK_SET, nullptr);
    n = 99;
    // Position 6 plus 5 bytes would end at 11, past the 10-byte block, so the whole write is
    // refused, the count is set to 0 and the position stays at 6.
    EXPECT_EQ(E_INVALIDARG, st->Write("abcde", 5, &n));
    EXPECT_EQ(0u, n);
    EXPECT_EQ(std::string("0123456789"), std::string((char*)block, 10));
    EXPECT_EQ(6u, s.GetPosition());
    // A size that would wrap the position round is refused too.
    EXPECT_EQ(E_INVALIDARG, st->Write("a", 0xFFFFFFFFu, nullptr));
    EXPECT_EQ(E_INVALIDARG, st->Write("a", 0xFFFFFFFCu, nullptr));
    EXPECT_EQ(S_OK, st->Write("abcd", 4, nullptr));   // exactly to the end
    EXPECT_EQ(std::string("012345abcd"), std::string((char*)block, 10));
    EXPECT_EQ(10u, s.GetPosition());
    // A zero-length write at the end is accepted and reports 0 bytes.
    EXPECT_EQ(S_OK, st->Write("", 0, &n));
    EXPECT_EQ(0u, n);

    // Seeking.
    struct { long long off; DWORD origin; unsigned from; HRESULT hr; unsigned to; } seeks[] = {
        { 10, STREAM_SEEK_SET, 3, E_INVALIDARG, 3 },
        { 9, STREAM_SEEK_SET, 3, S_OK, 9 },
        { 0, STREAM_SEEK_SET, 3, S_OK, 0 },
        { -1, STREAM_SEEK_SET, 3, E_INVALIDARG, 3 },
        { 0, STREAM_SEEK_END, 3, S_OK, 10 },
        { -10, STREAM_SEEK_END, 3, S_OK, 0 },
        { -11, STREAM_SEEK_END, 3, E_INVALIDARG, 3 },
        { 1, STREAM_SEEK_END, 3, E_INVALIDARG, 3 },
        { 6, STREAM_SEEK_CUR, 3, S_OK, 9 },
        { 7, STREAM_SEEK_CUR, 3, E_INVALIDARG, 3 },
        { -3, STREAM_SEEK_CUR, 3, S_OK, 0 },
        { -4, STREAM_SEEK_CUR, 3, E_INVALIDARG, 3 },
        { 0x80000000LL, STREAM_SEEK_SET, 3, E_NOTIMPL, 3 },
        { -0x80000001LL, STREAM_SEEK_CUR, 3, E_NOTIMPL, 3 },
        { 0, 7, 3, E_INVALIDARG, 3 },
    };
    // Each case starts from position 3. SET and CUR accept only targets from 0 to 9, so SET 10 and
    // CUR +7 (3+7=10) are refused. END accepts offsets from -10 to 0, so END 0 lands on 10.
    // Offsets outside the signed 32-bit range give E_NOTIMPL, and origin 7 gives E_INVALIDARG.
    // After each failure the position is still 3, and that value is written to the out-pointer.
    for (auto& c : seeks) {
        SCOPED_TRACE(c.off);
        off.QuadPart = c.from;
        ASSERT_EQ(S_OK, st->Seek(off, STREAM_SEEK_SET, nullptr));
        off.QuadPart = c.off;
        // The out-value is preset to 12345, so a seek that failed to write it would show.
        pos.QuadPart = 12345;
        EXPECT_EQ(c.hr, st->Seek(off, c.origin, &pos));
        EXPECT_EQ(c.to, pos.QuadPart);
        EXPECT_EQ(c.to, s.GetPosition());
        LARGE_INTEGER from;
        from.QuadPart = c.from;
        st->Seek(from, STREAM_SEEK_SET, nullptr);
        EXPECT_EQ(c.hr, st->Seek(off, c.origin, nullptr));   // the out-pointer is optional
        EXPECT_EQ(c.to, s.GetPosition());
    }
}

TEST(MemStream, UnknownAndUnsupported)
{
    unsigned char block[4] = {};
    OvMemStream s(block, 4);
    IStream* st = &s;
    void* p = nullptr;
    // QueryInterface hands back the same object for IStream and IUnknown, and clears the
    // out-pointer for any other interface.
    EXPECT_EQ(S_OK, st->QueryInterface(IID_IStream, &p));
    EXPECT_EQ((void*)st, p);
    EXPECT_EQ(S_OK, st->QueryInterface(IID_IUnknown, &p));
    EXPECT_EQ((void*)st, p);
    EXPECT_EQ(E_NOINTERFACE, st->QueryInterface(IID_IPersistStream, &p));
    EXPECT_EQ(nullptr, p);
    // The reference counts are fixed at 1 and 0, and the stack object stays usable after Release.
    EXPECT_EQ(1u, st->AddRef());
    EXPECT_EQ(0u, st->Release());
    ULARGE_INTEGER u = {};
    STATSTG stat;
    // clone is preset to the stream so the check below shows Clone setting it to null.
    IStream* clone = st;
    // Each IStream method other than Read, Write and Seek reports E_NOTIMPL.
    EXPECT_EQ(E_NOTIMPL, st->SetSize(u));
    EXPECT_EQ(E_NOTIMPL, st->CopyTo(nullptr, u, nullptr, nullptr));
    EXPECT_EQ(E_NOTIMPL, st->Commit(0));
    EXPECT_EQ(E_NOTIMPL, st->Revert());
    EXPECT_EQ(E_NOTIMPL, st->LockRegion(u, u, 0));
    EXPECT_EQ(E_NOTIMPL, st->UnlockRegion(u, u, 0));
    EXPECT_EQ(E_NOTIMPL, st->Stat(&stat, 0));
    EXPECT_EQ(E_NOTIMPL, st->Clone(&clone));
    EXPECT_EQ(nullptr, clone);

    // With no block and a size of 0, reads return 0 bytes and any write is refused. END 0 is
    // allowed, but SET 0 is refused, since SET accepts only positions below the size and there are
    // none.
    OvMemStream empty(nullptr, 0);
    ULONG n = 5;
    EXPECT_EQ(S_OK, empty.Read(block, 4, &n));
    EXPECT_EQ(0u, n);
    EXPECT_EQ(E_INVALIDARG, empty.Write(block, 1, nullptr));
    LARGE_INTEGER zero = {};
    EXPECT_EQ(S_OK, empty.Seek(zero, STREAM_SEEK_END, nullptr));
    EXPECT_EQ(E_INVALIDARG, empty.Seek(zero, STREAM_SEEK_SET, nullptr));
}

namespace {

// A 3 x 2 picture, 24 bits per pixel, bottom-up rows padded to four bytes.
std::string MakeBmp(const COLORREF (&pixels)[2][3])
{
    // Each row holds 3 pixels of 3 bytes, 9 bytes in all, padded up to 12.
    const int w = 3, h = 2, stride = 12;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof(ih);
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biCompression = BI_RGB;
    ih.biSizeImage = stride * h;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + ih.biSizeImage;
    std::string out((const char*)&fh, sizeof(fh));
    out.append((const char*)&ih, sizeof(ih));
    // Rows are written from the last one up, so the file starts with pixels[1]. Each pixel's bytes
    // go blue, green, red.
    for (int y = h - 1; y >= 0; --y) {
        std::string row(stride, '\0');
        for (int x = 0; x < w; ++x) {
            row[x * 3] = (char)GetBValue(pixels[y][x]);
            row[x * 3 + 1] = (char)GetGValue(pixels[y][x]);
            row[x * 3 + 2] = (char)GetRValue(pixels[y][x]);
        }
        out += row;
    }
    return out;
}

} // namespace

TEST(MemStream, PictureLoadsThroughTheStream)
{
    CoInit com;
    const COLORREF pixels[2][3] = {
        { RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255) },
        { RGB(1, 2, 3), RGB(250, 251, 252), RGB(128, 64, 32) },
    };
    std::string bmp = MakeBmp(pixels);
    OvMemStream s((unsigned char*)&bmp[0], (unsigned)bmp.size());
    IPicture* pic = nullptr;
    // The loader reads the whole bitmap through the stream over bmp's bytes, with its length
    // given.
    ASSERT_EQ(S_OK, OleLoadPicture(&s, (LONG)bmp.size(), FALSE, IID_IPicture, (void**)&pic));
    ASSERT_NE(nullptr, pic);
    short type = 0;
    EXPECT_EQ(S_OK, pic->get_Type(&type));
    EXPECT_EQ(PICTYPE_BITMAP, type);
    OLE_HANDLE handle = 0;
    ASSERT_EQ(S_OK, pic->get_Handle(&handle));
    HBITMAP hbm = (HBITMAP)(ULONG_PTR)handle;
    BITMAP bm = {};
    ASSERT_TRUE(GetObjectW(hbm, sizeof(bm), &bm));
    EXPECT_EQ(3, bm.bmWidth);
    EXPECT_EQ(2, bm.bmHeight);

    // Asking for 32-bit pixels with a negative height returns the rows top-down, so got[y*3+x]
    // lines up with pixels[y][x].
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = 3;
    bi.bmiHeader.biHeight = -2;   // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    DWORD got[6] = {};
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(2, GetDIBits(dc, hbm, 0, 2, got, &bi, DIB_RGB_COLORS));
    DeleteDC(dc);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            COLORREF c = pixels[y][x];
            // A 32-bit pixel read as a DWORD holds red in bits 16 to 23, green in 8 to 15 and blue
            // in 0 to 7; the mask drops the top byte.
            DWORD expect = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            EXPECT_EQ(expect, got[y * 3 + x] & 0xFFFFFF) << x << "," << y;
        }
    pic->Release();

    // Not a picture: the load fails.
    std::string junk(64, 'j');
    OvMemStream bad((unsigned char*)&junk[0], (unsigned)junk.size());
    IPicture* none = nullptr;
    HRESULT hr = OleLoadPicture(&bad, (LONG)junk.size(), FALSE, IID_IPicture, (void**)&none);
    short badType = 0;
    // A loader may accept junk and return an empty picture instead of failing, so either a failed
    // result or a picture whose type is not positive passes.
    if (SUCCEEDED(hr) && none) {
        none->get_Type(&badType);
        none->Release();
    }
    EXPECT_TRUE(FAILED(hr) || badType <= 0);
}
