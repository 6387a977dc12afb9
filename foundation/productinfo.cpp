/*
 * Keeps the product descriptor and the list of client modules registered with it, and works out
 * the registry root key each component should use. An AppInstance registers itself with the single
 * ProductInfo in its constructor and unregisters in its destructor. Registering gives a named
 * component its own key under the company key and product name, and makes that instance current.
 * Queries for module, component and root key go to the current instance, with the library's own
 * module and a nickname-based key as fallbacks. A pushed key overrides them all until it is popped
 * or any instance leaves.
 */
#include "foundation/productinfo.h"
#include "foundation/format.h"
#include <wchar.h>
#include <stdlib.h>

// Stays null until the entry point runs, so GetLibraryInstance and every fallback that uses it
// return null if called earlier.
HINSTANCE g_zelvnLibInstance = nullptr;     // set by the entry point

HINSTANCE GetLibraryInstance() { return g_zelvnLibInstance; }

namespace {

// Returns null for null input or a failed allocation; the copy comes from malloc, so owners
// release it with free.
wchar_t* DupStr(const wchar_t* s)
{
    if (!s)
        return nullptr;
    size_t n = wcslen(s) + 1;
    wchar_t* d = (wchar_t*)malloc(n * sizeof(wchar_t));
    if (d)
        memcpy(d, s, n * sizeof(wchar_t));
    return d;
}

} // namespace

// One link of the registration list. New instances go in at the head, so the head is always the
// newest instance still registered.
struct AppNode {
    AppInstance* app;
    AppNode* next;
};

// ---- AppInstance ----

AppInstance::AppInstance(HINSTANCE m, const wchar_t* c)
    : module(m), component(c), rootKey(nullptr), rootKeyLen(0)
{
    GetMyProductInfo()->EnterApp(this);
}

// A copy owns its own root-key text: two objects freeing one string would corrupt the heap.
// The copy is not registered; only the constructed instance is.
AppInstance::AppInstance(const AppInstance& o)
    : module(o.module), component(o.component), rootKey(DupStr(o.rootKey)), rootKeyLen(rootKey ? o.rootKeyLen : 0)
{
}

// Copies the source key before freeing the old one. If the copy fails, the object ends with no key
// and a length of 0.
AppInstance& AppInstance::operator=(const AppInstance& o)
{
    if (this != &o) {
        wchar_t* k = DupStr(o.rootKey);
        free(rootKey);
        module = o.module;
        component = o.component;
        rootKey = k;
        rootKeyLen = k ? o.rootKeyLen : 0;
    }
    return *this;
}

// Every destroyed instance calls LeaveApp, copies included. For an unregistered copy no node
// matches, but current is still reset to the list head and any pushed key is dropped.
AppInstance::~AppInstance()
{
    GetMyProductInfo()->LeaveApp(this);
    free(rootKey);
    rootKey = nullptr;
}

// The length is counted again from the new copy. A null key or a failed copy leaves rootKey null
// and the length 0.
void AppInstance::SetAppRootKey(const wchar_t* key)
{
    free(rootKey);
    rootKey = DupStr(key);
    rootKeyLen = rootKey ? (unsigned)wcslen(rootKey) : 0;
}

// An empty key counts as none, so ProductInfo falls back to its own keys.
const wchar_t* AppInstance::GetAppRootKey() const
{
    return (rootKey && rootKey[0]) ? rootKey : nullptr;
}

HINSTANCE AppInstance::GetModule() const { return module; }
const wchar_t* AppInstance::GetComponentName() const { return component; }

// ---- ProductInfo ----

ProductInfo::ProductInfo() : apps(nullptr), current(nullptr), pushedRootKey(nullptr)
{
    InitializeCriticalSection(&lock);
    // An empty fallback marks it as not yet built; GetAppRootKey builds it when first needed.
    fallbackRootKey[0] = 0;
}

// Deletes only the list links; the AppInstance objects belong to whoever created them.
ProductInfo::~ProductInfo()
{
    while (apps) {
        AppNode* n = apps;
        apps = n->next;
        delete n;
    }
    free(pushedRootKey);
    DeleteCriticalSection(&lock);
}

void ProductInfo::EnterApp(AppInstance* app)
{
    if (!app)
        return;
    EnterCriticalSection(&lock);
    if (app->component) {
        wchar_t key[265];
        // With the values in this file, a component named "Viewer" gets
        // "HKCU\Software\Korvath\Zelvane\Viewer".
        FormatStr(key, 265, L"%s\\%s\\%s", ZELVN_COMPANY_KEY, GetName(), app->component);
        app->SetAppRootKey(key);
    }
    // Pushing at the head keeps the newest instance first, which LeaveApp relies on when it picks
    // the next current one.
    AppNode* n = new AppNode{app, apps};
    apps = n;
    current = app;
    LeaveCriticalSection(&lock);
}

void ProductInfo::LeaveApp(AppInstance* app)
{
    EnterCriticalSection(&lock);
    // Walks a pointer to each link so the head needs no special case, and unlinks only the first
    // node for this instance.
    for (AppNode** p = &apps; *p; p = &(*p)->next) {
        if ((*p)->app == app) {
            AppNode* n = *p;
            *p = n->next;
            delete n;
            break;
        }
    }
    // Current falls back to the newest remaining instance. The pushed key is discarded even when
    // no node matched.
    current = apps ? apps->app : nullptr;
    free(pushedRootKey);
    pushedRootKey = nullptr;
    LeaveCriticalSection(&lock);
}

HINSTANCE ProductInfo::GetAppInstance()
{
    AppInstance* a = current;
    // Reads current without the lock; with nothing registered, the library's own module is used.
    return a ? a->module : GetLibraryInstance();
}

const wchar_t* ProductInfo::GetComponent()
{
    AppInstance* a = current;
    return (a && a->component) ? a->component : GetNickName();
}

// A negative id names a resource of this library and a positive one a resource of the current
// application. The sign picks the module only when none is given, and the id always ends positive.
// Example: -105 with a null module becomes 105 in the library module. An id of 0 is left
// untouched.
void ProductInfo::ConvertResourceId(int& id, HINSTANCE& module)
{
    if (id == 0)
        return;
    if (!module)
        module = id > 0 ? GetAppInstance() : GetLibraryInstance();
    if (id < 0)
        id = -id;
}

const wchar_t* ProductInfo::GetAppRootKey()
{
    // Precedence runs from the pushed key, to the current instance's non-empty key, to a fallback
    // built once, here "HKCU\Software\Korvath\Zelvane\Zelvane".
    if (pushedRootKey)
        return pushedRootKey;
    AppInstance* a = current;
    if (a && a->GetAppRootKey())
        return a->GetAppRootKey();
    if (!fallbackRootKey[0])
        FormatStr(fallbackRootKey, 256, L"%s\\%s\\%s", ZELVN_COMPANY_KEY, GetName(), GetNickName());
    return fallbackRootKey;
}

void ProductInfo::SetAppRootKey(const wchar_t* key)
{
    AppInstance* a = current;
    // Replaces the current instance's key only if it already has one. Otherwise the text becomes
    // the fallback, and a null key empties it, so the next GetAppRootKey builds it again.
    if (a && a->GetAppRootKey()) {
        a->SetAppRootKey(key);
        return;
    }
    FormatStr(fallbackRootKey, 256, L"%s", key ? key : L"");
}

// Keeps a single level: a second push replaces the first, and one pop clears it. The copy is made
// before the old key is freed.
void ProductInfo::PushAppRootKey(const wchar_t* key)
{
    wchar_t* k = DupStr(key);
    free(pushedRootKey);
    pushedRootKey = k;
}

void ProductInfo::PopAppRootKey()
{
    free(pushedRootKey);
    pushedRootKey = nullptr;
}

int ProductInfo::IsSameVersion(const wchar_t* text)
{
    if (!text)
        return 0;
    // Skips leading non-digits, so "Version 8.0" and "v8.0" both match "8.0". The rest must match
    // exactly, ignoring case, so "8.0.1" does not match.
    while (*text && !(*text >= L'0' && *text <= L'9'))
        ++text;
    return _wcsicmp(text, GetVersionStr()) == 0;
}

UINT ProductInfo::GetMyMessage()
{
    static volatile UINT msg = 0;
    // Two racing first calls both register the same name, and the system returns one number per
    // name, so both store the same value.
    if (!msg)
        msg = RegisterWindowMessageW(L"KorvathMessage");
    return msg;
}

void ProductInfo::BroadcastMyMessage(WPARAM wp, LPARAM lp)
{
    // SendNotifyMessage to HWND_BROADCAST returns without waiting for the receiving windows.
    SendNotifyMessageW(HWND_BROADCAST, GetMyMessage(), wp, lp);
}

BOOL ProductInfo::PostMyMessage(HWND wnd, WPARAM wp, LPARAM lp)
{
    return PostMessageW(wnd, GetMyMessage(), wp, lp);
}

LRESULT ProductInfo::SendMyMessage(HWND wnd, WPARAM wp, LPARAM lp)
{
    return SendMessageW(wnd, GetMyMessage(), wp, lp);
}

LRESULT SendMyCompanyMsg(HWND wnd, WPARAM wp, LPARAM lp)
{
    return wnd ? GetMyProductInfo()->SendMyMessage(wnd, wp, lp) : 0;
}

// ---- MyProductInfo ----

int MyProductInfo::GetID() { return 42361; }
const wchar_t* MyProductInfo::GetName() { return L"Zelvane"; }
const wchar_t* MyProductInfo::GetNickName() { return L"Zelvane"; }
const wchar_t* MyProductInfo::GetVersionStr() { return L"8.0"; }
const wchar_t* MyProductInfo::GetVersionStrLong(int bold) { return bold ? L"Version <b>8.0</b>" : L"Version 8.0"; }
const wchar_t* MyProductInfo::GetVersionStrRev(int bold)
{
    return bold ? L"Version <b>8.0</b> (rev. 1375)" : L"Version 8.0 (rev. 1375)";
}
DWORD MyProductInfo::GetVersionNum() { return 0x0800055F; }
ULONGLONG MyProductInfo::GetVersionQWORD() { return 0x000800000000055FULL; }
const wchar_t* MyProductInfo::GetLanguage() { return L"en"; }
const wchar_t* MyProductInfo::GetRevisionStr() { return L"1375"; }
int MyProductInfo::GetRevisionNum() { return 1375; }
const wchar_t* MyProductInfo::GetEditionShort() { return L"x64"; }
const wchar_t* MyProductInfo::GetEdition() { return L""; }
const wchar_t* MyProductInfo::GetForOS() { return L"for Windows\x00AE Vista, XP (64-bit)"; }
const wchar_t* MyProductInfo::GetHelpFile() { return L"zelvn.chm"; }
const wchar_t* MyProductInfo::GetAutoUpdateFile() { return L"zelvn64.exe"; }
// Negative, so ConvertResourceId looks the icon up as resource 105 of this library when no module
// is given.
int MyProductInfo::GetIconID() { return -105; }
HINSTANCE MyProductInfo::GetIconInstance() { return GetLibraryInstance(); }
const wchar_t* MyProductInfo::GetMsgTitle() { return GetNickName(); }

int MyProductInfo::MakeTitleLong(wchar_t* buf, unsigned size)
{
    // With the empty edition the result holds two spaces: "Zelvane  8.0".
    return FormatStr(buf, size, L"%s %s %s", GetNickName(), GetEdition(), GetVersionStr());
}

// Created at static initialisation, before the entry point runs.
static MyProductInfo g_productInfo;

ProductInfo* GetMyProductInfo() { return &g_productInfo; }
