/*
 * Implements the items, attributes and list nodes of a tree so that each can live in a parse's
 * arena or on the heap. Objects and nodes get tagged memory, heap pieces marked kTagHeap and arena
 * pieces kTagArena, so the shared delete frees only heap pieces. Each text field is paired with
 * the arena text the parser put there, so Replace and Release free only heap text. The lists
 * delete their items and attributes through callbacks, and the tree's destructor empties
 * everything before it deletes the arena behind it.
 */
#include "settings/xmltree.h"
#include "settings/xmlpriv.h"

#include <new>

using xmlpriv::Dup;
using xmlpriv::Release;
using xmlpriv::Replace;

void* XmlAttrib::operator new(size_t n) { return XmlTaggedNew(n); }
// Being noexcept, a null return from the arena makes the new-expression yield null without running
// the constructor.
void* XmlAttrib::operator new(size_t n, XmlArena& a) noexcept { return a.TakeTagged(n); }
void XmlAttrib::operator delete(void* p) { XmlTaggedDelete(p); }
// Runs only when a constructor throws after an arena allocation; arena memory is freed with the
// arena as a whole.
void XmlAttrib::operator delete(void*, XmlArena&) noexcept {}

// Both texts are heap copies (null stays null) and the arena fields start null, so Release frees
// them.
XmlAttrib::XmlAttrib(const wchar_t* n, const wchar_t* v)
    : name(Dup(n)), value(Dup(v)), arenaName(nullptr), arenaValue(nullptr)
{
}
XmlAttrib::~XmlAttrib() { Clean(); }
const wchar_t* XmlAttrib::GetAttribName() const { return name; }
const wchar_t* XmlAttrib::GetAttribValue() const { return value; }

void XmlAttrib::SetNameValue(const wchar_t* n, const wchar_t* v)
{
    // Replace copies the new text before releasing the old one, so passing the field's own current
    // text works.
    Replace(name, arenaName, n);
    Replace(value, arenaValue, v);
}

void XmlAttrib::SetValue(const wchar_t* v) { Replace(value, arenaValue, v); }

void XmlAttrib::Clean()
{
    Release(name, arenaName);
    Release(value, arenaValue);
}

XmlAttribList::XmlAttribList() : building(nullptr) {}
// The base destructor would free the nodes with its own delete.
XmlAttribList::~XmlAttribList() { RemoveAll(); }

OvList::OvNode* XmlAttribList::CreateNode()
{
    // While a parse sets building, nodes come from its arena; otherwise from tagged heap memory,
    // so DeleteNode can free either kind the same way.
    void* m = building ? building->TakeTagged(sizeof(OvNode)) : XmlTaggedNew(sizeof(OvNode));
    // The arena reports failure with null rather than throwing, so both paths are turned into the
    // usual exception here.
    if (!m)
        throw std::bad_alloc();
    return new (m) OvNode();
}

void XmlAttribList::DeleteNode(void* node) { XmlTaggedDelete(node); }

void* XmlTreeItem::operator new(size_t n) { return XmlTaggedNew(n); }
void* XmlTreeItem::operator new(size_t n, XmlArena& a) noexcept { return a.TakeTagged(n); }
void XmlTreeItem::operator delete(void* p) { XmlTaggedDelete(p); }
void XmlTreeItem::operator delete(void*, XmlArena&) noexcept {}

XmlTreeItem::XmlTreeItem(const wchar_t* n, const wchar_t* b)
    : name(Dup(n)), body(Dup(b)), arenaName(nullptr), arenaBody(nullptr)
{
    // Makes the list delete each attribute it removes.
    attribs.SetCallback(0, ListAttrib_CallBack);
}

XmlTreeItem::~XmlTreeItem()
{
    // Attributes are deleted through ListAttrib_CallBack while the item's texts still exist.
    attribs.RemoveAll();
    Clean();
}

int XmlTreeItem::ListAttrib_CallBack(ULONG_PTR, unsigned code, void* element)
{
    // The class delete runs the destructor, which frees heap texts, and releases the memory only
    // when it is heap-tagged.
    if (code == 1)
        delete (XmlAttrib*)element;
    return 1;
}

const wchar_t* XmlTreeItem::GetName() const { return name; }
const wchar_t* XmlTreeItem::GetBody() const { return body; }
OvList& XmlTreeItem::GetListAttr() { return attribs; }
void XmlTreeItem::SetName(const wchar_t* n) { Replace(name, arenaName, n); }
void XmlTreeItem::SetBody(const wchar_t* b) { Replace(body, arenaBody, b); }

void XmlTreeItem::SetNameBody(const wchar_t* n, const wchar_t* b)
{
    Replace(name, arenaName, n);
    Replace(body, arenaBody, b);
}

void XmlTreeItem::CleanName() { Release(name, arenaName); }
void XmlTreeItem::CleanBody() { Release(body, arenaBody); }

void XmlTreeItem::Clean()
{
    CleanName();
    CleanBody();
}

XmlAttrib* XmlTreeItem::AddAttrib(const wchar_t* n, const wchar_t* v)
{
    XmlAttrib* a = new XmlAttrib(n, v);
    attribs.AddTail(a);
    return a;
}

XmlAttrib* XmlTreeItem::FindAttrib(const wchar_t* n) const
{
    if (!n)
        return nullptr;
    for (POS p = attribs.GetHeadPos(); p;) {
        XmlAttrib* a = (XmlAttrib*)const_cast<XmlAttribList&>(attribs).GetNext(p);
        // The first match wins, and case is ignored: "ID" finds "id". Attributes without a name
        // are skipped.
        if (a->name && _wcsicmp(a->name, n) == 0)
            return a;
    }
    return nullptr;
}

XmlAttrib* XmlTreeItem::SetAttrib(const wchar_t* n, const wchar_t* v)
{
    XmlAttrib* a = FindAttrib(n);
    if (!a)
        return AddAttrib(n, v);
    // Only the value changes; the stored name keeps its own case.
    a->SetValue(v);
    return a;
}

unsigned XmlTreeItem::GetAttrib(const wchar_t* n, wchar_t* out, unsigned size) const
{
    XmlAttrib* a = FindAttrib(n);
    if (!a)
        return 0;
    // A null value reads as empty, so its length is 0, the same as a missing attribute.
    const wchar_t* v = a->value ? a->value : L"";
    unsigned len = (unsigned)wcslen(v);
    if (out && size) {
        // With size 4 and value "abcdef": c = 3, out gets "abc", and 6 is returned.
        unsigned c = len < size ? len : size - 1;
        memcpy(out, v, c * sizeof(wchar_t));
        out[c] = 0;
    }
    return len;
}

XmlTree::XmlTree(OvTree::OvTreeNode* p)
    : OvTree(p), prolog(nullptr), quiet(0), line(1), arena(nullptr), building(nullptr)
{
    SetCallback(0, XmlTreeItem_CallBack);
    // p->tree is set by CreateNode, so a subtree inherits quietness from its parent's tree.
    if (p && p->tree)
        quiet = ((XmlTree*)p->tree)->quiet;
}

XmlTree::~XmlTree()
{
    // Every item, subtree and node that may use the arena is gone before it is.
    RemoveAll();
    Clean();
    // The arena goes last; its Reset gives every block back.
    delete arena;
}

OvList::OvNode* XmlTree::CreateNode()
{
    void* m = building ? building->TakeTagged(sizeof(OvTreeNode)) : XmlTaggedNew(sizeof(OvTreeNode));
    if (!m)
        throw std::bad_alloc();
    OvTreeNode* n = new (m) OvTreeNode();
    // A new node has no subtree yet, and the back-pointer lets a child tree's constructor read the
    // parent's quiet setting.
    n->child = nullptr;
    n->tree = this;
    return n;
}

void XmlTree::DeleteNode(void* node)
{
    OvTreeNode* n = static_cast<OvTreeNode*>(static_cast<OvNode*>(node));
    if (!n)
        return;
    // The subtree is deleted before the node's memory, and child is cleared so it is not reached
    // again.
    DeleteTree(n->child);
    n->child = nullptr;
    XmlTaggedDelete(n);
}

int XmlTree::XmlTreeItem_CallBack(ULONG_PTR, unsigned code, void* element)
{
    if (code == 1)
        delete (XmlTreeItem*)element;
    return 1;
}

OvTree* XmlTree::CreateTree(OvTree::OvTreeNode* p)
{
    XmlTree* t = new XmlTree(p);
    // Also covers a parent node that has no tree.
    t->quiet = quiet;
    return t;
}

XmlTreeItem* XmlTree::CreateTreeItem(const wchar_t* n, const wchar_t* b) { return new XmlTreeItem(n, b); }

const wchar_t* XmlTree::GetProlog() const { return prolog; }
// The prolog is always heap text, so Clean frees it directly.
void XmlTree::SetProlog(const wchar_t* t) { Replace(prolog, t); }

void XmlTree::Clean()
{
    free(prolog);
    prolog = nullptr;
}

int XmlTree::IsQuiet() const { return quiet; }
void XmlTree::SetQuiet(int on) { quiet = on; }
int XmlTree::GetLine() const { return line; }

XmlTreeItem* XmlTree::AddItem(const wchar_t* n, const wchar_t* b)
{
    XmlTreeItem* it = CreateTreeItem(n, b);
    // CreateTreeItem is virtual and may return null; nothing is added then.
    if (it)
        AddTail(it);
    return it;
}

POS XmlTree::FindItemPos(const XmlTreeItem* item) const { return Find((void*)item); }
XmlTreeItem* XmlTree::GetItem(POS pos) const { return pos ? (XmlTreeItem*)GetAt(pos) : nullptr; }

XmlTree* XmlTree::AddSubTree(XmlTreeItem* item)
{
    // A null item means the last item; an empty tree or an item not in this tree gives null.
    POS p = item ? FindItemPos(item) : GetTailPos();
    if (!p)
        return nullptr;
    return (XmlTree*)AddChild(p);
}

int XmlTree::DeleteItem(XmlTreeItem* item)
{
    POS p = FindItemPos(item);
    if (!p)
        return 0;
    RemoveAt(p);
    return 1;
}

XmlTreeItem* XmlTree::FindItem(const wchar_t* n, const wchar_t* attrName, const wchar_t* attrValue) const
{
    if (!n)
        return nullptr;
    for (POS p = GetHeadPos(); p;) {
        XmlTreeItem* it = (XmlTreeItem*)const_cast<XmlTree*>(this)->GetNext(p);
        // Item names are compared with case, unlike attribute names.
        if (!it->name || wcscmp(it->name, n) != 0)
            continue;
        // The filter applies only when both are given: the attribute name ignores case, its value
        // does not.
        if (attrName && attrValue) {
            XmlAttrib* a = it->FindAttrib(attrName);
            if (!a || !a->value || wcscmp(a->value, attrValue) != 0)
                continue;
        }
        return it;
    }
    return nullptr;
}

XmlTree* XmlTree::FindSubTree(const wchar_t* n) const
{
    XmlTreeItem* it = FindItem(n);
    // The child of the first item called n, or null when there is no such item.
    return it ? (XmlTree*)GetChild(FindItemPos(it)) : nullptr;
}
