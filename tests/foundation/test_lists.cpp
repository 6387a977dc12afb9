// OvList positions and the callback protocol, and OvTree's levels.
#include "testutil.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Elements are small integers cast to pointers; the callback records what the list dropped.
void* E(intptr_t v) { return (void*)v; }

struct Dropped {
    std::vector<intptr_t> items;
    static int Record(ULONG_PTR data, unsigned code, void* element)
    {
        EXPECT_EQ(1u, code);
        ((Dropped*)data)->items.push_back((intptr_t)element);
        return 1;
    }
};

std::vector<intptr_t> Forward(OvList& l)
{
    std::vector<intptr_t> v;
    for (POS p = l.GetHeadPos(); p;)
        v.push_back((intptr_t)l.GetNext(p));
    return v;
}

std::vector<intptr_t> Backward(OvList& l)
{
    std::vector<intptr_t> v;
    for (POS p = l.GetTailPos(); p;)
        v.push_back((intptr_t)l.GetPrev(p));
    return v;
}

// Both directions agree with the expected order and with the count.
void ExpectOrder(OvList& l, std::vector<intptr_t> want)
{
    EXPECT_EQ(want, Forward(l));
    std::vector<intptr_t> back(want.rbegin(), want.rend());
    EXPECT_EQ(back, Backward(l));
    EXPECT_EQ((int)want.size(), l.GetCount());
    EXPECT_EQ(want.empty(), l.IsEmpty() != 0);
}

} // namespace

TEST(OvList, InsertAtBothEndsAndAroundPositions)
{
    OvList l;
    ExpectOrder(l, {});
    EXPECT_EQ(nullptr, l.GetHeadPos());
    EXPECT_EQ(nullptr, l.GetTailPos());
    POS two = l.AddTail(E(2));
    l.AddHead(E(1));
    POS four = l.AddTail(E(4));
    l.InsertAfter(two, E(3));
    l.InsertBefore(two, E(15));
    l.InsertBefore(nullptr, E(0));   // at the head
    l.InsertAfter(nullptr, E(5));    // at the tail
    l.InsertAfter(four, E(45));
    ExpectOrder(l, {0, 1, 15, 2, 3, 4, 45, 5});
    EXPECT_EQ(E(0), l.GetHead());
    EXPECT_EQ(E(5), l.GetTail());
    l.GetHead() = E(100);   // the reference form writes into the list
    EXPECT_EQ(E(100), l.GetAt(l.GetHeadPos()));
    l.SetAt(two, E(200));
    EXPECT_EQ(E(200), l.GetAt(two));
    const OvList& c = l;
    EXPECT_EQ(E(5), c.GetTail());
    EXPECT_EQ(3, l.GetIndex(two));
    EXPECT_EQ(-1, l.GetIndex(nullptr));
    EXPECT_EQ(two, l.FindIndex(3));
    EXPECT_EQ(nullptr, l.FindIndex(l.GetCount()));
    EXPECT_EQ(nullptr, l.FindIndex(-1));
    EXPECT_EQ(l.GetTailPos(), l.FindIndex(l.GetCount() - 1));
}

TEST(OvList, FindStartsAfterTheGivenPosition)
{
    OvList l;
    POS a = l.AddTail(E(7));
    l.AddTail(E(8));
    POS b = l.AddTail(E(7));
    EXPECT_EQ(a, l.Find(E(7)));
    EXPECT_EQ(b, l.Find(E(7), a));
    EXPECT_EQ(nullptr, l.Find(E(7), b));
    EXPECT_EQ(nullptr, l.Find(E(9)));
}

TEST(OvList, RemovingCallsTheCallbackOncePerElement)
{
    Dropped d;
    OvList l;
    l.SetCallback((ULONG_PTR)&d, Dropped::Record);
    for (int i = 1; i <= 5; ++i)
        l.AddTail(E(i));
    EXPECT_EQ(E(1), l.RemoveHead());
    EXPECT_EQ(E(5), l.RemoveTail());
    POS p = l.FindIndex(1);   // element 3
    l.RemoveAt(p);
    EXPECT_EQ(E(4), l.GetAt(p));   // moved to the following node
    ExpectOrder(l, {2, 4});
    EXPECT_EQ(std::vector<intptr_t>({1, 5, 3}), d.items);
    l.RemoveAt(p);
    EXPECT_EQ(nullptr, p);   // after the last
    d.items.clear();
    l.AddTail(E(6));
    l.AddTail(E(7));
    l.RemoveAll();
    EXPECT_EQ(std::vector<intptr_t>({7, 6, 2}), d.items);   // from the tail to the head
    ExpectOrder(l, {});
    // The only node: head, tail and the position all become null.
    POS only = l.AddTail(E(9));
    l.RemoveAt(only);
    EXPECT_EQ(nullptr, only);
    EXPECT_EQ(nullptr, l.GetHeadPos());
    EXPECT_EQ(nullptr, l.GetTailPos());
    EXPECT_EQ(0, l.GetCount());
    // An empty list gives null instead of touching a missing node.
    EXPECT_EQ(nullptr, l.RemoveHead());
    EXPECT_EQ(nullptr, l.RemoveTail());
    EXPECT_EQ(nullptr, l.GetHead());
    EXPECT_EQ(nullptr, l.GetTail());
    POS none = nullptr;
    EXPECT_EQ(nullptr, l.GetNext(none));
    // Without a callback nothing is called; removing the callback works.
    d.items.clear();
    l.SetCallback(0, nullptr);
    l.AddTail(E(1));
    l.RemoveAll();
    EXPECT_TRUE(d.items.empty());
    {
        OvList scoped;
        scoped.SetCallback((ULONG_PTR)&d, Dropped::Record);
        scoped.AddTail(E(11));
        scoped.AddTail(E(12));
    }
    EXPECT_EQ(std::vector<intptr_t>({12, 11}), d.items);   // the destructor removes all
}

TEST(OvList, MoveAfter)
{
    struct Case {
        const char* what;
        int moved;   // index of the node to move
        int after;   // index of the node to follow, -1 for null (to the head)
        std::vector<intptr_t> result;
    } cases[] = {
        {"tail to head", 3, -1, {4, 1, 2, 3}},
        {"head after tail", 0, 3, {2, 3, 4, 1}},
        {"middle after head", 2, 0, {1, 3, 2, 4}},
        {"after itself", 1, 1, {1, 2, 3, 4}},
        {"after its predecessor", 2, 1, {1, 2, 3, 4}},
        {"head to head", 0, -1, {1, 2, 3, 4}},
        {"forward by two", 0, 2, {2, 3, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OvList l;
        for (int i = 1; i <= 4; ++i)
            l.AddTail(E(i));
        POS p = l.FindIndex(c.moved);
        EXPECT_EQ(p, l.MoveAfter(p, c.after < 0 ? nullptr : l.FindIndex(c.after)));
        ExpectOrder(l, c.result);
    }
    // The tail moved to the head leaves its old predecessor as the tail.
    OvList l;
    l.AddTail(E(1));
    POS mid = l.AddTail(E(2));
    POS last = l.AddTail(E(3));
    l.MoveAfter(last, nullptr);
    EXPECT_EQ(last, l.GetHeadPos());
    EXPECT_EQ(mid, l.GetTailPos());
}

TEST(OvList, AddingAnotherListCopiesItsPointers)
{
    OvList a, b;
    a.AddTail(E(1));
    a.AddTail(E(2));
    b.AddTail(E(8));
    b.AddTail(E(9));
    a.AddTail(&b);
    a.AddHead(&b);
    ExpectOrder(a, {8, 9, 1, 2, 8, 9});
    ExpectOrder(b, {8, 9});
    a.AddTail(&a);   // a list added to itself doubles once
    ExpectOrder(a, {8, 9, 1, 2, 8, 9, 8, 9, 1, 2, 8, 9});
    b.AddHead(&b);
    ExpectOrder(b, {8, 9, 8, 9});
    OvList empty;
    b.AddTail(&empty);
    b.AddTail((OvList*)nullptr);
    ExpectOrder(b, {8, 9, 8, 9});
}

TEST(OvList, MovingHandsTheNodesOver)
{
    Dropped d;
    OvList a;
    a.SetCallback((ULONG_PTR)&d, Dropped::Record);
    a.AddTail(E(1));
    a.AddTail(E(2));
    OvList b(std::move(a));
    ExpectOrder(a, {});
    ExpectOrder(b, {1, 2});
    OvList c;
    c = std::move(b);
    ExpectOrder(c, {1, 2});
    c.RemoveAll();
    EXPECT_EQ(std::vector<intptr_t>({2, 1}), d.items);   // each element dropped once
}

namespace {

// A tree that counts its living levels.
struct CountingTree : public OvTree {
    static int alive;
    explicit CountingTree(OvTreeNode* parent = nullptr) : OvTree(parent) { ++alive; }
    ~CountingTree() override { --alive; }
    OvTree* CreateTree(OvTreeNode* parent) override { return new CountingTree(parent); }
};
int CountingTree::alive = 0;

} // namespace

TEST(OvTree, LevelsKnowTheirParentsAndAreFreedDepthFirst)
{
    {
        Dropped d;
        CountingTree root;
        root.SetCallback((ULONG_PTR)&d, Dropped::Record);
        EXPECT_TRUE(root.IsRoot());
        EXPECT_EQ(nullptr, root.GetParent());
        POS a = root.AddTail(E(1));
        POS b = root.AddTail(E(2));
        EXPECT_EQ(nullptr, root.GetChild(a));
        EXPECT_EQ(&root, root.GetThisTree(a));
        OvTree* childA = root.AddChild(a);
        ASSERT_NE(nullptr, childA);
        EXPECT_EQ(childA, root.AddChild(a));   // a node keeps its one child tree
        EXPECT_EQ(childA, root.GetChild(a));
        EXPECT_FALSE(childA->IsRoot());
        EXPECT_EQ(a, childA->GetParent());
        POS a1 = childA->AddTail(E(11));
        EXPECT_EQ(childA, childA->GetThisTree(a1));
        OvTree* grand = childA->AddChild(a1);
        grand->AddTail(E(111));
        grand->AddTail(E(112));
        OvTree* childB = root.AddChild(b);
        childB->AddTail(E(21));
        EXPECT_EQ(4, CountingTree::alive);   // root, two children, one grandchild
        EXPECT_TRUE(dynamic_cast<CountingTree*>(grand) != nullptr);

        root.RemoveChild(b);
        EXPECT_EQ(nullptr, root.GetChild(b));
        EXPECT_EQ(3, CountingTree::alive);
        POS remove = b;
        root.RemoveAt(remove);
        EXPECT_EQ(std::vector<intptr_t>({2}), d.items);
    }
    EXPECT_EQ(0, CountingTree::alive);   // the destructor freed every level
}
