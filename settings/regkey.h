// Registry keys named by text paths that begin with a root name ("HKCU\\Software\\...").
#pragma once
#include "foundation/api.h"

class ZELVN_API RegKey {
public:
    // What a "process" call does with one entry: install, uninstall, check or read one setting.
    enum Op {
        opCheck = 0,
        opRemove = 1,
        opWrite = 2,
        opRead = 3,
        opCheckMissing = 4,
        opCheckNoCase = 5,
    };
    static int IsWritable(Op op);

    // Longest key path made by joining two texts, and longest prefixed value name (characters).
    enum { MaxJoinedName = 256, MaxKeyNameComponent = 255 };

    RegKey();
    RegKey(const wchar_t* path, int create = 0);
    RegKey(const wchar_t* path, Op op);
    RegKey(const wchar_t* path, const wchar_t* subkey, int create);
    RegKey(const wchar_t* path, const wchar_t* subkey, Op op);
    RegKey(RegKey& parent, const wchar_t* subkey, int create = 0);
    RegKey(RegKey& parent, const wchar_t* subkey, Op op);
    // A copy opens a handle of its own to the same key: two objects never close one handle.
    RegKey(const RegKey& other);
    RegKey& operator=(const RegKey& other);
    RegKey(RegKey&& other) noexcept;
    RegKey& operator=(RegKey&& other) noexcept;
    virtual ~RegKey();

    int Open(const wchar_t* path, int create = 0);
    int Open(const wchar_t* path, Op op);
    int Open(const wchar_t* path, const wchar_t* subkey, int create);
    int Open(const wchar_t* path, const wchar_t* subkey, Op op);
    int Open(RegKey& parent, const wchar_t* subkey, int create = 0);
    int Open(RegKey& parent, const wchar_t* subkey, Op op);
    int OpenParent(const wchar_t* path, int create, int levels = 1);
    void Close();
    int IsReady() const;
    HKEY GetKey() const;
    int Flush();

    // Values.
    DWORD GetValueType(const wchar_t* name);
    int FindValue(const wchar_t* name);
    unsigned long GetDword(const wchar_t* name, unsigned long def = 0);
    int GetInt(const wchar_t* name, int def = 0);
    int PutDword(const wchar_t* name, unsigned long value);
    int PutInt(const wchar_t* name, int value);
    int GetStr(const wchar_t* name, wchar_t* buf, int size, const wchar_t* def = nullptr);
    int PutStr(const wchar_t* name, const wchar_t* text);
    unsigned GetBinSize(const wchar_t* name);
    int GetBin(const wchar_t* name, unsigned char* buf, unsigned size, unsigned long* type = nullptr);
    int PutBin(const wchar_t* name, const void* data, unsigned size, unsigned long type = REG_BINARY);
    int DelValue(const wchar_t* name);
    int DelValuesStartingWith(const wchar_t* prefix, int ignoreCase);
    int CopyValueTo(RegKey& dest, const wchar_t* name);
    // For opRead, text is the caller's buffer of size characters.
    int ProcessEntry(Op op, const wchar_t* name, const wchar_t* text, unsigned size = 0);
    int ProcessEntry(Op op, const wchar_t* name, unsigned long& value);
    int ProcessEntry(Op op, const wchar_t* name, int& value);

    // Values named by a prefix and a name joined with pszFmtPrefix.
    unsigned long GetDwordPrefix(const wchar_t* prefix, const wchar_t* name, unsigned long def = 0);
    int GetIntPrefix(const wchar_t* prefix, const wchar_t* name, int def = 0);
    int PutDwordPrefix(const wchar_t* prefix, const wchar_t* name, unsigned long value);
    int PutIntPrefix(const wchar_t* prefix, const wchar_t* name, int value);
    int GetStrPrefix(const wchar_t* prefix, const wchar_t* name, wchar_t* buf, int size, const wchar_t* def = nullptr);
    int PutStrPrefix(const wchar_t* prefix, const wchar_t* name, const wchar_t* text);
    unsigned GetBinSizePrefix(const wchar_t* prefix, const wchar_t* name);
    int GetBinPrefix(const wchar_t* prefix, const wchar_t* name, unsigned char* buf, unsigned size,
                     unsigned long* type = nullptr);
    int PutBinPrefix(const wchar_t* prefix, const wchar_t* name, const void* data, unsigned size);
    int DelValuePrefix(const wchar_t* prefix, const wchar_t* name);

    // Enumeration; buffers and sizes in characters. A name that does not fit is refused
    // (0 with ERROR_MORE_DATA, the buffer emptied); the next call goes on with the following name.
    int GetFirstSubKey(wchar_t* buf, int size);
    int GetNextSubKey(wchar_t* buf, int size);
    int GetFirstValue(wchar_t* buf, int size);
    int GetNextValue(wchar_t* buf, int size);
    int GetSubKeyByIndex(int i, wchar_t* buf, int size);
    int GetValueByIndex(int i, wchar_t* buf, int size);
    int IsKeyEmpty();

    // Keys.
    int DelSubKey(const wchar_t* subkey);
    int DelSubKeyIfEmpty(const wchar_t* subkey);
    int DelAll();
    int CopyTo(RegKey& dest);
    int RenameSubkey(const wchar_t* oldName, const wchar_t* newName);
    int ProcessSubKey(Op op, const wchar_t* subkey);
    int Save(const wchar_t* file);
    static int SaveKey(HKEY key, const wchar_t* file, SECURITY_ATTRIBUTES* attributes = nullptr);
    static int LoadKey(HKEY key, const wchar_t* subkey, const wchar_t* file);
    static int UnLoadKey(HKEY key, const wchar_t* subkey);

    // Path helpers.
    static const wchar_t* FindLastSubkeyName(const wchar_t* path);
    static int GetParentSubkeyName(const wchar_t* path, wchar_t* buf, int size);

    // Log mode: writes become text lines in the caller's buffer (null: only counted).
    static void StartLog(wchar_t* buffer);
    static unsigned EndLog();

    // Moves a product's settings from the maker's former key to the current one.
    static int MigrateKey(int currentUser, const wchar_t* product);

    static const wchar_t* const sz_CLASSES;
    static const wchar_t* const sz_CLASSES_CLSID;
    static const wchar_t* const sz_HKCU_Software;
    static const wchar_t* const sz_HKLM_Software;
    static const wchar_t* const sz_HKCU_Software_MyCompany;
    static const wchar_t* const sz_HKLM_Software_MyCompany;
    static const wchar_t* const sz_HKCU_WinCurVer;
    static const wchar_t* const sz_HKLM_WinCurVer;
    static const wchar_t* const sz_HKLM_WinNTCurVer;
    static const wchar_t* const sz_Setup_Restrictions;
    static const wchar_t* const sz_Software_Ostrevan;
    static const wchar_t* const pszFmtPrefix;

    static long lError;             // error code of the last SaveKey
    static int bLogMode;
    static wchar_t* pszLog;         // write cursor into the caller's log buffer, may be null
    static unsigned nLogSizeChars;  // characters logged so far

protected:
    static HKEY OpenKey(const wchar_t* path, int create, int levels = 0);
    static HKEY OpenKey(HKEY parent, const wchar_t* subkey, int create);

    HKEY key;
    int index;

private:
    int writable;   // how the handle was opened, so that a copy opens its own the same way
    void Attach(HKEY h, int create);
    int Enum(int values, int i, wchar_t* buf, int size);
};
