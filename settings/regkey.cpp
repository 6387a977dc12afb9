/*
 * Wraps one registry handle per RegKey object. The handle is opened from a text path whose first
 * recognised component names a root, in short or long form, and the path is then walked one
 * component at a time. Writes go through WriteIfChanged, which leaves a stored value alone when
 * its type and bytes already match. A static log mode makes every open return a sentinel handle
 * and turns writes into text lines appended to a caller buffer with a running character count; it
 * covers only the calls made between StartLog and EndLog. Prefixed accessors join a prefix and a
 * name first and refuse names that would be cut, and enumeration keeps its position in the
 * object's index.
 */
#include "settings/regkeyimpl.h"
#include "foundation/format.h"
#include "foundation/strings_cursor.h"
#include <wchar.h>
#include <string.h>

using namespace regkeyimpl;

const wchar_t* const RegKey::sz_CLASSES = L"HKCLS";
const wchar_t* const RegKey::sz_CLASSES_CLSID = L"HKCLS\\CLSID";
const wchar_t* const RegKey::sz_HKCU_Software = L"HKCU\\Software";
const wchar_t* const RegKey::sz_HKLM_Software = L"HKLM\\Software";
const wchar_t* const RegKey::sz_HKCU_Software_MyCompany = L"HKCU\\Software\\Korvath";
const wchar_t* const RegKey::sz_HKLM_Software_MyCompany = L"HKLM\\Software\\Korvath";
const wchar_t* const RegKey::sz_HKCU_WinCurVer = L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion";
const wchar_t* const RegKey::sz_HKLM_WinCurVer = L"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion";
const wchar_t* const RegKey::sz_HKLM_WinNTCurVer = L"HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion";
const wchar_t* const RegKey::sz_Setup_Restrictions = L"Setup\\Restrictions";
const wchar_t* const RegKey::sz_Software_Ostrevan = L"Software\\Ostrevan";
const wchar_t* const RegKey::pszFmtPrefix = L"%s%s";

long RegKey::lError = 0;
int RegKey::bLogMode = 0;
wchar_t* RegKey::pszLog = nullptr;
unsigned RegKey::nLogSizeChars = 0;

namespace regkeyimpl {

// Only its address is used: a handle value no real open returns, which lets the code tell a
// log-mode key from a real one.
static char g_logKeyMark;

HKEY LogKey() { return (HKEY)&g_logKeyMark; }

int CheckKeyPath(const wchar_t* path)
{
    if (!path)
        return 1;
    // Counts characters since the last backslash. With MaxKeyNameComponent at 255, a 256-character
    // component fails at its 256th character.
    size_t run = 0;
    for (const wchar_t* p = path; *p; ++p) {
        if (*p == L'\\') {
            run = 0;
        } else if (++run > RegKey::MaxKeyNameComponent) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
    }
    return 1;
}

int EqualNoCase(const wchar_t* a, const wchar_t* b)
{
    if (!a)
        a = L"";
    if (!b)
        b = L"";
    for (;; ++a, ++b) {
        // Given a value below 0x10000 in the pointer argument, CharUpperW converts that single
        // character and returns it in the low word.
        wchar_t x = (wchar_t)(ULONG_PTR)CharUpperW((LPWSTR)(ULONG_PTR)(unsigned short)*a);
        wchar_t y = (wchar_t)(ULONG_PTR)CharUpperW((LPWSTR)(ULONG_PTR)(unsigned short)*b);
        if (x != y)
            return 0;
        // The terminator is tested after the comparison, so two strings match only when both end
        // at the same place.
        if (!*a)
            return 1;
    }
}

// One read of at most the new size tells whether anything would change: a stored value of
// another size answers ERROR_MORE_DATA or a different count.
int WriteIfChanged(HKEY k, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    if (!k) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Values of up to 512 bytes are compared in this stack buffer; larger ones need a heap block
    // of exactly the new size.
    unsigned char small[512];
    HeapBlock big(size > sizeof(small) ? size : 0);
    unsigned char* buf = size > sizeof(small) ? (unsigned char*)big.Get() : small;
    // If the heap block could not be had, the comparison is skipped and the value is simply
    // written.
    if (buf) {
        DWORD storedType = 0, got = size;
        LONG rc = RegQueryValueExW(k, name, nullptr, &storedType, buf, &got);
        // Reading at most size bytes is enough, because a longer stored value answers
        // ERROR_MORE_DATA. A size of 0 skips memcmp, since data may then be null.
        if (rc == ERROR_SUCCESS && storedType == type && got == size && (size == 0 || !memcmp(buf, data, size)))
            return 1;
    }
    LONG rc = RegSetValueExW(k, name, 0, type, (const BYTE*)data, size);
    if (rc != ERROR_SUCCESS) {
        SetLastError(rc);
        return 0;
    }
    return 1;
}

} // namespace regkeyimpl

namespace {

// Each root is accepted both in the short form used by the sz_ constants and under its full Win32
// name.
struct RootName {
    const wchar_t* shortName;
    const wchar_t* longName;
    HKEY key;
};

const RootName g_roots[] = {
    {L"HKCLS", L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {L"HKCU", L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {L"HKLM", L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {L"HKU", L"HKEY_USERS", HKEY_USERS},
};

int SameComponent(const wchar_t* s, size_t n, const wchar_t* name)
{
    // The length test is needed because s is not terminated at the component's end; without it the
    // component "HKC" would match "HKCU".
    return wcslen(name) == n && _wcsnicmp(s, name, n) == 0;
}

HKEY FindRoot(const wchar_t* s, size_t n)
{
    for (const RootName& r : g_roots)
        if (SameComponent(s, n, r.shortName) || SameComponent(s, n, r.longName))
            return r.key;
    return nullptr;
}

// Appends text through the log's counting cursor.
void LogText(const wchar_t* text) { CopyStr(RegKey::pszLog, text, RegKey::nLogSizeChars); }

// Joins prefix and name with pszFmtPrefix; a name that does not fit is refused, never cut.
int JoinPrefix(wchar_t (&out)[RegKey::MaxJoinedName + 1], const wchar_t* prefix, const wchar_t* name)
{
    if (!prefix)
        prefix = L"";
    if (!name)
        name = L"";
    // For example, prefix "Wnd" and name "L" join to "WndL". A 250-character prefix with a
    // 7-character name exceeds 256 and fails, leaving out empty.
    if (wcslen(prefix) + wcslen(name) > RegKey::MaxJoinedName) {
        out[0] = 0;
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    FormatStr(out, RegKey::MaxJoinedName + 1, RegKey::pszFmtPrefix, prefix, name);
    return 1;
}

int JoinPath(wchar_t (&out)[RegKey::MaxJoinedName + 1], const wchar_t* path, const wchar_t* subkey)
{
    if (!path)
        path = L"";
    if (!subkey)
        subkey = L"";
    // The +1 counts the joining backslash, which is always written, even when one side is empty.
    if (wcslen(path) + 1 + wcslen(subkey) > RegKey::MaxJoinedName) {
        out[0] = 0;
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    FormatStr(out, RegKey::MaxJoinedName + 1, L"%s\\%s", path, subkey);
    return 1;
}

// A stored string of at most 520 bytes, or the empty string when it is missing, longer or not text.
void ReadShortStr(HKEY k, const wchar_t* name, wchar_t (&buf)[261], int* exists)
{
    // 520 bytes is 260 characters, which leaves buf[260] for the terminator. A longer value fails
    // with ERROR_MORE_DATA and reads as empty.
    DWORD type = 0, size = 520;
    LONG rc = RegQueryValueExW(k, name, nullptr, &type, (BYTE*)buf, &size);
    if (exists)
        *exists = rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA;
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        size = 0;
    // size / 2 indexes just past the data read; an odd byte count rounds down.
    buf[size / sizeof(wchar_t)] = 0;
}

} // namespace

// ---- opening ----

int RegKey::IsWritable(Op op) { return op == opRemove || op == opWrite; }

RegKey::RegKey() : key(nullptr), index(0), writable(0) {}
RegKey::RegKey(const wchar_t* path, int create) : RegKey() { Open(path, create); }
RegKey::RegKey(const wchar_t* path, Op op) : RegKey() { Open(path, op); }
RegKey::RegKey(const wchar_t* path, const wchar_t* subkey, int create) : RegKey() { Open(path, subkey, create); }
RegKey::RegKey(const wchar_t* path, const wchar_t* subkey, Op op) : RegKey() { Open(path, subkey, op); }
RegKey::RegKey(RegKey& parent, const wchar_t* subkey, int create) : RegKey() { Open(parent, subkey, create); }
RegKey::RegKey(RegKey& parent, const wchar_t* subkey, Op op) : RegKey() { Open(parent, subkey, op); }

// Starts empty so that the assignment's Attach has no handle to close.
RegKey::RegKey(const RegKey& other) : RegKey()
{
    *this = other;
}

RegKey& RegKey::operator=(const RegKey& other)
{
    if (this == &other)
        return *this;
    HKEY h = nullptr;
    // The log sentinel is shared rather than reopened; Close never passes it to RegCloseKey.
    if (other.key == LogKey()) {
        h = other.key;
    } else if (other.key) {
        // Opening the empty subkey of the other handle gives a new handle to the same key with the
        // same access, so each object closes only its own handle.
        LONG rc = RegOpenKeyExW(other.key, L"", 0, other.writable ? KEY_ALL_ACCESS : KEY_READ, &h);
        if (rc != ERROR_SUCCESS) {
            h = nullptr;
            SetLastError(rc);
        }
    }
    // If the reopen failed, the copy ends up empty, with the failure code set just above.
    Attach(h, other.writable);
    // Set after Attach, which resets it, so a copy continues enumeration where the original was.
    index = other.index;
    return *this;
}

RegKey::RegKey(RegKey&& other) noexcept : key(other.key), index(other.index), writable(other.writable)
{
    // Only the handle needs clearing; the source's Close then has nothing to release.
    other.key = nullptr;
}

RegKey& RegKey::operator=(RegKey&& other) noexcept
{
    if (this != &other) {
        Close();
        key = other.key;
        index = other.index;
        writable = other.writable;
        other.key = nullptr;
    }
    return *this;
}

RegKey::~RegKey() { Close(); }

void RegKey::Attach(HKEY h, int create)
{
    // Releases any handle held, then owns h. create records the access mode for later copies, and
    // enumeration restarts at 0.
    Close();
    key = h;
    writable = create ? 1 : 0;
    index = 0;
}

HKEY RegKey::OpenKey(const wchar_t* path, int create, int levels)
{
    // levels counts trailing components left unopened, which is how OpenParent reaches an ancestor
    // of the key named.
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Components, empty ones skipped; the walk starts after the first recognised root name.
    HKEY root = nullptr;
    const wchar_t* rest = nullptr;
    const wchar_t* p = path;
    // Components before the first root name are skipped, so "X\\HKCU\\Software" also starts at
    // HKCU.
    while (*p && !root) {
        while (*p == L'\\')
            ++p;
        const wchar_t* s = p;
        while (*p && *p != L'\\')
            ++p;
        if (p > s && (root = FindRoot(s, p - s)) != nullptr)
            rest = p;
    }
    if (!root) {
        SetLastError(ERROR_BAD_PATHNAME);
        return nullptr;
    }
    // Every component after the root is bounded here, and the fixed name buffer below relies on
    // that bound.
    if (!CheckKeyPath(rest))
        return nullptr;
    int total = 0;
    // Empty components from doubled or trailing backslashes are not counted; "\\Software\\\\App\\"
    // counts 2.
    for (const wchar_t* q = rest; *q;) {
        while (*q == L'\\')
            ++q;
        if (!*q)
            break;
        ++total;
        while (*q && *q != L'\\')
            ++q;
    }
    // For example, 3 components with levels 1 open 2, and levels above the count open only the
    // root. Negative levels count as 0.
    int toOpen = total - (levels > 0 ? levels : 0);
    if (toOpen < 0)
        toOpen = 0;

    // Nothing is opened in log mode. The path up to the last component that would be opened is
    // written in brackets, and the sentinel is returned.
    if (RegKey::bLogMode) {
        // The line names the key that would have been opened.
        const wchar_t* end = rest;
        for (int i = 0; i < toOpen; ++i) {
            while (*end == L'\\')
                ++end;
            while (*end && *end != L'\\')
                ++end;
        }
        LogText(L"[");
        for (const wchar_t* q = path; q < end; ++q)
            CharAdd(RegKey::pszLog, *q, RegKey::nLogSizeChars);
        LogText(L"]\r\n");
        return LogKey();
    }

    REGSAM access = create ? KEY_ALL_ACCESS : KEY_READ;
    HKEY cur = nullptr;
    // The root is reopened with the wanted access so the loop can close cur after every step,
    // including the first.
    LONG rc = RegOpenKeyExW(root, L"", 0, access, &cur);
    if (rc != ERROR_SUCCESS) {
        SetLastError(rc);
        return nullptr;
    }
    const wchar_t* q = rest;
    for (int i = 0; i < toOpen; ++i) {
        while (*q == L'\\')
            ++q;
        wchar_t name[MaxKeyNameComponent + 1];
        size_t n = 0;
        while (*q && *q != L'\\')
            name[n++] = *q++;   // CheckKeyPath bounded every component
        name[n] = 0;
        HKEY next = nullptr;
        // With create, each missing component is made; without it, one missing component fails the
        // whole open.
        if (create)
            rc = RegCreateKeyExW(cur, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &next,
                                 nullptr);
        else
            rc = RegOpenKeyExW(cur, name, 0, KEY_READ, &next);
        // The parent is closed whether or not the child opened, so a failure leaves no handle
        // open.
        RegCloseKey(cur);
        if (rc != ERROR_SUCCESS) {
            SetLastError(rc);
            return nullptr;
        }
        cur = next;
    }
    return cur;
}

HKEY RegKey::OpenKey(HKEY parent, const wchar_t* subkey, int create)
{
    if (RegKey::bLogMode) {
        // Only a non-empty subkey is logged, and the sentinel is returned even when parent was not
        // open.
        if (subkey && *subkey) {
            LogText(L"[");
            LogText(subkey);
            LogText(L"]\r\n");
        }
        return LogKey();
    }
    parent = Live(parent);
    if (!parent) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!CheckKeyPath(subkey))
        return nullptr;
    HKEY h = nullptr;
    LONG rc;
    // A null or empty subkey with create is opened, not created: parent itself is reopened with
    // full access.
    if (create && subkey && *subkey)
        rc = RegCreateKeyExW(parent, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h,
                             nullptr);
    else
        rc = RegOpenKeyExW(parent, subkey ? subkey : L"", 0, create ? KEY_ALL_ACCESS : KEY_READ, &h);
    if (rc != ERROR_SUCCESS) {
        SetLastError(rc);
        return nullptr;
    }
    return h;
}

int RegKey::Open(const wchar_t* path, int create)
{
    Attach(OpenKey(path, create, 0), create);
    return key != nullptr;
}

int RegKey::Open(const wchar_t* path, Op op) { return Open(path, IsWritable(op)); }

int RegKey::Open(const wchar_t* path, const wchar_t* subkey, int create)
{
    wchar_t joined[MaxJoinedName + 1];
    // On failure the object is emptied and reports ERROR_FILENAME_EXCED_RANGE.
    if (!JoinPath(joined, path, subkey)) {
        Attach(nullptr, create);
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    return Open(joined, create);
}

int RegKey::Open(const wchar_t* path, const wchar_t* subkey, Op op) { return Open(path, subkey, IsWritable(op)); }

int RegKey::Open(RegKey& parent, const wchar_t* subkey, int create)
{
    HKEY h = OpenKey(parent.key, subkey, create);
    // Saved around Attach so that the code reported is OpenKey's, not anything set while the old
    // handle is closed.
    DWORD err = GetLastError();
    Attach(h, create);
    SetLastError(err);
    return key != nullptr;
}

int RegKey::Open(RegKey& parent, const wchar_t* subkey, Op op) { return Open(parent, subkey, IsWritable(op)); }

int RegKey::OpenParent(const wchar_t* path, int create, int levels)
{
    // For example, "HKCU\\Software\\App\\Sub" with levels 1 opens HKCU\\Software\\App.
    Attach(OpenKey(path, create, levels), create);
    return key != nullptr;
}

void RegKey::Close()
{
    if (key && key != LogKey())
        RegCloseKey(key);
    key = nullptr;
    index = 0;
}

int RegKey::IsReady() const { return key != nullptr; }
HKEY RegKey::GetKey() const { return key; }

int RegKey::Flush()
{
    // Log mode has nothing to flush.
    if (bLogMode)
        return 1;
    LONG rc = RegFlushKey(Live(key));
    if (rc != ERROR_SUCCESS) {
        SetLastError(rc);
        return 0;
    }
    return 1;
}

// ---- values ----

DWORD RegKey::GetValueType(const wchar_t* name)
{
    DWORD type = 0;
    LONG rc = RegQueryValueExW(Live(key), name, nullptr, &type, nullptr, nullptr);
    // REG_NONE is also 0, so FindValue treats a stored REG_NONE value as missing.
    if (rc != ERROR_SUCCESS) {
        SetLastError(rc);
        return 0;
    }
    return type;
}

int RegKey::FindValue(const wchar_t* name) { return GetValueType(name) != 0; }

unsigned long RegKey::GetDword(const wchar_t* name, unsigned long def)
{
    DWORD type = 0, value = 0, size = sizeof(value);
    LONG rc = RegQueryValueExW(Live(key), name, nullptr, &type, (BYTE*)&value, &size);
    // Exactly four bytes are accepted. An 8-byte value fails the query with ERROR_MORE_DATA, and a
    // 2-byte REG_BINARY value gets ERROR_INVALID_DATA below.
    if (rc == ERROR_SUCCESS && size == sizeof(value) && (type == REG_DWORD || type == REG_BINARY)) {
        SetLastError(ERROR_SUCCESS);   // lets a caller tell a stored value equal to def from a missing one
        return value;
    }
    SetLastError(rc != ERROR_SUCCESS ? rc : ERROR_INVALID_DATA);
    return def;
}

int RegKey::GetInt(const wchar_t* name, int def) { return (int)GetDword(name, (unsigned long)def); }

int RegKey::PutDword(const wchar_t* name, unsigned long value)
{
    // Logs a line such as "Count=dword:0000002A" for 42.
    if (bLogMode) {
        wchar_t hex[16];
        FormatStr(hex, 16, L"%08X", (unsigned)value);
        LogText(name);
        LogText(L"=dword:");
        LogText(hex);
        LogText(L"\r\n");
        return 1;
    }
    DWORD v = (DWORD)value;
    return WriteIfChanged(Live(key), name, REG_DWORD, &v, sizeof(v));
}

int RegKey::PutInt(const wchar_t* name, int value) { return PutDword(name, (unsigned long)(unsigned)value); }

int RegKey::GetStr(const wchar_t* name, wchar_t* buf, int size, const wchar_t* def)
{
    if (!buf || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD type = 0;
    // size counts characters; the byte count is capped so the multiplication cannot overflow a
    // DWORD.
    DWORD bytes = (DWORD)size > 0x7FFFFFFFu / sizeof(wchar_t) ? 0x7FFFFFFFu : (DWORD)size * sizeof(wchar_t);
    LONG rc = RegQueryValueExW(Live(key), name, nullptr, &type, (BYTE*)buf, &bytes);
    if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        size_t chars = bytes / sizeof(wchar_t);
        size_t len = wcsnlen(buf, chars);
        if (len < chars || chars < (size_t)size) {
            // Terminated within the data, or stored without terminator with room left for one.
            buf[len] = 0;
            return (int)len;
        }
        // A full buffer with no terminator has no room for one, so the value counts as too long;
        // for example, size 5 with 5 stored characters.
        rc = ERROR_MORE_DATA;
    } else if (rc == ERROR_SUCCESS) {
        rc = ERROR_INVALID_DATATYPE;
    }
    // Missing, too long or not text: the default, never a part of the stored text.
    buf[0] = 0;
    int len = 0;
    if (def) {
        // The default is cut to size - 1 characters, and its length is returned.
        while (def[len] && len < size - 1) {
            buf[len] = def[len];
            ++len;
        }
        buf[len] = 0;
    }
    // Even when the default is returned, the last error says why the stored value was not used.
    SetLastError(rc);
    return len;
}

int RegKey::PutStr(const wchar_t* name, const wchar_t* text)
{
    // A null text is stored as the empty string.
    if (!text)
        text = L"";
    if (bLogMode) {
        LogText(name);
        LogText(L"=");
        LogText(text);
        LogText(L"\r\n");
        return 1;
    }
    size_t len = wcslen(text);
    if ((len + 1) * sizeof(wchar_t) > 0xFFFFFFFFu) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The terminator is stored as part of the value.
    return WriteIfChanged(Live(key), name, REG_SZ, text, (DWORD)((len + 1) * sizeof(wchar_t)));
}

unsigned RegKey::GetBinSize(const wchar_t* name)
{
    DWORD size = 0;
    // With no buffer, the query reports the size in bytes. A result of 0 means either an empty
    // value or a failure.
    LONG rc = RegQueryValueExW(Live(key), name, nullptr, nullptr, nullptr, &size);
    if (rc != ERROR_SUCCESS) {
        SetLastError(rc);
        return 0;
    }
    return size;
}

int RegKey::GetBin(const wchar_t* name, unsigned char* buf, unsigned size, unsigned long* type)
{
    if (!buf && size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A dummy byte stands in when buf is null and size is 0; type is still reported on
    // ERROR_MORE_DATA.
    unsigned char none;
    DWORD t = 0, got = size;
    LONG rc = RegQueryValueExW(Live(key), name, nullptr, &t, buf ? buf : &none, &got);
    if (type)
        *type = (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) ? t : 0;
    if (rc != ERROR_SUCCESS) {
        SetLastError(rc);
        return 0;
    }
    return 1;
}

int RegKey::PutBin(const wchar_t* name, const void* data, unsigned size, unsigned long type)
{
    if (bLogMode)
        return 1;   // binary values are not logged
    if (!data && size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return WriteIfChanged(Live(key), name, (DWORD)type, data, size);
}

int RegKey::DelValue(const wchar_t* name)
{
    if (bLogMode) {
        LogText(name);
        LogText(L"=@\r\n");
        return 1;
    }
    LONG rc = RegDeleteValueW(Live(key), name);
    // A value that is already missing counts as deleted.
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) {
        SetLastError(rc);
        return 0;
    }
    return 1;
}

namespace {
struct Prefix {
    const wchar_t* text;
    size_t length;
    int ignoreCase;
};

int StartsWith(const wchar_t* name, DWORD length, const void* context)
{
    const Prefix* p = (const Prefix*)context;
    // A null prefix matches every value. An empty prefix matches every value with a non-empty
    // name, so the unnamed default value is kept.
    if (!p->text)
        return 1;
    if (!p->length)
        return name[0] != 0;
    // Requiring length >= p->length keeps the comparison within the name.
    return length >= p->length &&
           (p->ignoreCase ? _wcsnicmp(name, p->text, p->length) : wcsncmp(name, p->text, p->length)) == 0;
}
} // namespace

int RegKey::DelValuesStartingWith(const wchar_t* prefix, int ignoreCase)
{
    // Log mode neither deletes nor logs here.
    if (bLogMode)
        return 1;
    HKEY k = Live(key);
    if (!k) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    Prefix p = {prefix, prefix ? wcslen(prefix) : 0, ignoreCase};
    return DeleteValues(k, StartsWith, &p);
}

int RegKey::CopyValueTo(RegKey& dest, const wchar_t* name)
{
    DWORD type = 0, size = 0;
    // Makes two queries, first for size and type and then for the data into a block of that size.
    // An empty value is refused with ERROR_NO_DATA.
    LONG rc = RegQueryValueExW(Live(key), name, nullptr, &type, nullptr, &size);
    if (rc != ERROR_SUCCESS || size == 0) {
        SetLastError(rc != ERROR_SUCCESS ? rc : ERROR_NO_DATA);
        return 0;
    }
    HeapBlock data(size);
    if (!data.Get()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    DWORD got = size;
    rc = RegQueryValueExW(Live(key), name, nullptr, &type, (BYTE*)data.Get(), &got);
    if (rc != ERROR_SUCCESS) {
        SetLastError(rc);
        return 0;
    }
    // Goes through PutBin so the destination's log mode and unchanged-value check apply, and the
    // source's type is kept.
    return dest.PutBin(name, data.Get(), got, type);
}

int RegKey::ProcessEntry(Op op, const wchar_t* name, const wchar_t* text, unsigned size)
{
    if (!text)
        text = L"";
    switch (op) {
    // Compares case-sensitively with at most 260 stored characters. A missing, over-long or
    // non-text value reads as empty and so matches an empty text.
    case opCheck: {
        wchar_t stored[261];
        ReadShortStr(Live(key), name, stored, nullptr);
        return wcscmp(stored, text) == 0;
    }
    // The delete's result is ignored, so removing reports success.
    case opRemove:
        DelValue(name);
        return 1;
    case opWrite:
        // In log mode the stored value is read first, and no line is written when it already
        // equals text.
        if (bLogMode) {
            wchar_t stored[261];
            ReadShortStr(Live(key), name, stored, nullptr);
            if (!wcscmp(stored, text))
                return 1;
        }
        // PutStr compares type and every byte, so a long or non-text value is replaced too.
        return PutStr(name, text);
    case opRead:
        // text is the caller's buffer here. An empty stored string counts as failure, since
        // success means a length above 0.
        if (!size) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        return GetStr(name, const_cast<wchar_t*>(text), (int)(size > 0x7FFFFFFFu ? 0x7FFFFFFFu : size), nullptr) > 0;
    case opCheckMissing: {
        // True only when no value is found; ERROR_MORE_DATA means a value exists.
        LONG rc = RegQueryValueExW(Live(key), name, nullptr, nullptr, nullptr, nullptr);
        return rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA;
    }
    case opCheckNoCase: {
        wchar_t stored[261];
        int exists = 0;
        ReadShortStr(Live(key), name, stored, &exists);
        // A missing or empty stored value matches only an empty text; anything else is compared
        // without case.
        if (exists && stored[0])
            return EqualNoCase(stored, text);
        return text[0] == 0;
    }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

int RegKey::ProcessEntry(Op op, const wchar_t* name, unsigned long& value)
{
    switch (op) {
    case opRemove:
        DelValue(name);
        return 1;
    case opWrite:
        // An equal value is left alone. Zero is stored by deleting, which reads back as 0 through
        // the default, so writing 0 over a stored 5 deletes the value.
        if (GetDword(name, 0) == value)
            return 1;
        return value ? PutDword(name, value) : DelValue(name);
    case opRead:
        // A missing value reads as 0, and the call reports success either way.
        value = GetDword(name, 0);
        return 1;
    case opCheck:
    case opCheckMissing:
    case opCheckNoCase:
        // All three checks compare numerically, and a missing value equals 0.
        return GetDword(name, 0) == value;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

int RegKey::ProcessEntry(Op op, const wchar_t* name, int& value)
{
    // Only opRead writes back. The 32-bit pattern survives the round trip, so -1 is stored as
    // 0xFFFFFFFF.
    unsigned long v = (unsigned long)(unsigned)value;
    int r = ProcessEntry(op, name, v);
    if (op == opRead)
        value = (int)v;
    return r;
}

// ---- prefixed values ----

unsigned long RegKey::GetDwordPrefix(const wchar_t* prefix, const wchar_t* name, unsigned long def)
{
    wchar_t full[MaxJoinedName + 1];
    // A name too long to join reads as missing: def is returned with ERROR_FILENAME_EXCED_RANGE
    // set.
    return JoinPrefix(full, prefix, name) ? GetDword(full, def) : def;
}

int RegKey::GetIntPrefix(const wchar_t* prefix, const wchar_t* name, int def)
{
    return (int)GetDwordPrefix(prefix, name, (unsigned long)def);
}

int RegKey::PutDwordPrefix(const wchar_t* prefix, const wchar_t* name, unsigned long value)
{
    wchar_t full[MaxJoinedName + 1];
    return JoinPrefix(full, prefix, name) ? PutDword(full, value) : 0;
}

int RegKey::PutIntPrefix(const wchar_t* prefix, const wchar_t* name, int value)
{
    return PutDwordPrefix(prefix, name, (unsigned long)(unsigned)value);
}

int RegKey::GetStrPrefix(const wchar_t* prefix, const wchar_t* name, wchar_t* buf, int size, const wchar_t* def)
{
    wchar_t full[MaxJoinedName + 1];
    if (JoinPrefix(full, prefix, name))
        return GetStr(full, buf, size, def);
    // Treated as missing: the default, never the value of a cut name.
    if (!buf || size <= 0)
        return 0;
    int len = 0;
    if (def)
        for (; def[len] && len < size - 1; ++len)
            buf[len] = def[len];
    buf[len] = 0;
    // Set after the copy, so the caller can tell this case from a real read.
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return len;
}

int RegKey::PutStrPrefix(const wchar_t* prefix, const wchar_t* name, const wchar_t* text)
{
    wchar_t full[MaxJoinedName + 1];
    return JoinPrefix(full, prefix, name) ? PutStr(full, text) : 0;
}

unsigned RegKey::GetBinSizePrefix(const wchar_t* prefix, const wchar_t* name)
{
    wchar_t full[MaxJoinedName + 1];
    return JoinPrefix(full, prefix, name) ? GetBinSize(full) : 0;
}

int RegKey::GetBinPrefix(const wchar_t* prefix, const wchar_t* name, unsigned char* buf, unsigned size,
                         unsigned long* type)
{
    wchar_t full[MaxJoinedName + 1];
    if (!JoinPrefix(full, prefix, name)) {
        // The type is cleared just as GetBin clears it on failure.
        if (type)
            *type = 0;
        return 0;
    }
    return GetBin(full, buf, size, type);
}

int RegKey::PutBinPrefix(const wchar_t* prefix, const wchar_t* name, const void* data, unsigned size)
{
    wchar_t full[MaxJoinedName + 1];
    return JoinPrefix(full, prefix, name) ? PutBin(full, data, size, REG_BINARY) : 0;
}

int RegKey::DelValuePrefix(const wchar_t* prefix, const wchar_t* name)
{
    wchar_t full[MaxJoinedName + 1];
    return JoinPrefix(full, prefix, name) ? DelValue(full) : 0;
}

// ---- enumeration ----

int RegKey::Enum(int values, int i, wchar_t* buf, int size)
{
    // size is in characters, and i is a zero-based index.
    if (!buf || size <= 0 || i < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // n holds the buffer size in characters on the way in and the name's length on the way out.
    DWORD n = (DWORD)size;
    LONG rc = values ? RegEnumValueW(Live(key), (DWORD)i, buf, &n, nullptr, nullptr, nullptr, nullptr)
                     : RegEnumKeyExW(Live(key), (DWORD)i, buf, &n, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) {
        // Emptied on every failure, including ERROR_NO_MORE_ITEMS at the end.
        buf[0] = 0;
        SetLastError(rc);
        return 0;
    }
    return 1;
}

int RegKey::GetFirstSubKey(wchar_t* buf, int size)
{
    // Keys and values share index, so interleaving the two enumerations mixes their positions.
    index = 0;
    return GetNextSubKey(buf, size);
}

int RegKey::GetNextSubKey(wchar_t* buf, int size)
{
    int r = Enum(0, index, buf, size);
    // At ERROR_NO_MORE_ITEMS the index stays put, so repeated calls keep reporting the end.
    if (r || GetLastError() == ERROR_MORE_DATA)
        ++index;
    return r;
}

int RegKey::GetFirstValue(wchar_t* buf, int size)
{
    index = 0;
    return GetNextValue(buf, size);
}

int RegKey::GetNextValue(wchar_t* buf, int size)
{
    int r = Enum(1, index, buf, size);
    if (r || GetLastError() == ERROR_MORE_DATA)
        ++index;
    return r;
}

// Access by index leaves index untouched.
int RegKey::GetSubKeyByIndex(int i, wchar_t* buf, int size) { return Enum(0, i, buf, size); }
int RegKey::GetValueByIndex(int i, wchar_t* buf, int size) { return Enum(1, i, buf, size); }

int RegKey::IsKeyEmpty()
{
    DWORD subkeys = 0, values = 0;
    LONG rc = RegQueryInfoKeyW(Live(key), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                               nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) {
        SetLastError(rc);
        return 0;
    }
    // A key that cannot be queried is reported as not empty.
    return subkeys == 0 && values == 0;
}

// ---- log mode ----

void RegKey::StartLog(wchar_t* buffer)
{
    // The mode is static and affects every RegKey until EndLog, and the count restarts at 0.
    bLogMode = 1;
    pszLog = buffer;
    nLogSizeChars = 0;
}

unsigned RegKey::EndLog()
{
    bLogMode = 0;
    unsigned n = 0;
    // A terminator is appended only when something was logged; otherwise 0 is returned and the
    // buffer is not touched.
    if (nLogSizeChars) {
        CharAdd(pszLog, L'\0', nLogSizeChars);
        n = nLogSizeChars;
    }
    pszLog = nullptr;
    return n;
}

// ---- path helpers ----

const wchar_t* RegKey::FindLastSubkeyName(const wchar_t* path)
{
    // Returns a pointer into path: "A\\B\\C" gives "C", a trailing backslash gives "", and a path
    // without a backslash gives path itself.
    if (!path || !*path)
        return nullptr;
    const wchar_t* last = wcsrchr(path, L'\\');
    return last ? last + 1 : path;
}

int RegKey::GetParentSubkeyName(const wchar_t* path, wchar_t* buf, int size)
{
    if (!path || !buf || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Copies everything before the last backslash, so "A\\B\\C" gives "A\\B". A path without one
    // gives an empty buffer and 0 with no error set.
    const wchar_t* last = wcsrchr(path, L'\\');
    if (!last) {
        buf[0] = 0;
        return 0;
    }
    size_t n = last - path;
    // The copied part plus its terminator must fit within size characters.
    if (n >= (size_t)size) {
        buf[0] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(buf, path, n * sizeof(wchar_t));
    buf[n] = 0;
    return 1;
}
