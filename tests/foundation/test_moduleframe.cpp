// Module frame: applications and root keys, the late-bound loader, scope guards, module paths and
// the window-message helpers.
#include "testutil.h"
#include <gtest/gtest.h>
#include <objbase.h>
#include <string>
#include <thread>

namespace {

// Handle of the test executable itself; with a null name GetModuleHandleW returns the module that
// created the process.
HINSTANCE Exe() { return GetModuleHandleW(nullptr); }

// Full path of a module as a wide string; the path is cut at MAX_PATH characters and the return
// value of GetModuleFileNameW is not checked.
std::wstring ModuleFile(HMODULE m)
{
    wchar_t p[MAX_PATH];
    GetModuleFileNameW(m, p, MAX_PATH);
    return p;
}

// Lower-cases every character so that path comparisons ignore case; takes the string by value and
// returns the changed copy.
std::wstring Lower(std::wstring s)
{
    for (auto& c : s)
        c = (wchar_t)towlower(c);
    return s;
}

// S_FALSE from CoInitialize means COM was already initialised on this thread.
bool ComInitialisedHere()
{
    // A successful probe raises the thread's COM count, so each success is balanced by
    // CoUninitialize. S_OK means the probe itself did the first initialisation, and a failure such
    // as RPC_E_CHANGED_MODE also gives false.
    HRESULT hr = CoInitialize(nullptr);
    if (SUCCEEDED(hr))
        CoUninitialize();
    return hr == S_FALSE;
}

} // namespace

// Deleting the older application while the newer still lives must not reset the product. The newer
// one's name, instance and root key stay current until it is deleted too, and only then do the
// defaults come back.
TEST(AppInstance, DestroyingTheOlderFirstLeavesTheNewerCurrent)
{
    ProductInfo* p = GetMyProductInfo();
    auto* older = new AppInstance(Exe(), L"Older");
    auto* newer = new AppInstance(GetLibraryInstance(), L"Newer");
    delete older;
    EXPECT_STREQ(L"Newer", p->GetComponent());
    EXPECT_EQ(GetLibraryInstance(), p->GetAppInstance());
    EXPECT_STREQ(L"HKCU\\Software\\Korvath\\Zelvane\\Newer", p->GetAppRootKey());
    delete newer;
    EXPECT_STREQ(L"Zelvane", p->GetComponent());
    EXPECT_STREQ(L"HKCU\\Software\\Korvath\\Zelvane\\Zelvane", p->GetAppRootKey());
}

TEST(AppInstance, RootKeyRules)
{
    ProductInfo* p = GetMyProductInfo();
    {
        AppInstance noName(Exe(), nullptr);   // no component: no root key of its own
        EXPECT_EQ(nullptr, noName.GetAppRootKey());
        EXPECT_STREQ(L"Zelvane", p->GetComponent());
        EXPECT_STREQ(L"HKCU\\Software\\Korvath\\Zelvane\\Zelvane", p->GetAppRootKey());
        p->SetAppRootKey(L"HKCU\\Software\\Fallback");   // no current root key: the fallback buffer
        EXPECT_STREQ(L"HKCU\\Software\\Fallback", p->GetAppRootKey());
        std::wstring tooLong(300, L'k');
        p->SetAppRootKey(tooLong.c_str());
        // The 300-character key is cut to 255 characters rather than overrunning the fallback
        // buffer.
        EXPECT_EQ(255u, wcslen(p->GetAppRootKey()));
        p->SetAppRootKey(nullptr);   // empty: filled again on the next call
        EXPECT_STREQ(L"HKCU\\Software\\Korvath\\Zelvane\\Zelvane", p->GetAppRootKey());
    }
    {
        AppInstance app(Exe(), L"Comp");
        p->SetAppRootKey(L"HKCU\\Software\\Other");   // replaces the application's key
        EXPECT_STREQ(L"HKCU\\Software\\Other", app.GetAppRootKey());
        p->PushAppRootKey(L"HKCU\\A");
        p->PushAppRootKey(L"HKCU\\B");   // one level: replaces
        EXPECT_STREQ(L"HKCU\\B", p->GetAppRootKey());
        // One pop after the single replacing push brings back the key set before both pushes, not
        // the first pushed key.
        p->PopAppRootKey();
        EXPECT_STREQ(L"HKCU\\Software\\Other", p->GetAppRootKey());
        // An empty string clears the application's key, so GetAppRootKey reports null rather than
        // an empty string.
        app.SetAppRootKey(L"");
        EXPECT_EQ(nullptr, app.GetAppRootKey());
    }
    {
        std::wstring longName(300, L'c');
        AppInstance app(Exe(), longName.c_str());
        // The 300-character component gives a key of exactly 264 characters, so the key is cut and
        // does not grow by the whole name.
        EXPECT_EQ(264u, wcslen(app.GetAppRootKey()));
        AppInstance copy(Exe(), L"x");
        copy = app;   // copies the text: both free their own
        EXPECT_STREQ(app.GetAppRootKey(), copy.GetAppRootKey());
        // Different pointers show that assignment duplicated the text instead of sharing the
        // buffer, so each destructor frees its own copy.
        EXPECT_NE(app.rootKey, copy.rootKey);
    }
}

TEST(ProductMessages, RegisteredMessageReachesWindows)
{
    ProductInfo* p = GetMyProductInfo();
    // Registered message names map to one number across the session, so registering the same name
    // here yields the number the product uses.
    UINT msg = RegisterWindowMessageW(L"KorvathMessage");
    EXPECT_EQ(msg, ProductInfo::GetMyMessage());
    // Static, because the window procedure is a captureless lambda converted to a WNDPROC. It can
    // reach statics but not locals.
    static std::vector<std::pair<WPARAM, LPARAM>> got;
    got.clear();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == ProductInfo::GetMyMessage()) {
            got.push_back({wp, lp});
            // Returning 500 + wp lets each send confirm that its result came from this procedure:
            // wp 3 gives 503 and wp 30 gives 530.
            return 500 + wp;
        }
        return DefWindowProcW(w, m, wp, lp);
    };
    wc.hInstance = Exe();
    wc.lpszClassName = L"ZeltMyMessage";
    RegisterClassW(&wc);
    HWND w = CreateWindowW(L"ZeltMyMessage", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, Exe(), nullptr);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(503, p->SendMyMessage(w, 3, 7));
    EXPECT_EQ(530, SendMyCompanyMsg(w, 30, 0));
    // A null window handle yields 0 and reaches no window, so nothing is recorded for it.
    EXPECT_EQ(0, SendMyCompanyMsg(nullptr, 30, 0));
    // The posted message waits in the queue until the PeekMessage loop below dispatches it, so it
    // is recorded only after the two sends.
    EXPECT_TRUE(p->PostMyMessage(w, 16, p->GetID()));
    MSG m;
    while (PeekMessageW(&m, w, 0, 0, PM_REMOVE))
        DispatchMessageW(&m);
    p->BroadcastMyMessage(1, p->GetID());   // a top-level window of this thread takes it at once
    // Four records: the two sends to w, then the post, then the broadcast.
    ASSERT_EQ(4u, got.size());
    // The post and the broadcast both carried p->GetID() as LPARAM, and the test expects that
    // value to be 42361.
    EXPECT_EQ(std::make_pair((WPARAM)16, (LPARAM)42361), got[2]);
    EXPECT_EQ(std::make_pair((WPARAM)1, (LPARAM)42361), got[3]);
    DestroyWindow(w);
}

TEST(DllLoader, BareNameWithOwnFolderLoadsBesideTheLibrary)
{
    DLL_Loader d(L"zelvt_plant.dll");   // fromOwnFolder defaults to 1
    ASSERT_NE(nullptr, d.GetHandle()) << GetLastError();
    std::wstring libFolder = ModuleFile(GetLibraryInstance());
    // Keeping everything up to and including the last backslash leaves the library's folder with
    // its trailing separator.
    libFolder.resize(libFolder.rfind(L'\\') + 1);
    EXPECT_EQ(Lower(libFolder + L"zelvt_plant.dll"), Lower(ModuleFile(d.GetHandle())));
    // GetAPI returns an untyped address, which is cast to the export's signature before the call.
    auto mark = (int (*)())d.GetAPI("PlantMark");
    ASSERT_NE(nullptr, mark);
    EXPECT_EQ(4711, mark());
    EXPECT_EQ(nullptr, d.GetAPI("NoSuchExport"));
    d.Unload();
    EXPECT_EQ(nullptr, d.GetHandle());
    EXPECT_EQ(nullptr, d.GetAPI("PlantMark"));
    // After Unload no module of that name is left in the process, so the loader's reference was
    // freed for real.
    EXPECT_EQ(nullptr, GetModuleHandleW(L"zelvt_plant.dll"));
    d.Unload();   // once only
}

TEST(DllLoader, BareNameWithoutOwnFolderComesFromTheSystemFolder)
{
    // The second argument 0 turns off the own-folder search, so the bare name resolves in the
    // system directory.
    DLL_Loader d(L"version.dll", 0);
    ASSERT_NE(nullptr, d.GetHandle());
    wchar_t sys[MAX_PATH];
    GetSystemDirectoryW(sys, MAX_PATH);
    EXPECT_EQ(Lower(std::wstring(sys) + L"\\version.dll"), Lower(ModuleFile(d.GetHandle())));
    EXPECT_NE(nullptr, d.GetAPI("GetFileVersionInfoSizeW"));
    // The library's own folder is not searched either.
    DLL_Loader none;
    SetLastError(0);
    // Without the own-folder flag, a library found only beside this library is not loaded, and the
    // failure is reported as ERROR_MOD_NOT_FOUND.
    EXPECT_FALSE(none.Load(L"zelvt_plant.dll", 0));
    EXPECT_EQ((DWORD)ERROR_MOD_NOT_FOUND, GetLastError());
}

TEST(DllLoader, PlantedCopyInTheCurrentFolderIsNotLoaded)
{
    // The copy goes into a fresh temporary folder that becomes the current directory below, so
    // only a current-folder search could find it.
    zt::TempDir dir(L"plant");
    std::wstring planted = dir.File(L"zelvt_planted.dll");
    std::wstring own = ModuleFile(GetLibraryInstance());
    own.resize(own.rfind(L'\\') + 1);
    ASSERT_TRUE(CopyFileW((own + L"zelvt_plant.dll").c_str(), planted.c_str(), FALSE));
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    ASSERT_TRUE(SetCurrentDirectoryW(dir.Path().c_str()));
    DLL_Loader d;
    SetLastError(0);
    int loaded = d.Load(L"zelvt_planted.dll", 0);
    // The error is read at once, before LoadLibraryW and SetCurrentDirectoryW can overwrite it.
    DWORD err = GetLastError();
    // The ordinary search would have taken it from the current folder.
    HMODULE plain = LoadLibraryW(L"zelvt_planted.dll");
    // The old current directory is restored before any expectation, so a failing check cannot
    // leave later tests in the temporary folder.
    SetCurrentDirectoryW(cwd);
    EXPECT_FALSE(loaded);
    EXPECT_EQ((DWORD)ERROR_MOD_NOT_FOUND, err);
    EXPECT_NE(nullptr, plain);
    if (plain)
        FreeLibrary(plain);
    // A path is loaded as given.
    EXPECT_TRUE(d.Load(planted.c_str(), 0));
    d.Unload();
}

TEST(DllLoader, MissingLibraryAndOverLongNames)
{
    DLL_Loader d;
    SetLastError(0);
    // A missing library fails even with the own-folder flag set, and the loader stays empty, so
    // GetAPI gives null.
    EXPECT_FALSE(d.Load(L"zelvt_missing.dll", 1));
    EXPECT_EQ((DWORD)ERROR_MOD_NOT_FOUND, GetLastError());
    EXPECT_EQ(nullptr, d.GetAPI("x"));
    std::wstring longName(300, L'n');
    EXPECT_FALSE(d.Load(longName.c_str(), 1));   // refused, never cut into another name
    EXPECT_EQ((DWORD)ERROR_FILENAME_EXCED_RANGE, GetLastError());
}

TEST(CoInitEx, TwoObjectsOnOneThreadInitialiseOnce)
{
    // The test needs this thread to start with COM uninitialised; otherwise the probes below could
    // not show the objects' own effect.
    ASSERT_FALSE(ComInitialisedHere());
    {
        CoInitEx a;
        EXPECT_TRUE(ComInitialisedHere());
        // The count follows live objects. The second object raises it without a second effective
        // initialisation, and COM stays up until the last object goes.
        EXPECT_EQ(1, CoInitEx::GetCount());
        {
            CoInitEx b;
            EXPECT_EQ(2, CoInitEx::GetCount());
        }
        EXPECT_TRUE(ComInitialisedHere());
    }
    EXPECT_FALSE(ComInitialisedHere());
    EXPECT_EQ(0, CoInitEx::GetCount());
}

TEST(CoInitEx, EachThreadGetsItsOwnCom)
{
    CoInitEx mine;
    bool during = false, after = true;
    LONG countThere = -1;
    // The worker sees a count of 1 although this thread already holds an object, so the count is
    // kept per thread.
    std::thread t([&] {
        {
            CoInitEx theirs;
            during = ComInitialisedHere();
            countThere = CoInitEx::GetCount();
        }
        // Once the worker's only object is destroyed, COM is released on that thread alone; this
        // thread still has it.
        after = ComInitialisedHere();
    });
    t.join();
    EXPECT_TRUE(during);
    EXPECT_EQ(1, countThere);
    EXPECT_FALSE(after);
    EXPECT_TRUE(ComInitialisedHere());
    EXPECT_EQ(1, CoInitEx::GetCount());
}

TEST(CoInitEx, MultithreadedApartmentOfTheCallerSurvives)
{
    bool stillThere = false;
    HRESULT inner = S_OK;
    std::thread t([&] {
        // The thread joins the multithreaded apartment first. CoInit's RPC_E_CHANGED_MODE then
        // shows that it asks for a different apartment model.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        {
            CoInitEx a;
            CoInit b;
            inner = b.GetResult();
        }
        // S_FALSE proves that neither guard released the caller's apartment. The probe's success
        // is balanced, and the final CoUninitialize undoes the thread's first call.
        HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        stillThere = hr == S_FALSE;
        if (SUCCEEDED(hr))
            CoUninitialize();
        CoUninitialize();
    });
    t.join();
    EXPECT_EQ(RPC_E_CHANGED_MODE, inner);
    EXPECT_TRUE(stillThere);
}

TEST(CoInit, InitialisesAndReleases)
{
    {
        CoInit c;
        EXPECT_EQ(S_OK, c.GetResult());
        EXPECT_TRUE(ComInitialisedHere());
    }
    EXPECT_FALSE(ComInitialisedHere());
}

TEST(Guards, LastErrorAndErrorMode)
{
    SetLastError(1234);
    {
        // The guard puts the saved error code back on scope exit, undoing the SetLastError(5).
        LastErrorPreserver keep;
        SetLastError(5);
    }
    EXPECT_EQ(1234u, GetLastError());
    // Starting from mode 0 makes every restored value below checkable exactly.
    SetErrorMode(0);
    {
        ErrorModeSuppressor s(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS);
        EXPECT_EQ((UINT)(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS), GetErrorMode());
        {
            // The inner guard replaces the mode with SEM_FAILCRITICALERRORS alone, and its
            // destructor restores the outer guard's two flags.
            NoFloppyDiskError n;
            EXPECT_EQ((UINT)SEM_FAILCRITICALERRORS, GetErrorMode());
        }
        EXPECT_EQ((UINT)(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS), GetErrorMode());
    }
    EXPECT_EQ(0u, GetErrorMode());
    {
        // Without arguments the suppressor sets only SEM_FAILCRITICALERRORS.
        ErrorModeSuppressor s;
        EXPECT_EQ((UINT)SEM_FAILCRITICALERRORS, GetErrorMode());
    }
    EXPECT_EQ(0u, GetErrorMode());
}

TEST(Guards, WaitCursorIsRestored)
{
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    SetCursor(arrow);
    {
        OvWaitCursor w;
        // Cursors loaded from the system with a null instance are shared handles, so comparing
        // handles is enough.
        EXPECT_EQ(LoadCursorW(nullptr, IDC_WAIT), GetCursor());
    }
    EXPECT_EQ(arrow, GetCursor());
}

TEST(Guards, MousePointInScreenAndClientCoordinates)
{
    // The popup has no border or caption, so its client origin is its screen position 200,150; the
    // cursor at 230,190 then lies at client x 30.
    HWND w = CreateWindowW(L"STATIC", L"", WS_POPUP | WS_VISIBLE, 200, 150, 100, 100, nullptr, nullptr, Exe(), nullptr);
    ASSERT_NE(nullptr, w);
    ASSERT_TRUE(SetCursorPos(230, 190));
    // Without a window the point is read in screen coordinates.
    MousePOINT screen;
    EXPECT_EQ(230, screen.x);
    EXPECT_EQ(190, screen.y);
    MousePOINT client(w);
    POINT expect = {230, 190};
    ScreenToClient(w, &expect);
    EXPECT_EQ(expect.x, client.x);
    EXPECT_EQ(expect.y, client.y);
    EXPECT_EQ(30, client.x);
    DestroyWindow(w);
}

TEST(ModulePaths, NamesAndFolders)
{
    wchar_t name[256];
    EXPECT_TRUE(GetModuleFNameExt(nullptr, name));
    // Lower-casing ignores however the file name is cased on disk.
    EXPECT_EQ(L"foundation_tests.exe", Lower(name));
    EXPECT_TRUE(GetModuleFNameExt(GetLibraryInstance(), name));
    EXPECT_EQ(L"zelvn64.dll", Lower(name));

    std::wstring exe = ModuleFile(nullptr);
    std::wstring exeFolder = exe.substr(0, exe.rfind(L'\\'));
    std::wstring lib = ModuleFile(GetLibraryInstance());
    wchar_t out[MAX_PATH];
    EXPECT_TRUE(GetSatellitePath(out, L"zelvn.chm", nullptr));
    // A null module resolves the satellite beside the library, not beside the executable.
    EXPECT_EQ(lib.substr(0, lib.rfind(L'\\') + 1) + L"zelvn.chm", out);
    EXPECT_TRUE(GetSatellitePath(out, L"x.ini", Exe()));
    EXPECT_EQ(exeFolder + L"\\x.ini", out);

    wchar_t full[MAX_PATH], folder[MAX_PATH];
    EXPECT_TRUE(GetLocalPathDir(full, folder));
    EXPECT_EQ(exe, full);
    EXPECT_EQ(exeFolder, folder);
    // A null first argument skips the full path but still fills the folder.
    EXPECT_TRUE(GetLocalPathDir(nullptr, folder));
    EXPECT_EQ(exeFolder, folder);
    EXPECT_TRUE(GetLocalFolder(folder));
    EXPECT_EQ(exeFolder, folder);
    wchar_t small[8];
    EXPECT_TRUE(GetLocalFolder(small, 8));   // cut, never overrun
    // A size of 8 keeps 7 characters plus the terminator.
    EXPECT_EQ(exeFolder.substr(0, 7), small);
}

TEST(WindowMessages, CommandsAndPlainMessages)
{
    static WPARAM lastWp;
    static LPARAM lastLp;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_COMMAND || m == WM_USER + 9) {
            lastWp = wp;
            lastLp = lp;
            return 99;
        }
        return DefWindowProcW(w, m, wp, lp);
    };
    wc.hInstance = Exe();
    wc.lpszClassName = L"ZeltCommands";
    RegisterClassW(&wc);
    HWND w = CreateWindowW(L"ZeltCommands", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, Exe(), nullptr);
    // This handle value only travels in LPARAM and is never used as a window.
    HWND from = (HWND)(ULONG_PTR)0x1234;
    EXPECT_EQ(99, SendCommand(w, 0x1001, from, 0x0200));
    // The id goes into the low word of WPARAM and the notification code into the high word, as
    // WM_COMMAND expects.
    EXPECT_EQ(MAKEWPARAM(0x1001, 0x0200), lastWp);
    EXPECT_EQ((LPARAM)from, lastLp);
    EXPECT_TRUE(PostCommand(w, 7, nullptr, 1));
    MSG m;
    // Filtering on WM_COMMAND alone skips any other message queued for the window.
    ASSERT_TRUE(PeekMessageW(&m, w, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(MAKEWPARAM(7, 1), m.wParam);
    EXPECT_EQ(0, m.lParam);
    EXPECT_EQ(99, SendMsg(w, WM_USER + 9, 5, 6));
    EXPECT_EQ(5u, lastWp);
    EXPECT_TRUE(PostMsg(w, WM_USER + 9, 1, 2));
    ASSERT_TRUE(PeekMessageW(&m, w, WM_USER + 9, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ(2, m.lParam);
    DestroyWindow(w);
}

TEST(WindowMessages, KeyStates)
{
    // The saved copy is written back at the end, so the thread's key state is unchanged for later
    // tests.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    BYTE saved[256];
    memcpy(saved, keys, 256);
    // Bit 0x80 marks a key as down and bit 0x01 as toggled. Caps Lock toggled but not down checks
    // that the two helpers read separate bits.
    keys[VK_SHIFT] = 0x80;
    keys[VK_CAPITAL] = 0x01;
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_TRUE(IsKeyPressed(VK_SHIFT));
    EXPECT_FALSE(IsKeyPressed(VK_CONTROL));
    EXPECT_TRUE(IsKeyToggled(VK_CAPITAL));
    EXPECT_FALSE(IsKeyPressed(VK_CAPITAL));
    keys[VK_CAPITAL] = 0;
    SetKeyboardState(keys);
    EXPECT_FALSE(IsKeyToggled(VK_CAPITAL));
    SetKeyboardState(saved);
}

TEST(WindowMessages, MouseButtonsFollowTheSwapSetting)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;   // the physical left button
    ASSERT_EQ(1u, SendInput(1, &in, sizeof in));
    bool down = false;
    // Injected input reaches the async key state with a delay, so the loop polls up to 50 times,
    // 20 ms apart.
    for (int i = 0; i < 50 && !down; ++i) {
        down = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
        if (!down)
            Sleep(20);
    }
    ASSERT_TRUE(down);
    EXPECT_TRUE(IsMouseButtonPressed(VK_LBUTTON));
    EXPECT_FALSE(IsMouseButtonPressed(VK_RBUTTON));
    // SwapMouseButton returns the previous setting, which is used below to restore it.
    BOOL wasSwapped = SwapMouseButton(TRUE);
    bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    bool asRight = IsMouseButtonPressed(VK_RBUTTON), asLeft = IsMouseButtonPressed(VK_LBUTTON);
    // The swap and the button press are both undone before a possible skip, so the desktop is left
    // as it was found.
    SwapMouseButton(wasSwapped);
    in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &in, sizeof in);
    // When the system does not report the swap, the logical mapping cannot be checked, so the test
    // is skipped.
    if (!swapped)
        GTEST_SKIP() << "the button swap setting is not reported here";
    EXPECT_TRUE(asRight);    // the logical right button is the physical left one
    EXPECT_FALSE(asLeft);
}
