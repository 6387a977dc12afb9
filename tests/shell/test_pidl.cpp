// Item identifier lists: arithmetic on made-up lists, comparisons of real ones against shell32's
// own functions, stored lists, and selections read from data objects and outside blocks.
#include "shelltestutil.h"
#include "regutil.h"
#include <vector>
#include <string.h>

namespace {

// Items of the given sizes, each filled with its index, and a terminator.
std::vector<BYTE> MakeList(std::initializer_list<USHORT> sizes)
{
    std::vector<BYTE> b;
    BYTE n = 1;
    for (USHORT s : sizes) {
        // Low byte first. For example, {20, 14} gives 36 bytes: item one filled with 1, item two
        // with 2, then the zero terminator.
        b.push_back((BYTE)(s & 0xFF));
        b.push_back((BYTE)(s >> 8));
        // Sizes below 2 get only the size field.
        for (USHORT i = 2; i < s; ++i)
            b.push_back(n);
        ++n;
    }
    b.push_back(0);
    b.push_back(0);
    return b;
}

// The list points into the vector's storage, so the vector must outlive every use of the pointer.
LPCITEMIDLIST L(const std::vector<BYTE>& b) { return (LPCITEMIDLIST)b.data(); }

// Each test gets a temporary folder holding sub1\sub2, a.txt and b.txt, made before the test body
// runs.
struct Files : ::testing::Test {
    zt::TempDir dir{L"pidl"};
    void SetUp() override
    {
        CreateDirectoryW(dir.File(L"sub1").c_str(), nullptr);
        CreateDirectoryW(dir.File(L"sub1\\sub2").c_str(), nullptr);
        st::Touch(dir.File(L"a.txt"));
        st::Touch(dir.File(L"b.txt"));
    }
};

} // namespace

TEST(PidlArithmetic, SizesAndPlacesOfTwoItems)
{
    auto b = MakeList({20, 14});
    PIDL p(L(b));
    // The first item alone is 20 bytes, all items together are 34, and the terminator brings the
    // total to 36.
    EXPECT_EQ(p.GetSizeOne(), 20u);
    EXPECT_EQ(p.GetSizeAll(), 34u);
    EXPECT_EQ(p.GetSizeTotal(), 36u);
    EXPECT_EQ(p.GetSizeTotal(), ILGetSize(p.GetLpidl()));   // shell32's own count
    EXPECT_EQ(p.GetCount(), 2);
    // The last item starts after the first, at offset 20; the end is the terminator at offset 34.
    EXPECT_EQ((BYTE*)p.GetLast() - (BYTE*)p.GetLpidl(), 20);
    EXPECT_EQ((BYTE*)p.GetEnd() - (BYTE*)p.GetLpidl(), 34);
    EXPECT_EQ(PIDL::GetNext(p.GetLast()), p.GetEnd());
    // Stepping past the terminator gives null, not a pointer beyond the list.
    EXPECT_EQ(PIDL::GetNext(p.GetEnd()), nullptr);
    EXPECT_EQ(GetPidlSizeFull(p.GetLpidl()), 36);
    EXPECT_TRUE(ILIsEqual(p.GetLpidl(), L(b)) || memcmp(p.GetLpidl(), b.data(), 36) == 0);
}

TEST(PidlArithmetic, EmptyAndNull)
{
    PIDL e;
    // Make builds a list holding only the two-byte terminator.
    ASSERT_TRUE(e.Make());
    EXPECT_EQ(e.GetSizeTotal(), 2u);
    EXPECT_EQ(e.GetCount(), 0);
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_EQ(e.GetLast(), nullptr);
    EXPECT_EQ(e.GetEnd(), nullptr);
    EXPECT_EQ(PIDL::GetFirst(e.GetLpidl()), nullptr);
    // A null list measures 0 bytes yet counts as empty, unlike the two-byte empty list above.
    EXPECT_EQ(PIDL::GetSizeTotal(nullptr), 0u);
    EXPECT_EQ(PIDL::GetSizeOne(nullptr), 0u);
    EXPECT_EQ(PIDL::GetCount(nullptr), 0);
    EXPECT_TRUE(PIDL::IsEmpty(nullptr));
    EXPECT_EQ(GetPidlSizeFull(nullptr), 0);
    EXPECT_EQ(AllocPIDL((LPCITEMIDLIST) nullptr), nullptr);
}

TEST(PidlArithmetic, AppendCutAndCopy)
{
    auto a = MakeList({20}), b = MakeList({14, 6});
    PIDL p;
    p.AppendOne(L(a));                 // nothing held: a new list of the item
    p.AppendAll(L(b));
    EXPECT_EQ(p.GetCount(), 3);
    // 20 + 14 + 6 + 2.
    EXPECT_EQ(p.GetSizeTotal(), 42u);
    p.AppendAll(nullptr);
    EXPECT_EQ(p.GetCount(), 3);
    p.AppendOne(p.GetLpidl());          // the source lies in the block that grows
    EXPECT_EQ(p.GetCount(), 4);
    // The new fourth item is a's 20-byte item; it starts at offset 40 = 20 + 14 + 6.
    EXPECT_EQ(memcmp((BYTE*)p.GetLpidl() + 40, a.data(), 20), 0);
    p.RemoveLast();
    p.RemoveLast();
    // The two removals drop the copied 20-byte item and the 6-byte one, leaving 20 + 14.
    EXPECT_EQ(p.GetSizeAll(), 34u);
    PIDL one;
    one.CopyOne(p.GetLpidl());
    // Only the first item is copied: 20 bytes plus the terminator.
    EXPECT_EQ(one.GetSizeTotal(), 22u);
    one.RemoveLast();                   // a one-item list becomes empty
    EXPECT_TRUE(one.IsEmpty());
    EXPECT_NE(one.GetLpidl(), nullptr);
    // Copying from null leaves an empty two-byte list, not a null pointer.
    one.CopyAll(nullptr);
    EXPECT_EQ(one.GetSizeTotal(), 2u);
    PIDL copy(p);                       // copies own their blocks
    EXPECT_NE(copy.GetLpidl(), p.GetLpidl());
    EXPECT_EQ(copy.GetSizeTotal(), p.GetSizeTotal());
    LPITEMIDLIST raw = AllocPIDL(p.GetLpidl());
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(ILGetSize(raw), p.GetSizeTotal());
    ILFree(raw);
    // Given a byte count, AllocPIDL returns a block whose first size field is 0, so it reads as an
    // empty list.
    LPITEMIDLIST zero = AllocPIDL((unsigned short)8);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->mkid.cb, 0);
    ILFree(zero);
}

TEST(PidlArithmetic, ValidityStaysInsideTheBytes)
{
    // IsValid asks that the list end exactly at the given size. MeasureWithin gives the list's
    // length when its terminator lies within the size, and 0 otherwise. That is why a 36-byte list
    // in 40 bytes is invalid but still measures 36.
    struct Case { std::vector<BYTE> bytes; unsigned size; int valid; unsigned measured; } cases[] = {
        {MakeList({20, 14}), 36, 1, 36},
        {MakeList({20, 14}), 40, 0, 36},            // ends before the bytes do
        {MakeList({20, 14}), 35, 0, 0},             // terminator cut off
        {MakeList({20, 14}), 34, 0, 0},
        {MakeList({}), 2, 1, 2},
        {MakeList({}), 1, 0, 0},
        {{0x88, 0x13, 1, 2, 0, 0}, 6, 0, 0},        // first item claims 5,000 bytes
        {{1, 0, 0, 0}, 4, 0, 0},                    // an item shorter than its own count
    };
    for (auto& c : cases) {
        EXPECT_EQ(PIDL::IsValid(L(c.bytes), c.size), c.valid) << c.size;
        EXPECT_EQ(PIDL::MeasureWithin(L(c.bytes), c.size), c.measured) << c.size;
    }
    // Null is a valid list of zero bytes, but not of two.
    EXPECT_TRUE(PIDL::IsValid(nullptr, 0));
    EXPECT_FALSE(PIDL::IsValid(nullptr, 2));
}

TEST(PidlStored, BuffersRefuseWhatRunsPastTheirBytes)
{
    auto b = MakeList({20, 14});
    PIDL p(L(b));
    // A null buffer asks for the size to store.
    EXPECT_EQ(p.GetPut(1, nullptr), 36u);
    std::vector<BYTE> out(64, 0xCC);
    // Exactly 36 bytes are written; the rest of out keeps its 0xCC filler.
    EXPECT_EQ(p.GetPut(1, out.data()), 36u);
    EXPECT_EQ(memcmp(out.data(), b.data(), 36), 0);

    PIDL q(L(MakeList({6})));
    std::vector<BYTE> big = {0x88, 0x13};
    big.resize(5100, 7);
    // With no size given, a first item running to 5,000 bytes is still refused, and q keeps its 8
    // bytes ({6} plus the terminator).
    EXPECT_EQ(q.GetPut(0, big.data()), 0u);
    EXPECT_EQ(q.GetSizeTotal(), 8u);                 // unchanged
    EXPECT_EQ(q.GetPut(0, out.data(), 30), 0u);       // the stored block is only 30 bytes
    EXPECT_EQ(q.GetSizeTotal(), 8u);
    // out still holds b's 36 bytes from above, so q now takes 34 bytes of items plus the
    // terminator.
    EXPECT_EQ(q.GetPut(0, out.data(), 36), 36u);
    EXPECT_EQ(q.GetSizeAll(), 34u);
    PIDL none;
    // Holding nothing, there is nothing to store.
    EXPECT_EQ(none.GetPut(1, out.data()), 0u);
}

TEST(PidlStored, ListsOfListsStopAtTheStoredLength)
{
    OvList src, dst;
    PIDL a(L(MakeList({20, 14}))), b(L(MakeList({10}))), c(L(MakeList({4, 4})));
    src.AddTail(&a);
    src.AddTail(&b);
    src.AddTail(&c);
    unsigned total = PIDL::GetPutPIDLList(&src, 0, 1, nullptr);
    // {20, 14} is 36 bytes, {10} is 12 and {4, 4} is 10; the lists are laid end to end with
    // nothing between them.
    EXPECT_EQ(total, 36u + 12u + 10u);
    std::vector<BYTE> buf(total);
    EXPECT_EQ(PIDL::GetPutPIDLList(&src, 0, 1, buf.data()), total);
    PIDL x, y, z;
    dst.AddTail(&x);
    dst.AddTail(&y);
    dst.AddTail(&z);
    EXPECT_EQ(PIDL::GetPutPIDLList(&dst, 0, 0, buf.data(), total), total);
    EXPECT_EQ(x.GetSizeTotal(), 36u);
    EXPECT_EQ(z.GetCount(), 2);
    PIDL x2, y2, z2;
    OvList cut;
    cut.AddTail(&x2);
    cut.AddTail(&y2);
    cut.AddTail(&z2);
    // The block stored ends inside the third list: that one is refused, the first two load.
    EXPECT_EQ(PIDL::GetPutPIDLList(&cut, 0, 0, buf.data(), total - 3), 48u);
    EXPECT_EQ(y2.GetSizeTotal(), 12u);
    EXPECT_EQ(z2.GetLpidl(), nullptr);
}

TEST(PidlStored, RegistryValueSeenByRegExe)
{
    zt::ScratchRoot root(L"pidl");
    RegKey key(root.Key().c_str(), 1);
    auto b = MakeList({6, 4});
    PIDL p(L(b));
    p.Persist(1, key, L"Where");
    zt::OutsideValue v = zt::RegValueOutside(root.Key(), L"Where");
    EXPECT_EQ(v.type, "REG_BINARY");
    // The twelve bytes of MakeList({6, 4}) in order, as hex, read by a program outside this
    // process.
    EXPECT_EQ(v.data, "06000101010104000202" "0000");
    PIDL back;
    EXPECT_EQ(back.Persist(0, key, L"Where"), 1);
    EXPECT_EQ(back.GetSizeTotal(), 12u);
    // A value that is not a list for its size changes nothing.
    BYTE bad[] = {6, 0, 1, 1, 1, 1, 0};
    key.PutBin(L"Bad", bad, sizeof bad);
    // The read still reports 1, but back keeps its 12-byte list.
    EXPECT_EQ(back.Persist(0, key, L"Bad"), 1);
    EXPECT_EQ(back.GetSizeTotal(), 12u);
    PIDL none;
    none.Persist(1, key, L"Where");    // nothing held: the value goes
    EXPECT_FALSE(zt::RegValueOutside(root.Key(), L"Where").found);
}

TEST_F(Files, CompareAbsAgainstTheShell)
{
    st::ShellList folder(dir.Path()), sub(dir.File(L"sub1")), a(dir.File(L"a.txt")), b(dir.File(L"b.txt"));
    ASSERT_TRUE(folder.p && sub.p && a.p && b.p);
    // Judged from these checks: -2 when the first list is an ancestor of the second, 2 when it
    // lies below it, -1 or 1 for siblings, 0 when equal. Null ranks as an ancestor of everything.
    EXPECT_EQ(PIDL::CompareAbs(folder.p, sub.p), -2);
    EXPECT_EQ(PIDL::CompareAbs(sub.p, folder.p), 2);
    EXPECT_EQ(PIDL::CompareAbs(a.p, a.p), 0);
    PIDL aCopy(a.p);
    EXPECT_EQ(aCopy.CompareAbs(a.p), 0);
    EXPECT_TRUE(ILIsEqual(aCopy.GetLpidl(), a.p));
    int ab = PIDL::CompareAbs(a.p, b.p);
    EXPECT_TRUE(ab == -1 || ab == 1);
    EXPECT_FALSE(ILIsEqual(a.p, b.p));
    EXPECT_EQ(PIDL::CompareAbs(nullptr, nullptr), 0);
    EXPECT_EQ(PIDL::CompareAbs(nullptr, a.p), -2);
    EXPECT_EQ(PIDL::CompareAbs(a.p, nullptr), 2);
    st::ShellList c(L"C:\\"), w(L"C:\\windows");
    EXPECT_EQ(PIDL::CompareAbs(c.p, w.p), -2);
    EXPECT_EQ(PIDL::CompareAbs(w.p, c.p), 2);
}

TEST_F(Files, CompareAbsNeverCallsUnknownItemsEqual)
{
    // Below a file nothing can be bound: the lists differ only there, so they must not compare equal.
    st::ShellList a(dir.File(L"a.txt")), b(dir.File(L"b.txt"));
    // Both start as a.txt's full list. Each then gets a further item under the file: a.txt's last
    // item for one, b.txt's for the other.
    PIDL x(a.p), y(a.p);
    x.AppendOne(ILFindLastID(a.p));
    y.AppendOne(ILFindLastID(b.p));
    EXPECT_NE(PIDL::CompareAbs(x.GetLpidl(), y.GetLpidl()), 0);
}

TEST_F(Files, ChildOfMatchesILFindChild)
{
    st::ShellList folder(dir.Path()), deep(dir.File(L"sub1\\sub2"));
    PIDL p(deep.p);
    // The result points into p's own list where the part below folder begins, the same address
    // ILFindChild gives.
    LPITEMIDLIST child = p.GetChildOf(folder.p);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(PIDL::GetCount(child), 2);
    PCUIDLIST_RELATIVE theirs = ILFindChild(folder.p, p.GetLpidl());
    EXPECT_EQ((const void*)child, (const void*)theirs);
    EXPECT_EQ(p.GetChildOf(deep.p), nullptr);     // equal lists: no child
    PIDL f(folder.p);
    EXPECT_EQ(f.GetChildOf(deep.p), nullptr);     // the held list ends first
    PIDL desktop;
    desktop.Make();
    // The desktop is the empty list, so the whole held list is its child and comes back from its
    // very start.
    EXPECT_EQ(p.GetChildOf(desktop.GetLpidl()), p.GetLpidl());
    EXPECT_EQ(desktop.GetChildOf(desktop.GetLpidl()), nullptr);
}

TEST(PidlRoot, CutBackToTheDriveOrToTheDesktop)
{
    st::ShellList sys(L"C:\\windows\\system32"), c(L"C:\\"), cp(CSIDL_CONTROLS);
    ASSERT_TRUE(sys.p && c.p && cp.p);
    PIDL p(sys.p);
    // A file-system list is cut back to its drive; the Control Panel list below becomes the empty
    // list.
    p.MakeRoot();
    EXPECT_TRUE(ILIsEqual(p.GetLpidl(), c.p));
    PIDL panel(cp.p);
    panel.MakeRoot();
    EXPECT_TRUE(panel.IsEmpty());
    ASSERT_NE(panel.GetLpidl(), nullptr);
    // The static form works in the caller's block.
    LPITEMIDLIST mine = ILClone(sys.p);
    // The static form cuts the caller's block in place and returns nothing in its place.
    PIDL::MakeRoot(mine);
    EXPECT_TRUE(ILIsEqual(mine, c.p));
    ILFree(mine);
    mine = ILClone(cp.p);
    PIDL::MakeRoot(mine);
    // Two bytes: only the terminator is left.
    EXPECT_EQ(ILGetSize(mine), 2u);
    ILFree(mine);
}

TEST(PidlSpecial, SpecialFolderAndAttach)
{
    PIDL p;
    // Attach with a folder id loads that special folder's list.
    ASSERT_TRUE(p.Attach(CSIDL_CONTROLS));
    EXPECT_TRUE(p.IsSpecialFolder(nullptr, CSIDL_CONTROLS));
    EXPECT_FALSE(p.IsSpecialFolder(nullptr, CSIDL_DRIVES));
    EXPECT_FALSE(p.IsIE(nullptr));
    // Detach hands the pointer to the caller and leaves p null; Attach then takes that same
    // pointer back.
    LPITEMIDLIST raw = p.Detach();
    EXPECT_EQ(p.GetLpidl(), nullptr);
    p.Attach(raw);
    EXPECT_EQ(p.GetLpidl(), raw);
}

// ---- Selections ----

namespace {

// A selection block as another program would hand it over.
HGLOBAL MakeCida(LPCITEMIDLIST folder, std::vector<LPCITEMIDLIST> items, SIZE_T extra = 0)
{
    UINT n = (UINT)items.size();
    // A CIDA holds the count and then count + 1 offsets, so the header is n + 2 UINTs. The
    // folder's list comes first at aoffset[0], and the items follow in order.
    SIZE_T head = (n + 2) * sizeof(UINT);
    SIZE_T size = head + ILGetSize(folder);
    for (auto i : items)
        size += ILGetSize(i);
    // extra adds unused bytes after the lists. The allocation result is not checked.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size + extra);
    BYTE* p = (BYTE*)GlobalLock(h);
    CIDA* c = (CIDA*)p;
    c->cidl = n;
    SIZE_T off = head;
    c->aoffset[0] = (UINT)off;
    memcpy(p + off, folder, ILGetSize(folder));
    off += ILGetSize(folder);
    for (UINT i = 0; i < n; ++i) {
        c->aoffset[i + 1] = (UINT)off;
        memcpy(p + off, items[i], ILGetSize(items[i]));
        off += ILGetSize(items[i]);
    }
    GlobalUnlock(h);
    return h;
}

} // namespace

TEST_F(Files, SelectionFromADataObject)
{
    st::ShellList folder(dir.Path()), a(dir.File(L"a.txt")), b(dir.File(L"b.txt"));
    iShellFolder f;
    ASSERT_TRUE(f.BindToAbs(folder.p));
    LPCITEMIDLIST items[] = {ILFindLastID(a.p), ILFindLastID(b.p)};
    IDataObject* dobj = nullptr;
    // A data object for the two files, from the folder they live in.
    ASSERT_TRUE(f.GetUIObjectOf(nullptr, 2, items, IID_IDataObject, (void**)&dobj));
    {
        // The scope ends sel before the reference count is checked below.
        ID_List sel(dobj);
        EXPECT_TRUE(sel.IsReady());
        ASSERT_EQ(sel.GetCount(), 2);
        EXPECT_TRUE(ILIsEqual(sel.GetFolderPidl(), folder.p));
        LPCITEMIDLIST first = sel.GetFirstPidl();
        ASSERT_NE(first, nullptr);
        LPCITEMIDLIST second = sel.GetNextPidl();
        ASSERT_NE(second, nullptr);
        // After the count is used up, the next call gives null.
        EXPECT_EQ(sel.GetNextPidl(), nullptr);
        EXPECT_EQ(sel.GetFirstPidl(), first);      // starts again
        LPITEMIDLIST whole = ILCombine(sel.GetFolderPidl(), first);
        // Which file comes first is not fixed, so either one may match.
        EXPECT_TRUE(ILIsEqual(whole, a.p) || ILIsEqual(whole, b.p));
        ILFree(whole);
    }
    // The selection held its own reference and gave it back.
    EXPECT_EQ(dobj->Release(), 0u);
}

TEST_F(Files, SelectionBlocksFromOutsideAreCheckedWithinTheirSize)
{
    st::ShellList folder(dir.Path()), a(dir.File(L"a.txt"));
    LPCITEMIDLIST item = ILFindLastID(a.p);
    HGLOBAL good = MakeCida(folder.p, {item});
    {
        ID_List sel(good);
        EXPECT_EQ(sel.GetCount(), 1);
        EXPECT_NE(sel.GetFirstPidl(), nullptr);
    }
    enum Fault { CountTooBig, OffsetOutside, ListRunsPast, TinyBlock };
    // Each case spoils a fresh copy of the good block, and each must give an empty selection.
    for (Fault fault : {CountTooBig, OffsetOutside, ListRunsPast, TinyBlock}) {
        HGLOBAL h = MakeCida(folder.p, {item});
        SIZE_T size = GlobalSize(h);
        BYTE* p = (BYTE*)GlobalLock(h);
        CIDA* c = (CIDA*)p;
        switch (fault) {
        // A count whose offset table would run far past the block.
        case CountTooBig: c->cidl = 0x40000000; break;
        // The item offset points past the block's end.
        case OffsetOutside: c->aoffset[1] = (UINT)size + 100; break;
        // The item's size field claims more bytes than the block holds.
        case ListRunsPast: *(USHORT*)(p + c->aoffset[1]) = 0x7000; break;
        case TinyBlock: break;
        }
        GlobalUnlock(h);
        if (fault == TinyBlock)
            h = GlobalReAlloc(h, 2, GMEM_MOVEABLE);
        ID_List sel(h);
        EXPECT_EQ(sel.GetCount(), 0) << fault;
        EXPECT_EQ(sel.GetFirstPidl(), nullptr) << fault;
        EXPECT_EQ(sel.GetFolderPidl(), nullptr) << fault;
        GlobalFree(h);   // memory passed in stays the caller's
    }
    GlobalFree(good);
    ID_List none;
    // Built without a source, it is not ready and holds no lists.
    EXPECT_FALSE(none.IsReady());
    EXPECT_EQ(none.GetFirstPidl(), nullptr);
}
