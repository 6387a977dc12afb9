// Small XML documents: elements with attributes and either text or child elements, comments,
// the five named entities and a prolog kept as raw text.
#pragma once
#include "foundation/api.h"
#include "foundation/ovtree.h"
#include <stddef.h>

class XmlArena;

// Items, attributes, their texts and list nodes of a parsed tree come from an arena the tree owns
// (freed with it in one go); what callers add or replace later comes from the heap. Each kind of
// memory is freed by its own owner: the delete of an arena object, or the free of an arena text
// replaced through the methods below, does nothing.

class ZELVN_API XmlAttrib {
public:
    XmlAttrib(const wchar_t* name = nullptr, const wchar_t* value = nullptr);
    virtual ~XmlAttrib();
    const wchar_t* GetAttribName() const;
    const wchar_t* GetAttribValue() const;
    void SetNameValue(const wchar_t* name, const wchar_t* value);
    void SetValue(const wchar_t* value);
    void Clean();

    static void* operator new(size_t n);
    static void* operator new(size_t n, XmlArena& arena) noexcept;
    static void operator delete(void* p);
    static void operator delete(void* p, XmlArena& arena) noexcept;

    wchar_t* name;
    wchar_t* value;
private:
    friend struct XmlParser;
    wchar_t* arenaName;    // the arena texts the parser gave name and value, null when none
    wchar_t* arenaValue;
    XmlAttrib(const XmlAttrib&) = delete;
    XmlAttrib& operator=(const XmlAttrib&) = delete;
};

// The attributes of an item: its nodes may come from an arena too.
class ZELVN_API XmlAttribList : public OvList {
public:
    XmlAttribList();
    ~XmlAttribList() override;
    OvNode* CreateNode() override;
    void DeleteNode(void* node) override;

private:
    friend struct XmlParser;
    XmlArena* building;   // set only while a parse adds a node
};

class ZELVN_API XmlTreeItem {
public:
    XmlTreeItem(const wchar_t* name = nullptr, const wchar_t* body = nullptr);
    virtual ~XmlTreeItem();

    const wchar_t* GetName() const;
    const wchar_t* GetBody() const;
    OvList& GetListAttr();
    void SetName(const wchar_t* name);
    void SetBody(const wchar_t* body);
    void SetNameBody(const wchar_t* name, const wchar_t* body);
    void CleanName();
    void CleanBody();
    void Clean();

    XmlAttrib* AddAttrib(const wchar_t* name, const wchar_t* value);
    XmlAttrib* SetAttrib(const wchar_t* name, const wchar_t* value);
    XmlAttrib* FindAttrib(const wchar_t* name) const;
    // The length of the value of the first attribute called name (without regard to case), or 0
    // when there is none. The value is copied into out, size characters with the terminator,
    // cut when longer; out is left as it was when there is no such attribute.
    unsigned GetAttrib(const wchar_t* name, wchar_t* out, unsigned size) const;

    static int ListAttrib_CallBack(ULONG_PTR data, unsigned code, void* element);

    static void* operator new(size_t n);
    static void* operator new(size_t n, XmlArena& arena) noexcept;
    static void operator delete(void* p);
    static void operator delete(void* p, XmlArena& arena) noexcept;

    wchar_t* name;
    wchar_t* body;
    XmlAttribList attribs;
private:
    friend struct XmlParser;
    wchar_t* arenaName;
    wchar_t* arenaBody;
    XmlTreeItem(const XmlTreeItem&) = delete;
    XmlTreeItem& operator=(const XmlTreeItem&) = delete;
};

class ZELVN_API XmlTree : public OvTree {
public:
    XmlTree(OvTree::OvTreeNode* parent = nullptr);
    ~XmlTree() override;
    OvTree* CreateTree(OvTree::OvTreeNode* parent) override;
    OvNode* CreateNode() override;
    void DeleteNode(void* node) override;
    virtual XmlTreeItem* CreateTreeItem(const wchar_t* name, const wchar_t* body);

    // Parses a whole document from text (advanced past what was read); non-zero on success.
    // The first error is shown in a message box owned by owner unless the tree is quiet.
    int Get(HWND owner, const wchar_t*& text);
    // Writes the document through the counting cursor (null: only counts); the number of
    // characters, the terminator included.
    unsigned Put(wchar_t*& cursor);

    const wchar_t* GetProlog() const;
    void SetProlog(const wchar_t* text);
    XmlTreeItem* AddItem(const wchar_t* name, const wchar_t* body);
    XmlTree* AddSubTree(XmlTreeItem* item);
    int DeleteItem(XmlTreeItem* item);
    XmlTreeItem* FindItem(const wchar_t* name, const wchar_t* attrName = nullptr,
                          const wchar_t* attrValue = nullptr) const;
    XmlTree* FindSubTree(const wchar_t* name) const;
    POS FindItemPos(const XmlTreeItem* item) const;
    XmlTreeItem* GetItem(POS pos) const;
    void Clean();

    int IsQuiet() const;
    void SetQuiet(int on);
    int GetLine() const;

    static int XmlTreeItem_CallBack(ULONG_PTR data, unsigned code, void* element);

    // Deeper nesting is refused as a parse error.
    static const int MaxDepth = 256;

    wchar_t* prolog;
    int quiet;
    int line;

protected:
    unsigned PutLevel(wchar_t*& cursor, unsigned depth);
    friend struct XmlParser;

private:
    // owned: the text is writable, a block of ownedSize bytes handed over to the tree (the arena
    // keeps it); values are decoded where they stand.
    int GetText(HWND owner, const wchar_t*& text, wchar_t* owned, size_t ownedSize);
    XmlArena* arena;      // owned: what parses on this tree took
    XmlArena* building;   // set only while a parse adds a node
};
