// Key operations of RegKey: deleting, copying, renaming, hive files and the former-key migration.
#include "settings/regkeyimpl.h"
#include "foundation/format.h"
#include <wchar.h>
#include <string.h>

using namespace regkeyimpl;

namespace {

const DWORD kKeyNameCap = 257;        // key names are at most 255 characters
const DWORD kValueNameCap = 16384;    // value names are at most 16383 characters

typedef LONG(NTAPI* NtDeleteKeyFn)(HANDLE);

// RegDeleteKeyW opens its target again and so follows a registry link to the key it names;
// deleting through the handle opened with REG_OPTION_OPEN_LINK removes the link itself.
LONG DeleteOpenKey(HKEY h)
{
    // Resolved once, on the first call, because the pointer is static. If the export cannot be
    // found, every deletion through this helper fails with ERROR_CALL_NOT_IMPLEMENTED.
    static NtDeleteKeyFn del = (NtDeleteKeyFn)(void*)GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey");
    if (!del)
        return ERROR_CALL_NOT_IMPLEMENTED;
    LONG status = del(h);
    // A status of 0 means success, and one specific status becomes ERROR_KEY_HAS_CHILDREN. Every
    // other failure is reported as ERROR_ACCESS_DENIED, so its own status does not reach the
    // caller.
    return status == 0 ? ERROR_SUCCESS : (status == (LONG)0xC0000121 ? ERROR_KEY_HAS_CHILDREN : ERROR_ACCESS_DENIED);
}

// A link key carries a value named SymbolicLinkValue of type REG_LINK. Passing null data and size
// asks only for the type. The handle must have been opened with REG_OPTION_OPEN_LINK so that this
// reads the link's own value and not the target's.
int IsLink(HKEY h)
{
    DWORD type = 0;
    return RegQueryValueExW(h, L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS &&
           type == REG_LINK;
}

// Deletes every subkey of an open key. The enumeration restarts at the same index after each
// deletion; a name that comes back (its deletion failed) is stepped over so the loop ends.
int DeleteSubkeys(HKEY h)
{
    wchar_t name[kKeyNameCap], last[kKeyNameCap];
    last[0] = 0;
    int haveLast = 0, ok = 1;
    DWORD i = 0;
    // While deletions succeed, i stays put because the next subkey moves into the freed slot.
    // Example: with subkeys A, B and C, index 0 yields A, then B, then C, then
    // ERROR_NO_MORE_ITEMS.
    for (;;) {
        DWORD n = kKeyNameCap;
        LONG rc = RegEnumKeyExW(h, i, name, &n, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS) {
            ok = 0;
            ++i;
            // ERROR_MORE_DATA means a name too long for the buffer. That subkey is stepped over
            // and enumeration goes on, while any other error ends the loop.
            if (rc != ERROR_MORE_DATA)
                break;
            continue;
        }
        if (haveLast && !wcscmp(name, last)) {
            ok = 0;
            ++i;
            continue;
        }
        wcscpy(last, name);
        haveLast = 1;
        // Recurses through DeleteTree, which calls back into DeleteSubkeys, so the depth follows
        // the nesting of keys. A subkey that cannot be deleted stays in place, so the index moves
        // past it.
        if (!DeleteTree(h, name)) {
            ok = 0;
            ++i;
        }
    }
    return ok;
}

// Opens read-only and closes at once. rcOut lets the caller tell a key that is absent
// (ERROR_FILE_NOT_FOUND) from one whose state could not be learned, such as when access is denied.
int KeyExists(HKEY root, const wchar_t* sub, LONG* rcOut = nullptr)
{
    HKEY h = nullptr;
    LONG rc = RegOpenKeyExW(root, sub, 0, KEY_READ, &h);
    if (h)
        RegCloseKey(h);
    if (rcOut)
        *rcOut = rc;
    return rc == ERROR_SUCCESS;
}

// Puts the code into the thread's last error and yields 0, so that failure paths can end with
// return Fail(rc).
int Fail(LONG rc)
{
    SetLastError(rc);
    return 0;
}

} // namespace

namespace regkeyimpl {

int DeleteTree(HKEY parent, const wchar_t* name)
{
    HKEY raw = nullptr;
    // REG_OPTION_OPEN_LINK opens a link key itself rather than its target, and KEY_ALL_ACCESS is
    // needed to delete through the handle. A key that is already missing counts as deleted.
    LONG rc = RegOpenKeyExW(parent, name, REG_OPTION_OPEN_LINK, KEY_ALL_ACCESS, &raw);
    if (rc == ERROR_FILE_NOT_FOUND)
        return 1;
    if (rc != ERROR_SUCCESS)
        return Fail(rc);
    KeyHandle h(raw);
    // A link's subkeys belong to its target, so only a real key is emptied first. The result of
    // DeleteSubkeys is not checked. If anything is left, DeleteOpenKey fails with
    // ERROR_KEY_HAS_CHILDREN, and that failure is what gets reported.
    if (!IsLink(h))
        DeleteSubkeys(h);
    rc = DeleteOpenKey(h);
    if (rc != ERROR_SUCCESS)
        return Fail(rc);
    return 1;
}

int DeleteValues(HKEY h, ValueNameMatch match, const void* context)
{
    // Value names can be up to 16383 characters, so the two 32 KB buffers live on the heap rather
    // than the stack.
    HeapBlock nameBlock(kValueNameCap * sizeof(wchar_t)), lastBlock(kValueNameCap * sizeof(wchar_t));
    wchar_t* name = (wchar_t*)nameBlock.Get();
    wchar_t* last = (wchar_t*)lastBlock.Get();
    if (!name || !last)
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    int haveLast = 0, ok = 1;
    LONG failure = ERROR_SUCCESS;
    DWORD i = 0;
    for (;;) {
        DWORD n = kValueNameCap;
        // As in DeleteSubkeys, i advances only past values that are skipped or not deleted,
        // because each deletion shifts the next value into slot i. Any enumeration error ends the
        // loop.
        LONG rc = RegEnumValueW(h, i, name, &n, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS) {
            ok = 0;
            failure = rc;
            break;
        }
        if (match && !match(name, n, context)) {
            ++i;
            continue;
        }
        if (haveLast && !wcscmp(name, last)) {
            ok = 0;
            ++i;
            continue;
        }
        // n is the name length without the terminator, so n + 1 characters copies the terminator
        // too.
        memcpy(last, name, (n + 1) * sizeof(wchar_t));
        haveLast = 1;
        rc = RegDeleteValueW(h, name);
        if (rc != ERROR_SUCCESS) {
            ok = 0;
            failure = rc;
            ++i;
        }
    }
    // Only the code of the most recent failure is kept. It is written to the last error once,
    // after the loop has finished.
    if (failure != ERROR_SUCCESS)
        SetLastError(failure);
    return ok;
}

int CopyTree(HKEY src, HKEY dst)
{
    HeapBlock nameBlock(kValueNameCap * sizeof(wchar_t));
    wchar_t* name = (wchar_t*)nameBlock.Get();
    if (!name)
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    // Nothing is removed from src, so a plain ++i walks every value.
    for (DWORD i = 0;; ++i) {
        DWORD n = kValueNameCap;
        LONG rc = RegEnumValueW(src, i, name, &n, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS)
            return Fail(rc);
        DWORD type = 0, size = 0;
        // The first query only learns the size. If the value grows before the second query, that
        // query fails and the copy stops. A zero-size value still gets a valid 1-byte block from
        // HeapBlock.
        rc = RegQueryValueExW(src, name, nullptr, &type, nullptr, &size);
        if (rc != ERROR_SUCCESS)
            return Fail(rc);
        HeapBlock data(size);
        if (!data.Get())
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        rc = RegQueryValueExW(src, name, nullptr, &type, (BYTE*)data.Get(), &size);
        if (rc != ERROR_SUCCESS)
            return Fail(rc);
        // Values that are already identical in dst are not rewritten. Values of dst that src lacks
        // are kept, so the copy merges into dst rather than replacing it.
        if (!WriteIfChanged(dst, name, type, data.Get(), size))
            return 0;
    }
    wchar_t sub[kKeyNameCap];
    for (DWORD i = 0;; ++i) {
        DWORD n = kKeyNameCap;
        LONG rc = RegEnumKeyExW(src, i, sub, &n, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS)
            return Fail(rc);
        KeyHandle from, to;
        rc = RegOpenKeyExW(src, sub, 0, KEY_READ, &from);
        if (rc != ERROR_SUCCESS)
            return Fail(rc);
        // RegCreateKeyExW opens a subkey that already exists, so existing subtrees in dst are
        // merged as well. Both handles close at the end of each pass.
        rc = RegCreateKeyExW(dst, sub, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &to, nullptr);
        if (rc != ERROR_SUCCESS)
            return Fail(rc);
        // The copy stops at the first failure and leaves a partial copy in dst. RenameSubkey and
        // MigrateKey remove such a partial copy themselves.
        if (!CopyTree(from, to))
            return 0;
    }
    return 1;
}

} // namespace regkeyimpl

namespace {
// What both deletions of a named subkey check first: 1 to go on, 0 refused (last error set),
// -1 nothing to do (log mode). An empty name would name the key itself.
int BeforeSubKeyDelete(HKEY key, int logMode, const wchar_t* subkey)
{
    // Parameters are checked before log mode, so a null or empty name is refused even while
    // logging.
    if (!subkey || !*subkey)
        return Fail(ERROR_INVALID_PARAMETER);
    if (logMode)
        return -1;
    if (!Live(key))
        return Fail(ERROR_INVALID_HANDLE);
    // When CheckKeyPath returns 0 it has already set the last error.
    return CheckKeyPath(subkey) ? 1 : 0;
}
} // namespace

int RegKey::DelSubKey(const wchar_t* subkey)
{
    int go = BeforeSubKeyDelete(key, bLogMode, subkey);
    // Maps -1 (log mode) to success and 0 to failure, with the last error already set.
    if (go <= 0)
        return go < 0;
    return DeleteTree(key, subkey);
}

int RegKey::DelSubKeyIfEmpty(const wchar_t* subkey)
{
    int go = BeforeSubKeyDelete(key, bLogMode, subkey);
    if (go <= 0)
        return go < 0;
    KeyHandle h;
    // The key is opened as a link so that a link is judged and deleted itself, not its target.
    LONG rc = RegOpenKeyExW(key, subkey, REG_OPTION_OPEN_LINK, KEY_ALL_ACCESS, &h);
    if (rc == ERROR_FILE_NOT_FOUND)
        return 1;
    if (rc != ERROR_SUCCESS)
        return Fail(rc);
    DWORD subkeys = 0, values = 0;
    rc = RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                          nullptr, nullptr);
    if (rc != ERROR_SUCCESS)
        return Fail(rc);
    // The key is refused when it holds any subkey or any value.
    if (subkeys || values)
        return Fail(ERROR_DIR_NOT_EMPTY);
    rc = DeleteOpenKey(h);
    return rc == ERROR_SUCCESS ? 1 : Fail(rc);
}

int RegKey::DelAll()
{
    if (bLogMode)
        return 1;
    if (!Live(key))
        return Fail(ERROR_INVALID_HANDLE);
    // Both steps run even when the first fails, and the result is 1 only when both succeed. The
    // key itself stays, now empty.
    int ok = DeleteSubkeys(key);
    ok = DeleteValues(key) && ok;
    return ok;
}

int RegKey::CopyTo(RegKey& dest)
{
    if (bLogMode)
        return 1;
    if (!Live(key) || !Live(dest.key))
        return Fail(ERROR_INVALID_HANDLE);
    return CopyTree(key, dest.key);
}

int RegKey::RenameSubkey(const wchar_t* oldName, const wchar_t* newName)
{
    if (!oldName || !*oldName || !newName || !*newName)
        return Fail(ERROR_INVALID_PARAMETER);
    if (bLogMode)
        return 1;
    if (!Live(key))
        return Fail(ERROR_INVALID_HANDLE);
    if (!CheckKeyPath(oldName) || !CheckKeyPath(newName))
        return 0;
    // A key copied into its own subtree would copy itself without end.
    size_t lo = wcslen(oldName), ln = wcslen(newName);
    size_t shorter = lo < ln ? lo : ln;
    if (_wcsnicmp(oldName, newName, shorter) == 0 &&
        (lo == ln || (lo < ln ? newName[lo] : oldName[ln]) == L'\\'))
        return Fail(ERROR_INVALID_PARAMETER);
    LONG rc;
    // An existing target gives ERROR_ALREADY_EXISTS. Any check result other than "not found" is
    // passed on as it is.
    if (KeyExists(key, newName, &rc) || (rc != ERROR_FILE_NOT_FOUND))
        return Fail(rc == ERROR_SUCCESS ? ERROR_ALREADY_EXISTS : rc);
    KeyHandle from, to;
    rc = RegOpenKeyExW(key, oldName, 0, KEY_READ, &from);
    if (rc != ERROR_SUCCESS)
        return Fail(rc);
    rc = RegCreateKeyExW(key, newName, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &to, nullptr);
    if (rc != ERROR_SUCCESS)
        return Fail(rc);
    // The code is saved before DeleteTree can overwrite the last error, and the partial copy is
    // removed so that only the old key remains.
    if (!CopyTree(from, to)) {
        DWORD err = GetLastError();
        DeleteTree(key, newName);
        return Fail(err);
    }
    // The rename is a copy followed by a deletion. If the old key cannot be deleted, both keys
    // exist and 0 is returned.
    return DeleteTree(key, oldName);
}

int RegKey::ProcessSubKey(Op op, const wchar_t* subkey)
{
    // Only opRemove and opWrite act. Any other op succeeds without touching the registry.
    if (op != opRemove && op != opWrite)
        return 1;
    if (bLogMode)
        return 1;
    int ok = DelSubKey(subkey);
    // Writing means deleting the subkey and then creating it again, empty.
    if (ok && op == opWrite) {
        KeyHandle h;
        LONG rc = RegCreateKeyExW(Live(key), subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h,
                                  nullptr);
        if (rc != ERROR_SUCCESS)
            ok = Fail(rc);
    }
    // RegFlushKey runs whether the work succeeded or failed. The last error is saved and restored
    // around it so that it still describes the result.
    DWORD err = GetLastError();
    RegFlushKey(Live(key));
    SetLastError(err);
    return ok;
}

// ---- hive files ----

int RegKey::Save(const wchar_t* file) { return SaveKey(Live(key), file, nullptr); }

// The old file is set aside rather than deleted, so that a failed save leaves it where it was.
int RegKey::SaveKey(HKEY k, const wchar_t* file, SECURITY_ATTRIBUTES* attributes)
{
    if (!file || !*file) {
        lError = ERROR_INVALID_PARAMETER;
        return Fail(ERROR_INVALID_PARAMETER);
    }
    // INVALID_FILE_ATTRIBUTES is taken to mean the file does not exist. A directory by that name
    // is refused.
    DWORD oldAttr = GetFileAttributesW(file);
    int existed = oldAttr != INVALID_FILE_ATTRIBUTES;
    if (existed && (oldAttr & FILE_ATTRIBUTE_DIRECTORY)) {
        lError = ERROR_ACCESS_DENIED;
        return Fail(ERROR_ACCESS_DENIED);
    }
    wchar_t aside[MAX_PATH] = L"";
    if (existed) {
        wchar_t folder[MAX_PATH];
        const wchar_t* slash = wcsrchr(file, L'\\');
        const wchar_t* fslash = wcsrchr(file, L'/');
        if (fslash > slash)
            slash = fslash;
        if (slash) {
            size_t n = slash - file;
            if (n >= MAX_PATH) {
                lError = ERROR_FILENAME_EXCED_RANGE;
                return Fail(ERROR_FILENAME_EXCED_RANGE);
            }
            memcpy(folder, file, n * sizeof(wchar_t));
            folder[n] = 0;
            // Example: for "C:\x.hiv" the folder is "C:", which becomes "C:\". For "\x.hiv" n is 0
            // and the folder becomes "\". A name without any slash uses ".".
            if (n == 0 || folder[n - 1] == L':')
                folder[n] = L'\\', folder[n + 1] = 0;
        } else {
            folder[0] = L'.';
            folder[1] = 0;
        }
        // With 0 as the unique number, GetTempFileNameW creates an empty file in the same folder.
        // A filled aside therefore means that file exists and must be removed if the move fails.
        if (!GetTempFileNameW(folder, L"zrk", 0, aside) || !MoveFileExW(file, aside, MOVEFILE_REPLACE_EXISTING)) {
            lError = (long)GetLastError();
            if (aside[0])
                DeleteFileW(aside);
            return Fail((LONG)lError);
        }
    }
    // RegSaveKeyW fails when the file already exists, which is why the old file has been moved
    // aside first.
    LONG rc = RegSaveKeyW(k, file, attributes);
    lError = rc;
    if (rc != ERROR_SUCCESS) {
        // The failed target is removed and the old file is moved back under its name.
        if (existed) {
            DeleteFileW(file);
            MoveFileExW(aside, file, MOVEFILE_REPLACE_EXISTING);
        }
        return Fail(rc);
    }
    if (existed) {
        // Clearing the attributes lets a read-only file be deleted. The new file then receives the
        // old file's attributes.
        SetFileAttributesW(aside, FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(aside);
        SetFileAttributesW(file, oldAttr);
    } else {
        SetFileAttributesW(file, FILE_ATTRIBUTE_ARCHIVE);
    }
    SetLastError(ERROR_SUCCESS);
    return 1;
}

int RegKey::LoadKey(HKEY k, const wchar_t* subkey, const wchar_t* file)
{
    // The return code goes into the last error, with 1 or 0 as the result. UnLoadKey works the
    // same way.
    LONG rc = RegLoadKeyW(k, subkey, file);
    return rc == ERROR_SUCCESS ? 1 : Fail(rc);
}

int RegKey::UnLoadKey(HKEY k, const wchar_t* subkey)
{
    LONG rc = RegUnLoadKeyW(k, subkey);
    return rc == ERROR_SUCCESS ? 1 : Fail(rc);
}

// ---- former key ----

int RegKey::MigrateKey(int currentUser, const wchar_t* product)
{
    if (!product || !*product)
        return Fail(ERROR_INVALID_PARAMETER);
    if (bLogMode)
        return 1;
    HKEY hive = currentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    // The company key without its root name: "Software\Korvath".
    const wchar_t* company = wcschr(currentUser ? sz_HKCU_Software_MyCompany : sz_HKLM_Software_MyCompany, L'\\') + 1;
    wchar_t newSub[MaxJoinedName + 1], oldSub[MaxJoinedName + 1];
    // Each joined name is the product, one backslash and the prefix. Keeping that within
    // MaxJoinedName leaves room for the terminator in the buffers.
    if (wcslen(product) + 1 + wcslen(sz_Software_Ostrevan) > MaxJoinedName ||
        wcslen(product) + 1 + wcslen(company) > MaxJoinedName)
        return Fail(ERROR_FILENAME_EXCED_RANGE);
    if (!CheckKeyPath(product))
        return 0;
    FormatStr(newSub, MaxJoinedName + 1, L"%s\\%s", company, product);
    FormatStr(oldSub, MaxJoinedName + 1, L"%s\\%s", sz_Software_Ostrevan, product);

    LONG rc;
    // Existing new settings, or a state that cannot be known, end the migration with success.
    if (KeyExists(hive, newSub, &rc) || rc != ERROR_FILE_NOT_FOUND)
        return 1;   // settings already there (or not knowable): never overwrite them
    KeyHandle from;
    rc = RegOpenKeyExW(hive, oldSub, 0, KEY_READ, &from);
    // With no former key there is nothing to migrate.
    if (rc == ERROR_FILE_NOT_FOUND)
        return 1;
    if (rc != ERROR_SUCCESS)
        return Fail(rc);
    {
        KeyHandle to;
        rc = RegCreateKeyExW(hive, newSub, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &to, nullptr);
        if (rc != ERROR_SUCCESS)
            return Fail(rc);
        if (!CopyTree(from, to)) {
            // The former key keeps the settings; the partial copy would hide them next time.
            DWORD err = GetLastError();
            DeleteTree(hive, newSub);
            return Fail(err);
        }
    }
    // The former key is removed only after a complete copy. If this deletion fails, the next call
    // finds the new key and returns 1.
    if (!DeleteTree(hive, oldSub))
        return 0;
    KeyHandle maker;
    if (RegOpenKeyExW(hive, sz_Software_Ostrevan, REG_OPTION_OPEN_LINK, KEY_ALL_ACCESS, &maker) == ERROR_SUCCESS) {
        // The counts start at 1 so that a failed query never looks like an empty key. The former
        // parent key, opened as a link, is deleted only when nothing is left under it.
        DWORD subkeys = 1, values = 1;
        if (RegQueryInfoKeyW(maker, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr) == ERROR_SUCCESS &&
            !subkeys && !values)
            DeleteOpenKey(maker);
    }
    SetLastError(ERROR_SUCCESS);
    return 1;
}
