// Registry helpers for tests: reading through reg.exe (a separate process) and making fixtures.
#pragma once
#include "testutil.h"
#include <string>
#include <vector>

namespace zt {

// One value as reg.exe query prints it: type name ("REG_SZ", ...) and data text.
struct OutsideValue {
    bool found = false;
    std::string type;
    std::string data;
};

// Runs reg.exe query KEY /v NAME (NAME null: /ve, the default value).
OutsideValue RegValueOutside(const std::wstring& key, const wchar_t* name);
// Exit code 0 of reg.exe query KEY.
bool RegKeyExistsOutside(const std::wstring& key);
// The whole listing of reg.exe query KEY /s with the key's own path replaced by "*",
// so that two subtrees can be compared.
std::string RegTreeOutside(const std::wstring& key);

// Makes a registry link HKCU\linkSub pointing to HKCU\targetSub (which need not exist).
bool MakeHkcuLink(const std::wstring& linkSub, const std::wstring& targetSub);
// Deletes HKCU\sub (links inside included) when destroyed; declare it after the ScratchRoot.
class LinkSweeper {
public:
    explicit LinkSweeper(const std::wstring& sub) : sub(sub) {}
    ~LinkSweeper();
private:
    std::wstring sub;
};

// The NT path of HKCU: "\Registry\User\<SID>".
std::wstring HkcuNtPath();

// Enables a privilege (SE_BACKUP_NAME, SE_RESTORE_NAME) in the process token.
bool EnablePrivilege(const wchar_t* name);

} // namespace zt
