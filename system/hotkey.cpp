/*
 * Runs the hot-key monitor and keeps the shared state that other processes use to find it.
 * RunMonitor waits for any older monitor and records its own thread id in the shared mapping and
 * the registry. It then creates a hidden window for sent messages and pumps the thread's queue:
 * WM_HOTKEY activates or starts the file manager, and the product's registered message reloads the
 * options or ends the loop. Apply registers the key under a global atom, so a monitor that finds
 * the atom does not register again; Leave releases it and clears the thread id only where it is
 * still this thread's. GetHotKeyMonitorThread and ShutDownHotKeyMonitor are how other processes
 * reach the monitor.
 */
#include "system/hotkey.h"
#include "system/activation.h"
#include "foundation/format.h"
#include "foundation/productinfo.h"
#include "settings/homedir.h"
#include "settings/regkey.h"
#include <commctrl.h>
#include <sddl.h>
#include <shellapi.h>

const wchar_t* const MyHotKeyOpts::pszHotKey = L"HotKey";
const wchar_t* const HotKeyShared::pszName = L"Local\\ZelvaneHotKeyState";

namespace {

const wchar_t kAtomName[] = L"ZELVN_HOTKEY";
const wchar_t kThreadValue[] = L"HotKeyThreadID";
const wchar_t kMonitorClass[] = L"ZELVN_HotKeyMonitor";
// codeEnd ends the monitor only when lParam carries the product's ID. codeReload reloads the
// options.
enum { codeEnd = 1, codeReload = 30 };
enum { appFileManager = 4 };
// How long a new monitor waits for the old monitor's thread to exit before it goes on anyway.
const DWORD kOldMonitorWaitMs = 5000;

// Owned security descriptor that grants the current user everything and nobody else anything.
class UserOnlyDescriptor {
public:
    // sd stays null when any step fails. HotKeyShared then creates no mapping rather than one with
    // default security.
    UserOnlyDescriptor() : sd(nullptr)
    {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return;
        // The union gives TOKEN_USER room for the largest SID, which follows it in the same
        // buffer.
        union {
            TOKEN_USER user;
            BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
        } info;
        DWORD size = 0;
        wchar_t* sid = nullptr;
        if (GetTokenInformation(token, TokenUser, &info, sizeof(info), &size) &&
            ConvertSidToStringSidW(info.user.User.Sid, &sid)) {
            wchar_t sddl[256];
            // D:P makes the DACL protected, so no inherited entry is added. A;;GA grants generic
            // all to the one SID. A formatting failure leaves sd null.
            if (FormatStr(sddl, 256, L"D:P(A;;GA;;;%s)", sid) > 0)
                ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &sd, nullptr);
            LocalFree(sid);
        }
        CloseHandle(token);
    }
    ~UserOnlyDescriptor()
    {
        if (sd)
            LocalFree(sd);
    }
    PSECURITY_DESCRIPTOR Get() const { return sd; }
private:
    PSECURITY_DESCRIPTOR sd;
};

void StartFileManager(HWND owner)
{
    // An instance that is already running is brought forward instead of starting a second one.
    // Otherwise zelvn64.exe is taken from the local folder.
    if (ActivatePreviousInstance(appFileManager))
        return;
    wchar_t path[MAX_PATH];
    if (!GetLocalPath(path, L"zelvn64.exe"))
        return;
    ShellExecuteW(owner, nullptr, path, nullptr, nullptr, SW_SHOWNORMAL);
}

// The monitor of this process; one per process, on the thread that runs ManageHotKey.
struct Monitor {
    HotKeyShared* shared = nullptr;
    HWND window = nullptr;
    HWND owner = nullptr;
    ATOM atom = 0;          // non-zero while this monitor holds the registration
    WORD key = 0, mods = 0; // what it registered
    // Set by the first Leave, so the cleanup runs once, whether it comes from WM_ENDSESSION or
    // from the end of RunMonitor.
    bool left = false;

    // Reloads the options and brings the registration in line with them. A changed key or modifier
    // drops the old registration first, and a turned-off option drops it altogether. The atom
    // serves both as the hot-key id and as a global marker that some monitor holds the key.
    void Apply()
    {
        MyHotKeyOpts opts;
        opts.Load();
        HotKeyState* s = shared->Get();
        if (opts.IsOn(MyHotKeyOpts::optOwnHotKey)) {
            if (atom && (opts.keyCode != key || opts.modifiers != mods))
                Unregister();
            if (atom || GlobalFindAtomW(kAtomName))
                return;   // registered already, by this monitor or another
            atom = GlobalAddAtomW(kAtomName);
            key = opts.keyCode;
            mods = opts.modifiers;
            // A combination that another program holds leaves the atom, so nobody retries.
            if (atom)
                RegisterHotKey(nullptr, atom, opts.GetModFlags(), opts.keyCode);
            return;
        }
        if (atom)
            Unregister();
        // askFirst is written only on the path without an own hot key. s is null when the mapping
        // could not be created.
        if (s)
            InterlockedExchange(&s->askFirst, opts.IsOn(MyHotKeyOpts::optAskFirst) ? 1 : 0);
    }

    void Unregister()
    {
        // Both the system registration and the global atom go, so another monitor can take the
        // key.
        UnregisterHotKey(nullptr, atom);
        GlobalDeleteAtom(atom);
        atom = 0;
    }

    // Clears only what still names this monitor: a newer one may have taken over meanwhile.
    void Leave()
    {
        if (left)
            return;
        left = true;
        if (atom)
            Unregister();
        DWORD me = GetCurrentThreadId();
        if (HotKeyState* s = shared->Get())
            InterlockedCompareExchange((LONG*)&s->thread, 0, (LONG)me);
        RegKey k(GetMyProductInfo()->GetAppRootKey(), 0);
        // The value is read through a read-only key. It is deleted through a writable key only
        // when it still names this thread.
        if (k.IsReady() && k.GetDword(kThreadValue, 0) == me) {
            RegKey w(GetMyProductInfo()->GetAppRootKey(), 1);
            w.DelValue(kThreadValue);
        }
    }

    // The codes of the registered message; true when the monitor is to end.
    bool OnMyMessage(WPARAM code, LPARAM lp)
    {
        // An end code whose lParam is not this product's ID is ignored, and the monitor keeps
        // running.
        if (code == codeEnd && lp == GetMyProductInfo()->GetID())
            return true;
        if (code == codeReload)
            Apply();
        return false;
    }
};

Monitor* g_monitor = nullptr;

LRESULT CALLBACK MonitorProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    // Sent messages (broadcasts, the session's end) reach only a window procedure.
    if (g_monitor) {
        if (msg == ProductInfo::GetMyMessage()) {
            if (g_monitor->OnMyMessage(wp, lp))
                PostQuitMessage(0);
            return 0;
        }
        // A non-zero wp means the session really ends. The cleanup runs here because the process
        // can be ended before the loop gets to run Leave.
        if (msg == WM_ENDSESSION && wp) {
            g_monitor->Leave();
            PostQuitMessage(0);
            return 0;
        }
        // WM_CLOSE sent to the window ends the loop, just as the posted thread message does.
        if (msg == WM_CLOSE) {
            PostQuitMessage(0);
            return 0;
        }
    }
    return DefWindowProcW(w, msg, wp, lp);
}

// Posts WM_CLOSE to the previous monitor's thread, whose loop then ends and leaves. It waits up to
// kOldMonitorWaitMs for that thread to exit. A thread id of zero, the own thread or a thread that
// cannot be opened means there is nothing to wait for.
void WaitForOldMonitor(HotKeyState* s)
{
    DWORD old = s ? s->thread : 0;
    if (!old || old == GetCurrentThreadId())
        return;
    HANDLE h = OpenThread(SYNCHRONIZE, FALSE, old);
    if (!h)
        return;
    PostThreadMessageW(old, WM_CLOSE, 0, 0);
    WaitForSingleObject(h, kOldMonitorWaitMs);
    CloseHandle(h);
}

void RunMonitor(HWND owner)
{
    // A second call in a process that already runs a monitor returns at once.
    if (g_monitor)
        return;
    // Creates the mapping, or opens it when the name is already in use, and keeps it mapped for
    // the life of the monitor.
    HotKeyShared shared(1);
    HotKeyState* s = shared.Get();
    WaitForOldMonitor(s);
    Monitor m;
    m.shared = &shared;
    m.owner = owner;
    DWORD me = GetCurrentThreadId();
    if (s)
        InterlockedExchange((LONG*)&s->thread, (LONG)me);
    {
        RegKey k(GetMyProductInfo()->GetAppRootKey(), 1);
        k.PutDword(kThreadValue, me);
    }
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = MonitorProc;
    wc.hInstance = GetLibraryInstance();
    wc.lpszClassName = kMonitorClass;
    RegisterClassW(&wc);
    // g_monitor is set before the window exists because CreateWindowEx already sends messages to
    // MonitorProc, which checks it.
    g_monitor = &m;
    m.window = CreateWindowExW(WS_EX_TOOLWINDOW, kMonitorClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               wc.hInstance, nullptr);
    m.Apply();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        // DispatchMessage has already handed window messages to MonitorProc. Only thread messages,
        // which have a null hwnd, go on.
        if (msg.hwnd)
            continue;
        // Thread messages: posted by ShutDownHotKeyMonitor and by the system for the hot key.
        if (msg.message == WM_CLOSE)
            break;
        if (msg.message == WM_HOTKEY)
            StartFileManager(owner);
        else if (msg.message == ProductInfo::GetMyMessage() && m.OnMyMessage(msg.wParam, msg.lParam))
            break;
    }
    // Leave runs only once, so calling it here is harmless after an end of session has already run
    // it.
    m.Leave();
    if (m.window)
        DestroyWindow(m.window);
    g_monitor = nullptr;
}

} // namespace

MyHotKeyOpts::MyHotKeyOpts() : BoolOpts(L"HotKeyOpts"), keyCode(0), modifiers(0) { Reset(); }

void MyHotKeyOpts::Reset()
{
    BoolOpts::Reset();
    keyCode = 0;
    modifiers = 0;
}

void MyHotKeyOpts::OnLoad(RegKey& key)
{
    // The stored DWORD packs keyCode in the low word and modifiers in the high word. A missing
    // value keeps the current ones. Example: 0x00060045 gives keyCode 0x45 and modifiers 0x06.
    DWORD v = key.GetDword(pszHotKey, MAKELONG(keyCode, modifiers));
    keyCode = LOWORD(v);
    modifiers = HIWORD(v);
}

void MyHotKeyOpts::OnStore(RegKey& key) { key.PutDword(pszHotKey, MAKELONG(keyCode, modifiers)); }

UINT MyHotKeyOpts::GetModFlags() const
{
    // Maps each control flag to its RegisterHotKey bit. Example: modifiers 0x06 (modCtrl | modAlt)
    // gives MOD_CONTROL | MOD_ALT.
    return ((modifiers & modShift) ? MOD_SHIFT : 0) | ((modifiers & modCtrl) ? MOD_CONTROL : 0) |
           ((modifiers & modAlt) ? MOD_ALT : 0) | ((modifiers & modWin) ? MOD_WIN : 0);
}

HotKeyShared::HotKeyShared(int create) : map(nullptr), view(nullptr)
{
    // create 1 makes the mapping with the user-only descriptor and gives up when that descriptor
    // could not be built. create 0 only opens an existing mapping, so Get() is null when no
    // process has created one.
    if (create) {
        UserOnlyDescriptor sd;
        SECURITY_ATTRIBUTES sa = {sizeof(sa), sd.Get(), FALSE};
        if (sd.Get())
            map = CreateFileMappingW(INVALID_HANDLE_VALUE, &sa, PAGE_READWRITE, 0, sizeof(HotKeyState), pszName);
    } else {
        map = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, pszName);
    }
    if (map)
        view = (HotKeyState*)MapViewOfFile(map, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(HotKeyState));
}

HotKeyShared::~HotKeyShared()
{
    if (view)
        UnmapViewOfFile(view);
    if (map)
        CloseHandle(map);
}

HotKeyState* HotKeyShared::Get() const { return view; }
HANDLE HotKeyShared::GetHandle() const { return map; }

void CALLBACK ManageHotKeyW(HWND owner, HINSTANCE, LPWSTR, int) { RunMonitor(owner); }
void CALLBACK ManageHotKey(HWND owner, HINSTANCE, LPSTR, int) { RunMonitor(owner); }

DWORD GetHotKeyMonitorThread()
{
    // Returns the registry value as read. When the shared mapping names a different non-zero
    // thread, the registry is rewritten to that thread, which a later call will see.
    RegKey k(GetMyProductInfo()->GetAppRootKey(), 0);
    DWORD recorded = k.IsReady() ? k.GetDword(kThreadValue, 0) : 0;
    HotKeyShared shared(0);
    if (HotKeyState* s = shared.Get()) {
        if (s->thread && s->thread != recorded) {
            RegKey w(GetMyProductInfo()->GetAppRootKey(), 1);
            w.PutDword(kThreadValue, s->thread);
        }
    }
    return recorded;
}

int IsHotKeyRunning() { return GetHotKeyMonitorThread() != 0; }

void ShutDownHotKeyMonitor()
{
    // WM_CLOSE posted to the thread ends RunMonitor's loop, which then leaves and destroys its
    // window. Nothing is posted when no thread is recorded.
    if (DWORD t = GetHotKeyMonitorThread())
        PostThreadMessageW(t, WM_CLOSE, 0, 0);
}
