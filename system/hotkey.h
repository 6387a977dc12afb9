// The global hot-key monitor: a rundll32 process ("ManageHotKey") that registers the user's hot
// key and brings the file manager to the front (or starts it) when it is pressed. Its state lives
// in a per-session mapping that only the current user may open, and in the value "HotKeyThreadID"
// under the application root key.
#pragma once
#include "foundation/api.h"
#include "settings/boolopts.h"

class ZELVN_API MyHotKeyOpts : public BoolOpts {
public:
    enum { optOwnHotKey = 0x02, optAskFirst = 0x04 };
    // Modifier flags as the hot-key control gives them.
    enum { modShift = 0x01, modCtrl = 0x02, modAlt = 0x04, modWin = 0x08 };
    MyHotKeyOpts();
    void Reset() override;
    void OnLoad(RegKey& key) override;
    void OnStore(RegKey& key) override;
    // The modifiers as RegisterHotKey takes them.
    UINT GetModFlags() const;

    WORD keyCode;
    WORD modifiers;
    static const wchar_t* const pszHotKey;
};

// What the monitor shares with the processes of its session.
struct HotKeyState {
    ULONGLONG hook;    // the Windows+E hook, 0 when none
    DWORD thread;      // the running monitor's thread, 0 when none
    LONG askFirst;
};

// A view of the per-session mapping "Local\ZelvaneHotKeyState", created with a DACL that grants
// the current user alone. Null Get() when it could not be opened.
class ZELVN_API HotKeyShared {
public:
    explicit HotKeyShared(int create = 1);
    ~HotKeyShared();
    HotKeyState* Get() const;
    HANDLE GetHandle() const;
    static const wchar_t* const pszName;
private:
    HotKeyShared(const HotKeyShared&) = delete;
    HotKeyShared& operator=(const HotKeyShared&) = delete;
    HANDLE map;
    HotKeyState* view;
};

// rundll32 entries: run the monitor on the calling thread until it is told to end.
ZELVN_C void CALLBACK ManageHotKeyW(HWND owner, HINSTANCE, LPWSTR, int);
ZELVN_C void CALLBACK ManageHotKey(HWND owner, HINSTANCE, LPSTR, int);
// The recorded monitor thread (registry value, corrected from the shared state); 0 when none.
ZELVN_API DWORD GetHotKeyMonitorThread();
ZELVN_API int IsHotKeyRunning();
ZELVN_API void ShutDownHotKeyMonitor();
