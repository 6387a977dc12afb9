/*
 * Copies a registry key into a RegXmlTree and writes such a tree back into the registry. Reading
 * takes subkeys first, each as a nested subtree, then the default value and each named value,
 * which AddValue turns into a string, binary or DWORD item. Writing goes from WriteRegLevel to
 * WriteRegSubKey, which opens each subkey, and to WriteValue for values. CheckRegTree walks the
 * same shape beforehand, so a tree whose names or binary text would fail can be refused before
 * anything changes. The blind flag, set only by WriteRegSubKeyToNewKey, writes values with
 * RegSetValueExW directly instead of through RegKey's put methods.
 */
#include "settings/regxml.h"
#include "settings/regkey.h"
#include "files/filter.h"
#include "settings/regxmlpriv.h"
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <vector>

namespace {

const unsigned kNameChars = 256;     // subkey and value names read from the registry
const unsigned kMaxStrChars = 260;   // longer strings travel as the empty string
// Longest value name accepted on check and write; the buffers hold one more for the terminator.
const unsigned kMaxValueName = 254;

// REG_SZ becomes a string, REG_BINARY binary, and every other type a DWORD, which is 0 unless the
// type is REG_DWORD with exactly four bytes.
void AddValue(RegXmlTree& tree, const wchar_t* name, DWORD type, const unsigned char* data, DWORD size)
{
    RegXmlTreeItem* it = tree.AddDataItem(name);
    if (!it)
        return;
    if (type == REG_SZ) {
        // The data may lack its terminator, so the length is bounded by the byte count: 10 bytes
        // give at most 5 characters.
        size_t chars = size / sizeof(wchar_t);
        size_t len = wcsnlen((const wchar_t*)data, chars);
        wchar_t text[kMaxStrChars + 1];
        // A string of 261 or more characters is stored as empty rather than cut.
        if (len > kMaxStrChars)
            len = 0;
        memcpy(text, data, len * sizeof(wchar_t));
        text[len] = 0;
        it->PutStr(text);
    } else if (type == REG_BINARY)
        it->PutBin(data, size, RegXmlBINARY);
    else
        it->PutDWORD(type == REG_DWORD && size == sizeof(DWORD) ? *(const DWORD*)data : 0);
}

// One item and everything below it can be written (see CheckRegTree).
bool CheckItem(RegXmlTree& tree, POS pos);

// The position is saved before GetNext advances p; the first failing item ends the walk.
bool CheckLevel(RegXmlTree& tree)
{
    for (POS p = tree.GetHeadPos(); p;) {
        POS at = p;
        tree.GetNext(p);
        if (!CheckItem(tree, at))
            return false;
    }
    return true;
}

// A subkey needs a non-empty name without a backslash that fits 255 characters. A value needs a
// name of at most kMaxValueName characters, and a binary value needs hex text of even length in
// ASCII digits: "0a1" fails on length, "0g" on its digit.
bool CheckItem(RegXmlTree& tree, POS pos)
{
    RegXmlTreeItem* it = (RegXmlTreeItem*)tree.GetAt(pos);
    wchar_t name[kNameChars];
    if (it->IsSubKey()) {
        // A backslash would name a key elsewhere in the registry.
        if (!it->GetItemName(name, kNameChars) || !name[0] || wcschr(name, L'\\'))
            return false;
        RegXmlTree* child = (RegXmlTree*)tree.GetChild(pos);
        return !child || CheckLevel(*child);
    }
    if (!it->GetItemName(name, kMaxValueName + 1))
        return false;
    if (it->GetType() == RegXmlBINARY) {
        const wchar_t* v = nullptr;
        XmlAttrib* a = it->FindAttrib(L"Value");
        v = a && a->value ? a->value : L"";
        size_t len = wcslen(v);
        if (len % 2)
            return false;
        for (size_t i = 0; i < len; ++i)
            if (!iswxdigit(v[i]) || v[i] > 0x7F)
                return false;
    }
    return true;
}

// Non-zero on success; when the name or the binary text is unusable, the last error is
// ERROR_INVALID_DATA, and on the blind path it is RegSetValueExW's code.
int WriteValue(RegKey& key, RegXmlTreeItem* it, bool blind)
{
    wchar_t name[kMaxValueName + 1];
    if (!it->GetItemName(name, kMaxValueName + 1)) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    // A key created a moment ago holds nothing to compare with: write without reading first.
    blind = blind && !RegKey::bLogMode;
    switch (it->GetType()) {
    case RegXmlSZ: {
        XmlAttrib* a = it->FindAttrib(L"Value");
        const wchar_t* v = a && a->value ? a->value : L"";
        size_t len = wcslen(v);
        // Mirrors AddValue, so strings over kMaxStrChars are written as empty.
        if (len > kMaxStrChars) {
            v = L"";
            len = 0;
        }
        if (!blind)
            return key.PutStr(name, v);
        // The size counts the terminator: "abc" is (3 + 1) * 2 = 8 bytes.
        LONG rc = RegSetValueExW(key.GetKey(), name, 0, REG_SZ, (const BYTE*)v, (DWORD)((len + 1) * sizeof(wchar_t)));
        if (rc != ERROR_SUCCESS)
            SetLastError(rc);
        return rc == ERROR_SUCCESS;
    }
    case RegXmlBINARY: {
        unsigned size = it->GetBinSize();
        unsigned char small[256];
        // Up to 256 bytes use the stack buffer; larger data is heap memory, freed below on every
        // path.
        unsigned char* buf = size <= sizeof(small) ? small : (unsigned char*)malloc(size);
        if (!buf) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        int ok = it->GetBin(buf, size, RegXmlBINARY);
        if (!ok)
            SetLastError(ERROR_INVALID_DATA);
        else if (!blind)
            ok = key.PutBin(name, buf, size, REG_BINARY);
        else {
            LONG rc = RegSetValueExW(key.GetKey(), name, 0, REG_BINARY, buf, size);
            if (rc != ERROR_SUCCESS)
                SetLastError(rc);
            ok = rc == ERROR_SUCCESS;
        }
        if (buf != small)
            free(buf);
        return ok;
    }
    default: {
        // Every item that is neither string nor binary is written as REG_DWORD.
        DWORD v = (DWORD)it->GetDWORD();
        if (!blind)
            return key.PutDword(name, v);
        LONG rc = RegSetValueExW(key.GetKey(), name, 0, REG_DWORD, (const BYTE*)&v, sizeof(v));
        if (rc != ERROR_SUCCESS)
            SetLastError(rc);
        return rc == ERROR_SUCCESS;
    }
    }
}

} // namespace

static int WriteRegLevel(RegKey& key, RegXmlTree& tree, bool blind);

// A null pos means the tree's first item, and an empty tree succeeds without writing. The item
// must be a subkey with a usable name; it is opened with 1, as the other write paths do, and its
// child level, if any, is written into it.
static int WriteRegSubKey(RegKey& key, RegXmlTree& tree, POS pos, bool blind)
{
    if (!pos)
        pos = tree.GetHeadPos();
    if (!pos)
        return 1;
    RegXmlTreeItem* it = (RegXmlTreeItem*)tree.GetAt(pos);
    wchar_t name[kNameChars];
    if (!it->IsSubKey() || !it->GetItemName(name, kNameChars) || !name[0] || wcschr(name, L'\\')) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    RegKey sub(key, name, 1);
    if (!sub.IsReady())
        return 0;
    RegXmlTree* child = (RegXmlTree*)tree.GetChild(pos);
    return child ? WriteRegLevel(sub, *child, blind) : 1;
}

// Items are written in tree order; the first failure stops the walk and leaves the earlier items
// written.
static int WriteRegLevel(RegKey& key, RegXmlTree& tree, bool blind)
{
    for (POS p = tree.GetHeadPos(); p;) {
        POS at = p;
        RegXmlTreeItem* it = (RegXmlTreeItem*)tree.GetNext(p);
        int ok = it->IsSubKey() ? WriteRegSubKey(key, tree, at, blind) : WriteValue(key, it, blind);
        if (!ok)
            return 0;
    }
    return 1;
}

// Meant to pass before any write, since the writers check as they go and would stop partway.
int CheckRegTree(RegXmlTree& tree) { return CheckLevel(tree); }

// Subkeys are always read to full depth; recurse only decides whether the two filters also apply
// below this level. The result is always 1.
int ReadRegKeyToTree(RegKey& key, RegXmlTree& tree, Filter* keyFilter, Filter* valueFilter, int recurse)
{
    wchar_t name[kNameChars];
    // The walk goes on while the enumeration reports ERROR_MORE_DATA, so a subkey name that does
    // not fit is passed over (r is 0, nothing read) instead of ending it.
    for (int r = key.GetFirstSubKey(name, kNameChars); r || GetLastError() == ERROR_MORE_DATA;
         r = key.GetNextSubKey(name, kNameChars)) {
        if (r && (!keyFilter || keyFilter->Match(name)))
            ReadRegSubKeyToTree(key, name, tree, recurse ? keyFilter : nullptr, recurse ? valueFilter : nullptr, recurse);
    }

    HKEY h = key.GetKey();
    std::vector<unsigned char> data(4096);
    DWORD type = 0, size = (DWORD)data.size();
    // The default value is filtered under the name "NULL" and stored with an empty name.
    if (!valueFilter || valueFilter->Match(L"NULL")) {
        LONG rc = RegQueryValueExW(h, L"", nullptr, &type, data.data(), &size);
        // For data over 4096 bytes, the first query reports the size, the buffer grows to it and
        // the query is repeated.
        if (rc == ERROR_MORE_DATA) {
            data.resize(size);
            rc = RegQueryValueExW(h, L"", nullptr, &type, data.data(), &size);
        }
        if (rc == ERROR_SUCCESS)
            AddValue(tree, L"", type, data.data(), size);
    }

    // Name, type and data in one call per value. Every empty name is the default value, already
    // taken above, and names too long for the buffer are passed over; neither ends the walk.
    for (DWORD i = 0;; ++i) {
        DWORD n = kNameChars;
        size = (DWORD)data.size();
        LONG rc = RegEnumValueW(h, i, name, &n, nullptr, &type, data.data(), &size);
        if (rc == ERROR_MORE_DATA) {
            n = kNameChars;
            DWORD need = 0;
            // Asked again without a data buffer, the call gives the needed size in need; when even
            // this fails, the index is skipped.
            if (RegEnumValueW(h, i, name, &n, nullptr, &type, nullptr, &need) != ERROR_SUCCESS)
                continue;   // the name does not fit
            // At least one byte, so an empty value still has a buffer to receive into.
            data.resize(need ? need : 1);
            n = kNameChars;
            size = (DWORD)data.size();
            rc = RegEnumValueW(h, i, name, &n, nullptr, &type, data.data(), &size);
        }
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS) {
            // Data that grew again between the calls skips the value as well.
            if (rc == ERROR_MORE_DATA)
                continue;
            break;
        }
        if (!name[0] || (valueFilter && !valueFilter->Match(name)))
            continue;
        AddValue(tree, name, type, data.data(), size);
    }
    return 1;
}

// Fails on a null name or a key that cannot be opened; the subtree item is added only after the
// key opened.
int ReadRegSubKeyToTree(RegKey& key, const wchar_t* name, RegXmlTree& tree, Filter* keyFilter, Filter* valueFilter,
                        int recurse)
{
    if (!name)
        return 0;
    RegKey sub(key, name, 0);
    if (!sub.IsReady())
        return 0;
    RegXmlTree* level = tree.AddSubTreeItem(name);
    if (!level)
        return 0;
    return ReadRegKeyToTree(sub, *level, keyFilter, valueFilter, recurse);
}

// Both write every value through RegKey's put methods.
int WriteRegKeyFromTree(RegKey& key, RegXmlTree& tree) { return WriteRegLevel(key, tree, false); }
int WriteRegSubKeyFromTree(RegKey& key, RegXmlTree& tree, POS pos) { return WriteRegSubKey(key, tree, pos, false); }

int WriteRegSubKeyToNewKey(RegKey& key, RegXmlTree& tree, POS pos) { return WriteRegSubKey(key, tree, pos, true); }
