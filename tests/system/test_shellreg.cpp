// Registration with the shell: written, checked and removed in the real registry, read back with
// reg.exe, and the touched keys exported before registration and after removal and compared.
#include "msgboxutil.h"
#include "regutil.h"
#include "testutil.h"
#include <gtest/gtest.h>

namespace {

// Keys are in reg.exe notation. The two user class keys belong to the folder verbs, the HKLM ones
// to the COM registration tests.
const wchar_t kDrive[] = L"HKCU\\Software\\Classes\\Drive";
const wchar_t kDirectory[] = L"HKCU\\Software\\Classes\\Directory";
const wchar_t kApproved[] = L"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const wchar_t kBho[] = L"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects";
const wchar_t kSafeMinimal[] = L"HKLM\\SYSTEM\\CurrentControlSet\\Control\\SafeBoot\\Minimal";
const wchar_t kSafeNetwork[] = L"HKLM\\SYSTEM\\CurrentControlSet\\Control\\SafeBoot\\Network";

// The whole key as reg.exe export writes it, or "<missing>".
std::string Export(const std::wstring& key)
{
    // The folder is made once and reused. Each call deletes e.reg first, so a failed export cannot
    // return an earlier key's text.
    static zt::TempDir dir(L"regexp");
    std::wstring file = dir.File(L"e.reg");
    DeleteFileW(file.c_str());
    // A non-zero reg.exe exit, as for a missing key, gives "<missing>". Comparisons therefore also
    // catch a key appearing or vanishing.
    if (zt::RegExe(L"export \"" + key + L"\" \"" + file + L"\" /y", nullptr) != 0)
        return "<missing>";
    return zt::ReadFileBytes(file);
}

std::string Home()
{
    wchar_t home[MAX_PATH];
    // A GetHomeDir failure is recorded as a test failure, but the buffer is still converted.
    EXPECT_TRUE(GetHomeDir(home));
    return zt::Narrow(home);
}

// The expected verb command: zelvn64.exe under home, quoted, followed by /path,"%L".
std::string Command(const std::string& home) { return "\"" + home + "\\zelvn64.exe\" /path,\"%L\""; }

std::string Value(const std::wstring& key, const wchar_t* name = nullptr)
{
    zt::OutsideValue v = zt::RegValueOutside(key, name);
    return v.found ? v.data : "<none>";
}

// The folder verbs live at fixed places of the user's classes: every test puts them back as found.
class FolderCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TearDown removes both verbs and requires both exports to match these, so any key or
        // value left behind fails the test.
        driveBefore = Export(kDrive);
        directoryBefore = Export(kDirectory);
    }
    void TearDown() override
    {
        ProcessFolderVerb(RegKey::opRemove, sz_FolderVerbOpenWith);
        ProcessFolderVerb(RegKey::opRemove, sz_FolderVerbOpen);
        EXPECT_EQ(driveBefore, Export(kDrive));
        EXPECT_EQ(directoryBefore, Export(kDirectory));
    }
    std::string driveBefore, directoryBefore;
};

TEST_F(FolderCommands, WriteCheckRemoveRoundTrip)
{
    // 1, 1 writes the verbs as default and as command. The shell key's default value names our
    // verb, making it the default.
    EXPECT_EQ(1, RegisterFolderCtxMenuCommands(MSG_NO_OWNER, 1, 1));
    std::string cmd = Command(Home());
    for (const wchar_t* cls : {kDrive, kDirectory}) {
        std::wstring shell = std::wstring(cls) + L"\\shell";
        EXPECT_EQ(cmd, Value(shell + L"\\Open\\command"));
        EXPECT_EQ(cmd, Value(shell + L"\\Open with Zelvane\\command"));
        EXPECT_EQ("Open with Zelvane", Value(shell));
    }
    int isDefault = -1, hasCommand = -1;
    // The state is reported through the two references, preset to -1 so an untouched output shows.
    EXPECT_EQ(1, IsRegisteredFolderCtxMenuCommands(MSG_NO_OWNER, isDefault, hasCommand));
    EXPECT_EQ(1, isDefault);
    EXPECT_EQ(1, hasCommand);

    // 0, 0 removes both, after which the check reports neither.
    EXPECT_EQ(1, RegisterFolderCtxMenuCommands(MSG_NO_OWNER, 0, 0));
    IsRegisteredFolderCtxMenuCommands(MSG_NO_OWNER, isDefault, hasCommand);
    EXPECT_EQ(0, isDefault);
    EXPECT_EQ(0, hasCommand);
    // TearDown compares the exports with the state before registration.
}

TEST_F(FolderCommands, CommandOnlyIsNotTheDefault)
{
    EXPECT_EQ(1, RegisterFolderCtxMenuCommands(MSG_NO_OWNER, 0, 1));
    int isDefault = -1, hasCommand = -1;
    IsRegisteredFolderCtxMenuCommands(MSG_NO_OWNER, isDefault, hasCommand);
    EXPECT_EQ(0, isDefault);
    EXPECT_EQ(1, hasCommand);
    // Without the default the shell key has no default value.
    EXPECT_EQ("<none>", Value(std::wstring(kDrive) + L"\\shell"));
}

// Removing "Open" deletes it only when the shell's default verb is ours, whatever its case.
TEST_F(FolderCommands, OpenIsRemovedOnlyWhenTheDefaultIsOurs)
{
    // Each case overwrites the shell default with defaultVerb before removal. Only a
    // case-insensitive match of "Open with Zelvane" removes the Open command and the default;
    // "Open" alone does not.
    struct Case {
        const wchar_t* defaultVerb;
        bool removed;
    } cases[] = {{L"OtherApp", false}, {L"open with zelvane", true}, {L"OPEN WITH ZELVANE", true}, {L"Open", false}};
    std::string cmd = Command(Home());
    for (const Case& c : cases) {
        SCOPED_TRACE(zt::Narrow(c.defaultVerb));
        ASSERT_EQ(1, ProcessFolderVerb(RegKey::opWrite, sz_FolderVerbOpen));
        for (const wchar_t* cls : {kDrive, kDirectory})
            ASSERT_EQ(0, zt::RegExe(L"add \"" + std::wstring(cls) + L"\\shell\" /ve /d \"" + c.defaultVerb + L"\" /f",
                                    nullptr));
        EXPECT_EQ(1, ProcessFolderVerb(RegKey::opRemove, sz_FolderVerbOpen));
        for (const wchar_t* cls : {kDrive, kDirectory}) {
            std::wstring shell = std::wstring(cls) + L"\\shell";
            EXPECT_EQ(c.removed ? "<none>" : cmd, Value(shell + L"\\Open\\command"));
            EXPECT_EQ(c.removed ? "<none>" : zt::Narrow(c.defaultVerb), Value(shell));
            // Clears what a kept case left, so the next case starts clean.
            zt::RegExe(L"delete \"" + shell + L"\" /ve /f", nullptr);
            zt::RegExe(L"delete \"" + shell + L"\\Open\" /f", nullptr);
        }
    }
}

// Removal and checks open what is there and create nothing.
TEST_F(FolderCommands, RemovalAndCheckCreateNoKeys)
{
    // Skipped when the keys exist beforehand, since their absence afterwards proves nothing then.
    if (zt::RegKeyExistsOutside(kDrive) || zt::RegKeyExistsOutside(kDirectory))
        GTEST_SKIP() << "the folder classes exist in this prefix";
    int isDefault = -1, hasCommand = -1;
    // Removing and checking with nothing registered must succeed without creating either class
    // key.
    EXPECT_EQ(1, RegisterFolderCtxMenuCommands(MSG_NO_OWNER, 0, 0));
    IsRegisteredFolderCtxMenuCommands(MSG_NO_OWNER, isDefault, hasCommand);
    EXPECT_EQ(0, isDefault);
    EXPECT_EQ(0, hasCommand);
    EXPECT_FALSE(zt::RegKeyExistsOutside(kDrive));
    EXPECT_FALSE(zt::RegKeyExistsOutside(kDirectory));
}

// The program path is quoted in what is written and in what a check accepts: a registration
// written without quotes by an older version does not count.
TEST_F(FolderCommands, ProgramPathIsQuotedInWritingAndChecking)
{
    // A home with spaces makes the quoting visible.
    const wchar_t home[] = L"C:\\Program Files\\Zelvane Test";
    ASSERT_EQ(1, ProcessFolderVerb(RegKey::opWrite, sz_FolderVerbOpenWith, home));
    std::string want = "\"C:\\Program Files\\Zelvane Test\\zelvn64.exe\" /path,\"%L\"";
    EXPECT_EQ(want, Value(std::wstring(kDirectory) + L"\\shell\\Open with Zelvane\\command"));
    EXPECT_EQ(1, ProcessFolderVerb(RegKey::opCheck, sz_FolderVerbOpenWith, home));
    // A trailing backslash on the home folder is accepted by the check too.
    EXPECT_EQ(1, ProcessFolderVerb(RegKey::opCheck, sz_FolderVerbOpenWith, L"C:\\Program Files\\Zelvane Test\\"));
    // Writes the unquoted form by hand. reg.exe keeps the \" inside the /d text as literal quotes
    // around %L.
    for (const wchar_t* cls : {kDrive, kDirectory})
        ASSERT_EQ(0, zt::RegExe(L"add \"" + std::wstring(cls) +
                                    L"\\shell\\Open with Zelvane\\command\" /ve /d "
                                    L"\"C:\\Program Files\\Zelvane Test\\zelvn64.exe /path,\\\"%L\\\"\" /f",
                                nullptr));
    EXPECT_EQ("C:\\Program Files\\Zelvane Test\\zelvn64.exe /path,\"%L\"",
              Value(std::wstring(kDrive) + L"\\shell\\Open with Zelvane\\command"));
    // The check rejects the unquoted program path.
    EXPECT_EQ(0, ProcessFolderVerb(RegKey::opCheck, sz_FolderVerbOpenWith, home));
}

TEST(FolderCommand, Text)
{
    struct Case {
        const wchar_t* home;
        // Buffer size in characters, terminator included.
        unsigned size;
        const wchar_t* want;   // null: refused
    } cases[] = {
        {L"C:\\Z", 64, L"\"C:\\Z\\zelvn64.exe\" /path,\"%L\""},
        {L"C:\\Z\\", 64, L"\"C:\\Z\\zelvn64.exe\" /path,\"%L\""},
        {L"C:\\Z", 30, L"\"C:\\Z\\zelvn64.exe\" /path,\"%L\""},
        {L"C:\\Z", 29, nullptr},
        {L"C:\\a\" /x \"b", 64, nullptr},
        {L"", 64, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zt::Narrow(c.home) + " " + std::to_string(c.size));
        // Prefilled with junk so a refusal must leave an empty string.
        wchar_t out[64] = L"junk";
        EXPECT_EQ(c.want ? 1 : 0, GetFolderCommand(out, c.size, c.home));
        EXPECT_STREQ(c.want ? c.want : L"", out);
    }
}

// A registration whose write fails is told with the library's message 107, once per verb.
TEST_F(FolderCommands, FailureIsToldToTheUser)
{
    // A stored home folder that cannot be quoted makes the command impossible to write.
    const wchar_t* product = GetMyProductInfo()->GetName();
    wchar_t stored[MAX_PATH] = L"";
    // The stored home folder is saved and replaced by one containing a quote, which
    // GetFolderCommand refuses.
    int hadHome = GetHomeFolder(product, stored);
    ASSERT_EQ(1, ProcessHomeFolder(RegKey::opWrite, product, L"C:\\bad\"home"));
    zt::BoxCatcher catcher;
    // BoxCatcher runs the registration and captures the message boxes it shows. A null owner is
    // passed.
    int r = catcher.Run([] { return RegisterFolderCtxMenuCommands(nullptr, 1, 1); });
    // Restored before any assertion, so a failure does not leave the bad home behind.
    if (hadHome)
        ProcessHomeFolder(RegKey::opWrite, product, stored);
    else
        ProcessHomeFolder(RegKey::opRemove, product, L"");
    EXPECT_EQ(0, r);
    // Two boxes, one per verb. The first must carry the write-failure text and the error icon, and
    // the catcher must not have timed out.
    ASSERT_EQ(2u, catcher.boxes.size());
    EXPECT_NE(std::wstring::npos, catcher.boxes[0].text.find(L"Could not create of the 'Open with Zelvane' command"));
    EXPECT_EQ(LoadIconW(nullptr, IDI_ERROR), catcher.boxes[0].icon);
    EXPECT_FALSE(catcher.timedOut);
}

// COM servers, shell extensions, browser helpers and safe-mode entries use a class identifier and
// names of their own; the parents a real system has are made when missing and removed afterwards.
class ComRegistration : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t buf[64];
        // The process id fills the last group of the class identifier and the file class and
        // driver names, so runs in separate processes do not collide.
        FormatStr(buf, 64, L"{5A1E7E57-0000-4000-8000-%012lX}", GetCurrentProcessId());
        clsid = buf;
        FormatStr(buf, 64, L".zelvt%lu", GetCurrentProcessId());
        fileClass = buf;
        FormatStr(buf, 64, L"zelvt%lu", GetCurrentProcessId());
        driver = buf;
        dll = L"C:\\Program Files\\Zelvane Test\\zelvext64.dll";
        // Parents missing on this system are created and recorded in made. Adding and then
        // deleting a dummy value leaves an empty key.
        std::vector<std::wstring> parents = {kApproved, kBho, kSafeMinimal, kSafeNetwork,
                                             L"HKCR\\" + fileClass + L"\\shellex\\ContextMenuHandlers"};
        for (const std::wstring& k : parents) {
            if (!zt::RegKeyExistsOutside(k)) {
                made.push_back(k);
                zt::RegExe(L"add \"" + k + L"\" /v zelvt /f", nullptr);
                zt::RegExe(L"delete \"" + k + L"\" /v zelvt /f", nullptr);
            }
        }
        // Exported after the parents exist, so only the registration's own changes are compared.
        for (const std::wstring& k : Touched())
            before.push_back(Export(k));
    }
    void TearDown() override
    {
        std::vector<std::string> after;
        for (const std::wstring& k : Touched())
            after.push_back(Export(k));
        // Every test must leave all touched keys as they were before registration.
        EXPECT_EQ(before, after);
        zt::RegExe(L"delete \"HKCR\\CLSID\\" + clsid + L"\" /f", nullptr);
        zt::RegExe(L"delete \"HKCR\\" + fileClass + L"\" /f", nullptr);
        // Created parents are deleted in reverse order of creation.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            zt::RegExe(L"delete \"" + *it + L"\" /f", nullptr);
    }
    std::vector<std::wstring> Touched() const
    {
        return {L"HKCR\\CLSID\\" + clsid, L"HKCR\\" + fileClass, kApproved, kBho, kSafeMinimal, kSafeNetwork};
    }
    std::wstring clsid, fileClass, driver, dll;
    std::vector<std::wstring> made;
    std::vector<std::string> before;
};

TEST_F(ComRegistration, ShellExtensionRoundTrip)
{
    // The class list ends with a null entry.
    const wchar_t* classes[] = {fileClass.c_str(), nullptr};
    const wchar_t desc[] = L"Zelvane Test Menu";
    // Nothing is registered yet, so the check fails.
    EXPECT_EQ(0, SetupCtxMenuRegistry(RegKey::opCheck, desc, dll.c_str(), clsid.c_str(), classes, 0));
    ASSERT_EQ(1, SetupCtxMenuRegistry(RegKey::opWrite, desc, dll.c_str(), clsid.c_str(), classes, 1));
    std::wstring cls = L"HKCR\\CLSID\\" + clsid;
    EXPECT_EQ("Zelvane Test Menu", Value(cls));
    EXPECT_EQ(zt::Narrow(dll), Value(cls + L"\\InProcServer32"));
    EXPECT_EQ("Apartment", Value(cls + L"\\InProcServer32", L"ThreadingModel"));
    // The handler is named by the description under the file class and holds the class identifier.
    // The approved list stores the description under that identifier.
    EXPECT_EQ(zt::Narrow(clsid), Value(L"HKCR\\" + fileClass + L"\\shellex\\ContextMenuHandlers\\" + desc));
    EXPECT_EQ("Zelvane Test Menu", Value(kApproved, clsid.c_str()));
    EXPECT_EQ(1, SetupCtxMenuRegistry(RegKey::opCheck, desc, dll.c_str(), clsid.c_str(), classes, 0));

    // Each missing piece fails the check, the approved list included.
    zt::RegExe(L"delete \"" + std::wstring(kApproved) + L"\" /v " + clsid + L" /f", nullptr);
    EXPECT_EQ(0, SetupCtxMenuRegistry(RegKey::opCheck, desc, dll.c_str(), clsid.c_str(), classes, 0));
    ASSERT_EQ(1, SetupCtxMenuRegistry(RegKey::opWrite, desc, dll.c_str(), clsid.c_str(), classes, 0));
    // An InProcServer32 default pointing at another library fails the check.
    zt::RegExe(L"add \"" + cls + L"\\InProcServer32\" /ve /d C:\\other.dll /f", nullptr);
    EXPECT_EQ(0, SetupCtxMenuRegistry(RegKey::opCheck, desc, dll.c_str(), clsid.c_str(), classes, 0));

    // Removal deletes the class identifier's key, after which the check fails.
    EXPECT_EQ(1, SetupCtxMenuRegistry(RegKey::opRemove, desc, dll.c_str(), clsid.c_str(), classes, 1));
    EXPECT_FALSE(zt::RegKeyExistsOutside(cls));
    EXPECT_EQ(0, SetupCtxMenuRegistry(RegKey::opCheck, desc, dll.c_str(), clsid.c_str(), classes, 0));
}

// Removing from a file class that has no key creates none.
TEST_F(ComRegistration, RemovalFromMissingClassCreatesNothing)
{
    // The file class name does not exist, so removal must not create it or the class identifier's
    // key.
    std::wstring missing = fileClass + L"x";
    const wchar_t* classes[] = {missing.c_str(), nullptr};
    EXPECT_EQ(1, RegisterShellExt(RegKey::opRemove, L"Zelvane Test", dll.c_str(), clsid.c_str(), classes,
                                  L"ContextMenuHandlers", 0));
    EXPECT_FALSE(zt::RegKeyExistsOutside(L"HKCR\\" + missing));
    EXPECT_FALSE(zt::RegKeyExistsOutside(L"HKCR\\CLSID\\" + clsid));
    EXPECT_EQ(0, RegisterShellExt(RegKey::opCheck, L"Zelvane Test", dll.c_str(), clsid.c_str(), classes,
                                  L"ContextMenuHandlers", 0));
    EXPECT_FALSE(zt::RegKeyExistsOutside(L"HKCR\\" + missing));
}

TEST_F(ComRegistration, ComServerWrittenTwiceHoldsOneSetOfValues)
{
    std::wstring cls = L"HKCR\\CLSID\\" + clsid;
    ASSERT_EQ(1, RegisterComServer(RegKey::opWrite, L"Zelvane Test Server", dll.c_str(), clsid.c_str(), 0));
    // Adds a stray value and subkey. The second write must drop both and keep ThreadingModel
    // Apartment.
    zt::RegExe(L"add \"" + cls + L"\\InProcServer32\" /v Stale /d x /f", nullptr);
    zt::RegExe(L"add \"" + cls + L"\\Extra\" /v y /d x /f", nullptr);
    ASSERT_EQ(1, RegisterComServer(RegKey::opWrite, L"Zelvane Test Server", dll.c_str(), clsid.c_str(), 0));
    EXPECT_EQ("<none>", Value(cls + L"\\InProcServer32", L"Stale"));
    EXPECT_FALSE(zt::RegKeyExistsOutside(cls + L"\\Extra"));
    EXPECT_EQ("Apartment", Value(cls + L"\\InProcServer32", L"ThreadingModel"));
    EXPECT_EQ(1, RegisterComServer(RegKey::opCheck, L"Zelvane Test Server", dll.c_str(), clsid.c_str(), 0));
    // A check with a different description fails.
    EXPECT_EQ(0, RegisterComServer(RegKey::opCheck, L"Another", dll.c_str(), clsid.c_str(), 0));
    EXPECT_EQ(1, RegisterComServer(RegKey::opRemove, L"Zelvane Test Server", dll.c_str(), clsid.c_str(), 0));
    EXPECT_FALSE(zt::RegKeyExistsOutside(cls));
}

TEST_F(ComRegistration, BrowserHelperRoundTrip)
{
    std::wstring sub = std::wstring(kBho) + L"\\" + clsid;
    // The helper's entry lives under the browser helper key. Its InProcServer32 sits under the
    // class identifier.
    EXPECT_EQ(0, RegisterBHO(RegKey::opCheck, L"Zelvane Test Helper", dll.c_str(), clsid.c_str(), 0));
    ASSERT_EQ(1, RegisterBHO(RegKey::opWrite, L"Zelvane Test Helper", dll.c_str(), clsid.c_str(), 1));
    EXPECT_TRUE(zt::RegKeyExistsOutside(sub));
    EXPECT_EQ(zt::Narrow(dll), Value(L"HKCR\\CLSID\\" + clsid + L"\\InProcServer32"));
    EXPECT_EQ(1, RegisterBHO(RegKey::opCheck, L"Zelvane Test Helper", dll.c_str(), clsid.c_str(), 0));
    // Deleting the helper key alone fails the check.
    zt::RegExe(L"delete \"" + sub + L"\" /f", nullptr);
    EXPECT_EQ(0, RegisterBHO(RegKey::opCheck, L"Zelvane Test Helper", dll.c_str(), clsid.c_str(), 0));
    ASSERT_EQ(1, RegisterBHO(RegKey::opWrite, L"Zelvane Test Helper", dll.c_str(), clsid.c_str(), 0));
    EXPECT_EQ(1, RegisterBHO(RegKey::opRemove, L"Zelvane Test Helper", dll.c_str(), clsid.c_str(), 1));
    EXPECT_FALSE(zt::RegKeyExistsOutside(sub));
}

TEST_F(ComRegistration, SafeModeDriverRoundTrip)
{
    // Registration writes both driver and driver.sys under Minimal and Network, each with the
    // default value "Driver", and removal deletes them.
    EXPECT_EQ(0, RegisterDriverForSafeMode(RegKey::opCheck, driver.c_str()));
    ASSERT_EQ(1, RegisterDriverForSafeMode(RegKey::opWrite, driver.c_str()));
    for (const wchar_t* boot : {kSafeMinimal, kSafeNetwork}) {
        EXPECT_EQ("Driver", Value(std::wstring(boot) + L"\\" + driver));
        EXPECT_EQ("Driver", Value(std::wstring(boot) + L"\\" + driver + L".sys"));
    }
    EXPECT_EQ(1, RegisterDriverForSafeMode(RegKey::opCheck, driver.c_str()));
    EXPECT_EQ(1, RegisterDriverForSafeMode(RegKey::opRemove, driver.c_str()));
    EXPECT_EQ(0, RegisterDriverForSafeMode(RegKey::opCheck, driver.c_str()));
    for (const wchar_t* boot : {kSafeMinimal, kSafeNetwork})
        EXPECT_FALSE(zt::RegKeyExistsOutside(std::wstring(boot) + L"\\" + driver));
}

TEST(ShellRegistration, PowerUserLeavesNothingBehind)
{
    // IsPowerUser must answer 1 and leave no Temp value under the HKLM key read below.
    EXPECT_EQ(1, IsPowerUser());   // nothing is denied under this prefix
    EXPECT_EQ("<none>", Value(L"HKLM\\Software\\Korvath", L"Temp"));
}

} // namespace
