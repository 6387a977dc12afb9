// Links, context menus, data objects and the clipboard.
#include "shelltestutil.h"
#include <fstream>

namespace {

// Each test starts with target file.txt, whose name has a space, and only the path of the link,
// which the test creates itself.
struct LinkDir : ::testing::Test {
    zt::TempDir dir{L"lnk"};
    std::wstring target, link;
    void SetUp() override
    {
        target = dir.File(L"target file.txt");
        link = dir.File(L"to target.lnk");
        st::Touch(target);
    }
};

std::wstring Long(const std::wstring& p)
{
    wchar_t buf[MAX_PATH];
    // Long form of a path, or the path itself when GetLongPathNameW fails; ResolveShortcut and
    // GetShortcutTargetPath results are checked against it.
    return GetLongPathNameW(p.c_str(), buf, MAX_PATH) ? buf : p;
}

} // namespace

TEST_F(LinkDir, CreateReadAndResolve)
{
    // CreateLink stores the target and the argument text, quotes included, which GetArgs hands
    // back unchanged.
    ASSERT_TRUE(CreateLink(target.c_str(), link.c_str(), L"/x \"two words\""));
    EXPECT_TRUE(IsLinkFile(link.c_str()));
    EXPECT_FALSE(IsLinkFile(target.c_str()));
    iShellLink l;
    ASSERT_TRUE(l.Load(link.c_str()));
    wchar_t buf[MAX_PATH];
    EXPECT_TRUE(l.GetPath(buf));
    EXPECT_EQ(_wcsicmp(buf, target.c_str()), 0);
    wchar_t args[64];
    EXPECT_TRUE(l.GetArgs(args, 64));
    EXPECT_STREQ(args, L"/x \"two words\"");
    LPITEMIDLIST list = nullptr;
    // GetIDList hands out a list the caller frees with FreePidl; it must equal the shell's own
    // list for the target.
    EXPECT_TRUE(l.GetIDList(&list));
    st::ShellList theirs(target);
    EXPECT_TRUE(ILIsEqual(list, theirs.p));
    FreePidl(list);

    iShellLink copy(l);              // its own reference: both release once
    EXPECT_EQ(copy.Get(), l.Get());

    iPersistFile pf;
    wchar_t out[MAX_PATH];
    // ResolveLink writes the link's target into out; given the plain file instead, out gets that
    // file's own path.
    EXPECT_TRUE(ResolveLink(nullptr, l, pf, link.c_str(), out, SLR_NO_UI, 0));
    EXPECT_EQ(_wcsicmp(out, target.c_str()), 0);
    iPersistFile pf2;
    EXPECT_TRUE(ResolveLink(nullptr, l, pf2, target.c_str(), out, SLR_NO_UI, 0));
    EXPECT_EQ(_wcsicmp(out, target.c_str()), 0);   // not a link: itself

    wcscpy(buf, link.c_str());
    // ResolveShortcut rewrites buf in place with the long form of the target;
    // GetShortcutTargetPath overwrites the junk with the same path.
    EXPECT_TRUE(ResolveShortcut(nullptr, buf, 1));
    EXPECT_EQ(_wcsicmp(buf, Long(target).c_str()), 0);
    wcscpy(buf, L"junk");
    EXPECT_TRUE(GetShortcutTargetPath(buf, link.c_str()));
    EXPECT_EQ(_wcsicmp(buf, Long(target).c_str()), 0);
}

TEST_F(LinkDir, ResolveShortcutOfFilesAndMissingTargets)
{
    // An ordinary file's short name comes back in its long form.
    wchar_t shortName[MAX_PATH], buf[MAX_PATH];
    ASSERT_TRUE(GetShortPathNameW(target.c_str(), shortName, MAX_PATH));
    wcscpy(buf, shortName);
    ResolveShortcut(nullptr, buf, 1);
    EXPECT_EQ(_wcsicmp(buf, target.c_str()), 0);
    // A link whose target is gone: this shell resolves it anyway, and the stored target is written.
    ASSERT_TRUE(CreateLink(target.c_str(), link.c_str()));
    DeleteFileW(target.c_str());
    wcscpy(buf, link.c_str());
    ResolveShortcut(nullptr, buf, 1);
    EXPECT_EQ(_wcsicmp(buf, target.c_str()), 0);
    // A link that cannot be read leaves the path as it was.
    std::wstring broken = dir.File(L"broken.lnk");
    st::Touch(broken, "not a link at all");
    wcscpy(buf, broken.c_str());
    ResolveShortcut(nullptr, buf, 1);
    // The unreadable link is only checked when IsLinkFile still calls it a link, and then buf must
    // be unchanged.
    if (IsLinkFile(broken.c_str()))
        EXPECT_EQ(_wcsicmp(buf, broken.c_str()), 0);
    wcscpy(buf, L"unchanged");
    GetShortcutTargetPath(buf, broken.c_str());
    // Either the buffer is left alone or it gets the broken link's own path; both are accepted.
    EXPECT_TRUE(wcscmp(buf, L"unchanged") == 0 || _wcsicmp(buf, broken.c_str()) == 0);
}

TEST_F(LinkDir, EveryFieldThroughPersistStream)
{
    iShellLink l;
    ASSERT_TRUE(l.SetPath(target.c_str()));
    EXPECT_TRUE(l.SetArgs(L"-a"));
    EXPECT_TRUE(l.SetDescr(L"the description"));
    EXPECT_TRUE(l.SetDir(dir.Path().c_str()));
    EXPECT_TRUE(l.SetIcon(L"C:\\windows\\system32\\shell32.dll", 3));
    EXPECT_TRUE(l.SetHotKey(MAKEWORD('Z', HOTKEYF_CONTROL)));
    EXPECT_TRUE(l.SetShow(SW_SHOWMINNOACTIVE));
    iPersistStream ps(l);
    ASSERT_TRUE(ps.IsReady());
    int show = 0;
    EXPECT_TRUE(l.GetShow(&show));
    EXPECT_EQ(show, SW_SHOWMINNOACTIVE);
    iStream s;
    IStream* raw = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &raw);
    // The test drops its creation reference right after Attach, so s has to keep a reference of
    // its own for the Save and Load below.
    s.Attach(raw);
    raw->Release();
    ASSERT_TRUE(ps.Save(s, 1));
    // Save leaves the position at the end; rewinding to 0 lets Load read the link from its start.
    s.MoveTo(0);
    iShellLink back;
    iPersistStream ps2;
    ASSERT_TRUE(back.GetPersistStream(ps2));
    ASSERT_TRUE(ps2.Load(s));
    wchar_t buf[MAX_PATH];
    int n = 0;
    WORD key = 0;
    back.GetDescr(buf, MAX_PATH);
    EXPECT_STREQ(buf, L"the description");
    back.GetDir(buf);
    EXPECT_EQ(_wcsicmp(buf, dir.Path().c_str()), 0);
    back.GetIcon(buf, &n);
    EXPECT_EQ(n, 3);
    back.GetHotKey(&key);
    EXPECT_EQ(key, MAKEWORD('Z', HOTKEYF_CONTROL));
    iShellLink none(nullptr);
    EXPECT_FALSE(none.GetPath(buf));
    EXPECT_EQ(none.GetResult(), E_POINTER);
}

// Links left for the reader outside Wine (tests/build/shell_outside.cmake).
TEST(Outside, LinksForTheParser)
{
    std::wstring out = st::OutsideFolder();
    std::wstring target = out + L"\\link target.txt";
    st::Touch(target);
    std::wstring a = out + L"\\plain.lnk", b = out + L"\\withargs.lnk";
    // Old links are deleted first so each run leaves links written by that run.
    DeleteFileW(a.c_str());
    DeleteFileW(b.c_str());
    ASSERT_TRUE(CreateLink(target.c_str(), a.c_str()));
    ASSERT_TRUE(CreateLink(target.c_str(), b.c_str(), L"--flag \"quoted value\""));
    // One line per link for the outside reader: its name, target and argument text separated by
    // tabs; binary mode keeps each line ending a bare \n.
    std::ofstream m(zt::Narrow(out + L"\\links.txt"), std::ios::binary);
    m << "plain.lnk\t" << zt::Narrow(target) << "\t\n";
    m << "withargs.lnk\t" << zt::Narrow(target) << "\t--flag \"quoted value\"\n";
}

// ---- Data objects ----

TEST(DataObjects, FetchAndReferences)
{
    zt::TempDir dir(L"dobj");
    st::Touch(dir.File(L"one.txt"));
    st::ShellList folder(dir.Path()), one(dir.File(L"one.txt"));
    iShellFolder f;
    ASSERT_TRUE(f.BindToAbs(folder.p));
    IDataObject* raw = nullptr;
    ASSERT_TRUE(f.GetItemObj(nullptr, ILFindLastID(one.p), IID_IDataObject, (void**)&raw));
    {
        iDataObj d(raw);
        HGLOBAL mem = nullptr;
        // The shell list format yields a block of at least 12 bytes; a format the object lacks
        // fails and resets mem to null.
        ASSERT_TRUE(d.GetData((CLIPFORMAT)ID_List::GetFormat(), mem));
        EXPECT_NE(mem, nullptr);
        EXPECT_GE(d.GetDataSize(), 12u);
        EXPECT_FALSE(d.GetData(CF_BITMAP, mem));
        EXPECT_EQ(mem, nullptr);
        iDataObj copy(d), assigned;
        assigned = copy;
        EXPECT_EQ(copy.GetInterface(), raw);
        EXPECT_EQ(copy.GetDataSize(), 0u);     // the medium stays with its fetcher
    }
    // Each wrapper gave back its own reference on leaving the block, so the one from GetItemObj is
    // the last and Release reaches 0.
    EXPECT_EQ(raw->Release(), 0u);
    iDataObj none;
    HGLOBAL mem;
    EXPECT_FALSE(none.GetData(CF_TEXT, mem));
}

// ---- Context menus ----

namespace {

// A context menu that records what it was asked to do.
class RecordingMenu : public IContextMenu {
public:
    // Starts at 1 for the object itself; Release never deletes, as the object lives on the stack.
    LONG refs = 1;
    std::string verb;
    UINT_PTR offset = 0xFFFF;
    std::string params, folder;
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override
    {
        if (riid == IID_IUnknown || riid == IID_IContextMenu) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT first, UINT, UINT) override
    {
        InsertMenuW(menu, index, MF_BYPOSITION, first, L"One");
        InsertMenuW(menu, index + 1, MF_BYPOSITION, first + 1, L"Two");
        // The code part of the result carries the number of items added, 2.
        return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 2);
    }
    STDMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO* ci) override
    {
        // A verb small enough to be a resource id is an offset and clears verb; otherwise it is
        // copied as an ANSI string.
        if (IS_INTRESOURCE(ci->lpVerb)) {
            offset = (UINT_PTR)ci->lpVerb;
            verb.clear();
        } else {
            verb = ci->lpVerb;
        }
        params = ci->lpParameters ? ci->lpParameters : "";
        folder = ci->lpDirectory ? ci->lpDirectory : "";
        return S_OK;
    }
    STDMETHODIMP GetCommandString(UINT_PTR id, UINT, UINT*, LPSTR name, UINT cch) override
    {
        // Only command 1 has a string; any other id fails with E_INVALIDARG.
        if (id != 1)
            return E_INVALIDARG;
        lstrcpynA(name, "second command", cch);
        return S_OK;
    }
};

} // namespace

TEST(ContextMenus, VerbsTextOrOffset)
{
    RecordingMenu rec;
    {
        iContextMenu cm(&rec);
        // The wrapper adds a reference, so 1 becomes 2; the copy makes 3, and both give theirs
        // back at the brace.
        EXPECT_EQ(rec.refs, 2);
        HMENU menu = CreatePopupMenu();
        EXPECT_EQ(cm.QueryContextMenu(menu, 0, 100, 200, CMF_NORMAL), 2);
        EXPECT_EQ(GetMenuItemCount(menu), 2);
        DestroyMenu(menu);
        // The wide verb reaches the menu converted to ANSI, along with the parameters and the
        // folder.
        EXPECT_TRUE(cm.InvokeCtxMenuCmd(nullptr, L"op\u00e9n", SW_SHOW, L"-p", L"C:\\x"));
        EXPECT_EQ(rec.verb, "op\xe9n");    // the ANSI code page (1252 here)
        EXPECT_EQ(rec.params, "-p");
        EXPECT_EQ(rec.folder, "C:\\x");
        EXPECT_TRUE(cm.InvokeCtxMenuCmd(nullptr, (const wchar_t*)(ULONG_PTR)3));
        EXPECT_EQ(rec.offset, 3u);
        EXPECT_EQ(rec.verb, "");
        wchar_t text[8];
        // Capacity 8 keeps seven characters of second command plus the terminator.
        EXPECT_TRUE(cm.GetCommandString(1, GCS_VERBA, text, 8));
        EXPECT_STREQ(text, L"second ");         // cut to the caller's capacity
        EXPECT_FALSE(cm.GetCommandString(7, GCS_VERBA, text, 8));
        iContextMenu copy(cm);
        EXPECT_EQ(rec.refs, 3);
    }
    EXPECT_EQ(rec.refs, 1);
    iContextMenu none(CLSID_NULL, nullptr, nullptr, nullptr);
    EXPECT_FALSE(none.IsReady());
    EXPECT_FALSE(none.InvokeCtxMenuCmd(nullptr, L"open"));
}

// ---- Clipboard ----

TEST(ClipboardText, MeasureCopyAndRefuse)
{
    {
        Clipboard c;
        // Text is put while c is open; the block ends c before the static readers run.
        ASSERT_TRUE(c.IsOpen());
        ASSERT_TRUE(c.Clear());
        ASSERT_TRUE(c.AddStr(L"eight ch"));
    }
    EXPECT_TRUE(Clipboard::IsTextAvailable());
    wchar_t buf[16];
    wcscpy(buf, L"untouched");
    // eight ch is 8 characters, 9 with the terminator: capacity 5 gets 0 and leaves the buffer as
    // it was, capacity 0 only measures, and 9 fits exactly.
    EXPECT_EQ(Clipboard::GetText(buf, 5), 0u);
    EXPECT_EQ(Clipboard::GetText(buf, 0), 9u);       // only measures
    EXPECT_STREQ(buf, L"untouched");
    EXPECT_EQ(Clipboard::GetText(buf, 9), 9u);
    EXPECT_STREQ(buf, L"eight ch");
    EXPECT_EQ(Clipboard::GetText(nullptr, 0), 9u);
    {
        Clipboard c;
        EXPECT_EQ(c.GetStrSize(), 9u);
        EXPECT_EQ(c.GetStr(nullptr, 0), 9u);
        wcscpy(buf, L"untouched");
        EXPECT_EQ(c.GetStr(buf, 4), 0u);
        EXPECT_STREQ(buf, L"untouched");
        EXPECT_EQ(c.GetStr(buf, 16), 9u);
        EXPECT_STREQ(buf, L"eight ch");
        // Binary data: a read is bounded by the block.
        UINT fmt = RegisterClipboardFormatW(L"ZelvaneTestBytes");
        c.Clear();
        ASSERT_TRUE(c.AddData(fmt, "abcdef", 6));
        EXPECT_TRUE(Clipboard::IsDataAvailable(fmt));
        char bytes[64];
        memset(bytes, 'Z', sizeof bytes);
        // The block may be larger than the 6 bytes put, so the read returns at least 6 and stops
        // below the 64 offered.
        SIZE_T got = c.GetData(fmt, bytes, sizeof bytes);
        EXPECT_GE(got, 6u);
        EXPECT_LT(got, 64u);
        EXPECT_EQ(std::string(bytes, 6), "abcdef");
        EXPECT_EQ(c.GetData(fmt, bytes, 3), 3u);
        // A smaller buffer caps the read at its size, and with only binary data there is no text
        // to measure.
        EXPECT_EQ(c.GetStrSize(), 0u);
        c.Clear();
    }
    // The final Clear left no text, so GetText returns 0 and writes an empty string.
    EXPECT_EQ(Clipboard::GetText(buf, 16), 0u);
    EXPECT_STREQ(buf, L"");
}
