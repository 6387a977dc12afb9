// A registry key mirrored in an XML tree: "KEY" elements for subkeys, "DATA" elements for values
// with the attributes "Name", "Type" and "Value".
#pragma once
#include "foundation/api.h"
#include "settings/xmltree.h"

class RegKey;
class Filter;

enum RegXmlTreeItemType {
    RegXmlSZ = 1,
    RegXmlBINARY = 2,
    RegXmlDWORD = 3,
    RegXmlINT8 = 4,
    RegXmlUINT8 = 5,
    RegXmlINT16 = 6,
    RegXmlUINT16 = 7,
    RegXmlINT32 = 8,
    RegXmlUINT32 = 9,
    RegXmlINT64 = 10,
    RegXmlUINT64 = 11,
};

class ZELVN_API RegXmlTreeItem : public XmlTreeItem {
public:
    RegXmlTreeItem(const wchar_t* name = nullptr, const wchar_t* body = nullptr);
    ~RegXmlTreeItem() override;

    int IsSubKey() const;
    // Copy "Name" / "Value" when shorter than size (1), else 0 and out untouched.
    int GetItemName(wchar_t* out, unsigned size) const;
    RegXmlTreeItemType GetType() const;
    int GetValue(wchar_t* out, unsigned size) const;
    unsigned GetStrLen() const;
    int GetStr(wchar_t* out, unsigned size) const;
    unsigned long GetDWORD() const;
    unsigned GetBinSize() const;
    // Decodes the hexadecimal into buf when the type matches and size holds it; an odd length
    // or a character that is not a hexadecimal digit is refused.
    int GetBin(void* buf, unsigned size, RegXmlTreeItemType type = RegXmlBINARY) const;
    char GetINT8() const;
    unsigned char GetUINT8() const;
    short GetINT16() const;
    unsigned short GetUINT16() const;
    int GetINT32() const;
    unsigned GetUINT32() const;
    long long GetINT64() const;
    unsigned long long GetUINT64() const;

    int PutValue(RegXmlTreeItemType type, const wchar_t* text);
    int PutStr(const wchar_t* text);
    int PutDWORD(unsigned long value);
    int PutBin(const void* data, unsigned size, RegXmlTreeItemType type = RegXmlBINARY);
    int PutINT8(char v);
    int PutUINT8(unsigned char v);
    int PutINT16(short v);
    int PutUINT16(unsigned short v);
    int PutINT32(int v);
    int PutUINT32(unsigned v);
    int PutINT64(long long v);
    int PutUINT64(unsigned long long v);

    static const wchar_t* TypeText(RegXmlTreeItemType type);

private:
    unsigned long long GetTyped(RegXmlTreeItemType type, unsigned bytes) const;
};

class ZELVN_API RegXmlTree : public XmlTree {
public:
    RegXmlTree(OvTree::OvTreeNode* parent = nullptr);
    ~RegXmlTree() override;
    OvTree* CreateTree(OvTree::OvTreeNode* parent) override;
    XmlTreeItem* CreateTreeItem(const wchar_t* name, const wchar_t* body) override;

    RegXmlTreeItem* AddDataItem(const wchar_t* name);
    RegXmlTree* AddSubTreeItem(const wchar_t* name);
    RegXmlTreeItem* FindDataItem(const wchar_t* name) const;
    RegXmlTreeItem* FindSubTreeItem(const wchar_t* name) const;
    RegXmlTree* FindSubTree(const wchar_t* name) const;
    int DeleteDataItem(const wchar_t* name);
    int DeleteSubTreeItem(const wchar_t* name);

    int GetStr(const wchar_t* name, wchar_t* out, unsigned size, const wchar_t* def = nullptr) const;
    int PutStr(const wchar_t* name, const wchar_t* text);
    unsigned GetStrLen(const wchar_t* name) const;
    unsigned GetBinSize(const wchar_t* name) const;
    int GetBin(const wchar_t* name, void* buf, unsigned size) const;
    int PutBin(const wchar_t* name, const void* data, unsigned size);
    char GetINT8(const wchar_t* name, char def = 0) const;
    unsigned char GetUINT8(const wchar_t* name, unsigned char def = 0) const;
    short GetINT16(const wchar_t* name, short def = 0) const;
    unsigned short GetUINT16(const wchar_t* name, unsigned short def = 0) const;
    int GetINT32(const wchar_t* name, int def = 0) const;
    unsigned GetUINT32(const wchar_t* name, unsigned def = 0) const;
    long long GetINT64(const wchar_t* name, long long def = 0) const;
    unsigned long long GetUINT64(const wchar_t* name, unsigned long long def = 0) const;
    int PutINT8(const wchar_t* name, char v);
    int PutUINT8(const wchar_t* name, unsigned char v);
    int PutINT16(const wchar_t* name, short v);
    int PutUINT16(const wchar_t* name, unsigned short v);
    int PutINT32(const wchar_t* name, int v);
    int PutUINT32(const wchar_t* name, unsigned v);
    int PutINT64(const wchar_t* name, long long v);
    int PutUINT64(const wchar_t* name, unsigned long long v);

private:
    POS FindNamed(const wchar_t* element, const wchar_t* name) const;
    RegXmlTreeItem* FindOrAddData(const wchar_t* name);
};

// Copies between an open key and a tree.
ZELVN_API int ReadRegKeyToTree(RegKey& key, RegXmlTree& tree, Filter* keyFilter = nullptr,
                               Filter* valueFilter = nullptr, int recurse = 0);
ZELVN_API int ReadRegSubKeyToTree(RegKey& key, const wchar_t* name, RegXmlTree& tree, Filter* keyFilter = nullptr,
                                  Filter* valueFilter = nullptr, int recurse = 0);
ZELVN_API int WriteRegKeyFromTree(RegKey& key, RegXmlTree& tree);
ZELVN_API int WriteRegSubKeyFromTree(RegKey& key, RegXmlTree& tree, POS pos = nullptr);
// Non-zero when every item of the level and below can be written: "KEY" items with a non-empty
// "Name" without backslash, other items with a "Name" of at most 254 characters and, for
// "REG_BINARY", an even number of hexadecimal digits.
ZELVN_API int CheckRegTree(RegXmlTree& tree);
