/*
 * Implements a doubly linked list of untyped elements in which a POS is an opaque handle to a
 * node. NewNode and FreeNode are the only places where the count changes. Every removal passes
 * through FreeNode, which hands the element to the callback with code 1 before DeleteNode frees
 * the node. CreateNode and DeleteNode are virtual so that derived lists can use nodes of their
 * own. Accessors that return a reference fall back to the member none when there is no node.
 */
#include "foundation/ovlist.h"

OvList::OvList() : head(nullptr), tail(nullptr), count(0), callbackData(0), callback(nullptr), none(nullptr) {}

// The source keeps its callback but loses its nodes, so its destructor frees nothing that was
// moved.
OvList::OvList(OvList&& o) noexcept
    : head(o.head), tail(o.tail), count(o.count), callbackData(o.callbackData), callback(o.callback), none(nullptr)
{
    o.head = o.tail = nullptr;
    o.count = 0;
}

OvList& OvList::operator=(OvList&& o) noexcept
{
    if (this != &o) {
        // This list's own elements go through this list's callback before the other list's nodes
        // and callback are taken over.
        RemoveAll();
        head = o.head;
        tail = o.tail;
        count = o.count;
        callbackData = o.callbackData;
        callback = o.callback;
        o.head = o.tail = nullptr;
        o.count = 0;
    }
    return *this;
}

// Derived lists with nodes of their own remove them in their own destructors: here the
// virtual DeleteNode is already the base's.
OvList::~OvList() { RemoveAll(); }

OvList::OvNode* OvList::CreateNode() { return new OvNode(); }

void OvList::DeleteNode(void* node) { delete static_cast<OvNode*>(node); }

void OvList::SetCallback(ULONG_PTR data, CallBack cb)
{
    callbackData = data;
    callback = cb;
}

int OvList::GetCount() const { return count; }
int OvList::IsEmpty() const { return count == 0; }

void*& OvList::GetHead()
{
    // none is reset on each call, so a value written through the reference on an empty list
    // reaches no node and is gone by the next call.
    none = nullptr;
    return head ? head->element : none;
}

void*& OvList::GetTail()
{
    none = nullptr;
    return tail ? tail->element : none;
}

void* OvList::GetHead() const { return head ? head->element : nullptr; }
void* OvList::GetTail() const { return tail ? tail->element : nullptr; }
POS OvList::GetHeadPos() const { return Pos(head); }
POS OvList::GetTailPos() const { return Pos(tail); }

// Returns the element at pos and advances pos to the next node, which is null after the tail, so a
// walking loop ends when pos becomes null.
void*& OvList::GetNext(POS& pos)
{
    OvNode* n = Node(pos);
    if (!n) {
        none = nullptr;
        return none;
    }
    pos = Pos(n->next);
    return n->element;
}

void*& OvList::GetPrev(POS& pos)
{
    OvNode* n = Node(pos);
    if (!n) {
        none = nullptr;
        return none;
    }
    pos = Pos(n->prev);
    return n->element;
}

// pos must be a node of this list; only null is checked.
void* OvList::GetAt(POS pos) const { return pos ? Node(pos)->element : nullptr; }

void OvList::SetAt(POS pos, void* element)
{
    if (pos)
        Node(pos)->element = element;
}

OvList::OvNode* OvList::NewNode(OvNode* prev, OvNode* next)
{
    OvNode* n = CreateNode();
    n->prev = prev;
    n->next = next;
    n->element = nullptr;
    ++count;
    return n;
}

void OvList::FreeNode(OvNode* node)
{
    // The callback sees the element before the node is freed; when the callback frees the element,
    // as the history list's does, the pointer that RemoveHead or RemoveTail returns has already
    // been freed.
    if (callback)
        callback(callbackData, 1, node->element);
    DeleteNode(node);
    --count;
}

void OvList::Unlink(OvNode* n)
{
    if (n->prev)
        n->prev->next = n->next;
    else
        head = n->next;
    if (n->next)
        n->next->prev = n->prev;
    else
        tail = n->prev;
    n->prev = n->next = nullptr;
}

POS OvList::AddHead(void* element) { return InsertBefore(Pos(head), element); }
POS OvList::AddTail(void* element) { return InsertAfter(Pos(tail), element); }

void OvList::AddHead(OvList* other)
{
    if (!other)
        return;
    // Walking backwards from the other's tail keeps the order; counting first makes adding a
    // list to itself end.
    OvNode* n = other->tail;
    for (int left = other->count; left > 0 && n; --left) {
        OvNode* prev = n->prev;
        AddHead(n->element);
        n = prev;
    }
}

void OvList::AddTail(OvList* other)
{
    if (!other)
        return;
    OvNode* n = other->head;
    // Adding a list to its own tail works: A,B gives A,B,A,B.
    for (int left = other->count; left > 0 && n; --left) {
        OvNode* next = n->next;
        AddTail(n->element);
        n = next;
    }
}

POS OvList::InsertBefore(POS pos, void* element)
{
    // A null pos means the head, so InsertBefore(nullptr, e) adds at the front; on an empty list
    // the new node becomes both head and tail.
    OvNode* at = Node(pos) ? Node(pos) : head;
    OvNode* n = NewNode(at ? at->prev : nullptr, at);
    n->element = element;
    if (n->prev)
        n->prev->next = n;
    else
        head = n;
    if (at)
        at->prev = n;
    else
        tail = n;
    return Pos(n);
}

POS OvList::InsertAfter(POS pos, void* element)
{
    OvNode* at = Node(pos) ? Node(pos) : tail;
    OvNode* n = NewNode(at, at ? at->next : nullptr);
    n->element = element;
    if (n->next)
        n->next->prev = n;
    else
        tail = n;
    if (at)
        at->next = n;
    else
        head = n;
    return Pos(n);
}

POS OvList::MoveAfter(POS pos, POS after)
{
    OvNode* n = Node(pos);
    OvNode* a = Node(after);
    // Nothing moves when the node already follows after. A null after moves the node to the front,
    // so for A,B,C, MoveAfter(C, null) gives C,A,B.
    if (!n || n == a || n->prev == a)
        return pos;
    Unlink(n);
    n->prev = a;
    n->next = a ? a->next : head;
    if (n->next)
        n->next->prev = n;
    else
        tail = n;
    if (a)
        a->next = n;
    else
        head = n;
    return pos;
}

void* OvList::RemoveHead()
{
    if (!head)
        return nullptr;
    OvNode* n = head;
    void* e = n->element;
    Unlink(n);
    FreeNode(n);
    return e;
}

void* OvList::RemoveTail()
{
    if (!tail)
        return nullptr;
    OvNode* n = tail;
    void* e = n->element;
    Unlink(n);
    FreeNode(n);
    return e;
}

void OvList::RemoveAt(POS& pos)
{
    OvNode* n = Node(pos);
    if (!n)
        return;
    OvNode* next = n->next;
    Unlink(n);
    FreeNode(n);
    // pos moves on to the following node, so a loop can remove entries as it walks.
    pos = Pos(next);
}

void OvList::RemoveAll()
{
    while (tail)
        RemoveTail();
}

// Counts the nodes before pos by walking back, so the head is at index 0.
int OvList::GetIndex(POS pos) const
{
    OvNode* n = Node(pos);
    if (!n)
        return -1;
    int i = 0;
    for (OvNode* p = n->prev; p; p = p->prev)
        ++i;
    return i;
}

POS OvList::FindIndex(int i) const
{
    // An index out of range, including any index on an empty list, gives null.
    if (i < 0 || i >= count)
        return nullptr;
    OvNode* n = head;
    while (n && i-- > 0)
        n = n->next;
    return Pos(n);
}

POS OvList::Find(void* element, POS after) const
{
    // Elements are compared as pointers; the search starts after the node after, or at the head
    // when after is null.
    for (OvNode* n = after ? Node(after)->next : head; n; n = n->next)
        if (n->element == element)
            return Pos(n);
    return nullptr;
}
