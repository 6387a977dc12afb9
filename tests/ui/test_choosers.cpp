// The system colour and font choosers and printing, driven on this thread.
#include "modaldriver.h"
#include "zelvn64.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Items of the system colour chooser.
const int kRedEdit = 706, kGreenEdit = 707, kBlueEdit = 708, kDefineCustom = 719;

// A visible top-level window that owns each chooser and is destroyed when the test ends.
struct Owner {
    HWND wnd = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
    ~Owner() { DestroyWindow(wnd); }
};

TEST(Choosers, ColourOpensAtBlackForTheNoColourValueAndCancelKeepsIt)
{
    Owner o;
    std::wstring rgb;
    BOOL customEnabled = TRUE;
    // The step records the three edits and the custom button's state, then posts cancel so the
    // dialog closes from its own loop after the step returns.
    zt::ModalDriver drive([&](HWND dlg) {
        rgb = zt::ItemText(dlg, kRedEdit) + L"," + zt::ItemText(dlg, kGreenEdit) + L"," + zt::ItemText(dlg, kBlueEdit);
        customEnabled = IsWindowEnabled(GetDlgItem(dlg, kDefineCustom));
        PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return true;
    });
    // The chooser must show 0,0,0 for this value, and cancelling must leave it unchanged.
    COLORREF c = 0x0FFFFFFF;
    EXPECT_FALSE(MyChooseColor(o.wnd, c, 0, nullptr));
    EXPECT_FALSE(drive.timedOut);
    EXPECT_EQ(L"0,0,0", rgb);
    EXPECT_FALSE(customEnabled);   // no custom colours: the full chooser stays closed
    EXPECT_EQ(0x0FFFFFFFu, c);
}

TEST(Choosers, ColourConfirmedIsStored)
{
    Owner o;
    std::wstring rgb;
    BOOL customEnabled = FALSE;
    zt::ModalDriver drive([&](HWND dlg) {
        rgb = zt::ItemText(dlg, kRedEdit) + L"," + zt::ItemText(dlg, kGreenEdit) + L"," + zt::ItemText(dlg, kBlueEdit);
        customEnabled = IsWindowEnabled(GetDlgItem(dlg, kDefineCustom));
        PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    });
    // Passing a zero-filled array of 16 custom colours is what enables the define-custom button,
    // unlike the nullptr case above.
    COLORREF custom[16] = {};
    COLORREF c = RGB(12, 34, 56);
    EXPECT_TRUE(MyChooseColor(o.wnd, c, 0, custom));
    EXPECT_FALSE(drive.timedOut);
    EXPECT_EQ(L"12,34,56", rgb);
    EXPECT_TRUE(customEnabled);
    EXPECT_EQ(RGB(12, 34, 56), c);
}

// A TrueType face the font chooser lists here, as the chooser lists only installed faces.
std::wstring ListedFace()
{
    std::wstring face;
    LOGFONTW q = {};
    q.lfCharSet = DEFAULT_CHARSET;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &q, [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM p) -> int {
        // Non-TrueType faces and names beginning with '@' are skipped by returning 1; the first
        // accepted face stops the enumeration with 0.
        if (!(type & TRUETYPE_FONTTYPE) || lf->lfFaceName[0] == L'@')
            return 1;
        *reinterpret_cast<std::wstring*>(p) = lf->lfFaceName;
        return 0;
    }, reinterpret_cast<LPARAM>(&face), 0);
    ReleaseDC(nullptr, dc);
    return face;
}

const int kFaceCombo = 0x470;

struct FontCase { int answer; BOOL result; };

TEST(Choosers, FontStartsFromTheCallersFontAndOnlyAConfirmedChoiceIsWritten)
{
    std::wstring face = ListedFace();
    ASSERT_FALSE(face.empty());
    // Each case gets its own owner, record and driver, and both start from the same listed face.
    for (FontCase c : { FontCase{ IDCANCEL, FALSE }, FontCase{ IDOK, TRUE } }) {
        Owner o;
        LOGFONTW lf = {};
        lf.lfHeight = -16;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
        std::wstring shown;
        zt::ModalDriver drive([&](HWND dlg) {
            shown = zt::ItemText(dlg, kFaceCombo);
            // Browsing to another face first: the chooser writes its record as the user browses.
            HWND combo = GetDlgItem(dlg, kFaceCombo);
            // Picks index 1 when the current selection is 0, otherwise index 0, so the selection
            // always moves to a different face.
            SendMessageW(combo, CB_SETCURSEL, SendMessageW(combo, CB_GETCURSEL, 0, 0) == 0 ? 1 : 0, 0);
            // CB_SETCURSEL sends no notification, so the change is reported to the dialog by hand.
            SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(kFaceCombo, CBN_SELCHANGE), (LPARAM)combo);
            PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(c.answer, BN_CLICKED), 0);
            return true;
        });
        LOGFONTW before = lf;
        EXPECT_EQ(c.result, MyChooseFont(o.wnd, &lf, CF_SCREENFONTS));
        EXPECT_FALSE(drive.timedOut);
        EXPECT_EQ(face, shown);
        // A confirmed choice carries the browsed face; a cancelled one must leave every byte of
        // the record as it was.
        if (c.result)
            EXPECT_NE(face, std::wstring(lf.lfFaceName));
        else
            EXPECT_EQ(0, memcmp(&before, &lf, sizeof(lf)));
    }
}

TEST(Choosers, PrintTextWithoutAPrinterPrintsNothingAndEnablesTheOwnerAgain)
{
    Owner o;
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, o.wnd, nullptr, nullptr,
                                 nullptr);
    BOOL ownerEnabledDuring = TRUE;
    // Without a printer no dialog may appear; seen tells whether the step ran at all.
    zt::ModalDriver cancel([&](HWND dlg) {
        ownerEnabledDuring = IsWindowEnabled(o.wnd);
        PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return true;
    });
    // The owner must be enabled again after the call, whether or not a dialog was shown.
    EXPECT_EQ(0, PrintText(child, L"doc", L"text", 1, 0, 10, 10, 10, 10));
    EXPECT_FALSE(cancel.timedOut);
    if (cancel.seen)
        EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_TRUE(IsWindowEnabled(o.wnd));
}

} // namespace
