/*
 * Subclasses windows through the common controls' subclass functions when they can be found,
 * otherwise by keeping the object in a window property and replacing the window procedure. The
 * functions found and a readiness flag (-1 not yet determined, 0 fallback, 1 chain) sit in one
 * state guarded by a critical section. ShellSubclasser picks its mode in Subclass and undoes it in
 * Unsubclass, in the destructor or on WM_NCDESTROY. Both paths hand messages through Dispatch to
 * OnWndMsg.
 */
#include "foundation/subclass.h"
#include <wchar.h>

namespace {

typedef BOOL(WINAPI* SetFn)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR);
typedef BOOL(WINAPI* RemoveFn)(HWND, SUBCLASSPROC, UINT_PTR);
typedef LRESULT(WINAPI* DefFn)(HWND, UINT, WPARAM, LPARAM);

struct State {
    CRITICAL_SECTION lock;
    volatile LONG readiness;
    SetFn set;
    RemoveFn remove;
    DefFn def;
    DefFn defCopy;   // tells when the remembered entry has gone or changed
    // Four characters and a terminator; each use copies it under the lock into a local array
    // first.
    wchar_t prop[5];
    // Made at static initialisation, before the entry point calls Initialize.
    State() : readiness(-1), set(nullptr), remove(nullptr), def(nullptr), defCopy(nullptr), prop(L"ZLV")
    {
        InitializeCriticalSection(&lock);
    }
    ~State() { DeleteCriticalSection(&lock); }
};

State g_state;

struct Locked {
    Locked() { EnterCriticalSection(&g_state.lock); }
    ~Locked() { LeaveCriticalSection(&g_state.lock); }
};

} // namespace

// Runs from the entry point under the loader lock: it only looks at a module that is already
// loaded, it never loads one.
void ShellSubclass::Initialize()
{
    if (g_state.readiness != -1)
        return;
    Locked l;
    // Checked again under the lock, because another thread may have finished the lookup while this
    // one waited.
    if (g_state.readiness != -1)
        return;
    HMODULE cc = GetModuleHandleW(L"COMCTL32");
    g_state.set = cc ? (SetFn)GetProcAddress(cc, "SetWindowSubclass") : nullptr;
    g_state.remove = cc ? (RemoveFn)GetProcAddress(cc, "RemoveWindowSubclass") : nullptr;
    g_state.def = cc ? (DefFn)GetProcAddress(cc, "DefSubclassProc") : nullptr;
    g_state.defCopy = g_state.def;
    // Readiness is 1 only when all three functions were found; with any missing, Subclass uses the
    // window property instead.
    g_state.readiness = (g_state.set && g_state.remove && g_state.def) ? 1 : 0;
}

int ShellSubclass::IsReady() { return g_state.readiness == 1; }

void ShellSubclass::SetReadiness(int readiness)
{
    {
        Locked l;
        // Any positive value is stored as 1 and any negative one as -1, which makes Initialize
        // look the functions up again.
        g_state.readiness = readiness < 0 ? -1 : readiness ? 1 : 0;
    }
    if (readiness < 0)
        Initialize();
}

int ShellSubclass::Set(HWND wnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data)
{
    Locked l;
    if (!g_state.set) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return 0;
    }
    return g_state.set(wnd, proc, id, data) != 0;
}

int ShellSubclass::Remove(HWND wnd, SUBCLASSPROC proc, UINT_PTR id)
{
    Locked l;
    if (!g_state.remove) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return 0;
    }
    return g_state.remove(wnd, proc, id) != 0;
}

LRESULT ShellSubclass::Default(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The entry is compared with its copy taken at lookup time; when it is null or the two differ,
    // readiness is reset and the lookup repeated before the call.
    if (!g_state.def || g_state.def != g_state.defCopy) {
        {
            Locked l;
            g_state.readiness = -1;
        }
        Initialize();
    }
    DefFn def = g_state.def;
    return def ? def(wnd, msg, wp, lp) : DefWindowProcW(wnd, msg, wp, lp);
}

// ---- ShellSubclasser ----

ShellSubclasser::ShellSubclasser(UINT_PTR i) : id(i), wnd(nullptr), givenId(i), mode(0), alive(nullptr) {}

// The copy takes givenId rather than id, because on the fallback id holds the source's previous
// window procedure.
ShellSubclasser::ShellSubclasser(const ShellSubclasser& o)
    : id(o.givenId), wnd(nullptr), givenId(o.givenId), mode(0), alive(nullptr)
{
}

ShellSubclasser& ShellSubclasser::operator=(const ShellSubclasser& o)
{
    if (this != &o) {
        Unsubclass();
        givenId = o.givenId;
        // If Unsubclass failed and the object is still subclassed, id is left as it is, because
        // removing the registration needs it.
        if (!mode)
            id = givenId;
    }
    return *this;
}

ShellSubclasser::~ShellSubclasser()
{
    Unsubclass();
    // Tells a Dispatch still on the stack that the object is gone, so it touches nothing
    // afterwards.
    if (alive)
        *alive = false;
}

int ShellSubclasser::Subclass(HWND w)
{
    if (!w || !IsWindow(w)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (mode) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return 0;
    }
    if (!ShellSubclass::IsReady())
        return Subclass_Win2K(w);
    // The object's address travels as reference data and comes back as ref in ShellSubclasserProc.
    if (!ShellSubclass::Set(w, ShellSubclasserProc, id, (DWORD_PTR)this))
        return 0;
    wnd = w;
    mode = 1;
    return 1;
}

int ShellSubclasser::Unsubclass()
{
    if (mode == 2)
        return Unsubclass_Win2K();
    if (mode != 1) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (!ShellSubclass::Remove(wnd, ShellSubclasserProc, id))
        return 0;
    wnd = nullptr;
    mode = 0;
    return 1;
}

int ShellSubclasser::IsSubclassed() const { return mode != 0 && wnd != nullptr; }
HWND ShellSubclasser::GetWindow() const { return wnd; }

LRESULT ShellSubclasser::OnWndMsg(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    // On the fallback, id holds the window's previous procedure, so the message goes to it.
    if (mode == 2)
        return CallWindowProcW((WNDPROC)id, w, msg, wp, lp);
    return ShellSubclass::Default(w, msg, wp, lp);
}

void ShellSubclasser::SetWndPropText_Win2K(const wchar_t* text)
{
    Locked l;
    size_t n = text ? wcsnlen(text, 4) : 0;
    wmemcpy(g_state.prop, text ? text : L"", n);
    g_state.prop[n] = 0;
}

int ShellSubclasser::Subclass_Win2K(HWND w)
{
    wchar_t prop[5];
    {
        Locked l;
        wmemcpy(prop, g_state.prop, 5);
    }
    // The property name is shared by every object, so a property already present means the window
    // is taken.
    if (GetPropW(w, prop)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return 0;
    }
    WNDPROC previous = (WNDPROC)GetWindowLongPtrW(w, GWLP_WNDPROC);
    // The property is set before the procedure is replaced, so the new procedure finds the object
    // from the first message it receives.
    if (!previous || !SetPropW(w, prop, (HANDLE)this))
        return 0;
    id = (UINT_PTR)previous;
    wnd = w;
    mode = 2;
    // SetWindowLongPtrW returns 0 both on failure and when the old value was 0, so the last error
    // is cleared first and checked afterwards.
    SetLastError(0);
    if (!SetWindowLongPtrW(w, GWLP_WNDPROC, (LONG_PTR)ShellSubclasserWndProc_Win2K) && GetLastError()) {
        RemovePropW(w, prop);
        id = givenId;
        wnd = nullptr;
        mode = 0;
        return 0;
    }
    return 1;
}

int ShellSubclasser::Unsubclass_Win2K()
{
    wchar_t prop[5];
    {
        Locked l;
        wmemcpy(prop, g_state.prop, 5);
    }
    // Removal goes ahead only while the window's property still names this object.
    if (mode != 2 || !wnd || GetPropW(wnd, prop) != (HANDLE)this) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    RemovePropW(wnd, prop);
    SetWindowLongPtrW(wnd, GWLP_WNDPROC, (LONG_PTR)id);
    id = givenId;
    wnd = nullptr;
    mode = 0;
    return 1;
}

// OnWndMsg may destroy the object (a window object that deletes itself on WM_NCDESTROY): the
// flag on the stack tells whether it is still there to be unsubclassed.
LRESULT ShellSubclasser::Dispatch(ShellSubclasser* self, HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    bool isAlive = true;
    // Keeping the outer flag gives each nested message its own flag and lets destruction be passed
    // out to every level.
    bool* outer = self->alive;
    self->alive = &isAlive;
    LRESULT r = self->OnWndMsg(w, msg, wp, lp);
    if (!isAlive) {
        if (outer)
            *outer = false;
        return r;
    }
    self->alive = outer;
    // The registration is removed as the window is destroyed, so it never outlives the window.
    if (msg == WM_NCDESTROY && self->mode)
        self->Unsubclass();
    return r;
}

LRESULT CALLBACK ShellSubclasser::ShellSubclasserProc(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref)
{
    return Dispatch((ShellSubclasser*)ref, w, msg, wp, lp);
}

LRESULT CALLBACK ShellSubclasser::ShellSubclasserWndProc_Win2K(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    wchar_t prop[5];
    {
        Locked l;
        wmemcpy(prop, g_state.prop, 5);
    }
    ShellSubclasser* self = (ShellSubclasser*)GetPropW(w, prop);
    if (!self)
        return DefWindowProcW(w, msg, wp, lp);
    return Dispatch(self, w, msg, wp, lp);
}
