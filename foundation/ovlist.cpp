#include "foundation/ovlist.h"
#include <stdlib.h>

OvList::OvList() : head(nullptr), tail(nullptr), count(0), cbData(0), callback(nullptr) {}
OvList::~OvList() { RemoveAll(); }
OvList::OvNode* OvList::CreateNode() { return (OvNode*)malloc(sizeof(OvNode)); }
void OvList::DeleteNode(void* node) { free(node); }
void OvList::SetCallback(ULONG_PTR data, CallBack cb) { cbData = data; callback = cb; }
int OvList::GetCount() const { return count; }
int OvList::IsEmpty() const { return count == 0; }
POS OvList::GetHeadPos() const { return (POS)head; }
POS OvList::GetTailPos() const { return (POS)tail; }

void*& OvList::GetNext(POS& pos)
{
    OvNode* n = (OvNode*)pos;
    pos = (POS)n->next;
    return n->data;
}

void*& OvList::GetPrev(POS& pos)
{
    OvNode* n = (OvNode*)pos;
    pos = (POS)n->prev;
    return n->data;
}

void* OvList::GetAt(POS pos) const { return ((OvNode*)pos)->data; }
void OvList::SetAt(POS pos, void* e) { ((OvNode*)pos)->data = e; }

OvList::OvNode* OvList::NewNode(OvNode* prev, OvNode* next)
{
    OvNode* n = CreateNode();
    if (!n)
        return nullptr;
    n->prev = prev;
    n->next = next;
    n->data = nullptr;
    ++count;
    return n;
}

void OvList::FreeNode(OvNode* n)
{
    if (callback)
        callback(cbData, 1, n->data);
    DeleteNode(n);
    --count;
}

POS OvList::AddHead(void* e) { return InsertBefore((POS)head, e); }
POS OvList::AddTail(void* e) { return InsertAfter((POS)tail, e); }

POS OvList::InsertBefore(POS pos, void* e)
{
    OvNode* at = pos ? (OvNode*)pos : head;
    OvNode* prev = at ? at->prev : nullptr;
    OvNode* n = NewNode(prev, at);
    if (!n)
        return nullptr;
    n->data = e;
    if (prev) prev->next = n; else head = n;
    if (at) at->prev = n; else tail = n;
    return (POS)n;
}

POS OvList::InsertAfter(POS pos, void* e)
{
    OvNode* at = pos ? (OvNode*)pos : tail;
    OvNode* next = at ? at->next : nullptr;
    OvNode* n = NewNode(at, next);
    if (!n)
        return nullptr;
    n->data = e;
    if (at) at->next = n; else head = n;
    if (next) next->prev = n; else tail = n;
    return (POS)n;
}

void OvList::RemoveAt(POS& pos)
{
    OvNode* n = (OvNode*)pos;
    if (!n)
        return;
    pos = (POS)n->next;
    if (n->prev) n->prev->next = n->next; else head = n->next;
    if (n->next) n->next->prev = n->prev; else tail = n->prev;
    FreeNode(n);
}

void* OvList::RemoveHead()
{
    void* e = head->data;
    POS p = (POS)head;
    RemoveAt(p);
    return e;
}

void* OvList::RemoveTail()
{
    void* e = tail->data;
    POS p = (POS)tail;
    RemoveAt(p);
    return e;
}

void OvList::RemoveAll()
{
    while (tail)
        RemoveTail();
}

int OvList::GetIndex(POS pos) const
{
    if (!pos)
        return -1;
    int i = 0;
    for (OvNode* n = ((OvNode*)pos)->prev; n; n = n->prev)
        ++i;
    return i;
}

POS OvList::FindIndex(int i) const
{
    if (i < 0)
        return nullptr;
    OvNode* n = head;
    while (n && i > 0) {
        n = n->next;
        --i;
    }
    return (POS)n;
}

POS OvList::Find(void* e, POS after) const
{
    for (OvNode* n = after ? ((OvNode*)after)->next : head; n; n = n->next)
        if (n->data == e)
            return (POS)n;
    return nullptr;
}

OvTree::OvTree(OvTreeNode* p) : parent(p) {}
OvTree::~OvTree() { RemoveAll(); }

OvList::OvNode* OvTree::CreateNode()
{
    OvTreeNode* n = (OvTreeNode*)malloc(sizeof(OvTreeNode));
    if (n) {
        n->child = nullptr;
        n->tree = this;
    }
    return n;
}

void OvTree::DeleteNode(void* node)
{
    OvTreeNode* n = (OvTreeNode*)node;
    DeleteTree(n->child);
    free(n);
}

OvTree* OvTree::CreateTree(OvTreeNode* p) { return new OvTree(p); }
void OvTree::DeleteTree(void* t) { delete (OvTree*)t; }
int OvTree::IsRoot() const { return parent == nullptr; }
OvTree::OvTreeNode* OvTree::GetParent() const { return parent; }
OvTree* OvTree::GetChild(POS pos) const { return pos ? ((OvTreeNode*)pos)->child : nullptr; }
OvTree* OvTree::GetThisTree(POS pos) const { return pos ? ((OvTreeNode*)pos)->tree : nullptr; }

OvTree* OvTree::AddChild(POS pos)
{
    OvTreeNode* n = (OvTreeNode*)pos;
    if (!n)
        return nullptr;
    if (!n->child)
        n->child = CreateTree(n);
    return n->child;
}

void OvTree::RemoveChild(POS pos)
{
    OvTreeNode* n = (OvTreeNode*)pos;
    if (n) {
        DeleteTree(n->child);
        n->child = nullptr;
    }
}
