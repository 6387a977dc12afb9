// Doubly linked lists of untyped elements addressed by opaque positions, and trees of them.
#pragma once
#include "foundation/api.h"

typedef struct POS__* POS;

class ZELVN_API OvList {
public:
    struct OvNode {
        OvNode* next;
        OvNode* prev;
        void* data;
    };
    typedef int (*CallBack)(ULONG_PTR data, unsigned code, void* element);

    OvList();
    virtual ~OvList();
    virtual OvNode* CreateNode();
    virtual void DeleteNode(void* node);

    void SetCallback(ULONG_PTR data, CallBack cb);
    int GetCount() const;
    int IsEmpty() const;
    POS GetHeadPos() const;
    POS GetTailPos() const;
    void*& GetNext(POS& pos);
    void*& GetPrev(POS& pos);
    void* GetAt(POS pos) const;
    void SetAt(POS pos, void* element);
    POS AddHead(void* element);
    POS AddTail(void* element);
    POS InsertBefore(POS pos, void* element);
    POS InsertAfter(POS pos, void* element);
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

    OvNode* head;
    OvNode* tail;
    int count;
    ULONG_PTR cbData;
    CallBack callback;
};

class ZELVN_API OvTree : public OvList {
public:
    struct OvTreeNode : OvList::OvNode {
        OvTree* child;
        OvTree* tree;
    };

    OvTree(OvTreeNode* parent = nullptr);
    ~OvTree() override;
    OvNode* CreateNode() override;
    void DeleteNode(void* node) override;
    virtual OvTree* CreateTree(OvTreeNode* parent);
    virtual void DeleteTree(void* tree);

    int IsRoot() const;
    OvTreeNode* GetParent() const;
    OvTree* GetChild(POS pos) const;
    OvTree* GetThisTree(POS pos) const;
    OvTree* AddChild(POS pos);
    void RemoveChild(POS pos);

protected:
    OvTreeNode* parent;
};
