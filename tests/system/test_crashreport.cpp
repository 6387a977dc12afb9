// Crash reporting: the flag in the user's registry, the next start's question, and real crashes of
// a child process (zelvt_crash) whose dumps land in a temporary folder of the test's own.
#include "regutil.h"
#include "testutil.h"
#include <gtest/gtest.h>

namespace {

const wchar_t kFlagKey[] = L"HKCU\\Software\\Korvath\\Zelvane";

// The two flags live at a fixed place: saved, cleared for the test, and put back.
class CrashFlags : public ::testing::Test {
protected:
    void SetUp() override
    {
        keyExisted = zt::RegKeyExistsOutside(kFlagKey);
        for (int i = 0; i < 2; ++i) {
            saved[i] = zt::RegValueOutside(kFlagKey, kNames[i]);
            zt::RegExe(L"delete \"" + std::wstring(kFlagKey) + L"\" /v " + kNames[i] + L" /f", nullptr);
        }
    }
    void TearDown() override
    {
        for (int i = 0; i < 2; ++i) {
            if (saved[i].found)
                zt::RegExe(L"add \"" + std::wstring(kFlagKey) + L"\" /v " + kNames[i] + L" /t REG_DWORD /d " +
                               zt::Widen(saved[i].data) + L" /f",
                           nullptr);
            else
                zt::RegExe(L"delete \"" + std::wstring(kFlagKey) + L"\" /v " + kNames[i] + L" /f", nullptr);
        }
        if (!keyExisted)
            RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Korvath\\Zelvane");
    }
    std::string Flag(int i) { return zt::RegValueOutside(kFlagKey, kNames[i]).data; }
    void SetFlag(int i, int v)
    {
        zt::RegExe(L"add \"" + std::wstring(kFlagKey) + L"\" /v " + kNames[i] + L" /t REG_DWORD /d " +
                       std::to_wstring(v) + L" /f",
                   nullptr);
    }
    static constexpr const wchar_t* kNames[2] = {L"Error", L"NoMsg"};
    zt::OutsideValue saved[2];
    bool keyExisted = false;
};

TEST_F(CrashFlags, SetAndRead)
{
    EXPECT_EQ(0, UnhandledExceptionEvent(0, 0, nullptr));
    int noMsg = 5;
    EXPECT_EQ(1, UnhandledExceptionEvent(1, 0, &noMsg));
    EXPECT_EQ("0x1", Flag(1));
    EXPECT_EQ("0x0", Flag(0));
    EXPECT_EQ(0, UnhandledExceptionEvent(0, 0, nullptr));
    EXPECT_EQ(1, UnhandledExceptionEvent(1, 7, nullptr));
    EXPECT_EQ("0x7", Flag(0));
    EXPECT_EQ("0x1", Flag(1));   // untouched without noMsg
    noMsg = -1;
    EXPECT_EQ(1, UnhandledExceptionEvent(0, 0, &noMsg));
    EXPECT_EQ(1, noMsg);
    SetFlag(1, 9);
    EXPECT_EQ(1, UnhandledExceptionEvent(0, 0, &noMsg));
    EXPECT_EQ(1, noMsg);   // read as 0 or 1
    noMsg = 0;
    EXPECT_EQ(1, UnhandledExceptionEvent(1, 0, &noMsg));
    EXPECT_EQ("0x0", Flag(1));
    // A value of another type reads as absent.
    zt::RegExe(L"add \"" + std::wstring(kFlagKey) + L"\" /v Error /d 1 /f", nullptr);
    EXPECT_EQ(0, UnhandledExceptionEvent(0, 0, nullptr));
}

int g_asked = 0;
int g_answer = 0;
int g_dontAsk = 0;
int Prompt(int* dontShowAgain)
{
    ++g_asked;
    *dontShowAgain = g_dontAsk;
    return g_answer;
}

// The next start asks only after an abnormal end and only when the user has not declined, then
// clears the flag and keeps the user's choice.
TEST_F(CrashFlags, NextStartAsksOnceAndClears)
{
    struct Case {
        int error, noMsg;       // before
        int answer, dontAsk;    // what the prompt says
        int asked, result;
        const char *errorAfter, *noMsgAfter;
    } cases[] = {
        {0, 0, 1, 0, 0, -2, "", ""},
        {1, 0, 2, 1, 1, 2, "0x0", "0x1"},
        {1, 0, -1, 0, 1, -1, "0x0", "0x0"},
        {1, 1, 2, 0, 0, 0, "0x0", "0x1"},
    };
    AbnormalEndPromptFn old = SetAbnormalEndPrompt(Prompt);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.error << c.noMsg << c.answer);
        TearDown();
        if (c.error)
            SetFlag(0, c.error);
        if (c.noMsg)
            SetFlag(1, c.noMsg);
        g_asked = 0;
        g_answer = c.answer;
        g_dontAsk = c.dontAsk;
        EXPECT_EQ(c.result, AskAfterAbnormalEnd());
        EXPECT_EQ(c.asked, g_asked);
        EXPECT_EQ(c.errorAfter, Flag(0));
        EXPECT_EQ(c.noMsgAfter, Flag(1));
    }
    SetAbnormalEndPrompt(old);
}

// Runs the crash child with its temporary folder set to tmp and the given extra variable, and
// returns its exit code (or -1 when it did not end in time); its standard output goes to out.
struct Child {
    DWORD code = (DWORD)-1;
    std::string out;
};

Child RunCrashChild(const std::wstring& exe, const std::wstring& args, const std::wstring& tmp,
                    const wchar_t* dbghelpMode = nullptr)
{
    struct Env {
        const wchar_t* name;
        std::wstring old;
        bool had;
    } env[] = {{L"TMP", L"", false}, {L"TEMP", L"", false}, {L"ZELVT_DBGHELP", L"", false}};
    for (Env& e : env) {
        wchar_t buf[MAX_PATH];
        DWORD n = GetEnvironmentVariableW(e.name, buf, MAX_PATH);
        e.had = n && n < MAX_PATH;
        if (e.had)
            e.old = buf;
    }
    SetEnvironmentVariableW(L"TMP", tmp.c_str());
    SetEnvironmentVariableW(L"TEMP", tmp.c_str());
    SetEnvironmentVariableW(L"ZELVT_DBGHELP", dbghelpMode);
    Child c;
    std::string out;
    int code = zt::Run(L"\"" + exe + L"\" " + args, 20000, &c.out);
    for (Env& e : env)
        SetEnvironmentVariableW(e.name, e.had ? e.old.c_str() : nullptr);
    c.code = (DWORD)code;
    return c;
}

class Crash : public CrashFlags {
protected:
    std::wstring Exe() const { return zt::ExeFolder() + L"\\zelvt_crash.exe"; }
    std::string Dump(const wchar_t* name) { return zt::ReadFileBytes(tmp.File(name)); }
    zt::TempDir tmp{L"crash"};
};

TEST_F(Crash, DumpAndFlagWithoutEarlierFilter)
{
    Child c = RunCrashChild(Exe(), L"crash none", tmp.Path());
    EXPECT_EQ(0xC0000005u, c.code);
    std::string dump = Dump(L"Zelvane.dmp");
    ASSERT_GE(dump.size(), 32u);
    EXPECT_EQ("MDMP", dump.substr(0, 4));
    EXPECT_EQ("0x1", Flag(0));
}

// The earlier filter is asked for the same exception and its answer decides.
TEST_F(Crash, EarlierFilterIsCalled)
{
    for (const wchar_t* previous : {L"exec", L"search"}) {
        SCOPED_TRACE(zt::Narrow(previous));
        std::wstring marker = tmp.File(std::wstring(L"marker-") + previous);
        Child c = RunCrashChild(Exe(), std::wstring(L"crash ") + previous + L" \"" + marker + L"\"", tmp.Path());
        EXPECT_EQ("c0000005", zt::ReadFileBytes(marker));
        EXPECT_EQ(0xC0000005u, c.code);
    }
    // Each crash left a report of its own.
    EXPECT_EQ("MDMP", Dump(L"Zelvane.dmp").substr(0, 4));
    EXPECT_EQ("MDMP", Dump(L"Zelvane-2.dmp").substr(0, 4));
}

TEST_F(Crash, EarlierReportIsNeverOverwritten)
{
    ASSERT_TRUE(zt::WriteFileBytes(tmp.File(L"Zelvane.dmp"), "first report"));
    ASSERT_TRUE(zt::WriteFileBytes(tmp.File(L"Zelvane-2.dmp"), "second report"));
    RunCrashChild(Exe(), L"crash crt", tmp.Path());
    EXPECT_EQ("first report", Dump(L"Zelvane.dmp"));
    EXPECT_EQ("second report", Dump(L"Zelvane-2.dmp"));
    EXPECT_EQ("MDMP", Dump(L"Zelvane-3.dmp").substr(0, 4));
}

// Without an earlier filter the answer says whether a dump was written; a temporary folder that
// does not exist gives no dump, 0, and no second crash.
TEST_F(Crash, FilterAnswer)
{
    Child c = RunCrashChild(Exe(), L"filter", tmp.Path());
    EXPECT_EQ(101u, c.code);
    EXPECT_EQ("MDMP", Dump(L"Zelvane.dmp").substr(0, 4));
    c = RunCrashChild(Exe(), L"filter", tmp.File(L"no\\such\\folder"));
    EXPECT_EQ(100u, c.code);
    EXPECT_EQ("0x1", Flag(0));
}

// Wine prefers its own debug-help library to a file of the same name; a per-program override
// makes the copy load the planted one.
class PlantedDbgHelp {
public:
    explicit PlantedDbgHelp(const std::wstring& exeName)
        : key(L"HKCU\\Software\\Wine\\AppDefaults\\" + exeName)
    {
        zt::RegExe(L"add \"" + key + L"\\DllOverrides\" /v dbghelp /d native /f", nullptr);
    }
    ~PlantedDbgHelp() { zt::RegExe(L"delete \"" + key + L"\" /f", nullptr); }
private:
    std::wstring key;
};

// A debug-help library that faults inside the dump writer: the filter is not entered again, the
// process ends, and the flag is set.
TEST_F(Crash, FaultInsideTheFilterEndsTheProcess)
{
    zt::TempDir copy(L"crashcopy");
    const std::wstring exe = copy.File(L"zelvt_crash_planted.exe");
    ASSERT_TRUE(CopyFileW((zt::ExeFolder() + L"\\zelvt_crash.exe").c_str(), exe.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW((zt::ExeFolder() + L"\\zelvn64.dll").c_str(), copy.File(L"zelvn64.dll").c_str(), FALSE));
    ASSERT_TRUE(
        CopyFileW((zt::ExeFolder() + L"\\zelvt_dbghelp.dll").c_str(), copy.File(L"DBGHELP.DLL").c_str(), FALSE));
    PlantedDbgHelp planted(L"zelvt_crash_planted.exe");
    // The planted library is the one loaded: a failing writer leaves its own bytes and no dump.
    Child c = RunCrashChild(exe, L"filter", tmp.Path(), L"fail");
    EXPECT_EQ(100u, c.code);
    EXPECT_EQ("FAKE", Dump(L"Zelvane.dmp"));
    c = RunCrashChild(exe, L"crash none", tmp.Path(), L"fault");
    EXPECT_NE((DWORD)-1, c.code);   // ended, did not hang in a loop of filters
    EXPECT_NE(0u, c.code);
    EXPECT_NE(3u, c.code);
    EXPECT_EQ("0x1", Flag(0));
    EXPECT_EQ("", Dump(L"Zelvane-2.dmp"));   // created, then the writer faulted
}

} // namespace
