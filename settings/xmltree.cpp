#include "settings/xmltree.h"
#include "settings/xmlpriv.h"

using xmlpriv::Dup;
using xmlpriv::Replace;

XmlAttrib::XmlAttrib(const wchar_t* n, const wchar_t* v) : name(Dup(n)), value(Dup(v)) {}
XmlAttrib::~XmlAttrib() { Clean(); }
const wchar_t* XmlAttrib::GetAttribName() const { return name; }
const wchar_t* XmlAttrib::GetAttribValue() const { return value; }

void XmlAttrib::SetNameValue(const wchar_t* n, const wchar_t* v)
{
    Replace(name, n);
    Replace(value, v);
}

void XmlAttrib::SetValue(const wchar_t* v) { Replace(value, v); }

void XmlAttrib::Clean()
{
    free(name);
    free(value);
    name = value = nullptr;
}

XmlTreeItem::XmlTreeItem(const wchar_t* n, const wchar_t* b) : name(Dup(n)), body(Dup(b))
{
    attribs.SetCallback(0, ListAttrib_CallBack);
}

XmlTreeItem::~XmlTreeItem()
{
    attribs.RemoveAll();
    Clean();
}

int XmlTreeItem::ListAttrib_CallBack(ULONG_PTR, unsigned code, void* element)
{
    if (code == 1)
        delete (XmlAttrib*)element;
    return 1;
}

const wchar_t* XmlTreeItem::GetName() const { return name; }
const wchar_t* XmlTreeItem::GetBody() const { return body; }
OvList& XmlTreeItem::GetListAttr() { return attribs; }
void XmlTreeItem::SetName(const wchar_t* n) { Replace(name, n); }
void XmlTreeItem::SetBody(const wchar_t* b) { Replace(body, b); }

void XmlTreeItem::SetNameBody(const wchar_t* n, const wchar_t* b)
{
    Replace(name, n);
    Replace(body, b);
}

void XmlTreeItem::CleanName()
{
    free(name);
    name = nullptr;
}

void XmlTreeItem::CleanBody()
{
    free(body);
    body = nullptr;
}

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
        XmlAttrib* a = (XmlAttrib*)const_cast<OvList&>(attribs).GetNext(p);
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
    a->SetValue(v);
    return a;
}

unsigned XmlTreeItem::GetAttrib(const wchar_t* n, wchar_t* out, unsigned size) const
{
    XmlAttrib* a = FindAttrib(n);
    if (!a)
        return 0;
    const wchar_t* v = a->value ? a->value : L"";
    unsigned len = (unsigned)wcslen(v);
    if (out && size) {
        unsigned c = len < size ? len : size - 1;
        memcpy(out, v, c * sizeof(wchar_t));
        out[c] = 0;
    }
    return len;
}

XmlTree::XmlTree(OvTree::OvTreeNode* p) : OvTree(p), prolog(nullptr), quiet(0), line(1)
{
    SetCallback(0, XmlTreeItem_CallBack);
    if (p && p->tree)
        quiet = ((XmlTree*)p->tree)->quiet;
}

XmlTree::~XmlTree()
{
    RemoveAll();
    Clean();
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
    t->quiet = quiet;
    return t;
}

XmlTreeItem* XmlTree::CreateTreeItem(const wchar_t* n, const wchar_t* b) { return new XmlTreeItem(n, b); }

const wchar_t* XmlTree::GetProlog() const { return prolog; }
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
    if (it)
        AddTail(it);
    return it;
}

POS XmlTree::FindItemPos(const XmlTreeItem* item) const { return Find((void*)item); }
XmlTreeItem* XmlTree::GetItem(POS pos) const { return pos ? (XmlTreeItem*)GetAt(pos) : nullptr; }

XmlTree* XmlTree::AddSubTree(XmlTreeItem* item)
{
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
        if (!it->name || wcscmp(it->name, n) != 0)
            continue;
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
    return it ? (XmlTree*)GetChild(FindItemPos(it)) : nullptr;
}
