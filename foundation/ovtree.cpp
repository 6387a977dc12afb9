/*
 * Turns the list into a tree by giving each node an owned child tree. CreateNode makes nodes that
 * record the tree holding them. DeleteNode destroys a node's child tree before the node itself, so
 * removing a node frees its whole subtree. Child trees are made only on demand, by AddChild
 * through the virtual CreateTree, and are freed through DeleteTree.
 */
#include "foundation/ovtree.h"

OvTree::OvTree(OvTreeNode* p) : parent(p) {}

OvTree::~OvTree() { RemoveAll(); }

OvList::OvNode* OvTree::CreateNode()
{
    OvTreeNode* n = new OvTreeNode();
    n->child = nullptr;
    n->tree = this;
    return n;
}

void OvTree::DeleteNode(void* node)
{
    OvTreeNode* n = static_cast<OvTreeNode*>(static_cast<OvNode*>(node));
    if (!n)
        return;
    // Deleting the child tree removes its nodes, and each of those frees its own child in turn;
    // with no child, null is passed.
    DeleteTree(n->child);
    n->child = nullptr;
    delete n;
}

OvTree* OvTree::CreateTree(OvTreeNode* p) { return new OvTree(p); }

void OvTree::DeleteTree(void* tree) { delete static_cast<OvTree*>(tree); }

int OvTree::IsRoot() const { return parent == nullptr; }

POS OvTree::GetParent() const { return Pos(parent); }

OvTree* OvTree::GetChild(POS pos) const
{
    return pos ? static_cast<OvTreeNode*>(Node(pos))->child : nullptr;
}

OvTree* OvTree::GetThisTree(POS pos) const
{
    return pos ? static_cast<OvTreeNode*>(Node(pos))->tree : nullptr;
}

OvTree* OvTree::AddChild(POS pos)
{
    if (!pos)
        return nullptr;
    OvTreeNode* n = static_cast<OvTreeNode*>(Node(pos));
    if (!n->child)
        n->child = CreateTree(n);
    return n->child;
}

void OvTree::RemoveChild(POS pos)
{
    if (!pos)
        return;
    OvTreeNode* n = static_cast<OvTreeNode*>(Node(pos));
    DeleteTree(n->child);
    n->child = nullptr;
}
