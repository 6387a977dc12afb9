// Change notification through the shell and the favourites' binary form.
#include "shelltestutil.h"
#include <vector>

namespace {

// Private application message that the registration asks the shell to post; NotifyProc picks out
// notifications by this number and passes every other message on.
const UINT kMsg = WM_APP + 7;

// NotifyProc fills this and WaitFor polls it. Count only grows, so a caller notes it before
// causing an event and then waits for it to change.
struct Received {
    LONG event = 0;
    std::wstring path;
    int count = 0;
};

// For kMsg it reads the Received pointer that MakeWindow stored in the window's user data, locks
// the notification, copies the event and the path of the first list, raises count and unlocks.
LRESULT CALLBACK NotifyProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == kMsg) {
        Received* r = (Received*)GetWindowLongPtrW(w, GWLP_USERDATA);
        LPITEMIDLIST* lists = nullptr;
        LONG event = 0;
        // The fields are touched only when a lock handle comes back; a failed lock leaves count as
        // it was, so WaitFor keeps waiting.
        HANDLE lock = ShellNotify::OnMsgStart(wp, lp, &lists, &event);
        if (lock) {
            r->event = event;
            // Starts empty, so a missing first list, or one with no file-system path, is stored as
            // an empty path.
            wchar_t p[MAX_PATH] = L"";
            if (lists && lists[0])
                SHGetPathFromIDListW(lists[0], p);
            r->path = p;
            r->count++;
            // Each start that returned a lock is paired with an end on that same lock.
            ShellNotify::OnMsgEnd(lock);
        }
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

HWND MakeWindow(Received* r)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = NotifyProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZelvNotifyTest";
    // The result is not checked: when the class already exists in the process, registering fails
    // and CreateWindowW uses the class registered before.
    RegisterClassW(&wc);
    HWND w = CreateWindowW(L"ZelvNotifyTest", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    // The pointer must outlive the window; in the tests it is a stack object that lives until
    // after DestroyWindow.
    SetWindowLongPtrW(w, GWLP_USERDATA, (LONG_PTR)r);
    return w;
}

// Pumps messages until the window got a notification or the watchdog time passed.
bool WaitFor(Received& r, int before, DWORD ms = 5000)
{
    // Deadline in milliseconds. The subtraction cast to a signed LONG stays right when
    // GetTickCount wraps: end 10 and now 0xFFFFFFF0 give 26, which is still above zero.
    DWORD end = GetTickCount() + ms;
    while (r.count == before && (LONG)(end - GetTickCount()) > 0) {
        // Sleeps at most 50 ms or until input arrives, so the deadline is checked at least that
        // often.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG m;
        // Dispatching delivers the posted kMsg to NotifyProc, which is the only place count
        // changes.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
    }
    return r.count > before;
}

// Each item is a two-byte little-endian size followed by size minus two filler bytes. The first
// item is filled with 0x41 and each later one with the next value, and a two-byte zero ends the
// list. For example, {20, 14} gives 36 bytes.
std::vector<BYTE> MakeList(std::initializer_list<USHORT> sizes)
{
    std::vector<BYTE> b;
    BYTE n = 0x41;
    for (USHORT s : sizes) {
        b.push_back((BYTE)s);
        b.push_back((BYTE)(s >> 8));
        // Every size must be at least 2, because the size field itself takes two bytes.
        b.insert(b.end(), s - 2, n++);
    }
    b.push_back(0);
    b.push_back(0);
    return b;
}

} // namespace

TEST(ChangeNotify, CreatedFileReachesTheWindow)
{
    zt::TempDir dir(L"notify");
    Received r;
    HWND w = MakeWindow(&r);
    ShellNotify n;
    // Registering needs these entry points, which are looked up at run time; without them the test
    // stops here.
    ASSERT_TRUE(ShellNotify::pfnRegister && ShellNotify::pfnLock);
    ASSERT_TRUE(n.Register(w, SHCNE_CREATE | SHCNE_DELETE, kMsg, dir.Path().c_str(), 1));
    std::wstring file = dir.File(L"new.txt");
    st::Touch(file);
    // The event is raised by hand with a flush so that it reaches the window without waiting for
    // the shell's own watching of the folder.
    SHChangeNotify(SHCNE_CREATE, SHCNF_PATHW | SHCNF_FLUSH, file.c_str(), nullptr);
    ASSERT_TRUE(WaitFor(r, 0));
    EXPECT_EQ(r.event, SHCNE_CREATE);
    // Compared without regard to case, because the path comes back from the item list and not from
    // the string passed in.
    EXPECT_EQ(_wcsicmp(r.path.c_str(), file.c_str()), 0);

    // Registering again ends the first registration.
    ULONG first = n.GetId();
    zt::TempDir other(L"notify2");
    // A second Register on the same object replaces the first registration, so the old id no
    // longer deregisters.
    ASSERT_TRUE(n.Register(w, SHCNE_CREATE, kMsg, other.Path().c_str(), 1));
    EXPECT_NE(n.GetId(), first);
    EXPECT_FALSE(ShellNotify::pfnDeregister(first));   // already gone
    n.Deregister();
    EXPECT_EQ(n.GetId(), 0u);
    // A folder that cannot be found makes Register fail.
    EXPECT_FALSE(n.Register(w, SHCNE_CREATE, kMsg, L"Q:\\no\\such\\place", 1));
    DestroyWindow(w);
}

TEST(Favourites, RecordSizesAndRoundTrip)
{
    auto first = MakeList({20, 14}), second = MakeList({18});
    FavItem f;
    f.SetData(L"Docs", (LPCITEMIDLIST)first.data(), nullptr);
    // A null buffer asks for the size. The layout is a two-byte name length in characters, the
    // name, the first list, four bytes whose first byte says whether a second list follows, then
    // that list: 2 + 8 + 36 + 4 = 50.
    EXPECT_EQ(f.GetPut(1, nullptr), 50u);
    std::vector<BYTE> buf(50);
    EXPECT_EQ(f.GetPut(1, buf.data()), 50u);
    EXPECT_EQ(buf[0], 4);
    // Offset 46 is 2 + 8 + 36, the start of the flag for the second list.
    EXPECT_EQ(buf[46], 0);                     // no second list
    FavItem back;
    EXPECT_EQ(back.GetPut(0, buf.data(), 50), 50u);
    EXPECT_STREQ(back.GetName(), L"Docs");
    EXPECT_EQ(PIDL::GetSizeTotal(back.GetFirst()), 36u);
    EXPECT_EQ(back.GetSecond(), nullptr);

    // Null arguments leave the name and the first list as they were. Only the 20-byte second list
    // ({18} plus its terminator) is added, so 50 becomes 70.
    f.SetData(nullptr, nullptr, (LPCITEMIDLIST)second.data());
    EXPECT_EQ(f.GetPut(1, nullptr), 70u);
    buf.assign(70, 0);
    f.GetPut(1, buf.data());
    EXPECT_EQ(buf[46], 1);
    EXPECT_EQ(back.GetPut(0, buf.data(), 70), 70u);
    EXPECT_EQ(PIDL::GetSizeTotal(back.GetSecond()), 20u);
    // A stored size one byte short of the record refuses the whole read, and 0 comes back.
    EXPECT_EQ(back.GetPut(0, buf.data(), 69), 0u);   // runs past the stored size
    EXPECT_EQ(back.GetPut(0, nullptr), 0u);

    // An empty name is kept as no name at all.
    f.SetData(L"", nullptr, nullptr);
    EXPECT_EQ(f.GetName(), nullptr);
    f.ClearPidl(1);
    EXPECT_EQ(f.GetFirst(), nullptr);
    // No name characters, a two-byte empty first list, the flag and the 20-byte second list still
    // held from before.
    EXPECT_EQ(f.GetPut(1, nullptr), 2u + 2u + 4u + 20u);   // a missing first list is the empty list
}

TEST(Favourites, ListsAndARefusedItem)
{
    auto small = MakeList({10});
    std::vector<BYTE> huge;
    // A well-formed list longer than 4,096 bytes: refused, but its length is known.
    for (int i = 0; i < 3; ++i) {
        huge.push_back(0x00);
        // Little-endian 0x0800; three such items plus the terminator make 6,146 bytes.
        huge.push_back(0x08);   // 2,048 bytes each
        huge.insert(huge.end(), 2046, (BYTE)i);
    }
    huge.push_back(0);
    huge.push_back(0);
    FavItem a, b, c;
    a.SetData(L"A", (LPCITEMIDLIST)small.data(), nullptr);
    b.SetData(L"B", (LPCITEMIDLIST)small.data(), nullptr);
    // Attaching a block straight to the first list gets past SetData, so the oversized list
    // reaches the writer.
    b.pidlFirst.Attach(PIDL::Alloc(huge.size()));
    memcpy(b.pidlFirst.GetLpidl(), huge.data(), huge.size());
    c.SetData(L"C", (LPCITEMIDLIST)small.data(), (LPCITEMIDLIST)small.data());
    OvList src;
    src.AddTail(&a);
    src.AddTail(&b);
    src.AddTail(&c);
    unsigned total = FavItem::GetPutList(&src, 0, 1, nullptr);
    std::vector<BYTE> buf(total);
    EXPECT_EQ(FavItem::GetPutList(&src, 0, 1, buf.data()), total);
    FavItem x, y, z;
    OvList dst;
    dst.AddTail(&x);
    dst.AddTail(&y);
    dst.AddTail(&z);
    // All three records are read, and the whole total is used up. B's oversized list is skipped by
    // its known length, so reading goes on at C's record.
    EXPECT_EQ(FavItem::GetPutList(&dst, 0, 0, buf.data(), total), total);
    EXPECT_STREQ(y.GetName(), L"B");
    EXPECT_EQ(y.GetFirst(), nullptr);          // not taken
    EXPECT_STREQ(z.GetName(), L"C");           // and the next item still reads right
    // small is one 10-byte item plus a two-byte terminator.
    EXPECT_EQ(PIDL::GetSizeTotal(z.GetSecond()), 12u);
    FavItem copy(z);
    EXPECT_STREQ(copy.GetName(), L"C");
    // The copy holds lists of its own, at addresses other than z's.
    EXPECT_NE(copy.GetSecond(), z.GetSecond());
}

TEST(PolicyRoot, ListOfTheRestrictedRoot)
{
    zt::TempDir dir(L"polroot");
    HKEY h = nullptr;
    const wchar_t* sub = L"SOFTWARE\\Policies\\Korvath\\Zelvane";
    // Creates, or opens, the policy key under the current user; the result is not checked.
    RegCreateKeyExW(HKEY_CURRENT_USER, sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
    Policies pol;
    PIDL p;
    // With the value removed, there is no restricted root: the lookup gives null and SetRoot
    // fails, leaving p empty.
    RegDeleteValueW(h, L"RootPath");
    EXPECT_EQ(pol.GetRestrictedRootPidl(0), nullptr);
    EXPECT_FALSE(pol.SetRoot(0, p));
    EXPECT_EQ(p.GetLpidl(), nullptr);
    const std::wstring& v = dir.Path();
    // The length is in bytes and includes the terminating null: (characters + 1) × 2.
    RegSetValueExW(h, L"RootPath", 0, REG_SZ, (const BYTE*)v.c_str(), (DWORD)((v.size() + 1) * 2));
    // The returned list belongs to the caller and is released with FreePidl below.
    LPITEMIDLIST root = pol.GetRestrictedRootPidl(0);
    st::ShellList theirs(dir.Path());
    EXPECT_TRUE(ILIsEqual(root, theirs.p));
    FreePidl(root);
    EXPECT_TRUE(pol.SetRoot(0, p));
    EXPECT_TRUE(ILIsEqual(p.GetLpidl(), theirs.p));
    RegCloseKey(h);
    // The handle is closed first; RegDeleteTreeW then removes the key and everything below it.
    RegDeleteTreeW(HKEY_CURRENT_USER, sub);
}
