// Process state, tokens and privileges, and the launch family: from this process, through the
// shell's process (a stand-in owning a "Progman" window), and the rundll32 restart entries.
#include "testutil.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Full path of zelvn_standin.exe in the test executable's folder. The tests run it with "progman"
// to own a window of that class, or with "report" to write one line into a log.
std::wstring Standin() { return zt::ExeFolder() + L"\\zelvn_standin.exe"; }

// A stand-in desktop shell for the test's lifetime.
struct FakeShell {
    // CreateProcessW fills this. hProcess stays null when the start fails, and the destructor
    // relies on that to skip waiting and closing.
    PROCESS_INFORMATION pi = {};
    // Stays null when no Progman window appears in time, which is why each test asserts on it
    // before relying on the shell.
    HWND window = nullptr;
    FakeShell()
    {
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        // The command line is copied into a writable, zero-terminated buffer because
        // CreateProcessW may write into the string it is given.
        std::wstring cl = L"\"" + Standin() + L"\" progman 60";
        std::vector<wchar_t> buf(cl.begin(), cl.end());
        buf.push_back(0);
        if (!CreateProcessW(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return;
        // Polls up to 200 times with a 25 ms sleep between tries, about 5 seconds in all, because
        // the child creates its window some time after CreateProcessW returns. FindWindowW matches
        // any top-level Progman window.
        for (int i = 0; i < 200 && !window; ++i) {
            window = FindWindowW(L"Progman", nullptr);
            if (!window)
                Sleep(25);
        }
    }
    ~FakeShell()
    {
        // The window is asked to close first. The process then gets 5 seconds to exit before it is
        // terminated with exit code 1, so the child never outlives the test.
        if (window)
            PostMessageW(window, WM_CLOSE, 0, 0);
        if (pi.hProcess) {
            if (WaitForSingleObject(pi.hProcess, 5000) != WAIT_OBJECT_0)
                TerminateProcess(pi.hProcess, 1);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }
};

// One line a reporter wrote: "parent=.. elevated=.. pid=.. cwd=.. cmd=..".
struct Report {
    // Parsed from the start of the line. The elevated field is parsed but not kept.
    DWORD parent = 0, pid = 0;
    // cwd is the text between " cwd=" and " cmd=". cmd is everything after " cmd=" without the
    // final newline.
    std::string cwd, cmd;
};

// Waits for the reporter's line in log (and for process when given).
bool ReadReport(const std::wstring& log, Report& r, HANDLE process = nullptr)
{
    // Waiting for the process (up to 10 s, result ignored) lets its log be finished first.
    // Launches made through another process pass no handle and rely on polling alone.
    if (process)
        WaitForSingleObject(process, 10000);
    // Up to 400 polls of 25 ms, about 10 seconds. A line counts only once it ends in a newline, so
    // a half-written line is never parsed.
    for (int i = 0; i < 400; ++i) {
        std::string s = zt::ReadFileBytes(log);
        if (!s.empty() && s.back() == '\n') {
            unsigned long parent = 0, pid = 0;
            int elevated = 0;
            // The three leading fields must appear in this order. A mismatch fails at once instead
            // of waiting for more text.
            if (sscanf(s.c_str(), "parent=%lu elevated=%d pid=%lu", &parent, &elevated, &pid) != 3)
                return false;
            r.parent = parent;
            r.pid = pid;
            size_t c = s.find(" cwd="), m = s.find(" cmd=");
            // For "... cwd=C:\t cmd=x y\n", c points at " cwd=" and the 5 skipped characters are "
            // cwd=", so cwd is "C:\t".
            r.cwd = s.substr(c + 5, m - c - 5);
            // The length subtracts 6: the five characters of " cmd=" plus the trailing newline, so
            // "cmd=x y\n" gives "x y".
            r.cmd = s.substr(m + 5, s.size() - m - 6);
            return true;
        }
        Sleep(25);
    }
    return false;
}

// Gives report "<log>" <extra>. With the default empty extra the text ends in a space.
std::wstring ReportArgs(const std::wstring& log, const wchar_t* extra = L"")
{
    return L"report \"" + log + L"\" " + extra;
}

} // namespace

TEST(ProcessState, ElevationFactsFollowTheToken)
{
    HANDLE t;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &t));
    TOKEN_ELEVATION_TYPE type;
    TOKEN_ELEVATION e;
    DWORD got;
    ASSERT_TRUE(GetTokenInformation(t, TokenElevationType, &type, sizeof(type), &got));
    ASSERT_TRUE(GetTokenInformation(t, TokenElevation, &e, sizeof(e), &got));
    CloseHandle(t);
    // Each wrapper is compared with the same fact read straight from this process's token.
    EXPECT_EQ(type, GetElevationType());
    EXPECT_EQ(type != TokenElevationTypeDefault, IsSplitToken() != 0);
    EXPECT_EQ(e.TokenIsElevated != 0, IsElevated() != 0);
    // The result depends on whether a Progman window exists: false before FakeShell starts, true
    // while it runs.
    EXPECT_FALSE(CanRunNonElevated(0));   // no desktop shell here until a stand-in runs
    FakeShell shell;
    ASSERT_TRUE(shell.window);
    EXPECT_TRUE(CanRunNonElevated(0));
}

TEST(ProcessState, TokensAndPrivileges)
{
    AccessToken token;
    // A default-constructed token holds no handle, so enabling a privilege fails until Open
    // succeeds.
    EXPECT_FALSE(token.IsReady());
    EXPECT_FALSE(token.EnablePrivilege(L"SeShutdownPrivilege"));
    ASSERT_TRUE(token.Open(0));
    EXPECT_TRUE(token.IsReady());
    EXPECT_TRUE(token.EnablePrivilege(L"SeShutdownPrivilege"));
    EXPECT_FALSE(token.EnablePrivilege(L"SeNoSuchPrivilege"));
    // Detach hands out the handle and leaves the object empty. Attach takes it back, and
    // converting the object to HANDLE yields that same handle.
    HANDLE h = token.Detach();
    EXPECT_FALSE(token.IsReady());
    EXPECT_TRUE(token.Attach(h));
    EXPECT_EQ((void*)h, (void*)token);
    // A second argument of 1 asks for the thread's token, which fails because the thread is not
    // impersonating.
    EXPECT_FALSE(token.Open(0, 1));   // the thread impersonates nobody

    // After SetupExitToken, the shutdown privilege is looked up by LUID in the token's privilege
    // list and must show SE_PRIVILEGE_ENABLED.
    EXPECT_TRUE(SetupExitToken());
    LUID luid;
    ASSERT_TRUE(LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &luid));
    BYTE buf[4096];
    DWORD got;
    // The 4096-byte buffer must hold the whole privilege list, otherwise GetTokenInformation fails
    // and the assertion stops the test.
    ASSERT_TRUE(GetTokenInformation((HANDLE)token, TokenPrivileges, buf, sizeof(buf), &got));
    TOKEN_PRIVILEGES* tp = (TOKEN_PRIVILEGES*)buf;
    bool enabled = false;
    for (DWORD i = 0; i < tp->PrivilegeCount; ++i)
        if (tp->Privileges[i].Luid.LowPart == luid.LowPart && tp->Privileges[i].Luid.HighPart == luid.HighPart)
            enabled = (tp->Privileges[i].Attributes & SE_PRIVILEGE_ENABLED) != 0;
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(EnablePrivilege(L"SeNoSuchPrivilege", 1));

    HANDLE dup = nullptr;
    // Duplicates the opened token as a primary token with query access. The copy is closed only
    // when one was returned.
    EXPECT_TRUE(MyDuplicateTokenEx((HANDLE)token, TOKEN_QUERY, nullptr, SecurityImpersonation, TokenPrimary, &dup));
    if (dup)
        CloseHandle(dup);
}

TEST(ProcessState, AppUserModelIdMatchesShell32)
{
    HMODULE shell32 = GetModuleHandleW(L"shell32.dll");
    // Whether shell32 exports the setter decides what is expected: without it the wrapper must
    // answer E_NOTIMPL.
    bool present = GetProcAddress(shell32, "SetCurrentProcessExplicitAppUserModelID") != nullptr;
    HRESULT hr = MySetCurrentProcessExplicitAppUserModelID(L"Korvath.Zelvane.Test");
    if (!present) {
        EXPECT_EQ(E_NOTIMPL, hr);
        return;
    }
    typedef HRESULT(WINAPI * GetFn)(PWSTR*);
    // The getter is called straight from shell32 and must give the same HRESULT and, on success,
    // the same text as the wrapper. Both strings are freed with CoTaskMemFree.
    GetFn direct = (GetFn)(void*)GetProcAddress(shell32, "GetCurrentProcessExplicitAppUserModelID");
    wchar_t* ours = nullptr;
    wchar_t* theirs = nullptr;
    HRESULT a = MyGetCurrentProcessExplicitAppUserModelID(&ours);
    HRESULT b = direct(&theirs);
    EXPECT_EQ(b, a);
    if (SUCCEEDED(a) && SUCCEEDED(b))
        EXPECT_STREQ(theirs, ours);
    CoTaskMemFree(ours);
    CoTaskMemFree(theirs);
}

TEST(Launch, FromThisProcess)
{
    zt::TempDir t(L"ln");
    std::wstring log = t.File(L"a.log");
    HANDLE p = nullptr;
    // MyShellExec starts the helper in the temp folder and returns its process handle. The report
    // must show this process as parent, the handle's process id, and the temp folder as working
    // directory.
    ASSERT_TRUE(MyShellExec(nullptr, nullptr, Standin().c_str(), ReportArgs(log).c_str(), t.Path().c_str(), &p));
    ASSERT_NE(nullptr, p);
    Report r;
    ASSERT_TRUE(ReadReport(log, r, p));
    EXPECT_EQ(GetCurrentProcessId(), r.parent);
    EXPECT_EQ(GetProcessId(p), r.pid);
    EXPECT_EQ(zt::Narrow(t.Path()), r.cwd);
    CloseHandle(p);

    // q starts non-null so the test sees a failed launch clear the out-handle.
    HANDLE q = (HANDLE)1;
    EXPECT_FALSE(MyShellExec(nullptr, nullptr, t.File(L"missing.exe").c_str(), nullptr, nullptr, &q));
    EXPECT_EQ(nullptr, q);

    std::wstring log2 = t.File(L"b.log");
    // StartProcess must also make this process the parent of the reporter.
    HANDLE s = StartProcess(Standin().c_str(), ReportArgs(log2).c_str(), L"");
    ASSERT_NE(nullptr, s);
    ASSERT_TRUE(ReadReport(log2, r, s));
    EXPECT_EQ(GetCurrentProcessId(), r.parent);
    CloseHandle(s);
}

TEST(Launch, RunProcessExpandsAndRefusesWhatDoesNotFit)
{
    zt::TempDir t(L"rp");
    std::wstring log = t.File(L"r.log");
    SetEnvironmentVariableW(L"ZELVN_TEST_WORD", L"expanded");
    // %ZELVN_TEST_WORD% is left unexpanded in the command line, so " expanded" can appear in the
    // reported command only if RunProcess expanded it.
    std::wstring cl = L"\"" + Standin() + L"\" " + ReportArgs(log, L"%ZELVN_TEST_WORD%");
    HANDLE p = nullptr;
    ASSERT_TRUE(RunProcess(nullptr, cl.c_str(), &p, SW_HIDE, t.Path().c_str()));
    Report r;
    ASSERT_TRUE(ReadReport(log, r, p));
    EXPECT_NE(std::string::npos, r.cmd.find(" expanded"));
    CloseHandle(p);

    // An expansion past 261 characters would be cut into another command: refused, nothing runs.
    SetEnvironmentVariableW(L"ZELVN_TEST_WORD", std::wstring(300, L'w').c_str());
    std::wstring log2 = t.File(L"long.log");
    std::wstring cl2 = L"\"" + Standin() + L"\" " + ReportArgs(log2, L"%ZELVN_TEST_WORD%");
    // Non-null on entry, so the refusal must clear it.
    p = (HANDLE)1;
    EXPECT_FALSE(RunProcess(nullptr, cl2.c_str(), &p, SW_HIDE, nullptr));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ(nullptr, p);
    // The 300 ms pause gives any wrongly started child time to write before the log is checked for
    // emptiness.
    Sleep(300);
    EXPECT_TRUE(zt::ReadFileBytes(log2).empty());
    // Removes the variable so later tests do not see it.
    SetEnvironmentVariableW(L"ZELVN_TEST_WORD", nullptr);
}

TEST(Launch, ThroughTheShellProcess)
{
    zt::TempDir t(L"sh");
    std::wstring log = t.File(L"s.log");
    HANDLE p = nullptr;
    // No Progman window exists yet, so routing through the shell's process must fail.
    EXPECT_FALSE(RunInShellProcess(nullptr, nullptr, Standin().c_str(), ReportArgs(log).c_str(), nullptr, &p));

    FakeShell shell;
    ASSERT_TRUE(shell.window);
    // With the window present the reporter's parent must be the FakeShell process, yet the
    // returned handle still lets this process wait for the child and read its id.
    ASSERT_TRUE(RunInShellProcess(nullptr, nullptr, Standin().c_str(), ReportArgs(log).c_str(), t.Path().c_str(), &p));
    // The handle is the caller's own: it waits and names the reporter.
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(p, 10000));
    Report r;
    // No handle is passed: the process was already waited for above.
    ASSERT_TRUE(ReadReport(log, r));
    EXPECT_EQ(shell.pi.dwProcessId, r.parent);
    EXPECT_EQ(GetProcessId(p), r.pid);
    EXPECT_EQ(zt::Narrow(t.Path()), r.cwd);
    CloseHandle(p);

    // Without asking for the handle; then a failing launch reports failure.
    std::wstring log2 = t.File(L"s2.log");
    // Passing no handle pointer is allowed; the launch still happens.
    EXPECT_TRUE(RunInShellProcess(nullptr, nullptr, Standin().c_str(), ReportArgs(log2).c_str(), nullptr, nullptr));
    ASSERT_TRUE(ReadReport(log2, r));
    EXPECT_EQ(shell.pi.dwProcessId, r.parent);
    // Non-null on entry, so a failed launch must set it to null.
    p = (HANDLE)1;
    EXPECT_FALSE(RunInShellProcess(nullptr, nullptr, t.File(L"missing.exe").c_str(), nullptr, nullptr, &p));
    EXPECT_EQ(nullptr, p);

    // Texts that do not fit are refused before anything is set up, and the next launch still works.
    std::wstring longName = L"C:\\" + std::wstring(257, L'x') + L".exe";
    EXPECT_FALSE(RunInShellProcess(nullptr, nullptr, longName.c_str(), nullptr, nullptr, nullptr));
    EXPECT_EQ((DWORD)ERROR_FILENAME_EXCED_RANGE, GetLastError());
    // 260 characters of parameters are refused as well. The error code is not checked here.
    std::wstring longParams(260, L'p');
    EXPECT_FALSE(RunInShellProcess(nullptr, nullptr, Standin().c_str(), longParams.c_str(), nullptr, nullptr));
    std::wstring log3 = t.File(L"s3.log");
    // A normal launch after both refusals must still reach the reporter.
    EXPECT_TRUE(RunInShellProcess(nullptr, nullptr, Standin().c_str(), ReportArgs(log3).c_str(), nullptr, nullptr));
    EXPECT_TRUE(ReadReport(log3, r));

    // A stray message with no launch waiting starts nothing.
    std::wstring log4 = t.File(L"s4.log");
    // SendMessageW returns only after the Progman window has handled the message. After 200 ms
    // more, s4.log, which no launch names, must still be empty.
    SendMessageW(shell.window, RegisterWindowMessageW(L"VistaElevatorMsg"), 0, 0x1234);
    Sleep(200);
    EXPECT_TRUE(zt::ReadFileBytes(log4).empty());
}

namespace {

// A document class whose "open" and "runas" verbs run the reporter with the verb's name.
struct VerbClass {
    // Both verb commands written by the constructor carry this log path.
    std::wstring log;
    explicit VerbClass(const std::wstring& logPath) : log(logPath)
    {
        HKEY k;
        // Maps the .zvverb extension to ZelvnTestVerb. The 28 bytes are the 13 characters of that
        // name plus the terminator, two bytes each.
        RegCreateKeyExW(HKEY_CLASSES_ROOT, L".zvverb", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
        RegSetValueExW(k, nullptr, 0, REG_SZ, (const BYTE*)L"ZelvnTestVerb", 28);
        RegCloseKey(k);
        for (const wchar_t* verb : {L"open", L"runas"}) {
            std::wstring key = std::wstring(L"ZelvnTestVerb\\shell\\") + verb + L"\\command";
            // Each verb runs the helper's report mode with the verb's name and the document (%1)
            // as extra arguments, so the reported cmd shows which verb ran.
            std::wstring cmd = L"\"" + Standin() + L"\" report \"" + log + L"\" " + verb + L" \"%1\"";
            RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
            // The size is in bytes and includes the terminator.
            RegSetValueExW(k, nullptr, 0, REG_SZ, (const BYTE*)cmd.c_str(), (DWORD)(cmd.size() + 1) * 2);
            RegCloseKey(k);
        }
    }
    ~VerbClass()
    {
        // Both trees go, so each case of the route test starts from a fresh registration.
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L".zvverb");
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"ZelvnTestVerb");
    }
};

} // namespace

TEST(Launch, ElevatedAndNonElevatedRoutes)
{
    // This system reports Windows 7 and an elevated token: the elevated start asks for "runas",
    // the unelevated one goes through the shell's process even without viaShell. The branches for
    // Windows before Vista and for an unelevated caller cannot run here.
    ASSERT_TRUE(WinVista());
    ASSERT_TRUE(IsElevated());
    zt::TempDir t(L"vb");
    std::wstring doc = t.File(L"doc.zvverb");
    zt::WriteFileBytes(doc, "d");
    FakeShell shell;
    ASSERT_TRUE(shell.window);
    // elevated picks RunElevated or RunNonElevated, verb is the text expected in the reported
    // command, and shellParent says whether the FakeShell process must be the parent.
    struct Case {
        bool elevated;
        int viaShell;
        const char* verb;
        bool shellParent;
    } cases[] = {
        {true, 0, " runas ", false},
        {true, 1, " runas ", true},
        {false, 0, " open ", true},
        {false, 1, " open ", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // n is incremented here, so logs are v0.log to v3.log while the failure messages print 1
        // to 4.
        std::wstring log = t.File(L"v" + std::to_wstring(n++) + L".log");
        VerbClass cls(log);
        HANDLE p = nullptr;
        int ok = c.elevated ? RunElevated(nullptr, doc.c_str(), nullptr, nullptr, &p, c.viaShell)
                            : RunNonElevated(nullptr, doc.c_str(), nullptr, nullptr, &p, c.viaShell);
        ASSERT_TRUE(ok) << n;
        Report r;
        ASSERT_TRUE(ReadReport(log, r, p)) << n;
        // Routes through the shell's process may leave p null, so it is closed only when set.
        if (p)
            CloseHandle(p);
        EXPECT_NE(std::string::npos, r.cmd.find(c.verb)) << n << " " << r.cmd;
        EXPECT_EQ(c.shellParent ? shell.pi.dwProcessId : GetCurrentProcessId(), r.parent) << n;
    }
}

TEST(Launch, RestartEntriesThroughRundll32)
{
    wchar_t main[MAX_PATH];
    // Skips when GetLocalPath's result names no existing zelvn64.exe.
    ASSERT_TRUE(GetLocalPath(main, L"zelvn64.exe"));
    if (GetFileAttributesW(main) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "the home folder of this prefix holds no zelvn64.exe";
    zt::TempDir t(L"rs");
    wchar_t dll[MAX_PATH];
    // The library whose exports rundll32 calls is the module GetLibraryInstance returns.
    GetModuleFileNameW(GetLibraryInstance(), dll, MAX_PATH);
    struct Case {
        const wchar_t* entry;
        bool shellParent;
    } cases[] = {{L"Restart", false}, {L"RestartW", false}, {L"RestartElevatedW", true},
                 {L"RestartNonElevated", true}, {L"RestartNonElevatedW", true}};
    int n = 0;
    for (const Case& c : cases) {
        std::wstring log = t.File(L"r" + std::to_wstring(n++) + L".log");
        // Each case writes to its own log, r0.log to r4.log. The log path is set before FakeShell
        // starts, so the Progman process inherits it along with this process's children.
        SetEnvironmentVariableW(L"ZELVN_STUB_LOG", log.c_str());
        FakeShell shell;   // started with the log in its environment
        ASSERT_TRUE(shell.window);
        // rundll32 runs "<library>",<entry> and must exit with code 0 within 15 seconds.
        std::wstring cl = L"rundll32.exe \"" + std::wstring(dll) + L"\"," + c.entry;
        EXPECT_EQ(0, zt::Run(cl, 15000)) << c.entry;
        Report r;
        ASSERT_TRUE(ReadReport(log, r)) << zt::Narrow(c.entry);
        // The restarted program must have been given /nosplash.
        EXPECT_NE(std::string::npos, r.cmd.find("/nosplash")) << r.cmd;
        if (c.shellParent)
            EXPECT_EQ(shell.pi.dwProcessId, r.parent) << zt::Narrow(c.entry);
        else
            EXPECT_NE(shell.pi.dwProcessId, r.parent) << zt::Narrow(c.entry);
    }
    // Clears the variable for later tests.
    SetEnvironmentVariableW(L"ZELVN_STUB_LOG", nullptr);
}

TEST(Launch, AutoRunEntries)
{
    const wchar_t* name = L"ZelvnTestAutoRun";
    wchar_t text[512];
    // The text must start with the 14 characters RunDll32.exe, a space and an opening quote, and
    // contain the closing quote right before ",ManageHotKey".
    ASSERT_TRUE(GetAutoRunDll32Text(L"ManageHotKey", text, 512));
    EXPECT_EQ(0, wcsncmp(text, L"RunDll32.exe \"", 14));   // the library's path is quoted
    EXPECT_NE(nullptr, wcsstr(text, L"\",ManageHotKey"));

    // Writes the value under the user's Run key. reg.exe then reads it back and must show the same
    // text GetAutoRunDll32Text produced.
    ASSERT_TRUE(AutoRunDll32(name, 1, 1, L"ManageHotKey"));
    std::string out;
    EXPECT_EQ(0, zt::RegExe(L"query HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run /v ZelvnTestAutoRun", &out));
    EXPECT_NE(std::string::npos, out.find(zt::Narrow(text)));
    // With a first argument of 0 the call checks without writing, and matches only the exact entry
    // name.
    EXPECT_TRUE(GetSetAutoRunDll32(0, name, 1, 1, L"ManageHotKey"));
    EXPECT_FALSE(GetSetAutoRunDll32(0, name, 1, 1, L"Other"));   // only the exact text counts
    // Removes the entry. A check with the third argument 0 then passes because the value is gone.
    EXPECT_TRUE(AutoRunDll32(name, 0, 1, nullptr));
    EXPECT_TRUE(GetSetAutoRunDll32(0, name, 0, 1, L"ManageHotKey"));
    // reg.exe deletes the value again whatever the checks found.
    zt::RegExe(L"delete HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run /v ZelvnTestAutoRun /f", &out);
}
