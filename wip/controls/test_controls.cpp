// Edit, combo and history controls on a real dialog: typed input, the drop-down, the registry.
#include "controlids.h"
#include "msgboxutil.h"
#include "regutil.h"
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <string>
#include <vector>

namespace {

// Runs every queued message of this thread, so the notifications and redraws posted by the
// controls happen before the test checks.
void Pump()
{
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

std::wstring TextOf(HWND w)
{
    // Texts longer than 511 characters come back cut off; the tests' texts are far shorter.
    wchar_t buf[512] = {};
    GetWindowTextW(w, buf, 512);
    return buf;
}

// The test dialog with every kind of control bound; modeless, so the test drives it directly.
class ControlsDlg : public OvDlg {
public:
    // The defaults are the clear command and the value name "TestHistory", the name the registry
    // test reads back.
    explicit ControlsDlg(DWORD histFlags = HISTCB_CLEARCMD, const wchar_t* histValue = L"TestHistory")
        : hist(histFlags), histValue(histValue)
    {
    }
    INT_PTR OnInitDialog(WPARAM wp, LPARAM lp) override
    {
        single.Init(this, IDC_T_SINGLE);
        multi.Init(this, IDC_T_MULTI);
        // The history combo reads its value during init, so its entries exist as soon as Open
        // returns.
        hist.Init(this, IDC_T_HIST, histValue);
        combo.Init(this, IDC_T_COMBO);
        list.Init(this, IDC_T_LIST);
        return OvDlg::OnInitDialog(wp, lp);
    }
    HWND Open()
    {
        // Modeless returns at once with the window handle, or null, which each test asserts on.
        return Modeless(IDD_T_CONTROLS, GetModuleHandleW(nullptr), nullptr, 1);
    }
    HWND Item(int id) { return ::GetDlgItem(GetHandle(), id); }

    OvEdit single;
    OvMultiLineEdit multi;
    OvHistCB hist;
    OvCombo combo;
    OvComboList list;
    const wchar_t* histValue;
};

// Sets or clears Shift and Ctrl for the keyboard messages that follow.
void Modifiers(bool shift, bool ctrl)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    // 0x80 is the bit GetKeyState reports as pressed, so OvEdit's Shift check for Shift+Insert
    // sees it.
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
}

struct Input {
    const char* name;
    UINT msg;
    WPARAM wp;
    bool shift;
};

// Each entry must change a normal edit and leave a soft read-only one untouched; the control
// characters are Ctrl combinations as WM_CHAR delivers them.
const Input kEditing[] = {
    { "letter", WM_CHAR, 'x', false },          { "digit", WM_CHAR, '7', false },
    { "space", WM_CHAR, ' ', false },           { "full stop", WM_CHAR, '.', false },
    { "other printable", WM_CHAR, '%', false }, { "backspace", WM_CHAR, VK_BACK, false },
    { "Ctrl+V", WM_CHAR, 0x16, false },         { "Ctrl+X", WM_CHAR, 0x18, false },
    { "Ctrl+Z", WM_CHAR, 0x1A, false },         { "Delete", WM_KEYDOWN, VK_DELETE, false },
    { "Shift+Insert", WM_KEYDOWN, VK_INSERT, true }, { "paste", WM_PASTE, 0, false },
    { "cut", WM_CUT, 0, false },                { "clear", WM_CLEAR, 0, false },
    { "undo", WM_UNDO, 0, false },              { "EM_UNDO", EM_UNDO, 0, false },
};

void PutClipboard(const wchar_t* text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(GlobalLock(g), text, bytes);
    GlobalUnlock(g);
    // The clipboard owns the memory once SetClipboardData takes it, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, g);
    CloseClipboard();
}

std::wstring GetClipboard()
{
    std::wstring s;
    if (!OpenClipboard(nullptr))
        return s;
    // An empty or non-text clipboard gives an empty string.
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        s = static_cast<const wchar_t*>(GlobalLock(h));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return s;
}

TEST(EditCtrl, SoftReadOnlyRefusesEveryEditButNavigationAndCopyWork)
{
    ControlsDlg d;
    ASSERT_NE(nullptr, d.Open());
    HWND e = d.Item(IDC_T_SINGLE);
    // Each case runs first on a normal control, proving it edits, and then in soft read-only.
    for (int readOnly : { 0, 1 }) {
        d.single.SetReadOnly(readOnly);
        EXPECT_EQ(readOnly, d.single.GetReadOnly());
        for (const Input& in : kEditing) {
            SetWindowTextW(e, L"hello world");
            d.single.SetSel(5, 5);
            // The undo cases first make an undoable replacement, so a normal control has something
            // to revert.
            bool undo = in.msg == WM_UNDO || in.msg == EM_UNDO || in.wp == 0x1A;
            if (undo) {
                d.single.SetSel(0, 5);
                d.single.ReplaceSel(L"HELLO", 1);   // something to undo
            }
            // Cut, clear, Ctrl+X and Delete need a selection to remove.
            if (in.msg == WM_CUT || in.msg == WM_CLEAR || in.wp == 0x18 || in.wp == VK_DELETE)
                d.single.SetSel(0, 5);
            PutClipboard(L"PASTED");
            std::wstring before = TextOf(e);
            // Shift is set only for Shift+Insert and released right after, so later cases see no
            // modifier.
            Modifiers(in.shift, false);
            SendMessageW(e, in.msg, in.wp, 0);
            Modifiers(false, false);
            if (readOnly)
                EXPECT_EQ(before, TextOf(e)) << in.name;
            else
                EXPECT_NE(before, TextOf(e)) << in.name << ": the case must edit a normal control";
        }
        // Moving and selecting with the keyboard, then Ctrl+C, work in both modes.
        SetWindowTextW(e, L"hello world");
        // Home, then three presses of Shift+Right, selects "hel"; Ctrl+C as character 3 copies it
        // even in read-only.
        SendMessageW(e, WM_KEYDOWN, VK_HOME, 0);
        Modifiers(true, false);
        for (int i = 0; i < 3; ++i)
            SendMessageW(e, WM_KEYDOWN, VK_RIGHT, 0);
        Modifiers(false, true);
        SendMessageW(e, WM_CHAR, 3, 0);
        Modifiers(false, false);
        int s = -1, t = -1;
        d.single.GetSel(s, t);
        EXPECT_EQ(0, s);
        EXPECT_EQ(3, t);
        EXPECT_EQ(L"hel", GetClipboard());
        // The program still sets the text.
        SetWindowTextW(e, L"set by program");
        EXPECT_EQ(L"set by program", TextOf(e));
    }
    d.Destroy();
}

TEST(EditCtrl, ContextMenuGreysTheEditingItemsInSoftReadOnly)
{
    ControlsDlg d;
    ASSERT_NE(nullptr, d.Open());
    HWND e = d.Item(IDC_T_SINGLE);
    SetWindowTextW(e, L"some text");
    d.single.SetSel(0, 4);
    PutClipboard(L"PASTED");
    for (int readOnly : { 0, 1 }) {
        d.single.SetReadOnly(readOnly);
        static std::vector<UINT> states;
        static UINT_PTR timer;
        states.clear();
        // The menu's modal loop runs inside the SendMessageW below. This timer, a capture-free
        // lambda that works through statics, fires within that loop, reads the item states and
        // closes the menu with EndMenu.
        timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
            // Until the popup menu's window exists, the callback just waits for the next tick.
            HWND menuWnd = FindWindowW(L"#32768", nullptr);
            if (!menuWnd)
                return;
            KillTimer(nullptr, timer);
            HMENU m = reinterpret_cast<HMENU>(SendMessageW(menuWnd, 0x01E1 /* MN_GETHMENU */, 0, 0));
            for (UINT id : { UINT(WM_CUT), UINT(WM_PASTE), UINT(WM_CLEAR), UINT(WM_COPY) })
                states.push_back(GetMenuState(m, id, MF_BYCOMMAND));
            EndMenu();
        });
        RECT r;
        GetWindowRect(e, &r);
        // These are screen coordinates inside the control, as WM_CONTEXTMENU expects.
        SendMessageW(e, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(e), MAKELPARAM(r.left + 5, r.top + 5));
        // Kills the timer in case the menu never appeared.
        KillTimer(nullptr, timer);
        ASSERT_EQ(4u, states.size()) << "no context menu seen";
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(readOnly ? UINT(MF_GRAYED) : 0u, states[i] & MF_GRAYED) << i;
        EXPECT_EQ(0u, states[3] & MF_GRAYED);   // copy stays
    }
    // Opening the menus changed no text.
    EXPECT_EQ(L"some text", TextOf(e));
    d.Destroy();
}

TEST(EditCtrl, SelectAllBlockPasswordAndBackground)
{
    ControlsDlg d;
    ASSERT_NE(nullptr, d.Open());
    HWND e = d.Item(IDC_T_SINGLE);
    SetWindowTextW(e, L"abcdef");
    d.single.SetSel(2, 2);
    d.single.BlockNextSelAll(1);
    SendMessageW(e, EM_SETSEL, 0, -1);   // ignored once
    int s, t;
    // The caret stays at 2.
    d.single.GetSel(s, t);
    EXPECT_EQ(2, s);
    EXPECT_EQ(2, t);
    // The block is spent, so this select-all covers all six characters.
    SendMessageW(e, EM_SETSEL, 0, -1);
    d.single.GetSel(s, t);
    EXPECT_EQ(0, s);
    EXPECT_EQ(6, t);
    d.single.BlockNextSelAll(1);
    d.single.SetSel(1, 2);               // any selection ends the block
    SendMessageW(e, EM_SETSEL, 0, -1);
    d.single.GetSel(s, t);
    EXPECT_EQ(6, t);

    d.single.SetPasswordChar(L'*');
    EXPECT_EQ(L'*', d.single.GetPasswordChar());
    // 0 turns the password display off again.
    d.single.SetPasswordChar(0);
    d.single.SetMaxTextLimit(3);
    SetWindowTextW(e, L"");
    for (wchar_t c : std::wstring(L"12345"))
        SendMessageW(e, WM_CHAR, c, 0);
    // Only three of the five typed characters fit the limit.
    EXPECT_EQ(L"123", TextOf(e));
    // Typed input sets the modified flag.
    EXPECT_TRUE(d.single.IsModified());
    d.single.SetModified(0);
    EXPECT_FALSE(d.single.IsModified());

    // The dialog asks the control for its colours: a set background comes back as its brush.
    HDC dc = GetDC(e);
    d.single.SetBkgColor(RGB(10, 200, 30));
    HBRUSH b = (HBRUSH)SendMessageW(d.GetHandle(), WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)e);
    LOGBRUSH lb = {};
    ASSERT_NE(nullptr, b);
    GetObjectW(b, sizeof(lb), &lb);
    // The brush that comes back from the dialog must have the colour that was set.
    EXPECT_EQ(RGB(10, 200, 30), lb.lbColor);
    EXPECT_EQ(TRANSPARENT, GetBkMode(dc));
    ReleaseDC(e, dc);
    // The text is emptied so the sampled pixel, three from the right edge at half height, shows
    // only the background.
    SetWindowTextW(e, L"");
    UpdateWindow(e);
    {
        ClientDC cdc(e);
        RECT rc;
        GetClientRect(e, &rc);
        EXPECT_EQ(RGB(10, 200, 30), GetPixel(cdc, rc.right - 3, rc.bottom / 2));
    }
    d.single.ClearBkgColor();
    UpdateWindow(e);
    {
        ClientDC cdc(e);
        RECT rc;
        GetClientRect(e, &rc);
        // After clearing, the control paints with the system window colour again.
        EXPECT_EQ(GetSysColor(COLOR_WINDOW), GetPixel(cdc, rc.right - 3, rc.bottom / 2));
    }
    d.Destroy();
}

TEST(EditCtrl, MultiLineAddsLinesAndReadsThemBounded)
{
    ControlsDlg d;
    ASSERT_NE(nullptr, d.Open());
    HWND e = d.Item(IDC_T_MULTI);
    d.multi.SetSel(0, 0);
    // The argument's %s and %d are copied as text, not formatted.
    d.multi.AddLine(L"%d items in %s", 3, L"C:\\100%s\\%d");
    d.multi.SkipLine();
    d.multi.SetSel(0, 2);                       // the caret elsewhere: lines still go to the end
    d.multi.AddLine(L"abcdef");
    EXPECT_EQ(L"3 items in C:\\100%s\\%d\r\n\r\nabcdef\r\n", TextOf(e));
    // Four lines: the formatted line, the empty one, "abcdef", and the empty line after the last
    // break.
    EXPECT_EQ(4, d.multi.GetLineCount());
    // Character 26 is the 'a' of "abcdef": the first line's 22 characters plus two line breaks of
    // two characters each.
    EXPECT_EQ(2, d.multi.LineFromChar(26));

    struct { UINT line; WORD size; const wchar_t* want; UINT n; } reads[] = {
        { 2, 64, L"abcdef", 6 }, { 2, 7, L"abcdef", 6 }, { 2, 4, L"abc", 3 }, { 2, 1, L"", 0 },
        { 1, 64, L"", 0 }, { 0, 3, L"3 ", 2 },
    };
    for (auto& r : reads) {
        wchar_t buf[80];
        // The '#' fill reveals any write at or past size.
        wmemset(buf, L'#', 80);
        EXPECT_EQ(r.n, d.multi.GetLine(r.line, buf, r.size)) << r.line << "/" << r.size;
        EXPECT_EQ(std::wstring(r.want), buf) << r.line << "/" << r.size;
        for (int i = r.size; i < 80; ++i)
            ASSERT_EQ(L'#', buf[i]) << "written past the buffer at " << i;
    }
    d.Destroy();
}

TEST(ComboCtrl, ItemMessagesAndBoundedReads)
{
    ControlsDlg d;
    ASSERT_NE(nullptr, d.Open());
    OvComboBase& c = d.list;
    EXPECT_EQ(0, c.AddStr(L"first"));
    EXPECT_EQ(1, c.AddStr(L"a much longer second item"));
    // Inserting at 0 moves "first" to index 1 and the long item to index 2.
    EXPECT_EQ(0, c.InsertStr(0, L"zero %s"));
    EXPECT_EQ(3, c.GetCount());
    EXPECT_EQ(25, c.GetStrLen(2));
    // Size 25 for the 25-character item goes through GetStr's copy path and keeps 24, size 26
    // reads directly, and index 9 does not exist.
    struct { int index, size; const wchar_t* want; int n; } reads[] = {
        { 2, 64, L"a much longer second item", 25 }, { 2, 26, L"a much longer second item", 25 },
        { 2, 25, L"a much longer second ite", 24 }, { 2, 2, L"a", 1 }, { 2, 1, L"", 0 },
        { 0, 64, L"zero %s", 7 }, { 9, 64, L"", CB_ERR },
    };
    for (auto& r : reads) {
        wchar_t buf[80];
        wmemset(buf, L'#', 80);
        EXPECT_EQ(r.n, c.GetStr(r.index, buf, r.size)) << r.index << "/" << r.size;
        EXPECT_EQ(std::wstring(r.want), buf) << r.index << "/" << r.size;
        for (int i = r.size; i < 80; ++i)
            ASSERT_EQ(L'#', buf[i]) << "written past the buffer at " << i;
    }
    // A null buffer is refused.
    EXPECT_EQ(CB_ERR, c.GetStr(0, nullptr, 10));
    EXPECT_NE(CB_ERR, c.SetItemData(1, 0x1234));
    EXPECT_EQ(0x1234, c.GetItemData(1));
    // CB_FINDSTRINGEXACT ignores case, so "FIRST" finds index 1; a prefix does not count.
    EXPECT_EQ(1, c.FindStrExact(L"FIRST"));
    EXPECT_EQ(CB_ERR, c.FindStrExact(L"firs"));
    EXPECT_EQ(CB_ERR, c.GetCurSel());
    EXPECT_EQ(2, c.SetCurSel(2));
    EXPECT_EQ(2, c.GetCurSel());
    EXPECT_TRUE(c.SetExtendedUI(1));
    EXPECT_EQ(TRUE, SendMessageW(c.GetHandle(), CB_GETEXTENDEDUI, 0, 0));
    // DelStr returns the number of items left.
    EXPECT_EQ(2, c.DelStr(0));
    c.DelAll();
    EXPECT_EQ(0, c.GetCount());
    d.Destroy();
}

// Records the edit field's text-set notifications that reach the dialog.
class NotifyDlg : public ControlsDlg {
public:
    LRESULT OnCommand(WORD id, WORD code, HWND control) override
    {
        // Records only the text-set notifications and passes every command on.
        if (code == OvCombo::CBN_EDITTEXTSET)
            seen.push_back(id);
        return ControlsDlg::OnCommand(id, code, control);
    }
    std::vector<WORD> seen;
};

TEST(ComboCtrl, DropDownClosedWithEscapeKeepsTheTypedText)
{
    NotifyDlg d;
    ASSERT_NE(nullptr, d.Open());
    HWND c = d.Item(IDC_T_COMBO);
    HWND field = GetDlgItem(c, 1001);
    ASSERT_NE(nullptr, field);
    EXPECT_EQ(field, d.combo.GetEditCtrl()->GetHandle());
    d.combo.AddStr(L"one");
    d.combo.AddStr(L"two");
    // Setting the combo's text sets its field's text, which the bound field reports to the dialog.
    SetWindowTextW(c, L"typed");
    ASSERT_FALSE(d.seen.empty());
    EXPECT_EQ(IDC_T_COMBO, d.seen.back());
    ::SetFocus(field);
    // Opening the drop-down arms the swallow; Down then browses to an item and Escape cancels,
    // after which the field must still hold "typed".
    d.combo.ShowDropDown(1);
    Pump();
    SendMessageW(field, WM_KEYDOWN, VK_DOWN, 0);   // browse the list
    Pump();
    SendMessageW(field, WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    d.combo.ShowDropDown(0);
    Pump();
    EXPECT_EQ(L"typed", TextOf(field));
    // A limit of two characters keeps "ab" of "abc".
    d.combo.SetMaxTextLimit(2);
    SetWindowTextW(field, L"");
    for (wchar_t ch : std::wstring(L"abc"))
        SendMessageW(field, WM_CHAR, ch, 0);
    EXPECT_EQ(L"ab", TextOf(field));
    d.Destroy();
}

// ---- History combo ----

std::vector<std::wstring> Items(OvComboBase& c)
{
    // Reads each item into a 256-character buffer, enough for the tests' items.
    std::vector<std::wstring> v;
    for (int i = 0; i < c.GetCount(); ++i) {
        wchar_t b[256];
        c.GetStr(i, b, 256);
        v.push_back(b);
    }
    return v;
}

TEST(HistCombo, EmptyHistoryShowsThePlaceholderAndChoosingItLeavesTheFieldEmpty)
{
    zt::ScratchRoot root(L"hist");
    ControlsDlg d;
    ASSERT_NE(nullptr, d.Open());
    HWND field = GetDlgItem(d.Item(IDC_T_HIST), 1001);
    EXPECT_EQ(L"", TextOf(field));
    // An empty history lists only the placeholder, without the clear command.
    EXPECT_EQ(std::vector<std::wstring>{ OvHistCB::pszEmpty }, Items(d.hist));
    EXPECT_EQ(0, d.hist.GetItemGount());
    d.hist.SetCurSel(0);
    // Choosing the placeholder through SELENDOK and SELCHANGE must leave the field empty, because
    // OnEditCtrlMsg refuses the placeholder's text.
    SendMessageW(d.GetHandle(), WM_COMMAND, MAKEWPARAM(IDC_T_HIST, CBN_SELENDOK), (LPARAM)d.hist.GetHandle());
    SendMessageW(d.GetHandle(), WM_COMMAND, MAKEWPARAM(IDC_T_HIST, CBN_SELCHANGE), (LPARAM)d.hist.GetHandle());
    Pump();
    EXPECT_EQ(L"", TextOf(field));
    EXPECT_EQ(0u, GetWindowLongW(d.hist.GetHandle(), GWL_STYLE) & CBS_SORT);
    EXPECT_EQ(TRUE, SendMessageW(d.hist.GetHandle(), CB_GETEXTENDEDUI, 0, 0));
    d.Destroy();
}

TEST(HistCombo, OkStoresTheTypedTextNewestFirstInTheRegistry)
{
    zt::ScratchRoot root(L"hist");
    // Three runs closed with OK; "alpha" typed again becomes the newest entry only once, giving
    // two entries.
    for (const wchar_t* typed : { L"alpha", L"beta %s", L"alpha" }) {
        ControlsDlg d;
        ASSERT_NE(nullptr, d.Open());
        SetWindowTextW(d.Item(IDC_T_HIST), typed);
        // Closing with IDOK runs the controls' OnOK, which stores the history.
        d.CloseDialog(IDOK, 1);
    }
    zt::OutsideValue v = zt::RegValueOutside(root.Key(), L"TestHistory");
    ASSERT_TRUE(v.found);
    EXPECT_EQ("REG_BINARY", v.type);
    ControlsDlg d;
    ASSERT_NE(nullptr, d.Open());
    EXPECT_EQ(L"alpha", TextOf(GetDlgItem(d.Item(IDC_T_HIST), 1001)));
    std::vector<std::wstring> want = { L"alpha", L"beta %s", OvHistCB::pszClearListCmd };
    EXPECT_EQ(want, Items(d.hist));
    EXPECT_EQ(2, d.hist.GetItemGount());
    // Choosing an entry shows it; the command entry never reaches the field.
    HWND field = GetDlgItem(d.Item(IDC_T_HIST), 1001);
    // Selecting with CB_SETCURSEL copies the item into the field.
    SendMessageW(d.hist.GetHandle(), CB_SETCURSEL, 1, 0);
    EXPECT_EQ(L"beta %s", TextOf(field));
    // The catcher answers the question box with No and records it.
    zt::BoxCatcher no(IDNO);
    no.Run([&] {
        SendMessageW(d.hist.GetHandle(), CB_SETCURSEL, 2, 0);
        SendMessageW(d.GetHandle(), WM_COMMAND, MAKEWPARAM(IDC_T_HIST, CBN_SELENDOK), (LPARAM)d.hist.GetHandle());
        return 0;
    });
    ASSERT_EQ(1u, no.boxes.size());
    EXPECT_EQ(L"Are you sure you want to clear the history list?", no.boxes[0].text);
    EXPECT_EQ(LoadIconW(nullptr, IDI_QUESTION), no.boxes[0].icon);
    // The dialog owns the box, since the combo belongs to a dialog.
    EXPECT_EQ(d.GetHandle(), no.boxes[0].owner);
    EXPECT_EQ(L"beta %s", TextOf(field));
    // Answering No leaves the items, the count and the field text unchanged.
    EXPECT_EQ(want, Items(d.hist));
    EXPECT_EQ(2, d.hist.GetItemGount());
    d.Destroy();
}

TEST(HistCombo, ClearingWithYesEmptiesAndStoresAtOnce)
{
    zt::ScratchRoot root(L"hist");
    {
        ControlsDlg d;
        ASSERT_NE(nullptr, d.Open());
        SetWindowTextW(d.Item(IDC_T_HIST), L"kept?");
        d.CloseDialog(IDOK, 1);
    }
    ControlsDlg d(HISTCB_CLEARCMD | HISTCB_STORECLEARED);
    ASSERT_NE(nullptr, d.Open());
    // One entry is left from the first run.
    ASSERT_EQ(1, d.hist.GetItemGount());
    zt::BoxCatcher yes(IDYES);
    yes.Run([&] {
        // Index 1 is the clear command, right after the single entry.
        SendMessageW(d.hist.GetHandle(), CB_SETCURSEL, 1, 0);
        SendMessageW(d.GetHandle(), WM_COMMAND, MAKEWPARAM(IDC_T_HIST, CBN_SELENDOK), (LPARAM)d.hist.GetHandle());
        return 0;
    });
    ASSERT_EQ(1u, yes.boxes.size());
    EXPECT_EQ(0, d.hist.GetItemGount());
    // Once cleared, the list shows the placeholder again.
    EXPECT_EQ(std::vector<std::wstring>{ OvHistCB::pszEmpty }, Items(d.hist));
    d.Destroy();
    // Stored at once, without OK.
    ControlsDlg again;
    ASSERT_NE(nullptr, again.Open());
    EXPECT_EQ(0, again.hist.GetItemGount());
    again.Destroy();
}

TEST(HistCombo, KeepsFifteenEntriesAndEmptyTextsOnlyWhenAsked)
{
    zt::ScratchRoot root(L"hist");
    // Seventeen OK runs with the texts "0" to "16". With 15 entries kept, "0" and "1" drop out,
    // leaving "16" first and "2" last.
    for (int i = 0; i < 17; ++i) {
        // HISTCB_NORELOAD skips only the reload after OK, not the store.
        ControlsDlg d(HISTCB_NORELOAD);
        ASSERT_NE(nullptr, d.Open());
        SetWindowTextW(d.Item(IDC_T_HIST), std::to_wstring(i).c_str());
        d.CloseDialog(IDOK, 1);
    }
    {
        ControlsDlg d(0);
        ASSERT_NE(nullptr, d.Open());
        EXPECT_EQ(15, d.hist.GetItemGount());
        EXPECT_EQ(L"16", Items(d.hist).front());
        EXPECT_EQ(L"2", Items(d.hist).back());
        SetWindowTextW(d.Item(IDC_T_HIST), L"");
        d.CloseDialog(IDOK, 1);   // an empty text is not remembered
    }
    {
        // HISTCB_KEEPEMPTY makes the empty text the newest entry; the count stays at 15 because
        // the oldest entry, "2", drops out.
        ControlsDlg d(HISTCB_KEEPEMPTY);
        ASSERT_NE(nullptr, d.Open());
        EXPECT_EQ(L"16", Items(d.hist).front());
        SetWindowTextW(d.Item(IDC_T_HIST), L"");
        d.CloseDialog(IDOK, 1);
    }
    ControlsDlg d(0);
    ASSERT_NE(nullptr, d.Open());
    EXPECT_EQ(L"", Items(d.hist).front());
    EXPECT_EQ(15, d.hist.GetItemGount());
    d.Destroy();
}

TEST(AutoComplete, AvailableHereAndRefusesNothingToComplete)
{
    EXPECT_TRUE(CanAutoComplete());
    // A null window still answers S_OK.
    EXPECT_EQ(S_OK, MySHAutoComplete(nullptr, SHACF_FILESYSTEM));
    ControlsDlg d;
    ASSERT_NE(nullptr, d.Open());
    EXPECT_EQ(S_OK, MySHAutoComplete(d.Item(IDC_T_SINGLE), SHACF_FILESYSTEM));
    d.Destroy();
}

} // namespace
