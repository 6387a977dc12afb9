// An option word stored as one REG_DWORD value, with a scratch copy under the subkey "Temp".
#pragma once
#include "foundation/api.h"
#include "settings/ovopts.h"

class RegKey;

class ZELVN_API BoolOpts : public OvOptsLoader {
public:
    BoolOpts(const wchar_t* valueName);
    int Load() override;
    int Store() override;
    virtual int DoLoad(RegKey& key);
    virtual int DoStore(RegKey& key);
    virtual void OnLoad(RegKey& key);
    virtual void OnStore(RegKey& key);
    // The key that holds the value; the application root key by default.
    virtual const wchar_t* GetRegKeyName();

    const wchar_t* GetRegValueName() const;
    void SetRegValueName(const wchar_t* name);
    static const wchar_t* GetTempSubKey();
    int LoadTemp();
    int StoreTemp();
    int DelTemp();

    static const wchar_t* const pszRegTempKeyName;

protected:
    int MyLoad(int temp);
    int MyStore(int temp);

    OvOpts opts;
    const wchar_t* valueName;   // borrowed
};
