// User-type instances: creation from the template, the live list in creation order, kills with
// and without a variable, the pool of killed instances, and the moves.

#include "host/compiled/user_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/host/compiled/compiled_code_test_support.h"

namespace orv {

using namespace orv::host;
namespace {

// The fields of the test type: an integer, a double and one string.
struct Fields {
    // Instance addresses point at this struct rather than at the block's start. The header lies in
    // front of it and is reached through InstanceHeader.
    std::int32_t number;
    std::int32_t pad;
    double value;
    // Each live instance counts as one holder of the string stored here, so code that overwrites
    // the field directly must also drop that holder, or EmptyHolders no longer matches.
    host::StringObject* name;
};

// One whole block as a type descriptor describes it: the header first, then the fields. Its size
// is what goes into instanceSize, so a field added to Fields is copied without any other change.
struct Template {
    host::TypeInstanceHeader header;
    Fields fields;
};

// Builds two instance types that differ only in their type mark and in the starting number, 7 for
// type 0 and 8 for type 1, so a test can tell which template an instance came from. The
// descriptors live in table_ and program_.types points into it, so table_ must not be resized once
// SetUp has run.
class UserTypes : public test::CompiledCodeTest {
 protected:
    void SetUp() override {
        test::CompiledCodeTest::SetUp();
        // The zero fill gives both descriptors empty live and free lists and a freeCount of 0.
        // Tests count from there.
        table_.assign(sizeof(host::TypeTable) + 2 * sizeof(host::TypeDescriptor), 0);
        auto* table = reinterpret_cast<host::TypeTable*>(table_.data());
        table->count = 2;
        for (std::uint32_t i = 0; i < 2; ++i) {
            templates_[i] = Template{};
            templates_[i].header.copied = 1;
            // The mark plus the index identifies the type: type 1 carries kTypeInstanceMark + 1. A
            // killed instance has 0 here instead.
            templates_[i].header.typeId = host::kTypeInstanceMark + i;
            templates_[i].fields = Fields{7 + static_cast<std::int32_t>(i), 0, 2.5, Empty()};
            host::TypeDescriptor& type = table->types[i];
            type.stringFieldCount = 1;
            // The descriptor keeps the template's address, not a copy, so templates_ has to stay
            // in place for as long as instances are made.
            type.instanceTemplate = reinterpret_cast<std::uintptr_t>(&templates_[i]);
            type.instanceSize = sizeof(Template);
        }
        program_.typeCount = 2;
        program_.types = table->types;
        // Comes last because the program must already carry the type count and the descriptors
        // when it is bound again.
        Rebind();
    }

    // Returns the descriptor the host itself works on, so its list ends and freeCount show the
    // state after the latest call.
    host::TypeDescriptor& Type(int i) { return program_.types[i]; }
    static Fields& F(std::uintptr_t p) { return *reinterpret_cast<Fields*>(p); }

    // The live list as compiled code walks it: from the first instance along the headers' links.
    std::vector<std::uintptr_t> Walk(int type) {
        // A link leads to the next instance's node, not to its fields, so each step goes through
        // node.owner to get back to a field address. A null link ends the walk.
        std::vector<std::uintptr_t> order;
        for (std::uintptr_t p = Type(type).firstLiveFields; p;) {
            order.push_back(p);
            const auto* next = host::InstanceHeader(p)->node.next;
            p = next ? reinterpret_cast<std::uintptr_t>(next->owner) : 0;
        }
        return order;
    }

    std::vector<unsigned char> table_;
    Template templates_[2];
};

TEST_F(UserTypes, InstancesStartFromTheTemplateAndJoinTheListInCreationOrder) {
    // The declarators of one declaration are initialized from left to right, so a, b and c are
    // created in that order and the list order can be checked against it.
    std::uintptr_t a = host::MakeTypeInstance(0), b = host::MakeTypeInstance(0), c = host::MakeTypeInstance(0);
    EXPECT_EQ(Walk(0), (std::vector{a, b, c}));
    EXPECT_EQ(Type(0).firstLiveFields, a);
    EXPECT_EQ(Type(0).lastLiveFields, c);
    EXPECT_EQ(host::InstanceHeader(c)->node.prev, &host::InstanceHeader(b)->node);
    EXPECT_EQ(host::InstanceHeader(a)->node.owner, reinterpret_cast<void*>(a));
    EXPECT_EQ(host::InstanceHeader(b)->typeId, host::kTypeInstanceMark);
    EXPECT_EQ(host::InstanceHeader(b)->copied, 1u);
    EXPECT_EQ(F(b).number, 7);
    EXPECT_EQ(F(b).value, 2.5);
    EXPECT_EQ(F(b).name, Empty());
    // Three instances with one string field each make three holders of the shared empty string.
    EXPECT_EQ(EmptyHolders(), 3) << "each string field holds the empty string";
    std::uintptr_t other = host::MakeTypeInstance(1);
    EXPECT_EQ(host::InstanceHeader(other)->typeId, host::kTypeInstanceMark + 1);
    EXPECT_EQ(Walk(1), (std::vector{other}));
    // The table has two types, so 0 and 1 are valid and 2 is the first index past the end.
    EXPECT_EQ(host::MakeTypeInstance(2), 0u) << "an index beyond the table makes nothing";
}

TEST_F(UserTypes, KillsUnlinkAndAVariableStepsBackToThePreviousInstance) {
    std::uintptr_t only = host::MakeTypeInstance(0);
    std::uintptr_t variable = only;
    // With true, the first argument is the address of a variable that holds the instance, and the
    // kill rewrites that variable. With false it is the instance itself. The only instance has no
    // predecessor, so the variable becomes 0.
    host::KillTypeInstance(reinterpret_cast<std::uintptr_t>(&variable), true);
    EXPECT_EQ(variable, 0u);
    EXPECT_EQ(Type(0).firstLiveFields, 0u);
    EXPECT_EQ(Type(0).lastLiveFields, 0u);
    EXPECT_EQ(host::InstanceHeader(only)->typeId, 0u);

    std::uintptr_t a = host::MakeTypeInstance(0), b = host::MakeTypeInstance(0), c = host::MakeTypeInstance(0);
    EXPECT_EQ(a, only) << "the pooled instance is reused";
    variable = b;
    host::KillTypeInstance(reinterpret_cast<std::uintptr_t>(&variable), true);
    EXPECT_EQ(variable, a);
    // Killing b from a, b, c must join a directly to c. The variable that held b now holds a, so a
    // loop over the list can carry on from there.
    EXPECT_EQ(Walk(0), (std::vector{a, c}));
    host::KillTypeInstance(c, false);
    EXPECT_EQ(Walk(0), (std::vector{a}));
    EXPECT_EQ(Type(0).lastLiveFields, a);
    // Killing an instance that is no longer live, or null, changes nothing.
    host::KillTypeInstance(c, false);
    host::KillTypeInstance(0, false);
    std::uintptr_t empty = 0;
    KillTypeInstance(reinterpret_cast<std::uintptr_t>(&empty), true);
    // The two are b and c: the first killed instance left the pool again when it became a. The
    // repeated kill of c and both null kills must not raise the count, and the list length must
    // agree with it.
    EXPECT_EQ(Type(0).freeCount, 2u);
    EXPECT_EQ(test::CountNodes(Type(0).free), 2u);
}

TEST_F(UserTypes, AReusedInstanceStartsAgainFromTheTemplate) {
    std::uintptr_t p = host::MakeTypeInstance(1);
    // Every field is changed so that a reused block which kept its old contents would show up in
    // the checks below.
    F(p).number = 99;
    F(p).value = -1.0;
    F(p).name = nullptr;
    host::DropStringHolder(Empty());  // the compiled code releases the string field it overwrote
    host::KillTypeInstance(p, false);
    std::uintptr_t again = host::MakeTypeInstance(1);
    EXPECT_EQ(again, p);
    EXPECT_EQ(Type(1).freeCount, 0u);
    EXPECT_EQ(host::InstanceHeader(again)->node.owner, reinterpret_cast<void*>(again));
    EXPECT_EQ(Walk(1), (std::vector{again}));
    EXPECT_EQ(host::InstanceHeader(again)->typeId, host::kTypeInstanceMark + 1);
    EXPECT_EQ(F(again).number, 8);
    EXPECT_EQ(F(again).value, 2.5);
    EXPECT_EQ(F(again).name, Empty());
    // The count went from 1 to 0 with the drop above and returns to 1 when the new instance takes
    // the template's empty string.
    EXPECT_EQ(EmptyHolders(), 1);
}

TEST_F(UserTypes, FiftyKilledInstancesArePooledAndTheFiftyFirstIsFreed) {
    std::vector<std::uintptr_t> made;
    for (int i = 0; i < 51; ++i) made.push_back(host::MakeTypeInstance(0));
    for (int i = 0; i < 50; ++i) host::KillTypeInstance(made[i], false);
    EXPECT_EQ(Type(0).freeCount, 50u);
    // Remembered so the check after the next kill can show that the extra instance neither joined
    // the pool's end nor pushed another one out.
    const auto* lastPooled = Type(0).free.last;
    host::KillTypeInstance(made[50], false);  // freed: the sanitizer build sees the block go
    EXPECT_EQ(Type(0).freeCount, 50u);
    EXPECT_EQ(test::CountNodes(Type(0).free), 50u);
    EXPECT_EQ(Type(0).free.last, lastPooled);
    EXPECT_EQ(Type(0).firstLiveFields, 0u);
    // The pool hands its instances out first, in the order they were killed.
    EXPECT_EQ(host::MakeTypeInstance(0), made[0]);
    // Taking made[0] out of the full pool leaves 50 - 1 = 49.
    EXPECT_EQ(Type(0).freeCount, 49u);
}

// One move within the list a, b, c. For example, anchor 2 and moved 0 with after set puts a behind
// c, which gives b, c, a, or order {1, 2, 0}.
struct MoveCase {
    const char* name;
    bool after;
    int anchor, moved;  // indices into the three instances a, b, c
    std::vector<int> order;
};

class TypeMoves : public UserTypes, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(TypeMoves, MoveTheInstanceNextToTheAnchor) {
    const MoveCase& m = GetParam();
    // A braced list evaluates its elements from left to right, so p[0], p[1] and p[2] are in
    // creation order, which the indices in MoveCase rely on.
    std::vector<std::uintptr_t> p{host::MakeTypeInstance(0), host::MakeTypeInstance(0), host::MakeTypeInstance(0)};
    if (m.after)
        host::MoveTypeInstanceAfter(p[m.anchor], p[m.moved]);
    else
        host::MoveTypeInstanceBefore(p[m.anchor], p[m.moved]);
    std::vector<std::uintptr_t> expected;
    for (int i : m.order) expected.push_back(p[i]);
    EXPECT_EQ(Walk(0), expected);
    // The descriptor stores both ends of the list separately from the links, so a move that
    // touches the first or last instance has to update them too.
    EXPECT_EQ(Type(0).firstLiveFields, expected.front());
    EXPECT_EQ(Type(0).lastLiveFields, expected.back());
    // The previous links mirror the next links.
    for (std::size_t i = 1; i < expected.size(); ++i)
        EXPECT_EQ(host::InstanceHeader(expected[i])->node.prev, &host::InstanceHeader(expected[i - 1])->node);
    EXPECT_EQ(host::InstanceHeader(expected.front())->node.prev, nullptr);
}

// The cases cover moves to and from both ends, moves around the middle, and three that must leave
// the order alone: an instance next to itself, twice, and one already in its place. The names
// become test name suffixes, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TypeMoves,
                         ::testing::Values(MoveCase{"FirstAfterLast", true, 2, 0, {1, 2, 0}},
                                           MoveCase{"LastBeforeFirst", false, 0, 2, {2, 0, 1}},
                                           MoveCase{"FirstAfterMiddle", true, 1, 0, {1, 0, 2}},
                                           MoveCase{"LastBeforeMiddle", false, 1, 2, {0, 2, 1}},
                                           MoveCase{"MiddleAfterLast", true, 2, 1, {0, 2, 1}},
                                           MoveCase{"SameInstanceBefore", false, 1, 1, {0, 1, 2}},
                                           MoveCase{"SameInstanceAfter", true, 2, 2, {0, 1, 2}},
                                           MoveCase{"AlreadyBefore", false, 1, 0, {0, 1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each refused move names a different reason: two types in either argument order, a null instance,
// and an instance that sits in the pool. Linking any of them would mix one list's nodes into
// another.
TEST_F(UserTypes, MovesBetweenTypesOrWithDeadInstancesChangeNothing) {
    std::uintptr_t a = host::MakeTypeInstance(0), b = host::MakeTypeInstance(0), other = host::MakeTypeInstance(1);
    host::MoveTypeInstanceBefore(a, other);
    host::MoveTypeInstanceAfter(other, b);
    host::MoveTypeInstanceBefore(a, 0);
    // Made and killed after a and b, so the live list is a, b again while dead still has a
    // readable block in the pool.
    std::uintptr_t dead = host::MakeTypeInstance(0);
    host::KillTypeInstance(dead, false);
    host::MoveTypeInstanceAfter(b, dead);
    EXPECT_EQ(Walk(0), (std::vector{a, b}));
    EXPECT_EQ(Walk(1), (std::vector{other}));
}

TEST_F(UserTypes, ShutdownFreesLiveAndPooledInstances) {
    for (int i = 0; i < 3; ++i) host::MakeTypeInstance(0);
    // Type 1 gets a pooled instance and no live one, while type 0 has three live ones and an empty
    // pool, so shutdown has to clear both kinds of list.
    host::KillTypeInstance(host::MakeTypeInstance(1), false);
    host::ShutdownCompiledObjects();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Type(i).firstLiveFields, 0u);
        EXPECT_EQ(Type(i).live.first, nullptr);
        EXPECT_EQ(Type(i).free.first, nullptr);
        EXPECT_EQ(Type(i).freeCount, 0u);
    }
}

}  // namespace
}  // namespace orv
