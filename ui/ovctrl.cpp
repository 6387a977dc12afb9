/*
 * Binds a dialog's child control window to an object. Init finds the control by identifier, evicts
 * any other object bound to that window, subclasses it and then calls OnInit. The dialog forwards
 * command, notify, owner-draw and OK messages to the virtual handlers, which do nothing at this
 * level. Dropped files arrive through OnWndMessage and become the control's text as the
 * OVCTRL_DROP flags choose. originalText is filled on first request and freed by the destructor.
 */
#include "ui/ovctrl.h"
#include "files/corefile.h"
#include "foundation/pathbuild.h"
#include "foundation/paths.h"
#include "ui/ovdlg.h"
#include <wchar.h>

OvCtrl::OvCtrl(int del) : OvWnd(del), dlg(nullptr), id(0), text(nullptr), ctrlFlags(0), originalText(nullptr)
{
    isCtrl = 1;
}

OvCtrl::~OvCtrl() { delete[] originalText; }

int OvCtrl::IsKindOf(const wchar_t* name) { return (name && wcscmp(name, L"OvCtrl") == 0) || OvWnd::IsKindOf(name); }

LRESULT OvCtrl::OnWndMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_DROPFILES)
        OnDropFiles((HDROP)wp);
    // Base handling runs after the drop as well, so window hooks still see WM_DROPFILES.
    return OvWnd::OnWndMessage(msg, wp, lp);
}

void OvCtrl::OnInit() {}

int OvCtrl::OnCtlColor(UINT, HDC, HBRUSH*) { return 0; }
// Confirming a dialog stores the control's value; Store is empty here for derived controls to
// fill.
void OvCtrl::OnOK() { Store(); }
int OvCtrl::OnCommand(WORD, LRESULT*) { return 0; }
int OvCtrl::OnNotify(NMHDR*, LRESULT*) { return 0; }
void OvCtrl::OnDrawItem(DRAWITEMSTRUCT*) {}
void OvCtrl::OnMeasureItem(MEASUREITEMSTRUCT*) {}
void OvCtrl::OnDeleteItem(DELETEITEMSTRUCT*) {}
void OvCtrl::Store() {}
void OvCtrl::Load() {}

void OvCtrl::OnDropFiles(HDROP drop)
{
    if (!drop)
        return;
    wchar_t path[MAX_PATH] = L"";
    // Index 0xFFFFFFFF asks for the number of dropped items; only the first item is used.
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0 && DragQueryFileW(drop, 0, path, MAX_PATH)) {
        // Terminated in case the path was cut at MAX_PATH.
        path[MAX_PATH - 1] = 0;
        DosPathToShellPath(path);
        // The flags are checked in order NAME, FOLDER, then FILE or PATH, so with several set the
        // first one wins.
        if (ctrlFlags & OVCTRL_DROP_NAME) {
            const wchar_t* name = wcsrchr(path, L'\\');
            SetText(name ? name + 1 : path);
        } else if (ctrlFlags & OVCTRL_DROP_FOLDER) {
            DWORD attr = GetFileAttributesW(path);
            // A file, or a path that does not exist, gives its parent: C:\a\b.txt becomes C:\a.
            if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY)) {
                wchar_t* sep = wcsrchr(path, L'\\');
                if (sep)
                    *sep = 0;
            }
            size_t n = wcslen(path);
            if (n > 3 && path[n - 1] == L'\\')
                path[n - 1] = 0;
            SetText(path);
        } else if (((ctrlFlags & OVCTRL_DROP_FILE) && IsFileExists(path)) || (ctrlFlags & OVCTRL_DROP_PATH)) {
            SetText(path);
        }
    }
    // Every non-null drop handle is released, whatever the flags did with the path.
    DragFinish(drop);
}

void OvCtrl::Init(OvDlg* d, UINT i, const wchar_t* t, DWORD flags)
{
    // A second Init on a bound control is ignored.
    if (dlg)
        return;
    dlg = d;
    id = i;
    text = t;
    ctrlFlags = flags;
    HWND h = d ? ::GetDlgItem(d->GetHandle(), (int)i) : nullptr;
    if (!h)
        return;
    // Another object already on this window is unsubclassed and deleted when it owns itself, so no
    // window is served by two objects.
    if (OvWnd* old = FromHandle(h)) {
        if (old != this) {
            old->Unsubclass();
            if (old->IsDeleteOnDestroy())
                delete old;
        }
    }
    if (!Subclass(h))
        return;
    // Any of the four DROP flags registers the window as a drop target.
    if (ctrlFlags & OVCTRL_DROP_ANY)
        DragAcceptFiles(h, TRUE);
    OnInit();
}

OvCtrl* OvCtrl::AutoInit(OvDlg* d, UINT i)
{
    OvCtrl* c = new OvCtrl(1);
    c->Init(d, i, nullptr, 0);
    if (!c->wnd) {   // no such control: nothing will ever delete it
        delete c;
        return nullptr;
    }
    return c;
}

UINT OvCtrl::GetID() const { return id; }
OvDlg* OvCtrl::GetDlg() const { return dlg; }
const wchar_t* OvCtrl::GetInitText() const { return text; }
DWORD OvCtrl::GetCtrlFlags() const { return ctrlFlags; }
// With flags 0x80000000, remove 0x80000000 and add 0x10000000 give 0x10000000.
void OvCtrl::ModifyMyStyle(DWORD remove, DWORD add) { ctrlFlags = (ctrlFlags & ~remove) | add; }
void OvCtrl::ShowCtrl(bool show) { ShowWindow(wnd, show ? SW_SHOW : SW_HIDE); }

const wchar_t* OvCtrl::GetOriginalText()
{
    if (!originalText && wnd) {
        int n = GetWindowTextLengthW(wnd);
        if (n > 0) {
            // Allocated once; later calls return this text even after the window text has changed.
            originalText = new wchar_t[n + 1];
            int got = GetWindowTextW(wnd, originalText, n + 1);
            // Terminated at the count actually copied, which can be shorter than the length read
            // before.
            originalText[got < n ? got : n] = 0;
            // An empty read is not kept, so a later call tries again.
            if (!originalText[0]) {
                delete[] originalText;
                originalText = nullptr;
            }
        }
    }
    return originalText ? originalText : L"";
}
