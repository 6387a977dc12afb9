// The system message box: caption, text, icon and owner read back from the real box.
#include "testutil.h"
#include "msgboxutil.h"
#include <gtest/gtest.h>

namespace {

// A plain top-level window to own boxes.
struct OwnerWindow {
    HWND wnd;
    OwnerWindow()
    {
        // A visible overlapped top-level window, so it can become active and serve as a box owner.
        wnd = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                              nullptr, nullptr, nullptr, nullptr);
    }
    ~OwnerWindow() { DestroyWindow(wnd); }
};

} // namespace

TEST(MsgBox, LibraryStringByNegativeNumber)
{
    zt::BoxCatcher c;
    // Run returns the lambda's result, here the box's answer, and records each box's caption,
    // text, icon and owner. The caption comes from the library, and MSG_NO_OWNER leaves the box
    // ownerless.
    int r = c.Run([] { return Msg(MSG_NO_OWNER, MB_ICONERROR, MSGTEXT(-20001)); });
    EXPECT_EQ(IDOK, r);
    ASSERT_EQ(1u, c.boxes.size());
    EXPECT_FALSE(c.timedOut);
    EXPECT_EQ(L"Zelvane", c.boxes[0].caption);
    EXPECT_EQ(L"Cannot write to the Windows Registry.", c.boxes[0].text);
    EXPECT_EQ(LoadIconW(nullptr, IDI_ERROR), c.boxes[0].icon);
    EXPECT_EQ(nullptr, c.boxes[0].owner);
}

TEST(MsgBox, PlainTextIsNeverFormatted)
{
    zt::BoxCatcher c;
    // Msg shows its text as given, so the percent signs and %1 appear unchanged.
    c.Run([] { return Msg(MSG_NO_OWNER, MB_ICONINFORMATION, L"100%s done, %d%% and %1"); });
    ASSERT_EQ(1u, c.boxes.size());
    EXPECT_EQ(L"100%s done, %d%% and %1", c.boxes[0].text);
    EXPECT_EQ(LoadIconW(nullptr, IDI_INFORMATION), c.boxes[0].icon);
}

TEST(MsgBox, FormatsTextNumberAndArgumentList)
{
    zt::BoxCatcher c;
    // MsgFmt accepts the format as text, as a negative library number, or as a number packed by
    // MSGTEXT. All three are filled with printf-style arguments.
    c.Run([] { return MsgFmt(MSG_NO_OWNER, MB_OK, L"%s has %d items", L"Folder", 12); });
    c.Run([] { return MsgFmt(MSG_NO_OWNER, MB_ICONERROR, -21901, 7, L"Syntax error", L"<a b"); });
    // A format given as a number inside the pointer argument.
    c.Run([] { return MsgFmt(MSG_NO_OWNER, MB_OK, MSGTEXT(-21901), 1, L"x", L"y"); });
    ASSERT_EQ(3u, c.boxes.size());
    EXPECT_EQ(L"Folder has 12 items", c.boxes[0].text);
    EXPECT_EQ(L"Error parsing XML document in line 7:\n\nSyntax error: <a b", c.boxes[1].text);
    EXPECT_EQ(L"Error parsing XML document in line 1:\n\nx: y", c.boxes[2].text);
    // MB_OK carries no icon flag, so the box has none.
    EXPECT_EQ(nullptr, c.boxes[0].icon);
}

TEST(MsgBox, FormattedTextIsCutAt1023Characters)
{
    std::wstring big(3000, L'w');
    zt::BoxCatcher c;
    // 3000 characters come back as 1023, cut to the formatting buffer.
    c.Run([&] { return MsgFmt(MSG_NO_OWNER, MB_OK, L"%s", big.c_str()); });
    ASSERT_EQ(1u, c.boxes.size());
    EXPECT_EQ(std::wstring(1023, L'w'), c.boxes[0].text);
}

TEST(MsgBox, ApplicationStringByPositiveNumber)
{
    // Registering the test program makes positive numbers load its own strings. A number it lacks,
    // 7, gives empty text.
    AppInstance app(GetModuleHandleW(nullptr), L"UiTests");
    zt::BoxCatcher c;
    c.Run([] { return Msg(MSG_NO_OWNER, MB_OK, MSGTEXT(5)); });
    c.Run([] { return MsgFmt(MSG_NO_OWNER, MB_OK, 6, 42); });
    c.Run([] { return Msg(MSG_NO_OWNER, MB_OK, MSGTEXT(7)); });   // missing: empty text
    ASSERT_EQ(3u, c.boxes.size());
    EXPECT_EQ(L"Test string five", c.boxes[0].text);
    EXPECT_EQ(L"The answer is 42.", c.boxes[1].text);
    EXPECT_EQ(L"", c.boxes[2].text);
}

TEST(MsgBox, TextArgumentIsANumberOnlyWithin16Bits)
{
    // Values from −32768 to 65535 count as ids. 0xFFFFB1DF matches −20001 only in its low 16 bits
    // and is not an id, so the whole value decides.
    struct { INT_PTR v; int id; } cases[] = {
        { 0, 1 }, { 1, 1 }, { 20001, 1 }, { 65535, 1 }, { -1, 1 }, { -20001, 1 }, { -32768, 1 },
        { 65536, 0 }, { -32769, 0 }, { (INT_PTR)0xFFFFB1DF, 0 }, { (INT_PTR)0x7FFF0000, 0 },
    };
    for (auto& t : cases)
        EXPECT_EQ(t.id, IsMsgTextId((const wchar_t*)t.v)) << std::hex << t.v;
    wchar_t text[] = L"real";
    EXPECT_EQ(0, IsMsgTextId(text));
}

TEST(MsgBox, OwnerRules)
{
    OwnerWindow w;
    ASSERT_TRUE(w.wnd);
    SetActiveWindow(w.wnd);
    SetForegroundWindow(w.wnd);
    zt::BoxCatcher c;
    c.Run([&] { return Msg(w.wnd, MB_OK, L"explicit"); });
    c.Run([&] { return Msg(nullptr, MB_OK, L"active"); });
    c.Run([&] { return Msg(MSG_NO_OWNER, MB_OK, L"none"); });
    ASSERT_EQ(3u, c.boxes.size());
    EXPECT_EQ(w.wnd, c.boxes[0].owner);
    // If activation did not take effect, a null owner falls back to no owner at all.
    EXPECT_EQ(GetActiveWindow() ? w.wnd : nullptr, c.boxes[1].owner);
    EXPECT_EQ(nullptr, c.boxes[2].owner);
}

TEST(MsgBox, OwnerIsReplacedByItsLastActivePopup)
{
    OwnerWindow w;
    HWND popup = CreateWindowExW(0, L"STATIC", L"popup", WS_POPUP | WS_VISIBLE, 20, 20, 100, 50, w.wnd,
                                 nullptr, nullptr, nullptr);
    ASSERT_TRUE(popup);
    SetActiveWindow(popup);
    ASSERT_EQ(popup, GetLastActivePopup(w.wnd));
    zt::BoxCatcher c;
    c.Run([&] { return Msg(w.wnd, MB_OK, L"to the popup"); });
    ASSERT_EQ(1u, c.boxes.size());
    // An explicit owner is swapped for its last active pop-up.
    EXPECT_EQ(popup, c.boxes[0].owner);
    DestroyWindow(popup);
}

TEST(MsgBox, AnswerIsReturned)
{
    // The catcher answers each box with the value it was given, here IDNO.
    zt::BoxCatcher c(IDNO);
    int r = c.Run([] { return Msg(MSG_NO_OWNER, MB_YESNO | MB_ICONQUESTION, L"Sure?"); });
    EXPECT_EQ(IDNO, r);
    ASSERT_EQ(1u, c.boxes.size());
    EXPECT_EQ(LoadIconW(nullptr, IDI_QUESTION), c.boxes[0].icon);
}

TEST(MsgLastError, NoErrorAndNoFormatShowsNothing)
{
    zt::BoxCatcher c;
    // With no error code and no format there is nothing to show. The call returns 1 without a box.
    int r = c.Run([] { SetLastError(0); return MsgLastError(MSG_NO_OWNER, MB_OK, 0); });
    EXPECT_EQ(1, r);
    EXPECT_TRUE(c.boxes.empty());
}

TEST(MsgLastError, TextThenSystemTextUnformatted)
{
    std::wstring sys2 = GetLastErrorText(ERROR_FILE_NOT_FOUND);
    std::wstring sys193 = GetLastErrorText(ERROR_BAD_EXE_FORMAT);
    ASSERT_FALSE(sys2.empty());
    ASSERT_NE(std::wstring::npos, sys193.find(L"%1"));   // an insert the box must show as it is
    zt::BoxCatcher c;
    // The formatted text comes first, then a blank line, then the system text. A type of (UINT)−1
    // gets the exclamation icon.
    c.Run([] { SetLastError(ERROR_FILE_NOT_FOUND); return MsgLastError(MSG_NO_OWNER, (UINT)-1, -21901, 4, L"a", L"b"); });
    // With format 0, only the system text is shown, and its %1 is left as written.
    c.Run([] { SetLastError(ERROR_BAD_EXE_FORMAT); return MsgLastError(MSG_NO_OWNER, MB_ICONERROR, 0); });
    // With no last error, only the library text is shown.
    c.Run([] { SetLastError(0); return MsgLastError(MSG_NO_OWNER, MB_OK, -20001); });
    ASSERT_EQ(3u, c.boxes.size());
    EXPECT_EQ(L"Error parsing XML document in line 4:\n\na: b\n\n" + sys2, c.boxes[0].text);
    EXPECT_EQ(LoadIconW(nullptr, IDI_EXCLAMATION), c.boxes[0].icon);
    EXPECT_EQ(sys193, c.boxes[1].text);
    EXPECT_EQ(L"Cannot write to the Windows Registry.", c.boxes[2].text);
}

TEST(GetLastErrorText, KnownUnknownAndCurrent)
{
    // A code the system has no text for gives an empty string.
    EXPECT_STREQ(L"", GetLastErrorText(0x20001234));
    std::wstring t = GetLastErrorText(ERROR_ACCESS_DENIED);
    EXPECT_FALSE(t.empty());
    // The system text is expected without a trailing line break.
    EXPECT_NE(L'\n', t.back());
    SetLastError(ERROR_ACCESS_DENIED);
    // Code 0 stands for the current last error, so it gives the same text.
    EXPECT_EQ(t, GetLastErrorText(0));
}
