/*
 * Maps registry values onto an XML tree. Each level is a RegXmlTree: its "DATA" items carry Name,
 * Type and Value attributes, and each of its "KEY" items owns a child RegXmlTree for a subkey. The
 * tree-level getters and putters find the first item on the level with the given element and Name,
 * then hand the work to that item. The item converts between the Value text and the typed value.
 * Strings are stored as they are, REG_DWORD as decimal digits, and binary data and fixed-width
 * integers as upper-case hexadecimal of their bytes. A missing Type reads as REG_DWORD.
 */
#include "settings/regxml.h"
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

// Indexed by RegXmlTreeItemType. Slot 0 is null because the enum starts at 1.
const wchar_t* const kTypeText[] = { nullptr, L"REG_SZ", L"REG_BINARY", L"REG_DWORD", L"INT8", L"UINT8",
                                     L"INT16", L"UINT16", L"INT32", L"UINT32", L"INT64", L"UINT64" };

inline int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

// Decodes 2 * bytes hexadecimal digits; 0 on a character that is not one.
int DecodeHex(const wchar_t* s, unsigned bytes, unsigned char* out)
{
    // Reads exactly 2 * bytes characters, so s must hold at least that many. For "1F", hi = 1 and
    // lo = 15 give 0x1F.
    for (unsigned i = 0; i < bytes; ++i) {
        int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return 0;
        out[i] = (unsigned char)(hi << 4 | lo);
    }
    return 1;
}

const wchar_t* AttrValue(const XmlTreeItem* it, const wchar_t* name)
{
    XmlAttrib* a = it->FindAttrib(name);
    // Null when the attribute is absent, and "" when it is present without a value, so callers can
    // tell the two apart.
    return a ? (a->value ? a->value : L"") : nullptr;
}

int CopyIfShorter(const wchar_t* v, wchar_t* out, unsigned size)
{
    if (!v || !out)
        return 0;
    size_t n = wcslen(v);
    // The terminator needs room too. "abc" needs a size of at least 4, and on refusal out is left
    // as it was.
    if (n >= size)
        return 0;
    memcpy(out, v, (n + 1) * sizeof(wchar_t));
    return 1;
}

} // namespace

RegXmlTreeItem::RegXmlTreeItem(const wchar_t* n, const wchar_t* b) : XmlTreeItem(n, b) {}
RegXmlTreeItem::~RegXmlTreeItem() {}

const wchar_t* RegXmlTreeItem::TypeText(RegXmlTreeItemType t)
{
    // Out-of-range types are written as "REG_DWORD", which GetType also assumes for an unknown
    // Type.
    return t >= RegXmlSZ && t <= RegXmlUINT64 ? kTypeText[t] : kTypeText[RegXmlDWORD];
}

int RegXmlTreeItem::IsSubKey() const { return name && wcscmp(name, L"KEY") == 0; }
int RegXmlTreeItem::GetItemName(wchar_t* out, unsigned size) const { return CopyIfShorter(AttrValue(this, L"Name"), out, size); }
int RegXmlTreeItem::GetValue(wchar_t* out, unsigned size) const { return CopyIfShorter(AttrValue(this, L"Value"), out, size); }

RegXmlTreeItemType RegXmlTreeItem::GetType() const
{
    const wchar_t* t = AttrValue(this, L"Type");
    if (t)
        for (int i = RegXmlSZ; i <= RegXmlUINT64; ++i)
            if (wcscmp(t, kTypeText[i]) == 0)
                return (RegXmlTreeItemType)i;
    // Type matching is case-sensitive. A missing or unknown Type reads as REG_DWORD.
    return RegXmlDWORD;
}

unsigned RegXmlTreeItem::GetStrLen() const
{
    const wchar_t* v = AttrValue(this, L"Value");
    return GetType() == RegXmlSZ && v ? (unsigned)wcslen(v) : 0;
}

int RegXmlTreeItem::GetStr(wchar_t* out, unsigned size) const
{
    if (GetType() == RegXmlSZ && GetValue(out, size))
        return 1;
    if (out && size)
        out[0] = 0;
    return 0;
}

unsigned long RegXmlTreeItem::GetDWORD() const
{
    const wchar_t* v = AttrValue(this, L"Value");
    // Only values of type REG_DWORD are read. A text longer than 19 digits, or one that is
    // missing, gives 0.
    if (GetType() != RegXmlDWORD || !v || wcslen(v) > 19)
        return 0;
    return (unsigned long)_wcstoui64(v, nullptr, 10);
}

unsigned RegXmlTreeItem::GetBinSize() const
{
    const wchar_t* v = AttrValue(this, L"Value");
    // Two hexadecimal digits per byte: "0A1B" gives 2. An odd trailing digit is not counted.
    return v ? (unsigned)(wcslen(v) / 2) : 0;
}

int RegXmlTreeItem::GetBin(void* buf, unsigned size, RegXmlTreeItemType type) const
{
    const wchar_t* v = AttrValue(this, L"Value");
    if (!v || GetType() != type)
        return 0;
    size_t len = wcslen(v);
    // An odd count of digits is refused: its last half byte has no place in GetBinSize() bytes.
    if (len % 2 || len / 2 > size || (len && !buf))
        return 0;
    return DecodeHex(v, (unsigned)(len / 2), (unsigned char*)buf);
}

unsigned long long RegXmlTreeItem::GetTyped(RegXmlTreeItemType type, unsigned bytes) const
{
    unsigned char b[8] = {};
    const wchar_t* v = AttrValue(this, L"Value");
    // A Value shorter than the width is accepted. For INT32, "FF" fills b[0] with 0xFF and leaves
    // the other bytes 0, giving 255.
    if (!v || GetType() != type || wcslen(v) > 2 * bytes || !GetBin(b, bytes, type))
        return 0;
    unsigned long long r = 0;
    // b[0] is the lowest byte. For INT16, "3412" gives b = {0x34, 0x12} and r = 0x1234, the memory
    // order PutBin writes on a little-endian machine.
    for (unsigned i = bytes; i-- > 0;)
        r = r << 8 | b[i];
    return r;
}

char RegXmlTreeItem::GetINT8() const { return (char)GetTyped(RegXmlINT8, 1); }
unsigned char RegXmlTreeItem::GetUINT8() const { return (unsigned char)GetTyped(RegXmlUINT8, 1); }
short RegXmlTreeItem::GetINT16() const { return (short)GetTyped(RegXmlINT16, 2); }
unsigned short RegXmlTreeItem::GetUINT16() const { return (unsigned short)GetTyped(RegXmlUINT16, 2); }
int RegXmlTreeItem::GetINT32() const { return (int)GetTyped(RegXmlINT32, 4); }
unsigned RegXmlTreeItem::GetUINT32() const { return (unsigned)GetTyped(RegXmlUINT32, 4); }
long long RegXmlTreeItem::GetINT64() const { return (long long)GetTyped(RegXmlINT64, 8); }
unsigned long long RegXmlTreeItem::GetUINT64() const { return GetTyped(RegXmlUINT64, 8); }

int RegXmlTreeItem::PutValue(RegXmlTreeItemType type, const wchar_t* text)
{
    // Both attributes are set on every call, replacing any earlier Type and Value.
    SetAttrib(L"Type", TypeText(type));
    SetAttrib(L"Value", text ? text : L"");
    return 1;
}

int RegXmlTreeItem::PutStr(const wchar_t* text) { return PutValue(RegXmlSZ, text); }

int RegXmlTreeItem::PutDWORD(unsigned long value)
{
    wchar_t buf[16];
    // Digits are written backwards from the end. 305 becomes "3", "0", "5" read forward, and 0
    // still yields "0" because the loop runs once.
    wchar_t* p = buf + 15;
    *p = 0;
    unsigned long v = value;
    do {
        *--p = (wchar_t)(L'0' + v % 10);
        v /= 10;
    } while (v);
    return PutValue(RegXmlDWORD, p);
}

int RegXmlTreeItem::PutBin(const void* data, unsigned size, RegXmlTreeItemType type)
{
    static const wchar_t digits[] = L"0123456789ABCDEF";
    wchar_t small[64];
    // Sizes below 32 bytes fit the stack buffer: 31 bytes need 62 digits plus a terminator, which
    // is within 64.
    wchar_t* buf = size < 32 ? small : (wchar_t*)malloc(((size_t)size * 2 + 1) * sizeof(wchar_t));
    if (!buf)
        return 0;
    const unsigned char* b = (const unsigned char*)data;
    for (unsigned i = 0; i < size; ++i) {
        buf[2 * i] = digits[b[i] >> 4];
        buf[2 * i + 1] = digits[b[i] & 15];
    }
    buf[2 * (size_t)size] = 0;
    PutValue(type, buf);
    if (buf != small)
        free(buf);
    return 1;
}

int RegXmlTreeItem::PutINT8(char v) { return PutBin(&v, 1, RegXmlINT8); }
int RegXmlTreeItem::PutUINT8(unsigned char v) { return PutBin(&v, 1, RegXmlUINT8); }
int RegXmlTreeItem::PutINT16(short v) { return PutBin(&v, 2, RegXmlINT16); }
int RegXmlTreeItem::PutUINT16(unsigned short v) { return PutBin(&v, 2, RegXmlUINT16); }
int RegXmlTreeItem::PutINT32(int v) { return PutBin(&v, 4, RegXmlINT32); }
int RegXmlTreeItem::PutUINT32(unsigned v) { return PutBin(&v, 4, RegXmlUINT32); }
int RegXmlTreeItem::PutINT64(long long v) { return PutBin(&v, 8, RegXmlINT64); }
int RegXmlTreeItem::PutUINT64(unsigned long long v) { return PutBin(&v, 8, RegXmlUINT64); }

RegXmlTree::RegXmlTree(OvTree::OvTreeNode* p) : XmlTree(p) {}
RegXmlTree::~RegXmlTree() {}

OvTree* RegXmlTree::CreateTree(OvTree::OvTreeNode* p)
{
    RegXmlTree* t = new RegXmlTree(p);
    t->quiet = quiet;
    return t;
}

XmlTreeItem* RegXmlTree::CreateTreeItem(const wchar_t* n, const wchar_t* b) { return new RegXmlTreeItem(n, b); }

POS RegXmlTree::FindNamed(const wchar_t* element, const wchar_t* n) const
{
    if (!n)
        n = L"";
    // GetNext advances p, so at keeps the position of the item just read. The first match wins,
    // and names are compared case-sensitively.
    for (POS p = GetHeadPos(); p;) {
        POS at = p;
        XmlTreeItem* it = (XmlTreeItem*)const_cast<RegXmlTree*>(this)->GetNext(p);
        if (!it->name || wcscmp(it->name, element) != 0)
            continue;
        const wchar_t* v = AttrValue(it, L"Name");
        if (v && wcscmp(v, n) == 0)
            return at;
    }
    return nullptr;
}

RegXmlTreeItem* RegXmlTree::AddDataItem(const wchar_t* n)
{
    RegXmlTreeItem* it = (RegXmlTreeItem*)AddItem(L"DATA", nullptr);
    if (it)
        it->AddAttrib(L"Name", n ? n : L"");
    return it;
}

RegXmlTree* RegXmlTree::AddSubTreeItem(const wchar_t* n)
{
    XmlTreeItem* it = AddItem(L"KEY", nullptr);
    if (!it)
        return nullptr;
    it->AddAttrib(L"Name", n ? n : L"");
    // The child tree is attached to the "KEY" item that was just appended at the tail.
    return (RegXmlTree*)AddChild(GetTailPos());
}

RegXmlTreeItem* RegXmlTree::FindDataItem(const wchar_t* n) const
{
    POS p = FindNamed(L"DATA", n);
    return p ? (RegXmlTreeItem*)GetAt(p) : nullptr;
}

RegXmlTreeItem* RegXmlTree::FindSubTreeItem(const wchar_t* n) const
{
    POS p = FindNamed(L"KEY", n);
    return p ? (RegXmlTreeItem*)GetAt(p) : nullptr;
}

RegXmlTree* RegXmlTree::FindSubTree(const wchar_t* n) const
{
    POS p = FindNamed(L"KEY", n);
    return p ? (RegXmlTree*)GetChild(p) : nullptr;
}

int RegXmlTree::DeleteDataItem(const wchar_t* n)
{
    POS p = FindNamed(L"DATA", n);
    if (!p)
        return 0;
    // Only the first item with that name is removed. Duplicates stay in the tree.
    RemoveAt(p);
    return 1;
}

int RegXmlTree::DeleteSubTreeItem(const wchar_t* n)
{
    POS p = FindNamed(L"KEY", n);
    if (!p)
        return 0;
    RemoveAt(p);
    return 1;
}

RegXmlTreeItem* RegXmlTree::FindOrAddData(const wchar_t* n)
{
    RegXmlTreeItem* it = FindDataItem(n);
    // An absent name gets a new "DATA" item appended at the end of the level.
    return it ? it : AddDataItem(n);
}

int RegXmlTree::GetStr(const wchar_t* n, wchar_t* out, unsigned size, const wchar_t* def) const
{
    RegXmlTreeItem* it = FindDataItem(n);
    if (!it) {
        if (out && size) {
            out[0] = 0;
            if (def) {
                size_t c = wcslen(def);
                // Unlike CopyIfShorter, the default is cut to size - 1 characters. "hello" with
                // size 3 gives "he". The result is still 0, because no item was found.
                if (c >= size)
                    c = size - 1;
                memcpy(out, def, c * sizeof(wchar_t));
                out[c] = 0;
            }
        }
        return 0;
    }
    return it->GetStr(out, size);
}

int RegXmlTree::PutStr(const wchar_t* n, const wchar_t* text)
{
    RegXmlTreeItem* it = FindOrAddData(n);
    return it ? it->PutStr(text) : 0;
}

unsigned RegXmlTree::GetStrLen(const wchar_t* n) const
{
    RegXmlTreeItem* it = FindDataItem(n);
    return it ? it->GetStrLen() : 0;
}

unsigned RegXmlTree::GetBinSize(const wchar_t* n) const
{
    RegXmlTreeItem* it = FindDataItem(n);
    return it ? it->GetBinSize() : 0;
}

int RegXmlTree::GetBin(const wchar_t* n, void* buf, unsigned size) const
{
    RegXmlTreeItem* it = FindDataItem(n);
    if (!it) {
        // With no item, buf is cleared so that callers never read stale bytes.
        if (buf)
            memset(buf, 0, size);
        return 0;
    }
    return it->GetBin(buf, size, RegXmlBINARY);
}

int RegXmlTree::PutBin(const wchar_t* n, const void* data, unsigned size)
{
    RegXmlTreeItem* it = FindOrAddData(n);
    return it ? it->PutBin(data, size, RegXmlBINARY) : 0;
}

#define TYPED(T, Name)                                                        \
    T RegXmlTree::Get##Name(const wchar_t* n, T def) const                    \
    {                                                                         \
        RegXmlTreeItem* it = FindDataItem(n);                                 \
        return it ? it->Get##Name() : def;                                    \
    }                                                                         \
    int RegXmlTree::Put##Name(const wchar_t* n, T v)                          \
    {                                                                         \
        RegXmlTreeItem* it = FindOrAddData(n);                                \
        return it ? it->Put##Name(v) : 0;                                     \
    }
// An absent item yields def. An item of another type yields 0 from the item getter, not def.
TYPED(char, INT8)
TYPED(unsigned char, UINT8)
TYPED(short, INT16)
TYPED(unsigned short, UINT16)
TYPED(int, INT32)
TYPED(unsigned, UINT32)
TYPED(long long, INT64)
TYPED(unsigned long long, UINT64)
#undef TYPED
