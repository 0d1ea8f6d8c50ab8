#include "base/intrusive_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

struct Record {
    int id;
    ListNode node;
};

// The ids along `next` from first, and along `prev` from last, joined; both must tell the same
// list for the links to be consistent.
std::string Forward(const IntrusiveList& l) {
    std::string s;
    for (ListNode* n = l.first; n; n = n->next) s += std::to_string(n->OwnerAs<Record>()->id);
    return s;
}
std::string Backward(const IntrusiveList& l) {
    std::string s;
    for (ListNode* n = l.last; n; n = n->prev) s.insert(0, std::to_string(n->OwnerAs<Record>()->id));
    return s;
}

TEST(IntrusiveList, AppendKeepsCreationOrder) {
    Record r[3] = {{1, {}}, {2, {}}, {3, {}}};
    IntrusiveList list;
    for (Record& x : r) AppendListNode(list, x.node, &x);
    EXPECT_EQ(Forward(list), "123");
    EXPECT_EQ(Backward(list), "123");
    EXPECT_EQ(list.first->prev, nullptr);
    EXPECT_EQ(list.last->next, nullptr);
}

TEST(IntrusiveList, UnlinkCases) {
    struct Case {
        int size;
        std::vector<int> unlink;  // indexes, in order; an index may repeat
        std::string left;
    };
    for (const Case& c : {Case{1, {0}, ""}, Case{2, {0}, "2"}, Case{2, {1}, "1"}, Case{3, {1}, "13"},
                          Case{3, {1, 1}, "13"}, Case{3, {0, 2, 1}, ""}, Case{3, {2, 2, 0}, "2"}}) {
        std::vector<Record> r;
        for (int i = 0; i < c.size; ++i) r.push_back({i + 1, {}});
        IntrusiveList list;
        for (Record& x : r) AppendListNode(list, x.node, &x);
        for (int i : c.unlink) {
            UnlinkListNode(list, &r[i].node, false);
            EXPECT_EQ(r[i].node.next, nullptr);
            EXPECT_EQ(r[i].node.prev, nullptr);
            EXPECT_EQ(r[i].node.owner, &r[i]) << "the owner is kept";
        }
        EXPECT_EQ(Forward(list), c.left) << "size " << c.size;
        EXPECT_EQ(Backward(list), c.left) << "size " << c.size;
        EXPECT_EQ(list.first == nullptr, c.left.empty());
        EXPECT_EQ(list.last == nullptr, c.left.empty());
        if (list.first) {
            EXPECT_EQ(list.first->prev, nullptr);
        }
        if (list.last) {
            EXPECT_EQ(list.last->next, nullptr);
        }
    }
}

TEST(IntrusiveList, InsertBeforeAndAfterANeighbourOrAtTheEnds) {
    struct Case {
        bool before;
        int neighbour;  // index into the list 1 2, or -1 for none
        std::string result;
    };
    for (const Case& c : {Case{true, 0, "912"}, Case{true, 1, "192"}, Case{true, -1, "129"}, Case{false, 1, "129"},
                          Case{false, 0, "192"}, Case{false, -1, "912"}}) {
        std::vector<Record> r = {{1, {}}, {2, {}}};
        IntrusiveList list;
        for (Record& x : r) AppendListNode(list, x.node, &x);
        Record added{9, {}};
        ListNode* at = c.neighbour < 0 ? nullptr : &r[c.neighbour].node;
        if (c.before)
            InsertListNodeBefore(list, added.node, &added, at);
        else
            InsertListNodeAfter(list, added.node, &added, at);
        EXPECT_EQ(Forward(list), c.result) << c.before << " " << c.neighbour;
        EXPECT_EQ(Backward(list), c.result) << c.before << " " << c.neighbour;
    }
    IntrusiveList empty;
    Record only{5, {}};
    InsertListNodeAfter(empty, only.node, &only, nullptr);
    EXPECT_EQ(Forward(empty), "5");
    EXPECT_EQ(Backward(empty), "5");
}

TEST(IntrusiveList, UnlinkCanFreeASeparateNode) {
    int owner = 7;
    IntrusiveList list;
    auto* node = new ListNode;
    AppendListNode(list, *node, &owner);
    UnlinkListNode(list, node, true);  // the sanitizer build reports a leak or a double free here
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
}

TEST(IntrusiveList, EmptyingByTakingFirstUntilNull) {
    IntrusiveList list;
    std::vector<int> owners = {1, 2, 3, 4};
    for (int& o : owners) AppendListNode(list, *new ListNode, &o);
    int sum = 0;
    while (list.first) {
        ListNode* n = list.first;
        sum += *n->OwnerAs<int>();
        UnlinkListNode(list, n, true);
    }
    EXPECT_EQ(sum, 10);
    EXPECT_EQ(list.last, nullptr);
}

}  // namespace
}  // namespace orv
