// Folder view-state streams: the shell's store (in a private copy of its layout) and the
// application's own slots, read back with reg.exe.
#include "shelltestutil.h"
#include "regutil.h"
#include <vector>

namespace {

// Each test points the shell's store at a scratch registry root in SetUp and resets it in
// TearDown, so real view states are never read or written; test folders are made under a temporary
// directory.
struct ShellStore : ::testing::Test {
    zt::ScratchRoot root{L"view"};
    zt::TempDir dir{L"view"};
    std::vector<std::wstring> folders;
    // SetShellRoot is called on the class, not on an instance, so the redirection reaches every
    // RegStream the test opens until TearDown passes nullptr.
    void SetUp() override { RegStream::SetShellRoot(root.Key().c_str()); }
    void TearDown() override { RegStream::SetShellRoot(nullptr); }
    std::wstring Folder(int i)
    {
        // Repeated calls with the same i give the same path; the failed CreateDirectoryW on an
        // existing folder is ignored, so a folder keeps its slot.
        std::wstring f = dir.File(L"f" + std::to_wstring(i));
        CreateDirectoryW(f.c_str(), nullptr);
        return f;
    }
    std::string MruList()
    {
        // MRUList holds one letter per slot, most recent first, with 'a' for slot 0.
        return zt::RegValueOutside(root.Key() + L"\\Explorer\\StreamMRU", L"MRUList").data;
    }
    void Write(const std::wstring& folder, const char* bytes)
    {
        st::ShellList l(folder);
        RegStream rs;
        // The second argument of Open is the view kind; GetStream(1) gives a stream whose bytes
        // are saved, while GetStream(0) gives one for reading.
        ASSERT_TRUE(rs.Open(l.p, 1));
        IStream* s = rs.GetStream(1);
        ASSERT_NE(s, nullptr);
        ULONG done;
        s->Write(bytes, (ULONG)strlen(bytes), &done);
        LARGE_INTEGER zero = {};
        s->Seek(zero, STREAM_SEEK_SET, nullptr);   // the whole stream is kept, not up to the position
        s->Release();
    }
    std::string Read(const std::wstring& folder, int* slot = nullptr)
    {
        st::ShellList l(folder);
        RegStream rs;
        if (!rs.Open(l.p, 1))
            return "(failed)";
        // nShellSlot is the index of the folder's slot, for example 0 for 'a'.
        if (slot)
            *slot = rs.nShellSlot;
        IStream* s = rs.GetStream(0);
        char buf[256];
        ULONG got = 0;
        s->Read(buf, sizeof buf, &got);
        s->Release();
        return std::string(buf, got);
    }
};

} // namespace

TEST_F(ShellStore, NewKnownAndWrittenBack)
{
    Write(Folder(0), "state of zero");
    EXPECT_EQ(MruList(), "a");
    zt::OutsideValue v = zt::RegValueOutside(root.Key() + L"\\Explorer\\Streams\\0", L"ViewView");
    EXPECT_EQ(v.type, "REG_BINARY");
    // reg.exe prints the stored bytes as hex pairs: 13 bytes give 26 digits.
    EXPECT_EQ(v.data, "7374617465206F66207A65726F");
    st::ShellList l0(Folder(0));
    // Value "a" holds the folder's ID list; reg.exe prints two hex digits per byte, hence size
    // times two.
    EXPECT_EQ(zt::RegValueOutside(root.Key() + L"\\Explorer\\StreamMRU", L"a").data.size(), ILGetSize(l0.p) * 2);
    Write(Folder(1), "one");
    // The new folder gets slot 'b' and goes to the front of the list.
    EXPECT_EQ(MruList(), "ba");
    int slot = -1;
    EXPECT_EQ(Read(Folder(0), &slot), "state of zero");
    EXPECT_EQ(slot, 0);
    // A read alone also moves folder 0's slot to the front.
    EXPECT_EQ(MruList(), "ab");
}

TEST_F(ShellStore, ReadingOnlyWritesNothing)
{
    Write(Folder(0), "kept");
    {
        st::ShellList l(Folder(0));
        RegStream rs;
        ASSERT_TRUE(rs.Open(l.p, 1));
        IStream* s = rs.GetStream(0);
        ULONG done;
        // These bytes go to a read stream and are dropped on release.
        s->Write("changed", 7, &done);
        s->Release();
    }
    EXPECT_EQ(Read(Folder(0)), "kept");
    // Another kind of the same folder is a value of its own.
    st::ShellList l(Folder(0));
    RegStream rs;
    ASSERT_TRUE(rs.Open(l.p, 2));
    IStream* s = rs.GetStream(0);
    STATSTG st = {};
    s->Stat(&st, STATFLAG_NONAME);
    // A kind not yet written starts with an empty stream.
    EXPECT_EQ(st.cbSize.QuadPart, 0u);
    s->Release();
    EXPECT_FALSE(rs.Open(l.p, 3));
}

TEST_F(ShellStore, FullListReusesTheLeastRecentlyUsedSlot)
{
    // 29 folders fill slots 0 to 28, so the list has 29 letters.
    for (int i = 0; i < 29; ++i)
        Write(Folder(i), "x");
    std::string list = MruList();
    ASSERT_EQ(list.size(), 29u);
    EXPECT_EQ(list[0], '}');     // slots 26 to 28 are "{", "|" and "}"
    EXPECT_EQ(list[28], 'a');
    // "x" is the single byte 0x78.
    EXPECT_EQ(zt::RegValueOutside(root.Key() + L"\\Explorer\\Streams\\28", L"ViewView").data, "78");
    // A 30th folder takes slot 0 and empties its stream key.
    zt::RegExe(L"add \"" + root.Key() + L"\\Explorer\\Streams\\0\" /v Other /t REG_DWORD /d 5 /f", nullptr);
    int slot = -1;
    // Slot 0, last in the list, is reused, and its whole key is cleared, so the other value goes
    // too and the read is empty.
    EXPECT_EQ(Read(Folder(29), &slot), "");
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(MruList().substr(0, 2), "a}");
    EXPECT_FALSE(zt::RegValueOutside(root.Key() + L"\\Explorer\\Streams\\0", L"Other").found);
    EXPECT_FALSE(zt::RegValueOutside(root.Key() + L"\\Explorer\\Streams\\0", L"ViewView").found);
    // Folder 1 still has its own slot and data.
    EXPECT_EQ(Read(Folder(1)), "x");
}

TEST_F(ShellStore, NewSlotNeverTakesOneInUse)
{
    // A list with gaps ("ca"): its length would name slot "c", which is live.
    Write(Folder(0), "zero");
    Write(Folder(1), "one");
    Write(Folder(2), "two");
    // This rewrites the list to "ca", dropping 'b' from it while slot b's key keeps "one".
    zt::RegExe(L"add \"" + root.Key() + L"\\Explorer\\StreamMRU\" /v MRUList /d ca /f", nullptr);
    int slot = -1;
    // Reading an unknown folder also gives it a slot.
    Read(Folder(3), &slot);
    EXPECT_EQ(slot, 1);               // "b", the first character not in use
    EXPECT_EQ(MruList(), "bca");
    // Folder 2's slot 'c' was not taken, so its data is intact.
    EXPECT_EQ(Read(Folder(2)), "two");
}

TEST(AppStore, SlotsBelowTheApplicationKey)
{
    zt::ScratchRoot root(L"viewapp");
    {
        RegStream rs;
        // OpenFileSys(4, 0) opens the application's own slot 4, stored as value CabView under the
        // key "4".
        ASSERT_TRUE(rs.OpenFileSys(4, 0));
        IStream* s = rs.GetStream(1);
        ULONG done;
        s->Write("\x01\x02\x03", 3, &done);
        s->Release();
        rs.Close();
        EXPECT_EQ(rs.nKind, -1);
    }
    // Close saved the three written bytes.
    EXPECT_EQ(zt::RegValueOutside(root.Key() + L"\\4", L"CabView").data, "010203");
    RegStream rs;
    ASSERT_TRUE(rs.OpenFileSys(4, 0));
    IStream* s = rs.GetStream(0);
    char buf[8];
    ULONG got = 0;
    s->Read(buf, 8, &got);
    s->Release();
    EXPECT_EQ(got, 3u);
}
