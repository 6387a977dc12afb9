// Window subclassing: the common controls' subclass chain when it can be had, otherwise a window
// property with a replaced window procedure.
#pragma once
#include "foundation/api.h"
#include <commctrl.h>

// Process-wide functions over the system's subclass chain.
class ZELVN_API ShellSubclass {
public:
    // Determines readiness once: the chain's three functions looked up in the already loaded
    // common-controls module (it is not loaded for this).
    static void Initialize();
    static int IsReady();
    static int Set(HWND wnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data);
    static int Remove(HWND wnd, SUBCLASSPROC proc, UINT_PTR id);
    static LRESULT Default(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
    // For tests: 0 forces the property fallback, -1 determines readiness anew.
    static void SetReadiness(int readiness);
};

// Subclasses one window and receives its messages through OnWndMsg.
class ZELVN_API ShellSubclasser {
public:
    ShellSubclasser(UINT_PTR id = 0);
    // A copy takes the identifier only: it is not subclassed (one registration has one owner).
    ShellSubclasser(const ShellSubclasser& other);
    ShellSubclasser& operator=(const ShellSubclasser& other);
    // Removes the subclass: a window that outlives the object never calls into freed memory.
    virtual ~ShellSubclasser();

    int Subclass(HWND wnd);
    int Unsubclass();
    int IsSubclassed() const;
    HWND GetWindow() const;

    // The default passes the message on down the chain (or to the kept window procedure).
    virtual LRESULT OnWndMsg(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

    // The fallback's property name, at most four characters ("ZLV" until set).
    static void SetWndPropText_Win2K(const wchar_t* text);

protected:
    int Subclass_Win2K(HWND wnd);
    int Unsubclass_Win2K();
    static LRESULT CALLBACK ShellSubclasserProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);
    static LRESULT CALLBACK ShellSubclasserWndProc_Win2K(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

    UINT_PTR id;   // the subclass identifier; on the fallback, the window's previous procedure
    HWND wnd;      // the subclassed window, null when none

private:
    static LRESULT Dispatch(ShellSubclasser* self, HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
    UINT_PTR givenId;   // the identifier given at construction, kept while id holds a procedure
    int mode;           // 0 none, 1 system chain, 2 property fallback
    bool* alive;        // set while a message is being handled: cleared when the object goes
};
