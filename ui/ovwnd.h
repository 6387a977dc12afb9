// Window objects bound to their windows, and the message hooks placed in front of them.
#pragma once
#include "foundation/api.h"
#include "foundation/ovlist.h"

class OvWnd;
class OvDlg;

// A message hook: asked about a window's (and a dialog's) messages before the window's own handling.
// It owns nothing: the window does not own its hooks, the hook does not own the window.
class ZELVN_API WMHook {
public:
    WMHook();
    virtual ~WMHook();
    // Non-zero when the hook handled the message and stored its result.
    virtual int OnWndMessage(OvWnd* wnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
    virtual int OnDlgMessage(OvDlg* dlg, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);

    void AddToWnd(OvWnd* wnd);
    void RemoveFromWnd(OvWnd* wnd);
    void AddToDlg(OvDlg* dlg);
    void RemoveFromDlg(OvDlg* dlg);
};

// The hook chain of a window or dialog, newest first. Entries removed while a dispatch walks the
// chain are blanked and dropped once the outermost dispatch has returned, so a walk never follows
// a freed node.
class ZELVN_API WMHookList {
public:
    WMHookList();
    ~WMHookList();
    void Add(WMHook* hook);
    void Remove(WMHook* hook, int dispatching);
    void RemoveAll(int dispatching);
    // Drops blanked entries; called when no walk is in progress.
    void Compact();
    int Contains(WMHook* hook) const;
    int IsEmpty() const;
    // Walks from the head, skipping every hook up to and including after (when given), and calls
    // ask for each further hook until it answers non-zero.
    template <class F> int Walk(WMHook* after, F ask) const
    {
        POS pos = list.GetHeadPos();
        if (after) {
            while (pos && (WMHook*)const_cast<OvList&>(list).GetNext(pos) != after) {}
        }
        while (pos) {
            WMHook* h = (WMHook*)const_cast<OvList&>(list).GetNext(pos);
            if (h && ask(h))
                return 1;
        }
        return 0;
    }

private:
    WMHookList(const WMHookList&) = delete;
    WMHookList& operator=(const WMHookList&) = delete;
    OvList list;
    int blanked;
};

// The base of every window object of the library.
//
// Construction: OvWnd(deleteOnDestroy). An object with deleteOnDestroy non-zero lives on the heap and
// deletes itself after its window's last message; any other object is owned by its caller and must
// outlive its window or be unbound first (Unsubclass, Destroy). A caller derives from OvWnd and
// overrides the virtual handlers below; OnWndMessage sees every message after the hooks and the
// previous window procedure have run, so a derived class that handles a message itself ("message
// map": a switch on the message) returns without calling the base.
//
// The object being created (pWndInit) is kept per thread: two threads may create windows at once.
// Destroying the window from inside one of its own handlers is safe: teardown (OnPostNcDestroy,
// unbinding, delete-on-destroy) waits until the outermost handler of the object has returned.
class ZELVN_API OvWnd {
public:
    explicit OvWnd(int deleteOnDestroy = 0);

    virtual ~OvWnd();
    // Exact and case-sensitive: "OvWnd" here, derived classes add their own names.
    virtual int IsKindOf(const wchar_t* className);
    virtual void PreInit();
    virtual int PreTranslateMessage(MSG* msg);
    virtual LRESULT OnWndMessage(UINT msg, WPARAM wp, LPARAM lp);
    virtual void OnPostNcDestroy();
    virtual void OnActivate(int active);
    virtual void OnEnable(int enabled);
    virtual void OnSystemSettingChange(WPARAM wp, LPARAM lp);

    int IsDlg();
    HWND GetHandle() const;
    operator HWND() const;
    int IsDeleteOnDestroy() const;
    void SetDeleteOnDestroy(int on);
    int GetDispatchDepth() const;

    // The object bound to a window: its "OVWND" property names an object whose handle is the window.
    static OvWnd* FromHandle(HWND wnd);
    // The object whose window this thread is creating, or null.
    static OvWnd* GetWndInit();
    static void SetWndInit(OvWnd* wnd);

    // Classes registered in the library module with WndProc as their procedure.
    static ATOM RegisterClassExW(const wchar_t* className, UINT style, HICON icon, HICON smallIcon, HBRUSH background,
                                 HCURSOR cursor, const wchar_t* menuName, int classExtra, int wndExtra);
    static ATOM RegisterClassExWithWndExtra(const wchar_t* className, int wndExtra);
    static BOOL UnregisterClassW(const wchar_t* className);

    int Create(const wchar_t* className, const wchar_t* windowName, DWORD style, int x, int y, int width, int height,
               HWND parent, HMENU menu, void* param = nullptr);
    int CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style, int x, int y,
                 int width, int height, HWND parent, HMENU menu, void* param = nullptr);
    int CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style, int x, int y,
                 int width, int height, HWND parent, UINT_PTR childId, void* param = nullptr);
    int Subclass(HWND wnd = nullptr);
    int Unsubclass();
    int Attach(HWND wnd);
    HWND Detach();
    int Destroy();

    void AddWndHook(WMHook* hook);
    void RemoveWndHook(WMHook* hook);
    void RemoveAllWndHooks();
    int HasWndHook(WMHook* hook) const;
    LRESULT DoWndMessage(UINT msg, WPARAM wp, LPARAM lp, WMHook* after);

    int IsReady();
    BOOL Redraw(UINT flags);
    BOOL Invalidate(const RECT* rect = nullptr, BOOL erase = TRUE);
    BOOL InvalidateErase(const RECT* rect = nullptr);
    BOOL v(const RECT* rect = nullptr);
    BOOL InvalidateUpdate(const RECT* rect = nullptr, BOOL erase = TRUE);
    LRESULT SendMsg(UINT msg, WPARAM wp = 0, LPARAM lp = 0);
    BOOL PostMsg(UINT msg, WPARAM wp = 0, LPARAM lp = 0);
    BOOL PostCmd(WORD id, HWND ctl = nullptr, WORD code = 0);
    BOOL ClickButton(WORD id);
    int HasFocus();
    int IsActive();
    int IsForeground();
    HWND SetFocus();
    BOOL Enable(BOOL on = TRUE);
    BOOL Show(bool show = true);
    int GetTextLength();
    // Bounded: at most size - 1 characters, always terminated.
    int GetText(wchar_t* buffer, int size);
    BOOL SetText(const wchar_t* text);
    HWND GetParent();
    HFONT GetFont();
    DWORD GetStyle(int ex = 0);
    DWORD SetStyle(DWORD style, int ex = 0);
    DWORD SetStyleBits(DWORD bits, int on, int ex = 0);
    DWORD ModifyStyle(DWORD remove, DWORD add, int ex = 0);
    // which: bit 1 small icon, bit 2 large icon.
    void SetIcon(HICON icon, int which = 3);
    // Format and arguments into 1,024 characters; the arguments are never read as formats.
    BOOL SetTextFmt(const wchar_t* format, ...);
    BOOL SetTextFmt(HINSTANCE module, UINT stringId, ...);
    BOOL SetText(UINT stringId, ...);

    static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

protected:
    static LRESULT CALLBACK ShellSubclassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);
    // One message through the object: the handler, then teardown once the outermost call is done.
    static LRESULT Dispatch(OvWnd* self, UINT msg, WPARAM wp, LPARAM lp);
    void Teardown();
    int CommonSubclass(HWND wnd);
    int CommonUnsubclass();
    void EnterDispatch();
    void LeaveDispatch();

    HWND wnd;
    int deleteOnDestroy;
    int destroyed;
    WNDPROC prevProc;
    int isDlg;
    int isCtrl;
    int chained;
    int dispatchDepth;
    WMHookList hooks;
    int removalPending;
    int handlerDepth;   // handlers of this object on the stack: teardown waits for the outermost

private:
    friend class OvWndHold;
    OvWnd(const OvWnd&) = delete;
    OvWnd& operator=(const OvWnd&) = delete;
};

// Holds a window object through a call into one of its handlers made from outside its own window
// procedure (a dialog calling its control's OnCommand): should the handler destroy the window, the
// object is torn down (and deleted when delete-on-destroy) only when the hold ends.
class ZELVN_API OvWndHold {
public:
    explicit OvWndHold(OvWnd* wnd);
    ~OvWndHold();

private:
    OvWndHold(const OvWndHold&) = delete;
    OvWndHold& operator=(const OvWndHold&) = delete;
    OvWnd* wnd;
};

// The property names that bind windows to objects.
#define OVWND_PROP L"OVWND"
#define OVEX_PROP L"OVEX"
#define OVDLG_PROP L"OVDLG"
// The identifier of the library's window objects in the common controls' subclass chain.
#define OVWND_SUBCLASS_ID 2
