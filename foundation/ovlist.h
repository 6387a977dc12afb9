// The doubly linked list that carries every collection of the library.
#pragma once
#include "foundation/api.h"

// An opaque position: a node of a list. Null means before the first or after the last node.
struct POS__;
typedef POS__* POS;

class ZELVN_API OvList {
public:
    struct OvNode {
        OvNode* next;
        OvNode* prev;
        void* element;
    };
    // Called with code 1 for each element the list drops.
    typedef int (*CallBack)(ULONG_PTR data, unsigned code, void* element);

    OvList();
    // Lists own their nodes: a copy would free them twice. Moving hands them over.
    OvList(const OvList&) = delete;
    OvList& operator=(const OvList&) = delete;
    OvList(OvList&& other) noexcept;
    OvList& operator=(OvList&& other) noexcept;
    virtual ~OvList();
    virtual OvNode* CreateNode();
    virtual void DeleteNode(void* node);

    void SetCallback(ULONG_PTR data, CallBack callback);
    int GetCount() const;
    int IsEmpty() const;
    // On an empty list these give null (the reference form a null that writes go nowhere).
    void*& GetHead();
    void*& GetTail();
    void* GetHead() const;
    void* GetTail() const;
    POS GetHeadPos() const;
    POS GetTailPos() const;
    void*& GetNext(POS& pos);
    void*& GetPrev(POS& pos);
    void* GetAt(POS pos) const;
    void SetAt(POS pos, void* element);
    POS AddHead(void* element);
    POS AddTail(void* element);
    void AddHead(OvList* other);
    void AddTail(OvList* other);
    POS InsertBefore(POS pos, void* element);
    POS InsertAfter(POS pos, void* element);
    POS MoveAfter(POS pos, POS after);
    // Null on an empty list. When the callback freed the element, the pointer must not be used.
    void* RemoveHead();
    void* RemoveTail();
    void RemoveAt(POS& pos);
    void RemoveAll();
    int GetIndex(POS pos) const;
    POS FindIndex(int i) const;
    POS Find(void* element, POS after = nullptr) const;

protected:
    OvNode* NewNode(OvNode* prev, OvNode* next);
    void FreeNode(OvNode* node);
    static OvNode* Node(POS pos) { return reinterpret_cast<OvNode*>(pos); }
    static POS Pos(OvNode* node) { return reinterpret_cast<POS>(node); }

    OvNode* head;
    OvNode* tail;
    int count;
    ULONG_PTR callbackData;
    CallBack callback;

private:
    void* none;   // what the reference forms give when there is no element
    void Unlink(OvNode* node);
};
