// CoreFile, CoreFileAttrib, OvFile typed data and mapping, OvFileStream, on real files.
#include "filesutil.h"
#include <gtest/gtest.h>
#include <string>

namespace {
// Byte i is i*7+3 cut to a char (3, 10, 17, ...), so an offset error in a comparison shows as a
// mismatch.
std::string Repeat(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = (char)(i * 7 + 3);
    return s;
}
}

TEST(CoreFile, OpenModesAndBinaryReadWrite)
{
    zt::TempDir d(L"cf");
    std::wstring p = d.File(L"a.bin");
    CoreFile f;
    EXPECT_FALSE(f.IsReady());
    // Mode 0 opens for reading and mode 1 for writing, as these tests use them.
    EXPECT_FALSE(f.Open(p.c_str(), 0));   // reading needs an existing file
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    ASSERT_TRUE(f.Open(p.c_str(), 1));     // writing creates it
    EXPECT_TRUE(f.IsToWrite());
    EXPECT_TRUE(f.WriteBin("hello world", 11));
    DWORD done = 99;
    // A zero-length write succeeds and sets the count to 0, replacing the 99.
    EXPECT_TRUE(f.WriteBin("", 0, &done));
    EXPECT_EQ(0u, done);
    EXPECT_EQ(11u, f.GetSize());
    EXPECT_EQ(11u, f.GetSize64());
    // The position moves to 5 and SetEndOfFile cuts the file there. MoveTo64(11) lands past the
    // new end, MoveToEnd returns the size of 5, and Skip is relative: 5 - 3 = 2.
    EXPECT_EQ(5u, f.MoveTo(5));
    EXPECT_EQ(5, f.GetFilePos64());
    EXPECT_TRUE(f.SetEndOfFile());
    EXPECT_EQ(11, f.MoveTo64(11));   // beyond the end is allowed
    EXPECT_EQ(5, f.MoveToEnd());
    EXPECT_EQ(2, f.Skip(-3));
    f.Close();
    EXPECT_FALSE(f.IsReady());
    f.Close();   // closing a closed object is harmless
    // Only "hello" is left because the file was cut at position 5.
    EXPECT_EQ("hello", zt::ReadFileBytes(p));

    // No sharing while open for writing: a second writer is refused, nothing changes on disk.
    CoreFile w(p.c_str(), 1);
    ASSERT_TRUE(w.IsReady());
    // w holds the file open for writing without sharing, so even a reader is refused.
    CoreFile r(p.c_str(), 0);
    EXPECT_FALSE(r.IsReady());
    EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, GetLastError());
    w.Close();

    ASSERT_TRUE(r.Open(p.c_str(), 0));
    EXPECT_FALSE(r.IsToWrite());
    char buf[16] = {};
    DWORD got = 0;
    // A read of 8 bytes from a 5-byte file fails as a whole, yet it still reports the 5 bytes it
    // got, with ERROR_HANDLE_EOF.
    EXPECT_FALSE(r.ReadBin(buf, 8, &got));   // only five bytes there
    EXPECT_EQ((DWORD)ERROR_HANDLE_EOF, GetLastError());
    EXPECT_EQ(5u, got);
    EXPECT_FALSE(r.WriteBin("x", 1));         // opened for reading only
    EXPECT_EQ("hello", zt::ReadFileBytes(p));
}

TEST(CoreFile, CopiesOwnTheirHandle)
{
    zt::TempDir d(L"cf");
    std::wstring p = d.File(L"a.bin");
    zt::WriteFileBytes(p, "0123456789");
    CoreFile* a = new CoreFile(p.c_str(), 0);
    // The copy gets a handle of its own, so deleting a below leaves b readable.
    CoreFile b(*a);
    ASSERT_TRUE(b.IsReady());
    EXPECT_NE(a->GetHandle(), b.GetHandle());
    delete a;   // closes only its own handle
    char c[3] = {};
    EXPECT_TRUE(b.ReadBin(c, 2));
    EXPECT_STREQ("01", c);
    CoreFile e;
    e = b;
    EXPECT_TRUE(e.IsReady());
    // Self-assignment must leave e open.
    e = e;
    // b has already read bytes 0 and 1, so e, copied from b, goes on at position 2.
    EXPECT_TRUE(e.ReadBin(c, 2));   // shares the position of the same open file
    EXPECT_STREQ("23", c);
    OvFile o(p.c_str(), 0);
    ASSERT_NE(nullptr, o.OpenMap());
    // A copy of a mapped OvFile starts without a mapping.
    OvFile o2(o);
    EXPECT_EQ(nullptr, o2.GetMapBase());   // the mapping is not shared
    OvFile o3;
    o3 = o;
    o.Close();
    unsigned char v = 0;
    // o3 was assigned from o and stays readable after o closes; o never read, so o3 starts at byte
    // 0.
    EXPECT_TRUE(o3.Read(v));
    EXPECT_EQ('0', v);
}

TEST(CoreFile, PutsLineEnds)
{
    zt::TempDir d(L"cf");
    std::wstring p = d.File(L"puts.txt");
    {
        CoreFile f(p.c_str(), 1);
        // The wide puts writes UTF-16. A line feed after other text becomes CR LF, "y\r\n" is not
        // doubled, a lone "\n" stays bare, and "" writes nothing, which gives x CR LF y CR LF LF 4
        // 2 | in 10 units = 20 bytes.
        EXPECT_TRUE(f.puts(L"%s\n", L"x"));
        EXPECT_TRUE(f.puts(L"y\r\n"));
        EXPECT_TRUE(f.puts(L"\n"));
        EXPECT_TRUE(f.puts(L""));
        EXPECT_TRUE(f.puts(L"%d|", 42));
    }
    std::string w = zt::ReadFileBytes(p);
    EXPECT_EQ(std::string("x\0\r\0\n\0y\0\r\0\n\0\n\0" "4\0" "2\0|\0", 20), w);
    {
        CoreFile f(p.c_str(), 1);
        // The position is 0, so this empties the file before the narrow writes.
        f.SetEndOfFile();
        // The narrow puts writes single bytes under the same rule: "n=7\n" gains a CR and the lone
        // "\n" stays bare.
        EXPECT_TRUE(f.puts("%s=%d\n", "n", 7));
        EXPECT_TRUE(f.puts("\n"));
    }
    EXPECT_EQ("n=7\r\n\n", zt::ReadFileBytes(p));
    {
        // A line that fills the buffer keeps its line end whole.
        CoreFile f(p.c_str(), 1);
        f.SetEndOfFile();
        // 1022 characters plus CR LF make 1024 units, which are written whole. The 2000-character
        // line keeps 1023 characters, so the file holds (1022 + 2 + 1023) * 2 = 4094 bytes.
        std::wstring big(1022, L'a');
        EXPECT_TRUE(f.puts(L"%s\n", big.c_str()));
        std::wstring longer(2000, L'b');
        EXPECT_TRUE(f.puts(L"%s\n", longer.c_str()));   // cut at 1023 characters: no line feed left
    }
    std::string all = zt::ReadFileBytes(p);
    ASSERT_EQ((1022 + 2 + 1023) * 2u, all.size());
    // The 8 bytes at unit 1021 are the last 'a', CR, LF and the first 'b'.
    EXPECT_EQ(std::string("a\0\r\0\n\0b\0", 8), all.substr(1021 * 2, 8));
}

TEST(CoreFile, UnicodeMarkerOnlyAtTheStart)
{
    zt::TempDir d(L"cf");
    std::wstring p = d.File(L"m.txt");
    CoreFile f(p.c_str(), 1);
    // The first call at position 0 writes FF FE. The position is then 2, and the second call is
    // refused.
    EXPECT_TRUE(f.WriteUnicodeMarker());
    EXPECT_FALSE(f.WriteUnicodeMarker());
    f.Close();
    EXPECT_EQ("\xFF\xFE", zt::ReadFileBytes(p));
}

TEST(CoreFile, PathOperations)
{
    zt::TempDir d(L"cf");
    std::wstring p = d.File(L"s.bin");
    // 70000 bytes is more than 65536, enough for data that does not fit in a single 64 KiB block.
    std::string data = Repeat(70000);
    EXPECT_TRUE(CoreFile::WriteFile(p.c_str(), data.data(), (DWORD)data.size()));
    // The static WriteFile replaces the whole content, cutting 70000 bytes down to 1000.
    EXPECT_TRUE(CoreFile::WriteFile(p.c_str(), data.data(), 1000));   // cut to the new length
    EXPECT_EQ(1000u, CoreFile::GetSize(p.c_str()));
    EXPECT_EQ(1000u, FileSize(p.c_str()));
    char buf[1000];
    EXPECT_TRUE(CoreFile::ReadFile(p.c_str(), buf, 1000));
    EXPECT_EQ(0, memcmp(buf, data.data(), 1000));
    // Asking for 1001 bytes of a 1000-byte file fails with ERROR_HANDLE_EOF.
    EXPECT_FALSE(CoreFile::ReadFile(p.c_str(), buf, 999 + 2));
    EXPECT_EQ((DWORD)ERROR_HANDLE_EOF, GetLastError());

    WIN32_FIND_DATAW fd;
    EXPECT_TRUE(CoreFile::GetInfo(p.c_str(), &fd));
    // cFileName holds only the name, not the folder.
    EXPECT_STREQ(L"s.bin", fd.cFileName);
    EXPECT_FALSE(CoreFile::GetInfo(d.File(L"none").c_str(), &fd));

    // Only the last-write time is set; the null arguments leave the other two times alone.
    FILETIME when = {0x12345678, 0x01D0AAAA}, got = {};
    EXPECT_TRUE(CoreFile::SetTime(p.c_str(), nullptr, nullptr, &when));
    EXPECT_TRUE(CoreFile::GetTime(p.c_str(), nullptr, nullptr, &got));
    EXPECT_EQ(0, CompareFileTime(&when, &got));

    EXPECT_TRUE(IsFileExists(p.c_str()));
    // A folder does not count as an existing file.
    EXPECT_FALSE(IsFileExists(d.Path().c_str()));
    EXPECT_TRUE(CoreFile::CanFind(p.c_str()));
    EXPECT_FALSE(CoreFile::CanFind(d.File(L"none").c_str()));
    // A missing folder in the path gives "path not found", and that still counts as findable.
    EXPECT_TRUE(CoreFile::CanFind(d.File(L"nodir\\none").c_str()));   // only "file not found" is missing
    // A missing file reports size 0, not an error value.
    EXPECT_EQ(0u, CoreFile::GetSize64(d.File(L"none").c_str()));
    EXPECT_EQ((DWORD)FILE_ATTRIBUTE_DIRECTORY, CoreFile::GetAttrib(d.Path().c_str()) & FILE_ATTRIBUTE_DIRECTORY);

    // A folder given as a file: a clear failure.
    CoreFile f;
    // Opening a folder for writing fails with ERROR_ACCESS_DENIED.
    EXPECT_FALSE(f.Open(d.Path().c_str(), 1));
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    EXPECT_FALSE(CoreFile::Delete(d.Path().c_str()));

    EXPECT_TRUE(CoreFile::Delete(p.c_str(), 1));
    EXPECT_FALSE(CoreFile::CanFind(p.c_str()));
    // A second delete fails and reports ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(CoreFile::Delete(p.c_str()));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST(CoreFile, CompressionIsAskedOfTheFileSystem)
{
    zt::TempDir d(L"cf");
    CoreFile f(d.File(L"c.bin").c_str(), 1);
    // The last error is cleared so that a failure has to set its own code.
    SetLastError(0);
    if (!f.SetCompression(1))
        EXPECT_NE(0u, GetLastError());   // Wine's file systems refuse (access denied)
}

TEST(CoreFile, AttribScopeRestores)
{
    zt::TempDir d(L"cf");
    std::wstring p = d.File(L"ro.txt");
    zt::WriteFileBytes(p, "x");
    SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    {
        // The scope object sets the attributes it is given and restores the old ones when it ends.
        // READONLY is off inside, so the write succeeds, and it is back on afterwards.
        CoreFileAttrib a(p.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(0u, GetFileAttributesW(p.c_str()) & FILE_ATTRIBUTE_READONLY);
        EXPECT_TRUE(CoreFile::WriteFile(p.c_str(), "yy", 2));
    }
    EXPECT_NE(0u, GetFileAttributesW(p.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ("yy", zt::ReadFileBytes(p));
    SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
    { CoreFileAttrib missing(d.File(L"none").c_str(), FILE_ATTRIBUTE_READONLY); }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(d.File(L"none").c_str()));
}

TEST(CoreFile, ReverseUnicodeBytes)
{
    char b[] = {1, 2, 3, 4, 5};
    // Each pair of bytes is swapped; the odd fifth byte stays where it is.
    ReverseUnicodeBytes(b, 5);
    EXPECT_EQ(std::string("\2\1\4\3\5"), std::string(b, 5));
}

TEST(OvFile, TypedDataRoundTripAndCutRecords)
{
    zt::TempDir d(L"ov");
    std::wstring p = d.File(L"t.bin");
    {
        OvFile f(p.c_str(), 1);
        // Values are written little-endian: 0x1234 becomes 34 12, 0xDEADBEEF becomes EF BE AD DE.
        EXPECT_TRUE(f.Write((unsigned char)0xAB));
        EXPECT_TRUE(f.Write((unsigned short)0x1234));
        EXPECT_TRUE(f.Write((unsigned long)0xDEADBEEF));
        // WriteStr writes one length byte, then the characters, with no terminator: "hi" gives 02
        // 'h' 'i', "" gives 00, and 255 'm's give FF plus 255 bytes.
        EXPECT_TRUE(f.WriteStr("hi"));
        EXPECT_TRUE(f.WriteStr(""));
        std::string max(255, 'm');
        EXPECT_TRUE(f.WriteStr(max.c_str()));
        std::string over(256, 'o');
        EXPECT_FALSE(f.WriteStr(over.c_str()));   // the length is one byte: refused, nothing written
        EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    }
    std::string bytes = zt::ReadFileBytes(p);
    // 1 + 2 + 4 bytes of numbers, then 3 + 1 + 256 bytes of strings, make 267 in all.
    ASSERT_EQ(1 + 2 + 4 + 3 + 1 + 256u, bytes.size());
    EXPECT_EQ(std::string("\xAB\x34\x12\xEF\xBE\xAD\xDE\x02hi\x00\xFF", 12), bytes.substr(0, 12));

    OvFile f(p.c_str(), 0);
    unsigned char c = 0;
    unsigned short s = 0;
    unsigned long l = 0;
    // 256 characters hold the longest string of 255 bytes plus its terminator.
    char str[256];
    EXPECT_TRUE(f.Read(c));
    EXPECT_TRUE(f.Read(s));
    EXPECT_TRUE(f.Read(l));
    EXPECT_EQ(0xAB, c);
    EXPECT_EQ(0x1234, s);
    EXPECT_EQ(0xDEADBEEFul, l);
    EXPECT_TRUE(f.ReadStr(str));
    EXPECT_STREQ("hi", str);
    EXPECT_TRUE(f.ReadStr(str));
    EXPECT_STREQ("", str);
    EXPECT_TRUE(f.ReadStr(str));
    EXPECT_EQ(255u, strlen(str));
    // All 267 bytes are used up, so one more byte cannot be read.
    EXPECT_FALSE(f.Read(c));
    EXPECT_EQ((DWORD)ERROR_HANDLE_EOF, GetLastError());
    f.Close();

    // Files cut inside a record: each read fails with ERROR_HANDLE_EOF and the file stays as it was.
    struct { const char* bytes; size_t n; int what; } cuts[] = {
        {"\x01", 1, 2}, {"\x01\x02\x03", 3, 4}, {"\x05" "ab", 3, 0}, {"", 0, 1},
    };
    for (auto& k : cuts) {
        std::wstring q = d.File(L"cut.bin");
        zt::WriteFileBytes(q, std::string(k.bytes, k.n));
        OvFile g(q.c_str(), 0);
        int ok = 1;
        if (k.what == 0)
            ok = g.ReadStr(str);
        else if (k.what == 1)
            ok = g.Read(c);
        else if (k.what == 2)
            ok = g.Read(s);
        else
            ok = g.Read(l);
        EXPECT_FALSE(ok) << k.what;
        EXPECT_EQ((DWORD)ERROR_HANDLE_EOF, GetLastError());
        // A cut string leaves the caller's buffer as an empty string.
        if (k.what == 0)
            EXPECT_STREQ("", str);
        g.Close();
        // Failed reads leave the file exactly as it was.
        EXPECT_EQ(std::string(k.bytes, k.n), zt::ReadFileBytes(q));
    }
}

TEST(OvFile, MappingFromAnOffset)
{
    zt::TempDir d(L"ov");
    std::wstring p = d.File(L"m.bin");
    std::string data = Repeat(200000);
    zt::WriteFileBytes(p, data);
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    // The offset arithmetic below depends on this granularity.
    ASSERT_EQ(65536u, si.dwAllocationGranularity);
    {
        OvFile f(p.c_str(), 0);
        // 70000 = 65536 + 4464. The view begins at the boundary 65536 and the pointer returned is
        // 4464 bytes into it; a size of 0:0 maps up to the end of the file.
        BYTE* at = (BYTE*)f.OpenMap(70000, 0, 0);
        ASSERT_NE(nullptr, at);
        EXPECT_EQ((BYTE*)f.GetMapBase() + 4464, at);
        EXPECT_EQ(0, memcmp(at, data.data() + 70000, 200000 - 70000));
        // A second map replaces the first.
        BYTE* head = (BYTE*)f.OpenMap(0, 100, 0);
        ASSERT_NE(nullptr, head);
        EXPECT_EQ(0, memcmp(head, data.data(), 100));
        // The mapping's size is sizeHigh:sizeLow: an offset beyond it fails.
        EXPECT_EQ(nullptr, f.OpenMap(70000, 100, 0));
        EXPECT_EQ(nullptr, f.GetMapBase());
        f.Close();
    }
    {
        OvFile f(p.c_str(), 1);
        // A file opened for writing maps writable, and the change reaches the file by the time it
        // is closed.
        BYTE* at = (BYTE*)f.OpenMap(5, 0, 0);
        ASSERT_NE(nullptr, at);
        at[0] = 'Z';
        f.Close();
    }
    EXPECT_EQ('Z', zt::ReadFileBytes(p)[5]);
    zt::WriteFileBytes(d.File(L"empty"), "");
    OvFile e(d.File(L"empty").c_str(), 0);
    // An empty file cannot be mapped.
    EXPECT_EQ(nullptr, e.OpenMap());
}

TEST(OvFileStream, ReadWriteSeekAndRefusals)
{
    zt::TempDir d(L"ov");
    std::wstring p = d.File(L"s.bin");
    OvFile f(p.c_str(), 1);
    OvFileStream s(f);
    IStream* is = &s;
    IUnknown* u = nullptr;
    EXPECT_EQ(S_OK, is->QueryInterface(IID_IUnknown, (void**)&u));
    EXPECT_EQ(static_cast<IUnknown*>(is), u);
    void* other = (void*)1;
    EXPECT_EQ(E_NOINTERFACE, is->QueryInterface(IID_IStorage, &other));
    EXPECT_EQ(nullptr, other);
    // The counts start at 0: AddRef gives 1 and Release brings it back to 0, and the stream on the
    // stack stays in use.
    EXPECT_EQ(1u, is->AddRef());
    EXPECT_EQ(0u, is->Release());
    ULONG n = 0;
    EXPECT_EQ(S_OK, is->Write("abcdef", 6, &n));
    EXPECT_EQ(6u, n);
    LARGE_INTEGER mv;
    ULARGE_INTEGER pos;
    mv.QuadPart = -4;
    // After 6 bytes, 4 back from the end is position 2.
    EXPECT_EQ(S_OK, is->Seek(mv, STREAM_SEEK_END, &pos));
    EXPECT_EQ(2u, pos.QuadPart);
    char b[8] = {};
    EXPECT_EQ(S_OK, is->Read(b, 8, &n));   // short reads show only in the count
    EXPECT_EQ(4u, n);
    EXPECT_STREQ("cdef", b);
    mv.QuadPart = 0x100000000LL;
    // Offsets that need more than 32 bits are refused in both directions with E_NOTIMPL.
    EXPECT_EQ(E_NOTIMPL, is->Seek(mv, STREAM_SEEK_SET, &pos));
    mv.QuadPart = -0x100000000LL;
    EXPECT_EQ(E_NOTIMPL, is->Seek(mv, STREAM_SEEK_SET, &pos));
    mv.QuadPart = -10;   // before the start: a failure, not a position of 4 GiB - 10
    EXPECT_TRUE(FAILED(is->Seek(mv, STREAM_SEEK_SET, &pos)));
    ULARGE_INTEGER z = {};
    STATSTG st;
    IStream* c = nullptr;
    EXPECT_EQ(E_NOTIMPL, is->SetSize(z));
    EXPECT_EQ(E_NOTIMPL, is->CopyTo(nullptr, z, nullptr, nullptr));
    EXPECT_EQ(E_NOTIMPL, is->Commit(0));
    EXPECT_EQ(E_NOTIMPL, is->Revert());
    EXPECT_EQ(E_NOTIMPL, is->LockRegion(z, z, 0));
    EXPECT_EQ(E_NOTIMPL, is->UnlockRegion(z, z, 0));
    EXPECT_EQ(E_NOTIMPL, is->Stat(&st, 0));
    EXPECT_EQ(E_NOTIMPL, is->Clone(&c));
    // The copy works on the same file: seeking to 1 and reading 2 gives "bc".
    OvFileStream copy(s);
    mv.QuadPart = 1;
    EXPECT_EQ(S_OK, copy.Seek(mv, STREAM_SEEK_SET, &pos));
    EXPECT_EQ(S_OK, copy.Read(b, 2, &n));
    EXPECT_EQ(std::string("bc"), std::string(b, 2));
}
