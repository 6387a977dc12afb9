/*
 * Gives a caller a memory stream holding one folder's view state, which is stored as a binary
 * registry value. Open finds or assigns the folder's slot in the shell's StreamMRU list and opens
 * that slot's key under Streams. OpenFileSys opens a numbered key under the application root. Both
 * then copy the value named by kind into a new stream through LoadValue. GetStream hands out
 * references to that stream; Close writes it back only when it was requested for writing, then
 * resets the slot, kind and modified state. The destructor calls Close and then closes the key.
 */
#include "shell/regstream.h"
#include "shell/pidl.h"
#include "foundation/productinfo.h"
#include "foundation/format.h"
#include <string.h>

namespace {

const wchar_t* const kDefaultShellRoot = L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion";
// Empty means GetShellRoot falls back to the default key; every RegStream shares this value.
wchar_t g_shellRoot[MAX_PATH] = L"";

// Slots 0 to 28 map to the characters from 'a' onward; any other character maps to -1 and is
// ignored in MRUList.
wchar_t SlotChar(int slot) { return (wchar_t)(L'a' + slot); }
int CharSlot(wchar_t c) { return (c >= L'a' && c < L'a' + RegStream::MaxShellSlots) ? c - L'a' : -1; }

} // namespace

RegStream::RegStream() : nAppSlot(-1), nKind(-1), bModified(0), pStream(nullptr), nShellSlot(-1) {}

RegStream::~RegStream()
{
    Close();
    RegKey::Close();
}

const wchar_t* RegStream::GetKindName(int kind)
{
    static const wchar_t* const names[] = {L"CabView", L"ViewView", L"ViewView2"};
    return (kind >= 0 && kind < 3) ? names[kind] : nullptr;
}

// Null clears the override, so the default key applies again.
void RegStream::SetShellRoot(const wchar_t* key)
{
    g_shellRoot[0] = 0;
    if (key)
        FormatStr(g_shellRoot, MAX_PATH, L"%s", key);
}

const wchar_t* RegStream::GetShellRoot() { return g_shellRoot[0] ? g_shellRoot : kDefaultShellRoot; }

// Makes the memory stream, filled from the value when load is set and the value can be read.
int RegStream::LoadValue(const wchar_t* name, int load)
{
    // After success the stream always exists even when nothing was loaded, so the caller can write
    // new state; a missing, empty or unreadable value gives an empty stream and still returns 1.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &pStream))) {
        pStream = nullptr;
        return 0;
    }
    if (!load || !IsReady())
        return 1;
    unsigned size = GetBinSize(name);
    if (!size)
        return 1;
    unsigned char* data = (unsigned char*)malloc(size);
    if (!data)
        return 1;
    if (GetBin(name, data, size)) {
        ULONG done = 0;
        pStream->Write(data, size, &done);
        LARGE_INTEGER zero = {};
        // Rewinds after writing so the first reader starts at the data.
        pStream->Seek(zero, STREAM_SEEK_SET, nullptr);
    }
    free(data);
    return 1;
}

// Example: slot 3 under application root R opens the key R\3, then loads the value ViewView for
// kind 1.
int RegStream::OpenFileSys(int slot, int kind)
{
    Close();
    const wchar_t* name = GetKindName(kind);
    const wchar_t* root = GetMyProductInfo() ? GetMyProductInfo()->GetAppRootKey() : nullptr;
    if (!name || !root)
        return 0;
    wchar_t path[MAX_PATH * 2];
    if (FormatStr(path, MAX_PATH * 2, L"%s\\%d", root, slot) < 0)
        return 0;
    RegKey::Open(path, 1);
    nAppSlot = slot;
    nKind = kind;
    return LoadValue(name, 1);
}

int RegStream::Open(PCIDLIST_ABSOLUTE folder, int kind)
{
    Close();
    const wchar_t* name = GetKindName(kind);
    if (!name || !folder)
        return 0;
    wchar_t path[MAX_PATH * 2];
    FormatStr(path, MAX_PATH * 2, L"%s\\Explorer\\StreamMRU", GetShellRoot());
    RegKey mru(path, 1);
    wchar_t list[64] = L"";
    if (mru.IsReady())
        mru.GetStr(L"MRUList", list, 64);

    // Keep only slot characters, each once.
    wchar_t order[MaxShellSlots + 1];
    int used = 0;
    bool taken[MaxShellSlots] = {};
    // Example: an MRUList of "cabAb" becomes "cab", since the repeated b and the character outside
    // the 29 slots are dropped.
    for (const wchar_t* c = list; *c && used < MaxShellSlots; ++c) {
        int s = CharSlot(*c);
        if (s >= 0 && !taken[s]) {
            taken[s] = true;
            order[used++] = *c;
        }
    }
    order[used] = 0;

    int slot = -1;
    bool fresh = false;
    // Searches from the most recent slot onward; a value that is too small or too large,
    // unreadable, not a valid list, or a different folder is passed over.
    for (int i = 0; i < used && slot < 0; ++i) {
        wchar_t value[2] = {order[i], 0};
        unsigned size = mru.GetBinSize(value);
        if (size < PIDL::iMinSize || size > (unsigned)PIDL::iMaxStoredSize)
            continue;
        unsigned char data[PIDL::iMaxStoredSize];
        if (mru.GetBin(value, data, size) && PIDL::IsValid((LPCITEMIDLIST)data, size) &&
            PIDL::CompareAbs(folder, (LPCITEMIDLIST)data) == 0)
            slot = CharSlot(order[i]);
    }
    if (slot < 0) {
        fresh = true;
        // Example: with slots a and c in use, b is taken. When all 29 slots are in use, the least
        // recent one (the last character) is reused.
        if (used < MaxShellSlots) {
            // The first character not in use: the list may have gaps, and a live slot is never taken.
            for (int s = 0; s < MaxShellSlots; ++s)
                if (!taken[s]) {
                    slot = s;
                    break;
                }
        } else {
            slot = CharSlot(order[used - 1]);
        }
        wchar_t value[2] = {SlotChar(slot), 0};
        // The folder's list goes under its slot character, overwriting whatever a reused slot
        // held.
        mru.PutBin(value, folder, PIDL::GetSizeTotal(folder));
    }

    // The slot's character goes to the front.
    wchar_t front[MaxShellSlots + 2];
    int n = 0;
    front[n++] = SlotChar(slot);
    for (int i = 0; i < used; ++i)
        if (order[i] != SlotChar(slot))
            front[n++] = order[i];
    front[n] = 0;
    // MRUList is rewritten only when the order changed.
    if (wcscmp(front, list))
        mru.PutStr(L"MRUList", front);

    FormatStr(path, MAX_PATH * 2, L"%s\\Explorer\\Streams\\%d", GetShellRoot(), slot);
    RegKey::Open(path, 1);
    // For a fresh slot the key's existing values are deleted and nothing is loaded, so a previous
    // folder's state does not reach this one.
    if (fresh && IsReady())
        DelValuesStartingWith(L"", 0);
    nShellSlot = slot;
    nKind = kind;
    return LoadValue(name, !fresh);
}

// Each call adds a reference that the caller must release, and rewinds the stream so every user
// starts at the beginning; a single request for writing is enough for Close to save.
IStream* RegStream::GetStream(int forWrite)
{
    if (!pStream)
        return nullptr;
    LARGE_INTEGER zero = {};
    pStream->Seek(zero, STREAM_SEEK_SET, nullptr);
    pStream->AddRef();
    if (forWrite)
        bModified = 1;
    return pStream;
}

// Stat gives the full size whatever the current position, and the HGLOBAL under the stream holds
// the bytes; only the low 32 bits of the size are written.
void RegStream::Close()
{
    const wchar_t* name = GetKindName(nKind);
    if (name && bModified && pStream && IsReady()) {
        // The whole content, wherever the caller left the position.
        HGLOBAL mem = nullptr;
        STATSTG st = {};
        if (SUCCEEDED(pStream->Stat(&st, STATFLAG_NONAME)) && SUCCEEDED(GetHGlobalFromStream(pStream, &mem)) && mem) {
            const void* p = GlobalLock(mem);
            if (p) {
                PutBin(name, p, st.cbSize.LowPart);
                GlobalUnlock(mem);
            }
        }
    }
    if (pStream)
        pStream->Release();
    pStream = nullptr;
    nAppSlot = -1;
    nKind = -1;
    bModified = 0;
    nShellSlot = -1;
}
