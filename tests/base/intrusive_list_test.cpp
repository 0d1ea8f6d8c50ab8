/*
 * Checks that intrusive lists keep their links, ends and owners right through appending,
 * inserting, unlinking and cutting. Forward and Backward turn a list of Records into a string of
 * ids read from either end, and the tests compare both with the expected order, since a wrong
 * `prev` or `next` shows in one direction only. Two tests use nodes allocated apart from their
 * owners, to cover unlinking that also frees the node. The last test drives CountedList, which
 * finds the node through a member pointer and keeps a count besides.
 */
#include "base/intrusive_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

// The node is part of the record, so linking allocates nothing, but a record must stay at its
// address for as long as it is linked.
struct Record {
    int id;
    ListNode<Record> node;
};

// The ids along `next` from first, and along `prev` from last, joined; both must tell the same
// list for the links to be consistent.
std::string Forward(const IntrusiveList<Record>& l) {
    std::string s;
    for (ListNode<Record>* n = l.first; n; n = n->next) s += std::to_string(n->owner->id);
    return s;
}
std::string Backward(const IntrusiveList<Record>& l) {
    std::string s;
    // Each id goes in front of those read before it, so a consistent list gives the same string as
    // Forward.
    for (ListNode<Record>* n = l.last; n; n = n->prev) s.insert(0, std::to_string(n->owner->id));
    return s;
}

TEST(IntrusiveList, AppendKeepsCreationOrder) {
    Record r[3] = {{1, {}}, {2, {}}, {3, {}}};
    IntrusiveList<Record> list;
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
    // The cases cover the only node, the first, the last and the middle one, and repeated
    // unlinking. In {2, 2, 0} the second unlink of index 2 finds a node whose links are both null,
    // just like those of a list's only node; it must leave "12" alone, and unlinking index 0 then
    // leaves "2".
    for (const Case& c : {Case{1, {0}, ""}, Case{2, {0}, "2"}, Case{2, {1}, "1"}, Case{3, {1}, "13"},
                          Case{3, {1, 1}, "13"}, Case{3, {0, 2, 1}, ""}, Case{3, {2, 2, 0}, "2"}}) {
        std::vector<Record> r;
        // All records are made before the first is linked: a growing vector moves its elements,
        // and linked nodes would then point at the old addresses.
        for (int i = 0; i < c.size; ++i) r.push_back({i + 1, {}});
        IntrusiveList<Record> list;
        for (Record& x : r) AppendListNode(list, x.node, &x);
        for (int i : c.unlink) {
            // The node lies inside a record of the vector, so it must not be freed; false asks for
            // unlinking alone.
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
    // A null neighbour means the far end in the direction of the insert: before nothing is the end
    // of the list, "129", and after nothing is its front, "912". The other cases put 9 beside a
    // real neighbour, at an end or between 1 and 2.
    for (const Case& c : {Case{true, 0, "912"}, Case{true, 1, "192"}, Case{true, -1, "129"}, Case{false, 1, "129"},
                          Case{false, 0, "192"}, Case{false, -1, "912"}}) {
        std::vector<Record> r = {{1, {}}, {2, {}}};
        IntrusiveList<Record> list;
        for (Record& x : r) AppendListNode(list, x.node, &x);
        Record added{9, {}};
        ListNode<Record>* at = c.neighbour < 0 ? nullptr : &r[c.neighbour].node;
        if (c.before)
            InsertListNodeBefore(list, added.node, &added, at);
        else
            InsertListNodeAfter(list, added.node, &added, at);
        EXPECT_EQ(Forward(list), c.result) << c.before << " " << c.neighbour;
        EXPECT_EQ(Backward(list), c.result) << c.before << " " << c.neighbour;
    }
    // With an empty list and no neighbour, the new node has to become both first and last.
    IntrusiveList<Record> empty;
    Record only{5, {}};
    InsertListNodeAfter(empty, only.node, &only, nullptr);
    EXPECT_EQ(Forward(empty), "5");
    EXPECT_EQ(Backward(empty), "5");
}

TEST(IntrusiveList, UnlinkCanFreeASeparateNode) {
    int owner = 7;
    IntrusiveList<int> list;
    auto* node = new ListNode<int>;
    AppendListNode(list, *node, &owner);
    UnlinkListNode(list, node, true);  // the sanitizer build reports a leak or a double free here
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
}

TEST(IntrusiveList, EmptyingByTakingFirstUntilNull) {
    IntrusiveList<int> list;
    std::vector<int> owners = {1, 2, 3, 4};
    for (int& o : owners) AppendListNode(list, *new ListNode<int>, &o);
    int sum = 0;
    while (list.first) {
        // The owner is read before the unlink, which frees the node. The loop ends only because
        // each unlink moves `first` on to the next node.
        ListNode<int>* n = list.first;
        sum += *n->owner;
        UnlinkListNode(list, n, true);
    }
    EXPECT_EQ(sum, 10);
    EXPECT_EQ(list.last, nullptr);
}

TEST(IntrusiveList, CuttingTheFrontLeavesTheRestWhole) {
    for (int cut : {0, 1, 2, 3}) {  // the index of the new first node; 3: none is left
        std::vector<Record> r = {{1, {}}, {2, {}}, {3, {}}};
        IntrusiveList<Record> list;
        for (Record& x : r) AppendListNode(list, x.node, &x);
        CutListFrontBefore(list, cut < 3 ? &r[static_cast<std::size_t>(cut)].node : nullptr);
        // Taking the substring from position 3 of "123" is valid and gives an empty string, which
        // matches a list cut down to nothing.
        const std::string left = std::string("123").substr(static_cast<std::size_t>(cut));
        EXPECT_EQ(Forward(list), left) << cut;
        EXPECT_EQ(Backward(list), left) << cut;
    }
}

// A counted list addressed by record: its count, and a record's membership by its node's owner.
struct Member {
    int id;
    ListNode<Member> link;
};
using Members = CountedList<Member, &Member::link>;

TEST(CountedList, CountsItsRecordsAndKnowsWhichItHolds) {
    Member m[3] = {{1, {}}, {2, {}}, {3, {}}};
    Members list;
    // Starting from the middle record makes both inserts extend an end: "2", then "12", then
    // "123".
    list.PushBack(m[1]);
    list.InsertBefore(&m[1], m[0]);
    list.InsertAfter(&m[1], m[2]);
    EXPECT_EQ(list.Count(), 3u);
    std::string order;
    for (Member* x = list.First(); x != nullptr; x = Members::Next(*x)) order += std::to_string(x->id);
    EXPECT_EQ(order, "123");
    list.Remove(m[1]);
    list.Remove(m[1]);  // not in the list any more: nothing
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_FALSE(Members::Contains(m[1]));
    EXPECT_TRUE(Members::Contains(m[2]));
    // With record 2 gone, its neighbours must be linked to each other.
    EXPECT_EQ(Members::Previous(m[2]), &m[0]);
    EXPECT_EQ(list.PopFront(), &m[0]);
    EXPECT_EQ(list.PopFront(), &m[2]);
    // Taking from an empty list gives null and must not lower the count, which the check below
    // still expects to be zero.
    EXPECT_EQ(list.PopFront(), nullptr);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.Count(), 0u);
}

}  // namespace
}  // namespace orv
