// A list whose every node may own a child list: the base of the XML trees.
#pragma once
#include "foundation/ovlist.h"

class ZELVN_API OvTree : public OvList {
public:
    struct OvTreeNode : public OvList::OvNode {
        OvTree* child;   // owned, null when none
        OvTree* tree;    // the tree that holds the node
    };

    explicit OvTree(OvTreeNode* parent = nullptr);
    // Removes every node while the tree's own DeleteNode still applies. A derived tree that
    // overrides DeleteNode or DeleteTree calls RemoveAll in its own destructor.
    ~OvTree() override;
    OvNode* CreateNode() override;
    void DeleteNode(void* node) override;
    virtual OvTree* CreateTree(OvTreeNode* parent);
    virtual void DeleteTree(void* tree);

    int IsRoot() const;
    POS GetParent() const;
    OvTree* GetChild(POS pos) const;
    OvTree* GetThisTree(POS pos) const;
    // The node's child tree, made through CreateTree; a node that has one keeps it.
    OvTree* AddChild(POS pos);
    void RemoveChild(POS pos);

protected:
    OvTreeNode* parent;
};
