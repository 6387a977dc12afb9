/*
 * Keeps the option word opts.opts in one DWORD named valueName, either under GetRegKeyName or
 * under its "Temp" subkey. Load, Store and their Temp forms all go through MyLoad and MyStore,
 * which open the right key and call DoLoad or DoStore. Those in turn call the hooks OnLoad and
 * OnStore, which subclasses override and which do nothing here.
 */
#include "settings/boolopts.h"
#include "settings/regkey.h"
#include "foundation/productinfo.h"

const wchar_t* const BoolOpts::pszRegTempKeyName = L"Temp";

BoolOpts::BoolOpts(const wchar_t* name) : OvOptsLoader(&opts), valueName(name) {}

const wchar_t* BoolOpts::GetRegKeyName() { return GetMyProductInfo()->GetAppRootKey(); }
const wchar_t* BoolOpts::GetRegValueName() const { return valueName; }
void BoolOpts::SetRegValueName(const wchar_t* name) { valueName = name; }
const wchar_t* BoolOpts::GetTempSubKey() { return pszRegTempKeyName; }
void BoolOpts::OnLoad(RegKey&) {}
void BoolOpts::OnStore(RegKey&) {}

int BoolOpts::DoLoad(RegKey& key)
{
    // The current word serves as the default when the value is absent.
    opts.opts = (unsigned)key.GetDword(valueName, opts.opts);
    OnLoad(key);
    return 1;
}

int BoolOpts::DoStore(RegKey& key)
{
    OnStore(key);
    return key.PutDword(valueName, opts.opts);
}

int BoolOpts::MyLoad(int temp)
{
    // Reset runs before the open, so a missing key leaves the defaults in place and returns 0.
    Reset();
    RegKey key;
    if (temp ? !key.Open(GetRegKeyName(), pszRegTempKeyName, 0) : !key.Open(GetRegKeyName(), 0))
        return 0;
    // DoLoad's result is not checked; an opened key counts as loaded.
    DoLoad(key);
    return 1;
}

int BoolOpts::MyStore(int temp)
{
    RegKey key;
    if (temp ? !key.Open(GetRegKeyName(), pszRegTempKeyName, 1) : !key.Open(GetRegKeyName(), 1))
        return 0;
    // A write that failed is reported, not hidden behind a successful open.
    int ok = DoStore(key);
    // The key is flushed after DoStore, whether or not the write succeeded.
    key.Flush();
    return ok;
}

int BoolOpts::Load() { return MyLoad(0); }
int BoolOpts::Store() { return MyStore(0); }
int BoolOpts::LoadTemp() { return MyLoad(1); }
int BoolOpts::StoreTemp() { return MyStore(1); }

// A missing root key counts as success, since there is no Temp subkey to delete.
int BoolOpts::DelTemp()
{
    RegKey key(GetRegKeyName(), 0);
    if (!key.IsReady())
        return 1;   // nothing to delete
    return key.DelSubKey(pszRegTempKeyName);
}
