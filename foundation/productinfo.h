// The product descriptor, the registered client modules and the application root key.
#pragma once
#include "foundation/api.h"

class ProgressEx;

// The HINSTANCE of this library, recorded at process attach.
ZELVN_API HINSTANCE GetLibraryInstance();

// One client module. Its lifetime is the span during which it is listed with the product and may
// be current.
class ZELVN_API AppInstance {
public:
    AppInstance(HINSTANCE module, const wchar_t* component);
    AppInstance(const AppInstance& other);
    AppInstance& operator=(const AppInstance& other);
    virtual ~AppInstance();

    void SetAppRootKey(const wchar_t* key);
    const wchar_t* GetAppRootKey() const;
    HINSTANCE GetModule() const;
    const wchar_t* GetComponentName() const;

    HINSTANCE module;
    const wchar_t* component;   // not owned
    wchar_t* rootKey;           // owned
    unsigned rootKeyLen;        // characters, without terminator
};

// Abstract base. The product's fixed facts come from the pure virtuals, while the registration
// list, the current instance and the root keys are kept here.
class ZELVN_API ProductInfo {
public:
    ProductInfo();
    virtual int GetID() = 0;
    virtual const wchar_t* GetName() = 0;
    virtual const wchar_t* GetNickName() = 0;
    virtual const wchar_t* GetVersionStr() = 0;
    virtual const wchar_t* GetVersionStrLong(int bold) = 0;
    virtual const wchar_t* GetVersionStrRev(int bold) = 0;
    virtual DWORD GetVersionNum() = 0;
    virtual ULONGLONG GetVersionQWORD() = 0;
    virtual const wchar_t* GetLanguage() = 0;
    virtual const wchar_t* GetRevisionStr() = 0;
    virtual int GetRevisionNum() = 0;
    virtual const wchar_t* GetEditionShort() = 0;
    virtual const wchar_t* GetEdition() = 0;
    virtual const wchar_t* GetForOS() = 0;
    virtual const wchar_t* GetHelpFile() = 0;
    virtual const wchar_t* GetAutoUpdateFile() = 0;
    virtual int GetIconID() = 0;
    virtual HINSTANCE GetIconInstance() = 0;
    virtual const wchar_t* GetMsgTitle() = 0;
    virtual int MakeTitleLong(wchar_t* buf, unsigned size) = 0;
    virtual ~ProductInfo();

    // Called from AppInstance's constructor and destructor. Leaving also drops any pushed root
    // key.
    void EnterApp(AppInstance* app);
    void LeaveApp(AppInstance* app);
    HINSTANCE GetAppInstance();
    const wchar_t* GetComponent();
    // When module is null, a negative id selects this library and a positive one the current
    // application; id always comes back positive, and 0 is passed through.
    void ConvertResourceId(int& id, HINSTANCE& module);
    const wchar_t* GetAppRootKey();
    void SetAppRootKey(const wchar_t* key);
    // A single-level override of GetAppRootKey, not a stack: pushing again replaces the key, and
    // one pop clears it.
    void PushAppRootKey(const wchar_t* key);
    void PopAppRootKey();
    int IsSameVersion(const wchar_t* text);
    void BroadcastMyMessage(WPARAM wp, LPARAM lp);
    BOOL PostMyMessage(HWND wnd, WPARAM wp, LPARAM lp);
    LRESULT SendMyMessage(HWND wnd, WPARAM wp, LPARAM lp);
    void ShutDownMyModules(HWND wnd, ProgressEx* progress, unsigned long seconds);

    // The number of the registered message "KorvathMessage", registered on first use.
    static UINT GetMyMessage();

private:
    // Not copyable: two objects cannot share one critical section and one set of list links.
    ProductInfo(const ProductInfo&) = delete;
    ProductInfo& operator=(const ProductInfo&) = delete;

    CRITICAL_SECTION lock;
    struct AppNode* apps;       // head is the current application
    // Matches the list head after each EnterApp or LeaveApp. The getters read it without taking
    // the lock.
    AppInstance* current;
    // A malloc'd copy from PushAppRootKey, or null when nothing is pushed.
    wchar_t* pushedRootKey;
    // Built from company, name and nickname on first use, or set directly by SetAppRootKey when no
    // instance key exists.
    wchar_t fallbackRootKey[256];
};

class ZELVN_API MyProductInfo : public ProductInfo {
public:
    int GetID() override;
    const wchar_t* GetName() override;
    const wchar_t* GetNickName() override;
    const wchar_t* GetVersionStr() override;
    const wchar_t* GetVersionStrLong(int bold) override;
    const wchar_t* GetVersionStrRev(int bold) override;
    DWORD GetVersionNum() override;
    ULONGLONG GetVersionQWORD() override;
    const wchar_t* GetLanguage() override;
    const wchar_t* GetRevisionStr() override;
    int GetRevisionNum() override;
    const wchar_t* GetEditionShort() override;
    const wchar_t* GetEdition() override;
    const wchar_t* GetForOS() override;
    const wchar_t* GetHelpFile() override;
    const wchar_t* GetAutoUpdateFile() override;
    int GetIconID() override;
    HINSTANCE GetIconInstance() override;
    const wchar_t* GetMsgTitle() override;
    int MakeTitleLong(wchar_t* buf, unsigned size) override;
};

// Returns the one static MyProductInfo defined in productinfo.cpp.
ZELVN_API ProductInfo* GetMyProductInfo();

// SendMyMessage that sends nothing and returns 0 when the window is null.
ZELVN_API LRESULT SendMyCompanyMsg(HWND wnd, WPARAM wp, LPARAM lp);

// The company key every product key lives under.
#define ZELVN_COMPANY_KEY L"HKCU\\Software\\Korvath"
