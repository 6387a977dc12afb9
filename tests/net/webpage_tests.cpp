// Opening web pages through a stand-in browser registered in the prefix.
#include "msgboxutil.h"
#include "nettest.h"
#include "zelvn64.h"

using namespace zt;

namespace {

TEST(WebPage, OnlyPlainWebAddressesAreAccepted)
{
    // Each case pairs an address with the expected return: 1 for accepted, 0 for refused.
    struct Case {
        const wchar_t* url;
        int ok;
    } cases[] = {
        { L"http://www.korvath.com/x", 1 },  { L"HTTPS://host/p?q=1&r", 1 }, { L"https://a b", 1 },
        { L"file:///C:/windows/notepad.exe", 0 }, { L"\\\\server\\share\\x.exe", 0 }, { L"C:\\windows\\notepad.exe", 0 },
        { L"notepad.exe", 0 }, { L"mailto:a@b", 0 }, { L"http://host/\" -x", 0 }, { L"http://host/\r\nx", 0 },
        { L"http://host/\tx", 0 }, { L"http://host/\x7f", 0 }, { L"http:/x", 0 }, { L"", 0 },
    };
    for (auto& c : cases)
        EXPECT_EQ(IsWebURL(c.url), c.ok) << Narrow(c.url);
    EXPECT_EQ(IsWebURL(nullptr), 0);
}

TEST(WebPage, GoOnlineAddressHasOneSlashAndIsCut)
{
    wchar_t out[256];
    std::wstring site = pszMyCompanyURL;
    // A slash is added only when the site address lacks a trailing one, so the check below finds
    // no "//go".
    std::wstring expected = site + (site.back() == L'/' ? L"" : L"/") + L"go/?p=news";
    EXPECT_EQ(MakeGoOnlineURL(out, 256, L"news"), (int)expected.size());
    EXPECT_EQ(std::wstring(out), expected);
    EXPECT_EQ(std::wstring(out).find(L"//go"), std::wstring::npos);
    // The buffer is one character larger than the size passed below, and every cell is filled with
    // '#', so a write past the given size would show in small[10].
    wchar_t small[11];
    for (wchar_t& ch : small)
        ch = L'#';
    // With room for 10 characters the address is cut to 9 plus the terminator, and the return is
    // the 9 characters written, not the full length.
    EXPECT_EQ(MakeGoOnlineURL(small, 10, L"news"), 9);
    EXPECT_EQ(std::wstring(small), expected.substr(0, 9));
    EXPECT_EQ(small[10], L'#');
    // A null topic drops only the four characters of "news", leaving the address ending in "?p=".
    EXPECT_EQ(MakeGoOnlineURL(out, 256, nullptr), (int)expected.size() - 4);
}

TEST(WebPage, OpensTheQuotedAddressInTheRegisteredBrowser)
{
    BrowserStandIn browser(BrowserStandIn::WebAddresses);
    ASSERT_EQ(OpenHTML(nullptr, L"http://127.0.0.1/page?a=1&b=two words", 0, 0), 1);
    ASSERT_TRUE(browser.WaitForLines(1));
    std::string line = browser.Lines()[0];
    // The address arrives as one quoted argument, with the spaces and the "&" kept inside the
    // quotes.
    EXPECT_NE(line.find("\"http://127.0.0.1/page?a=1&b=two words\""), std::string::npos) << line;
}

TEST(WebPage, RefusedAddressesStartNothing)
{
    BrowserStandIn browser(BrowserStandIn::WebAddresses);
    BoxCatcher boxes(IDOK);
    // The refusals run inside the catcher even though the confirmation flag is set, so an empty
    // box list proves no confirmation was asked for refused addresses.
    boxes.Run([] {
        for (const wchar_t* url : { L"file:///C:/windows/notepad.exe", L"C:\\windows\\notepad.exe",
                                    L"http://h/\" & calc.exe", L"http://h/\nx", L"\\\\srv\\share\\x.exe" }) {
            // Clearing the error first shows that OpenHTML itself set ERROR_INVALID_PARAMETER.
            SetLastError(0);
            EXPECT_EQ(OpenHTML(nullptr, url, 1, 0), 0) << Narrow(url);
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
        }
        return 0;
    });
    EXPECT_TRUE(boxes.boxes.empty());
    // Only the address opened afterwards reaches the browser.
    ASSERT_EQ(OpenHTML(nullptr, L"http://127.0.0.1/after", 0, 0), 1);
    ASSERT_TRUE(browser.WaitForLines(1));
    auto lines = browser.Lines();
    // One line only: none of the refused addresses launched anything before this one.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("http://127.0.0.1/after"), std::string::npos);
}

TEST(WebPage, ConfirmationAsksFirst)
{
    BrowserStandIn browser(BrowserStandIn::WebAddresses);
    BoxCatcher cancel(IDCANCEL);
    // Cancelling returns 0. With a zero message argument the box shows string -20007 with the
    // information icon.
    EXPECT_EQ(cancel.Run([] { return OpenHTML(nullptr, L"http://127.0.0.1/no", 1, 0); }), 0);
    ASSERT_EQ(cancel.boxes.size(), 1u);
    EXPECT_EQ(cancel.boxes[0].text, ResStr(-20007).GetStr());
    EXPECT_EQ(cancel.boxes[0].icon, LoadIconW(nullptr, IDI_INFORMATION));
    BoxCatcher ok(IDOK);
    // A nonzero fourth argument picks the text of the confirmation box.
    EXPECT_EQ(ok.Run([] { return OpenHTML(nullptr, L"http://127.0.0.1/yes", 1, (unsigned)-22022); }), 1);
    ASSERT_EQ(ok.boxes.size(), 1u);
    EXPECT_EQ(ok.boxes[0].text, ResStr(-22022).GetStr());
    ASSERT_TRUE(browser.WaitForLines(1));
    auto lines = browser.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("http://127.0.0.1/yes"), std::string::npos);
}

TEST(WebPage, FallsBackToTheHtmlProgramWithTheQuotedAddress)
{
    // The web-address handler points at a program that does not exist. The HTML-file handler
    // points at the recorder. The launch must therefore fall back to the HTML program silently.
    BrowserStandIn broken(BrowserStandIn::WebAddresses, L"\"C:\\no\\such\\browser.exe\" \"%1\"");
    BrowserStandIn html(BrowserStandIn::HtmlFiles, L"\"" + BrowserStandIn::HandlerPath() + L"\" \"%1\"");
    BoxCatcher boxes(IDOK);
    EXPECT_EQ(boxes.Run([] { return OpenHTML(nullptr, L"http://127.0.0.1/fallback page", 0, 0); }), 1);
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_TRUE(html.WaitForLines(1));
    std::string line = html.Lines()[0];
    EXPECT_NE(line.find("\"http://127.0.0.1/fallback page\""), std::string::npos) << line;
}

TEST(WebPage, NoBrowserAtAllIsReported)
{
    // With neither handler usable, GoOnline reports it in an error box showing string -22023 and
    // returns 0.
    BrowserStandIn broken(BrowserStandIn::WebAddresses, L"\"C:\\no\\such\\browser.exe\" \"%1\"");
    NoHtmlAssociation none;
    BoxCatcher boxes(IDOK);
    EXPECT_EQ(boxes.Run([] { return GoOnline(nullptr, L"news"); }), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, ResStr(-22023).GetStr());
    EXPECT_EQ(boxes.boxes[0].icon, LoadIconW(nullptr, IDI_ERROR));
}

} // namespace
