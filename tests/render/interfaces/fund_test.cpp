/*
 * Checks the lifetime rules of objects that enrol themselves in a list: construction links a
 * Member at the end of its FundList, destruction takes it out, and the list deletes what is still
 * linked when told to or when it goes away. Each Member reports its destruction to a counter owned
 * by the test, so a lost or doubled deletion shows as a wrong number.
 */
#include "render/interfaces/fund.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orv::render::Ax {
namespace {

// A resource interface with a virtual base, as the back-ends' resources have.
class Interface {
 public:
    virtual ~Interface() = default;
};
class Resource : public virtual Interface {};

class Member : public Resource, public Fund<Member> {
 public:
    Member(FundList<Member>& list, int* deletions) : Fund<Member>(list), deletions_(deletions) {}
    ~Member() override { ++*deletions_; }

 private:
    int* deletions_;
};

std::vector<std::uint32_t> Serials(const FundList<Member>& list) {
    std::vector<std::uint32_t> serials;
    for (Member* m = list.First(); m; m = m->NextInFund()) serials.push_back(m->FundSerial());
    return serials;
}

TEST(Fund, CreationLinksInOrderAndDeletionUnlinksAndCounts) {
    int deletions = 0;
    FundList<Member> list;
    Member* a = new Member(list, &deletions);
    Member* b = new Member(list, &deletions);
    Member* c = new Member(list, &deletions);
    EXPECT_EQ(list.LiveCount(), 3);
    EXPECT_EQ(Serials(list), (std::vector<std::uint32_t>{1, 2, 3}));

    // A user deletes through the interface it was handed.
    delete static_cast<Interface*>(b);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(list.LiveCount(), 2);
    EXPECT_EQ(Serials(list), (std::vector<std::uint32_t>{1, 3}));

    delete a;
    delete c;
    EXPECT_EQ(list.LiveCount(), 0);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);

    // Serial numbers are never given twice.
    std::unique_ptr<Member> d(new Member(list, &deletions));
    // Three numbers were used before the list became empty, so the next is 4. d is declared after
    // list and is therefore destroyed first, while the list it must leave still exists.
    EXPECT_EQ(d->FundSerial(), 4u);
    EXPECT_EQ(list.NextSerial(), 5u);
}

TEST(Fund, TheCreatorDeletesWhatIsLeftOnce) {
    int deletions = 0;
    FundList<Member> list;
    for (int i = 0; i < 4; ++i) new Member(list, &deletions);
    delete list.First()->NextInFund();  // the user deleted one of them
    list.DeleteAll();
    // One deletion by the user and three by DeleteAll make 4; the second DeleteAll finds an empty
    // list and must add none.
    EXPECT_EQ(deletions, 4);
    EXPECT_EQ(list.LiveCount(), 0);
    EXPECT_EQ(list.First(), nullptr);
    list.DeleteAll();
    EXPECT_EQ(deletions, 4);
}

TEST(Fund, AListThatGoesAwayTakesItsMembers) {
    int deletions = 0;
    {
        FundList<Member> list;
        new Member(list, &deletions);
        new Member(list, &deletions);
    }
    EXPECT_EQ(deletions, 2);
}

}  // namespace
}  // namespace orv::render::Ax
