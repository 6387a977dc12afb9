// COM wrappers and structured storage: references, streams, compound files on disk (read back
// by python3-olefile after the tests) and in global memory.
#include "shelltestutil.h"
#include <fstream>

namespace {

// AddRef followed by Release returns the current count and leaves it unchanged.
ULONG Refs(IUnknown* u)
{
    u->AddRef();
    return u->Release();
}

IStream* NewStream(const char* bytes, ULONG n)
{
    IStream* s = nullptr;
    // A null block with TRUE makes the stream allocate its own memory and free it on its last
    // release. After the write, the position is at the end.
    CreateStreamOnHGlobal(nullptr, TRUE, &s);
    ULONG done = 0;
    s->Write(bytes, n, &done);
    return s;
}

} // namespace

TEST(ComWrappers, ReferencesAreTakenAndGivenBack)
{
    IStream* raw = NewStream("abc", 3);
    // The count before any wrapper holds the stream; every later check is measured from it.
    ULONG base = Refs(raw);
    {
        iUnk u(raw);
        EXPECT_EQ(Refs(raw), base + 1);
        iUnk copy(u);                      // a copy holds its own reference
        EXPECT_EQ(Refs(raw), base + 2);
        iUnk assigned;
        assigned = copy;
        // Assigning a wrapper to itself leaves the count as it was.
        assigned = assigned;
        EXPECT_EQ(Refs(raw), base + 3);
        // Asking for another interface adds a reference when the object supports it.
        iUnk asked(u, IID_ISequentialStream);
        EXPECT_TRUE(asked.IsReady());
        EXPECT_EQ(Refs(raw), base + 4);
        iUnk none(u, IID_IShellFolder);
        EXPECT_FALSE(none.IsReady());
        // A failed query keeps its result code, and the wrapper stays not ready.
        EXPECT_EQ(none.GetResult(), E_NOINTERFACE);
        // On iUnk, Detach gives up the reference it held: the count falls by one.
        u.Detach();
        EXPECT_FALSE(u.IsReady());
        EXPECT_EQ(Refs(raw), base + 3);
        iUnk viaWrapper;
        EXPECT_TRUE(copy.QueryInterface(IID_IStream, viaWrapper));
        EXPECT_EQ(Refs(raw), base + 4);
    }
    // Leaving the scope gives back every reference the wrappers still held.
    EXPECT_EQ(Refs(raw), base);
    {
        iStream s(raw), t(s);
        iStream w;
        w = t;
        EXPECT_EQ(Refs(raw), base + 3);
    }
    EXPECT_EQ(Refs(raw), base);
    // The last reference frees the stream.
    EXPECT_EQ(raw->Release(), 0u);
    iUnk made(CLSID_ShellLink, IID_IShellLinkW);
    EXPECT_TRUE(made.IsReady());
    // No object has the null class id, so creation fails and records an error code.
    iUnk missing(CLSID_NULL, IID_IUnknown);
    EXPECT_FALSE(missing.IsReady());
    EXPECT_TRUE(FAILED(missing.GetResult()));
}

TEST(ComWrappers, StreamSizeLeavesThePosition)
{
    iStream s;
    s.Attach(NewStream("0123456789abcdefghij", 20));
    // Release on the wrapper drops what it holds and makes it not ready.
    s.Release();
    ASSERT_FALSE(s.IsReady());
    IStream* raw = NewStream("0123456789abcdefghij", 20);
    s.Attach(raw);
    // The stream is used after this, so the wrapper's own reference keeps it alive.
    raw->Release();
    ASSERT_TRUE(s.MoveTo(10));
    EXPECT_EQ(s.GetSize(), 20u);
    EXPECT_EQ(s.GetCurPos(), 10u);
    char buf[20];
    EXPECT_TRUE(s.ReadBin(buf, 10));
    EXPECT_EQ(std::string(buf, 10), "abcdefghij");
    EXPECT_FALSE(s.ReadBin(buf, 1));             // nothing left: not all bytes moved
    // MoveToEnd returns the new position, which equals the size.
    EXPECT_EQ(s.MoveToEnd(), 20u);
    EXPECT_TRUE(s.WriteBin("xy", 2));
    EXPECT_EQ(s.GetSize(), 22u);
    // SetSize can shrink the stream as well as grow it.
    EXPECT_TRUE(s.SetSize(5));
    EXPECT_EQ(s.GetSize(), 5u);
}

TEST(Storage, ElementOperationsAndEmptyNames)
{
    iStorageMem m;
    ASSERT_TRUE(m.OpenMemWrite(nullptr, 1, 0));
    iStream s;
    // Empty and null element names are refused by every operation tried below.
    EXPECT_FALSE(m.CreateStream(s, L"", iStorage::ModeWriteCreate));
    EXPECT_FALSE(m.CreateStream(s, nullptr, iStorage::ModeWriteCreate));
    EXPECT_FALSE(m.Delete(L""));
    EXPECT_FALSE(m.OpenStreamRead(s, L""));
    EXPECT_FALSE(m.Rename(L"", L"x"));
    ASSERT_TRUE(m.OpenStreamWrite(s, L"one", 1));
    EXPECT_TRUE(s.WriteBin("hello", 5));
    s.Release();
    EXPECT_FALSE(m.OpenStreamWrite(s, L"one", 0));   // exists and not replaced
    iStorage sub;
    ASSERT_TRUE(m.OpenStorageWrite(sub, L"sub", 1));
    // Copying or moving one element: some storages do not implement it, and say so.
    bool copied = m.Copy(L"one", L"copy", sub);
    EXPECT_TRUE(copied || m.GetResult() == E_NOTIMPL) << std::hex << m.GetResult();
    EXPECT_TRUE(m.Rename(L"one", L"two"));
    EXPECT_FALSE(m.OpenStreamRead(s, L"one"));
    EXPECT_TRUE(m.OpenStreamRead(s, L"two"));
    EXPECT_EQ(s.GetSize(), 5u);
    s.Release();
    if (m.Move(L"two", L"moved", sub)) {
        EXPECT_FALSE(m.OpenStreamRead(s, L"two"));
        EXPECT_TRUE(sub.OpenStreamRead(s, L"moved"));
        s.Release();
    } else {
        EXPECT_EQ(m.GetResult(), E_NOTIMPL);
        EXPECT_TRUE(m.OpenStreamRead(s, L"two"));    // a move that failed left the element
        s.Release();
    }
    // The copy exists only if Copy succeeded.
    EXPECT_EQ(sub.OpenStreamRead(s, L"copy"), copied);
    s.Release();
    // The stream lies either in m as "two" or in sub as "moved", depending on whether Move worked.
    EXPECT_TRUE(m.Delete(L"two") || sub.Delete(L"moved"));
    EXPECT_FALSE(m.OpenStreamRead(s, L"two"));
    EXPECT_FALSE(m.Copy(L"", L"x", sub));
    EXPECT_FALSE(m.CopyMove(L"x", L"", sub, 1));
    iStorageMem other;
    ASSERT_TRUE(other.OpenMemWrite(nullptr, 1, 0));
    // Copying the entire storage carries the substorage along with it.
    EXPECT_TRUE(m.CopyEntireTo(other));
    iStorage again;
    EXPECT_TRUE(other.OpenStorageRead(again, L"sub"));
}

TEST(Storage, MemoryRoundTrip)
{
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 0);
    // A block of zero bytes is not a storage.
    EXPECT_FALSE(iStorageMem::IsStorageMem(mem));
    {
        iStorageMem w;
        ASSERT_TRUE(w.OpenMemWrite(mem, 0, 1));
        iStream s;
        ASSERT_TRUE(w.OpenStreamWrite(s, L"data", 1));
        EXPECT_TRUE(s.WriteBin("in memory", 9));
        s.Release();
        // Commit writes the storage into mem, so afterwards the block is recognised as one.
        EXPECT_TRUE(w.Commit());
    }
    EXPECT_TRUE(iStorageMem::IsStorageMem(mem));
    {
        iStorageMem r;
        ASSERT_TRUE(r.OpenMemRead(mem, 0)) << std::hex << r.GetResult();
        iStream s;
        ASSERT_TRUE(r.OpenStreamRead(s, L"data"));
        char buf[9];
        EXPECT_TRUE(s.ReadBin(buf, 9));
        EXPECT_EQ(std::string(buf, 9), "in memory");
        iStream w;
        EXPECT_FALSE(r.OpenStreamWrite(w, L"more", 1));   // opened for reading
    }
    {
        // Writing again keeps what the block held.
        iStorageMem w;
        // Opening for writing without create keeps the earlier stream readable.
        ASSERT_TRUE(w.OpenMemWrite(mem, 0, 0));
        iStream s;
        EXPECT_TRUE(w.OpenStreamRead(s, L"data"));
    }
    GlobalFree(mem);
    EXPECT_FALSE(iStorageMem::IsStorageMem(nullptr));
}

TEST(Storage, CompoundFilesOnDisk)
{
    zt::TempDir dir(L"stg");
    std::wstring path = dir.File(L"doc.stg");
    // An empty path and a file not yet made are both refused.
    EXPECT_FALSE(iStorageFile::IsStorageFile(L""));
    EXPECT_FALSE(iStorageFile::IsStorageFile(path.c_str()));
    {
        iStorageFile f;
        ASSERT_TRUE(f.OpenFileWrite(path.c_str(), 1, 0)) << std::hex << f.GetResult();
        EXPECT_EQ(f.bWrite, 1);
        iStream s;
        ASSERT_TRUE(f.OpenStreamWrite(s, L"first", 1));
        EXPECT_TRUE(s.WriteBin("kept", 4));
    }
    HRESULT hr = E_FAIL;
    // The optional result receives S_OK for a real compound file.
    EXPECT_TRUE(iStorageFile::IsStorageFile(path.c_str(), &hr));
    EXPECT_EQ(hr, S_OK);
    {
        // Opening without create keeps the stream written before.
        iStorageFile f;
        ASSERT_TRUE(f.OpenFileWrite(path.c_str(), 0, 1)) << std::hex << f.GetResult();
        iStream s;
        EXPECT_TRUE(f.OpenStreamRead(s, L"first"));
        s.Release();
        ASSERT_TRUE(f.OpenStreamWrite(s, L"second", 1));
        EXPECT_TRUE(s.WriteBin("added", 5));
        s.Release();
        EXPECT_TRUE(f.Commit());
    }
    {
        iStorageFile f;
        ASSERT_TRUE(f.OpenFileRead(path.c_str())) << std::hex << f.GetResult();
        // Opened for reading, bWrite is 0.
        EXPECT_EQ(f.bWrite, 0);
        iStream s;
        ASSERT_TRUE(f.OpenStreamRead(s, L"first"));
        char buf[4];
        EXPECT_TRUE(s.ReadBin(buf, 4));
        EXPECT_EQ(std::string(buf, 4), "kept");
        EXPECT_TRUE(f.OpenStreamRead(s, L"second"));
    }
    {
        // Create replaces the file.
        iStorageFile f;
        ASSERT_TRUE(f.OpenFileWrite(path.c_str(), 1, 0));
        iStream s;
        EXPECT_FALSE(f.OpenStreamRead(s, L"first"));
    }
    std::wstring plain = dir.File(L"plain.txt");
    st::Touch(plain, "not a compound file");
    iStorageFile f;
    // A plain text file and a missing file are both refused for reading.
    EXPECT_FALSE(f.OpenFileRead(plain.c_str()));
    EXPECT_FALSE(f.OpenFileRead(dir.File(L"missing.stg").c_str()));
}

// Left for python3-olefile (tests/build/shell_outside.cmake): a file with a stream and a storage.
TEST(Outside, CompoundFileForOlefile)
{
    std::wstring path = st::OutsideFolder() + L"\\written.stg";
    // Removes any file left by an earlier run before a fresh one is created.
    DeleteFileW(path.c_str());
    iStorageFile f;
    ASSERT_TRUE(f.OpenFileWrite(path.c_str(), 1, 0));
    iStream s;
    ASSERT_TRUE(f.OpenStreamWrite(s, L"Top", 1));
    ASSERT_TRUE(s.WriteBin("top stream bytes", 16));
    s.Release();
    iStorage sub;
    ASSERT_TRUE(f.OpenStorageWrite(sub, L"Folder", 1));
    ASSERT_TRUE(sub.OpenStreamWrite(s, L"Inner", 1));
    std::string big(5000, 'z');   // past the small-stream cut-off
    ASSERT_TRUE(s.WriteBin(big.data(), (ULONG)big.size()));
}
