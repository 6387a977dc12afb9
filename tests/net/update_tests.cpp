// The update check against the loopback server, its schedule in a private registry subtree.
#include "msgboxutil.h"
#include "nettest.h"
#include "regutil.h"
#include "zelvn64.h"
#include <time.h>

using namespace zt;

namespace {

// What msvcrt's generator gives first after srand(seed).
DWORD Spread(DWORD seed)
{
    // One step of the generator in 32-bit arithmetic, bits 16 to 30 kept, reduced to 0..3599
    // seconds; seed 0 gives 2531011 >> 16 = 38.
    return ((seed * 214013u + 2531011u) >> 16 & 0x7FFF) % 3600;
}

// The check stores now + seconds + Spread(now + seconds) for a now between before and after.
bool IsScheduled(DWORD stored, DWORD before, DWORD after, DWORD seconds)
{
    // The check read the clock at some second in [before, after], so every candidate second is
    // tried; the seed is the scheduled time itself, e.g. now 1000 and seconds 86400 give seed
    // 87400 and a stored 87400 + Spread(87400).
    for (DWORD now = before; now <= after; ++now)
        if (stored == now + seconds + Spread(now + seconds))
            return true;
    return false;
}

// Each test gets its own registry subtree from ScratchRoot; setup is its Setup key, where the
// schedule values live.
class Update : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        setup = root.Key() + L"\\Setup";
    }
    void PointAt(const std::wstring& server)
    {
        RegKey key(setup.c_str(), 1);
        key.PutStr(L"UpdateServer", server.c_str());
    }
    void Store(DWORD last, DWORD next, DWORD freq, DWORD autoCheck)
    {
        RegKey key(setup.c_str(), 1);
        key.PutDword(L"LastUpdate", last);
        key.PutDword(L"NextUpdate", next);
        key.PutDword(L"RemindFreq", freq);
        key.PutDword(L"AutoCheck", autoCheck);
    }
    DWORD Value(const wchar_t* name)
    {
        // Values are read back from outside the process as hex text; a missing value yields
        // 0xDEADBEEF instead of 0.
        OutsideValue v = RegValueOutside(setup, name);
        return v.found ? (DWORD)strtoul(v.data.c_str(), nullptr, 16) : 0xDEADBEEF;
    }
    bool Exists(const wchar_t* name) { return RegValueOutside(setup, name).found; }

    ScratchRoot root{L"upd"};
    std::wstring setup;
};

TEST_F(Update, RequestCarriesTheProductAndWindows)
{
    OSVERSIONINFOEXW vi = { sizeof(vi) };
    GetVersionExW((OSVERSIONINFOW*)&vi);
    wchar_t lang[LOCALE_NAME_MAX_LENGTH];
    GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SNAME, lang, LOCALE_NAME_MAX_LENGTH);
    // Keeps only the first two letters of the locale name, which is what winlang carries.
    lang[2] = 0;
    wchar_t expected[256];
    FormatStr(expected, 256,
              L"app=zelvane&appver=8.0.0.1375&applang=en&apped=x64&winver=%d.%d.%d.%d&winlang=%s&winsp=%d.%d&wined=x64",
              (int)vi.dwMajorVersion, (int)vi.dwMinorVersion, (int)(vi.dwBuildNumber >> 16),
              (int)(vi.dwBuildNumber & 0xFFFF), lang, vi.wServicePackMajor, vi.wServicePackMinor);
    wchar_t body[256];
    // MakeUpdateRequest returns the length of the text it wrote.
    EXPECT_EQ(MakeUpdateRequest(body, 256), (int)wcslen(expected));
    EXPECT_STREQ(body, expected);

    PointAt(server.Server());
    ASSERT_TRUE(server.Route("/updates/index.php", "", "OK"));
    // With the lowercase command the check still runs and returns 1, and its single POST carries
    // exactly the request text.
    EXPECT_EQ(DoCheckForUpdates(MSG_NO_OWNER, nullptr, L"/check4updates"), 1);
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_EQ(reqs[0].path, "/updates/index.php");
    EXPECT_EQ(reqs[0].body, Narrow(expected));
    EXPECT_EQ(reqs[0].Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(Update, ServerDefaultsToTheMakersAndIsASetting)
{
    wchar_t out[64];
    // Without a setting the default server comes back, with its length as the result; UpdateServer
    // then overrides it.
    EXPECT_EQ(GetUpdateServer(out, 64), (int)wcslen(ZELVN_UPDATE_SERVER));
    EXPECT_STREQ(out, ZELVN_UPDATE_SERVER);
    PointAt(L"127.0.0.1:8080");
    GetUpdateServer(out, 64);
    EXPECT_STREQ(out, L"127.0.0.1:8080");
}

TEST(UpdateAnswerText, IsReadWithoutRegardToCase)
{
    struct Case {
        const wchar_t* text;
        UpdateAnswer kind;
        const wchar_t* err;
    } cases[] = {
        { nullptr, uaUnreachable, L"" },
        { L"OK", uaNoUpdate, L"" },
        { L"ok", uaNoUpdate, L"" },
        { L"OK ", uaError, L"" },
        { L"ERROR: maintenance", uaError, L": maintenance" },
        { L"error \t down for %s %n", uaError, L"down for %s %n" },
        { L"Errors", uaError, L"s" },
        { L"Something else", uaError, L"" },
        { L"", uaError, L"" },
        { L"[DL]\r\nVERSION=9.0\r\nDESCR=New <b>things</b>\r\nURLMOREINFO=http://h/more\r\nURLDOWNLOAD=https://h/dl.exe\r\n",
          uaUpdate, L"" },
    };
    // An exact OK in any case means no update; a trailing space makes it an error. After the word
    // ERROR, in any case, the rest is the error text with leading blanks skipped, so "Errors"
    // leaves "s" and a colon stays.
    for (auto& c : cases) {
        UpdateIni ini;
        // err starts as junk so each case shows it is written, emptied for every kind but an error
        // with text after the word.
        wchar_t err[64] = L"junk";
        EXPECT_EQ(ParseUpdateAnswer(c.text, &ini, err, 64), c.kind) << (c.text ? Narrow(c.text) : "null");
        EXPECT_STREQ(err, c.err);
    }
    UpdateIni ini;
    // A null error buffer of size 0 is accepted; the section and key names match without regard to
    // case, as the lowercase answers elsewhere in these tests show.
    ParseUpdateAnswer(cases[9].text, &ini, nullptr, 0);
    EXPECT_STREQ(ini.version, L"9.0");
    EXPECT_STREQ(ini.descr, L"New <b>things</b>");
    EXPECT_STREQ(ini.urlMoreInfo, L"http://h/more");
    EXPECT_STREQ(ini.urlDownload, L"https://h/dl.exe");
}

TEST(UpdateAnswerText, AddressesOtherThanWebPagesMakeItAnError)
{
    const wchar_t* bad[] = {
        L"[dl]\nurldownload=file:///C:/windows/notepad.exe\n",
        L"[dl]\nurldownload=\\\\server\\share\\setup.exe\n",
        L"[dl]\nurlmoreinfo=C:\\windows\\notepad.exe\nurldownload=http://h/ok\n",
        L"[dl]\nurldownload=notepad.exe\n",
        L"[dl]\nurldownload=http://h/\"x\n",
    };
    // Any address that is not http or https rejects the whole answer, even when only urlmoreinfo
    // is bad and the download is fine; a quote inside a web address is rejected too.
    for (const wchar_t* text : bad) {
        UpdateIni ini;
        wchar_t err[64];
        EXPECT_EQ(ParseUpdateAnswer(text, &ini, err, 64), uaError) << Narrow(text);
    }
}

TEST_F(Update, FirstCallOnlySchedulesAWeekAhead)
{
    DWORD before = GetCurTime();
    BoxCatcher boxes(IDCANCEL);
    // The update server is never set here; the empty request record shows no check was attempted.
    EXPECT_EQ(boxes.Run([] { return CheckForUpdates(nullptr); }), 0);
    DWORD after = GetCurTime();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(IsScheduled(Value(L"NextUpdate"), before, after, 7 * 86400)) << Value(L"NextUpdate");
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Update, NothingHappensWhenNotDueOffOrAlreadyRunning)
{
    PointAt(server.Server());
    DWORD now = GetCurTime();
    // An hour ahead is not due, and 0xFFFFFFFF, the largest DWORD, is never reached by the clock.
    for (DWORD next : { (DWORD)(now + 3600), (DWORD)0xFFFFFFFF }) {
        Store(5, next, 1, 0);
        BoxCatcher boxes(IDCANCEL);
        EXPECT_EQ(boxes.Run([] { return CheckForUpdates(nullptr); }), 0);
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(Value(L"NextUpdate"), next);
    }
    // Another check holds the machine-wide event.
    Store(5, now - 10, 1, 0);
    // Creating the named event here makes it already exist for the check, which then backs off
    // without touching the schedule.
    HANDLE other = CreateEventW(nullptr, FALSE, FALSE, L"Global\\Zelvane_CHECK4UPDATES_EVENT");
    ASSERT_NE(other, nullptr);
    BoxCatcher boxes(IDCANCEL);
    EXPECT_EQ(boxes.Run([] { return CheckForUpdates(nullptr); }), 0);
    CloseHandle(other);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Value(L"NextUpdate"), now - 10);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Update, DueQuestionClosedStoresNothingAndNotThisTimePostpones)
{
    PointAt(server.Server());
    DWORD now = GetCurTime();
    // Last check 3 days and 5 seconds ago, reported as "3 days"; NextUpdate ten seconds past, so
    // the check is due.
    Store(now - 3 * 86400 - 5, now - 10, C4U_Weekly, 0);
    BoxCatcher closed(IDCANCEL);
    EXPECT_EQ(closed.Run([] { return CheckForUpdates(nullptr); }), 0);
    ASSERT_EQ(closed.boxes.size(), 1u);
    EXPECT_NE(closed.boxes[0].text.find(L"Would you like to check for updates to Zelvane?"), std::wstring::npos);
    EXPECT_NE(closed.boxes[0].text.find(L"Last check for updates was 3 days ago."), std::wstring::npos);
    EXPECT_EQ(Value(L"NextUpdate"), now - 10);

    DWORD before = GetCurTime();
    // No postpones a week yet leaves LastUpdate alone, since nothing was checked.
    BoxCatcher later(IDNO);
    EXPECT_EQ(later.Run([] { return CheckForUpdates(nullptr); }), 0);
    EXPECT_EQ(later.boxes.size(), 1u);
    EXPECT_TRUE(IsScheduled(Value(L"NextUpdate"), before, GetCurTime(), 7 * 86400));
    EXPECT_EQ(Value(L"LastUpdate"), now - 3 * 86400 - 5);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Update, DueQuestionAnsweredYesChecksAndMovesByTheReminder)
{
    PointAt(server.Server());
    ASSERT_TRUE(server.Route("/updates/index.php", "", "ok"));
    DWORD now = GetCurTime();
    Store(0, now - 10, C4U_Daily, 0);
    // Yes to the question, then OK on the information box: two boxes in all.
    BoxCatcher boxes({ IDYES, IDOK });
    DWORD before = GetCurTime();
    EXPECT_EQ(boxes.Run([] { return CheckForUpdates(nullptr); }), 0);
    DWORD after = GetCurTime();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text.find(L"Last check"), std::wstring::npos);   // never checked before
    EXPECT_EQ(boxes.boxes[1].text, ResStr(-20102).GetStr());
    EXPECT_EQ(boxes.boxes[1].icon, LoadIconW(nullptr, IDI_INFORMATION));
    DWORD last = Value(L"LastUpdate");
    EXPECT_GE(last, before);
    EXPECT_LE(last, after);
    // A completed check stores its time as LastUpdate and schedules by the daily reminder.
    EXPECT_TRUE(IsScheduled(Value(L"NextUpdate"), before, after, 86400));
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(Update, UnreachableServerOffersRetryThenWaitsADay)
{
    PointAt(L"127.0.0.1:" + std::to_wstring(ClosedPort()));
    Store(77, 0, C4U_Monthly, 0);
    // A null command checks at once, without the question; Retry tries again and Cancel ends.
    BoxCatcher boxes({ IDRETRY, IDCANCEL });
    DWORD before = GetCurTime();
    EXPECT_EQ(boxes.Run([] { return DoCheckForUpdates(nullptr, nullptr, nullptr); }), 1);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, ResStr(-20101).GetStr());
    EXPECT_EQ(boxes.boxes[0].icon, LoadIconW(nullptr, IDI_EXCLAMATION));
    EXPECT_EQ(Value(L"LastUpdate"), 77u);
    // A failed check is retried after one day whatever the reminder, and LastUpdate, RemindFreq
    // and AutoCheck stay as they were.
    EXPECT_TRUE(IsScheduled(Value(L"NextUpdate"), before, GetCurTime(), 86400));
    EXPECT_EQ(Value(L"RemindFreq"), (DWORD)C4U_Monthly);
    EXPECT_EQ(Value(L"AutoCheck"), 0u);
}

TEST_F(Update, ServerErrorTextIsShownAsItIs)
{
    PointAt(server.Server());
    ASSERT_TRUE(server.Route("/updates/index.php", "", "ERROR: down %s%s%n for now"));
    BoxCatcher boxes({ IDRETRY, IDCANCEL });
    EXPECT_EQ(boxes.Run([] { return DoCheckForUpdates(nullptr, nullptr, nullptr); }), 1);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    // The server's text after ERROR goes into the box unchanged, format specifiers included.
    EXPECT_EQ(boxes.boxes[0].text, L"An error occurred when checking for updates.\n\n: down %s%s%n for now");
    EXPECT_EQ(server.Requests().size(), 2u);   // asked again after Retry

    server.Reset();
    ASSERT_TRUE(server.Route("/updates/index.php", "", "maintenance"));
    BoxCatcher other(IDCANCEL);
    other.Run([] { return DoCheckForUpdates(nullptr, nullptr, nullptr); });
    ASSERT_EQ(other.boxes.size(), 1u);
    // An answer that is neither OK nor ERROR gives the error box with no detail.
    EXPECT_EQ(other.boxes[0].text, L"An error occurred when checking for updates.\n\n");
}

TEST_F(Update, TakenUpdateOpensTheDownloadAndSaysSo)
{
    BrowserStandIn browser(BrowserStandIn::WebAddresses);
    PointAt(server.Server());
    ASSERT_TRUE(server.Route("/updates/index.php", "",
                             "[DL]\r\nVersion=9.0\r\nDescr=Faster %s and %n\r\nUrlMoreInfo=http://127.0.0.1/more\r\n"
                             "UrlDownload=http://127.0.0.1/setup.exe\r\n"));
    Store(0, 0, C4U_Weekly, 0);
    int taken = 0;
    BoxCatcher boxes({ IDYES, IDOK });
    DWORD before = GetCurTime();
    // taken is set to 1 once the update is accepted and its download opened.
    EXPECT_EQ(boxes.Run([&] { return DoCheckForUpdates(nullptr, &taken, nullptr); }), 1);
    EXPECT_EQ(taken, 1);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_NE(boxes.boxes[0].text.find(L"Faster %s and %n"), std::wstring::npos) << Narrow(boxes.boxes[0].text);
    EXPECT_EQ(boxes.boxes[1].text, ResStr(-20104).GetStr());
    ASSERT_TRUE(browser.WaitForLines(1));
    // The registered handler receives the download address in quotes, from the "%1" of its
    // command.
    EXPECT_NE(browser.Lines()[0].find("\"http://127.0.0.1/setup.exe\""), std::string::npos);
    EXPECT_TRUE(IsScheduled(Value(L"NextUpdate"), before, GetCurTime(), 7 * 86400));
}

TEST_F(Update, DeclinedUpdateOpensNothingAndIsACompletedCheck)
{
    BrowserStandIn browser(BrowserStandIn::WebAddresses);
    PointAt(server.Server());
    ASSERT_TRUE(server.Route("/updates/index.php", "", "[dl]\nurlmoreinfo=http://127.0.0.1/more\n"));
    Store(0, 0, C4U_Monthly, 0);
    // Both No and Cancel decline; the check still counts as completed, so LastUpdate moves and the
    // next is due after the monthly reminder.
    for (int answer : { IDNO, IDCANCEL }) {
        int taken = 0;
        BoxCatcher boxes(answer);
        DWORD before = GetCurTime();
        boxes.Run([&] { return DoCheckForUpdates(nullptr, &taken, nullptr); });
        EXPECT_EQ(taken, 0);
        EXPECT_EQ(boxes.boxes.size(), 1u);
        EXPECT_GE(Value(L"LastUpdate"), before);
        EXPECT_TRUE(IsScheduled(Value(L"NextUpdate"), before, GetCurTime(), 30 * 86400));
    }
    // Only the download without its own address falls back to the page about it.
    ASSERT_TRUE(server.Route("/updates/index.php", "", "[dl]\nurlmoreinfo=http://127.0.0.1/more\n"));
    int taken = 0;
    BoxCatcher yes({ IDYES, IDOK });
    yes.Run([&] { return DoCheckForUpdates(nullptr, &taken, nullptr); });
    ASSERT_TRUE(browser.WaitForLines(1));
    auto lines = browser.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("http://127.0.0.1/more"), std::string::npos);
}

TEST_F(Update, UpdateNamingAProgramIsAnErrorAndOpensNothing)
{
    BrowserStandIn browser(BrowserStandIn::WebAddresses);
    PointAt(server.Server());
    ASSERT_TRUE(server.Route("/updates/index.php", "", "[dl]\ndescr=x\nurldownload=file:///C:/windows/notepad.exe\n"));
    int taken = 0;
    BoxCatcher boxes(IDCANCEL);
    DWORD before = GetCurTime();
    boxes.Run([&] { return DoCheckForUpdates(nullptr, &taken, nullptr); });
    EXPECT_EQ(taken, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, L"An error occurred when checking for updates.\n\n");
    EXPECT_TRUE(IsScheduled(Value(L"NextUpdate"), before, GetCurTime(), 86400));
    // Opening a marker address proves the handler works now, so its single logged line shows the
    // refused update opened nothing.
    ASSERT_EQ(OpenHTML(nullptr, L"http://127.0.0.1/marker", 0, 0), 1);
    ASSERT_TRUE(browser.WaitForLines(1));
    auto lines = browser.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("marker"), std::string::npos);
}

TEST_F(Update, SilentCheckShowsOnlyAnUpdate)
{
    struct Case {
        std::string answer;   // empty: the server is unreachable
        size_t boxes;
        DWORD seconds;
        bool completed;
    } cases[] = {
        { "", 0, 86400, false },
        { "Ok", 0, 30 * 86400, true },
        { "error: busy", 0, 86400, false },
        { "[dl]\ndescr=new\nurldownload=http://127.0.0.1/d\n", 1, 30 * 86400, true },
    };
    for (auto& c : cases) {
        server.Reset();
        Store(3, 0, C4U_Monthly, 1);
        if (c.answer.empty()) {
            PointAt(L"127.0.0.1:" + std::to_wstring(ClosedPort()));
        } else {
            PointAt(server.Server());
            ASSERT_TRUE(server.Route("/updates/index.php", "", c.answer));
        }
        // IDNO declines the one box an update shows.
        BoxCatcher boxes(IDNO);
        DWORD before = GetCurTime();
        // With AutoCheck 1 and /CHECK4UPDATES the check runs without the question; failures
        // postpone by a day and keep LastUpdate at 3, while OK and an update count as completed
        // and follow the monthly reminder.
        EXPECT_EQ(boxes.Run([] { return DoCheckForUpdates(nullptr, nullptr, L"/CHECK4UPDATES"); }), 1);
        EXPECT_EQ(boxes.boxes.size(), c.boxes) << c.answer;
        EXPECT_TRUE(IsScheduled(Value(L"NextUpdate"), before, GetCurTime(), c.seconds)) << c.answer;
        if (c.completed)
            EXPECT_GE(Value(L"LastUpdate"), before);
        else
            EXPECT_EQ(Value(L"LastUpdate"), 3u);
    }
}

TEST_F(Update, OtherCommandLinesDoNothing)
{
    PointAt(server.Server());
    BoxCatcher boxes(IDCANCEL);
    // Only the exact switch runs a check: a missing letter, an empty line, an extra argument or a
    // '-' prefix all return 0.
    for (const wchar_t* cmd : { L"/CHECK4UPDATE", L"", L"/CHECK4UPDATES /x", L"-CHECK4UPDATES" })
        EXPECT_EQ(boxes.Run([&] { return DoCheckForUpdates(nullptr, nullptr, cmd); }), 0) << Narrow(cmd);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(server.Requests().empty());
    // No NextUpdate means none of these calls even scheduled a check.
    EXPECT_FALSE(Exists(L"NextUpdate"));
}

TEST_F(Update, SettingsAndTheirSchedule)
{
    int autoCheck = 9;
    Check4UpdatesFreq freq = C4U_Daily;
    // Without settings the reads give AutoCheck 0 and a monthly reminder, overwriting 9 and Daily.
    GetCheck4UpdatesSettings(&autoCheck, &freq);
    EXPECT_EQ(autoCheck, 0);
    EXPECT_EQ(freq, C4U_Monthly);

    ResetCheck4Updates();   // no settings yet: nothing is made
    EXPECT_FALSE(RegKeyExistsOutside(setup));

    Store(0, 1234, C4U_Monthly, 0);
    // Keeping the same reminder leaves NextUpdate at 1234; a reminder of -1 also leaves it, while
    // AutoCheck is still stored.
    SetCheck4UpdatesSettings(1, C4U_Monthly);   // same reminder: the schedule stays
    EXPECT_EQ(Value(L"AutoCheck"), 1u);
    EXPECT_EQ(Value(L"NextUpdate"), 1234u);
    SetCheck4UpdatesSettings(0, (Check4UpdatesFreq)-1);
    EXPECT_EQ(Value(L"NextUpdate"), 1234u);
    EXPECT_EQ(Value(L"AutoCheck"), 0u);

    struct Case {
        Check4UpdatesFreq freq;
        DWORD days;
    } cases[] = { { C4U_Never, 3650 }, { C4U_Daily, 1 }, { C4U_Weekly, 7 }, { (Check4UpdatesFreq)9, 3650 } };
    // Never and the unknown value 9 both schedule 3650 days ahead, and each new reminder is stored
    // as given.
    for (auto& c : cases) {
        DWORD before = GetCurTime();
        SetCheck4UpdatesSettings(0, c.freq);
        EXPECT_EQ(Value(L"RemindFreq"), (DWORD)c.freq);
        EXPECT_TRUE(IsScheduled(Value(L"NextUpdate"), before, GetCurTime(), c.days * 86400)) << c.days;
    }
    DWORD before = GetCurTime();
    // With settings present, Reset schedules a week ahead yet keeps the stored reminder, 9 here.
    ResetCheck4Updates();
    EXPECT_TRUE(IsScheduled(Value(L"NextUpdate"), before, GetCurTime(), 7 * 86400));
    GetCheck4UpdatesSettings(&autoCheck, &freq);
    EXPECT_EQ(freq, (Check4UpdatesFreq)9);
}

TEST(UpdateClock, CountsFromTheEndOf1995)
{
    // GetCurTime must be time() less a fixed offset, within 2 s for the calls in between.
    DWORD before = (DWORD)(time(nullptr) - 819936000);
    DWORD t = GetCurTime();
    EXPECT_GE(t, before);
    EXPECT_LE(t, before + 2);
}

} // namespace

namespace {

TEST_F(Update, AutomaticCheckStartsTheProgramSilentlyAndReturns)
{
    // The stand-in browser records command lines: copied under the program's name into the home
    // folder, it stands in for the program.
    wchar_t program[MAX_PATH];
    ASSERT_TRUE(GetLocalPath(program, GetMyProductInfo()->GetAutoUpdateFile()));
    // Another stand-in of the program may live in the home folder: set it aside for this test.
    std::wstring aside = std::wstring(program) + L".aside";
    bool moved = GetFileAttributesW(program) != INVALID_FILE_ATTRIBUTES;
    if (moved)
        ASSERT_TRUE(MoveFileExW(program, aside.c_str(), MOVEFILE_REPLACE_EXISTING));
    // Moves the set-aside file back when the test ends, an ASSERT included; it is declared before
    // recorder, so recorder is destroyed first.
    struct PutBack {
        const wchar_t* program; const std::wstring& aside; bool moved;
        ~PutBack() { if (moved) MoveFileExW(aside.c_str(), program, MOVEFILE_REPLACE_EXISTING); }
    } putBack{program, aside, moved};
    BrowserStandIn recorder(BrowserStandIn::WebAddresses);
    // CopyFileW with TRUE fails when the file exists, which is why any earlier one was moved
    // aside.
    ASSERT_TRUE(CopyFileW(BrowserStandIn::HandlerPath().c_str(), program, TRUE));
    PointAt(server.Server());
    DWORD now = GetCurTime();
    Store(0, now - 10, C4U_Weekly, 1);
    BoxCatcher boxes(IDCANCEL);
    // With AutoCheck 1 and a due check, CheckForUpdates returns 0 without any box or request of
    // its own.
    EXPECT_EQ(boxes.Run([] { return CheckForUpdates(nullptr); }), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    bool started = recorder.WaitForLines(1);
    // The copy is deleted before the assertion so a failed wait does not leave it behind.
    DeleteFileW(program);
    ASSERT_TRUE(started);
    std::string line = recorder.Lines()[0];
    // The leading space marks the switch as an argument after the program's own path.
    EXPECT_NE(line.find(" /CHECK4UPDATES"), std::string::npos) << line;
    EXPECT_EQ(Value(L"NextUpdate"), now - 10);   // the started program schedules
    EXPECT_TRUE(server.Requests().empty());
}

} // namespace
