// Helpers shared by the sources of RegKey; not part of the library's interface.
#pragma once
#include "settings/regkey.h"
#include <stdlib.h>

namespace regkeyimpl {

// The handle returned while log mode is on: an address inside this library, never a registry handle.
HKEY LogKey();

// The handle to hand to the system: null for the log-mode stand-in.
inline HKEY Live(HKEY k) { return k == LogKey() ? nullptr : k; }

// Every component of a key path (between backslashes) is at most 255 characters; longer
// names are refused with ERROR_FILENAME_EXCED_RANGE instead of being cut.
int CheckKeyPath(const wchar_t* path);

// Case-blind equality through the system's upper-case mapping, like the registry compares names.
int EqualNoCase(const wchar_t* a, const wchar_t* b);

// Writes the value unless the stored one has the same type and bytes. Returns 1 or 0 with last error.
int WriteIfChanged(HKEY k, const wchar_t* name, DWORD type, const void* data, DWORD size);

// Deletes a key and everything below it; registry links are deleted as links, never followed.
// Non-zero when the key is gone (also when it was never there).
int DeleteTree(HKEY parent, const wchar_t* name);

// Deletes the values of an open key whose names match (every value when match is null). The
// enumeration restarts at the same index after each deletion; a name that comes back (its deletion
// failed) is stepped over so the loop ends. Non-zero when every matching value went.
typedef int (*ValueNameMatch)(const wchar_t* name, DWORD length, const void* context);
int DeleteValues(HKEY h, ValueNameMatch match = nullptr, const void* context = nullptr);

// Copies every value and subkey of src into dst. Non-zero on success.
int CopyTree(HKEY src, HKEY dst);

// Owns one registry handle.
class KeyHandle {
public:
    explicit KeyHandle(HKEY h = nullptr) : h(h) {}
    ~KeyHandle() { if (h) RegCloseKey(h); }
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;
    HKEY* operator&() { return &h; }
    operator HKEY() const { return h; }
private:
    HKEY h;
};

// A heap block that frees itself.
class HeapBlock {
public:
    explicit HeapBlock(size_t bytes) : p(malloc(bytes ? bytes : 1)) {}
    ~HeapBlock() { free(p); }
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;
    void* Get() const { return p; }
private:
    void* p;
};

} // namespace regkeyimpl
