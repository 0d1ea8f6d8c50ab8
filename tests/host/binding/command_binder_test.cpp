/*
 * Checks how the command binder fills a client's table from the runtime's tables. A client table
 * carries its flags in word 0, its command count in word 1, the free function in word 2 and its
 * commands from kFirstCommandSlot on. The first successful bind fixes the flags, and these choose
 * the entries for that bind and the later ones. Depending on the second argument, entries are
 * written into the table itself or through the addresses it holds. Most tests use made-up numeric
 * entries; the last one binds the generated tables.
 */
#include "host/binding/command_binder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/engine_memory.h"
#include "gen/command_tables.h"

namespace orv {

using namespace orv::host;
namespace {

// Fake runtime tables whose entries are distinct numbers, so that every word a bind writes shows
// which table it came from.
constexpr host::EntryWord kBareBase = 0x100000;
constexpr host::EntryWord kValidatingBase = 0x200000;
// The bases lie at least 0x80000 apart, far more than the number of commands, so the ranges cannot
// overlap and a value identifies both its table and its command.
constexpr host::EntryWord kProbingBase = 0x280000;
constexpr host::EntryWord kStubBase = 0x300000;
constexpr host::EntryWord kFreeFunction = 0xF4EE;
constexpr host::EntryWord kMissing = 0xBAD;
constexpr host::EntryWord kUntouched = 0x5E7;

// The set points into the vectors, so they are declared before it and must not be resized
// afterwards. A copied object would still point at the vectors of the original.
struct FakeTables {
    std::vector<host::EntryWord> bare, validating, probing, stubs, inner;
    host::CommandTableSet set;

    // The inner cells start at 0, so a cell that is still 0 after a bind shows that no stub was
    // prepared for it.
    FakeTables()
        : bare(Make(kBareBase)),
          validating(Make(kValidatingBase)),
          probing(Make(kProbingBase)),
          stubs(Make(kStubBase)),
          inner(kCommandCount, 0),
          set{bare.data(),  validating.data(), probing.data(), stubs.data(),
              inner.data(), kCommandCount,     kMissing,       nullptr} {}

    // Builds one runtime table. Command 3 of the stub table, for example, is 0x300003. Word 2 is
    // the same in all four tables, so it does not reveal which one was used.
    static std::vector<host::EntryWord> Make(host::EntryWord base) {
        std::vector<host::EntryWord> t(kCommandTableWords, 0);
        t[2] = kFreeFunction;
        for (std::uint32_t i = 0; i < kCommandCount; ++i) t[host::kFirstCommandSlot + i] = base + i;
        return t;
    }
};

// A client table with room for `slots` command slots and one word after them; every word not
// written by the binder keeps kUntouched.
std::vector<host::EntryWord> ClientTable(host::EntryWord flags, host::EntryWord count, std::size_t slots) {
    // The extra word at the end stays kUntouched unless a bind writes past the client's last slot.
    std::vector<host::EntryWord> t(host::kFirstCommandSlot + slots + 1, kUntouched);
    t[0] = flags;
    t[1] = count;
    return t;
}

struct FlagCase {
    host::EntryWord requested;
    host::EntryWord resulting;
    host::EntryWord slotBase;   // the table the client's slots come from
    host::EntryWord innerBase;  // what the stubs run, or 0 when stubs are not prepared
};

// A missing table binds nothing and says so; the flags stay open for the first real table.
TEST(CommandBinder, ANullTableIsRefusedAndFixesNoFlags) {
    FakeTables fake;
    host::CommandBinder binder(fake.set);
    EXPECT_FALSE(binder.BindCommandTable(nullptr, true));
    EXPECT_FALSE(binder.BindProgramImportTable(nullptr, false));
    EXPECT_FALSE(binder.programBound());
    EXPECT_EQ(binder.flags(), 0u);
    auto table = ClientTable(host::kBindQuietProbes, kCommandCount, kCommandCount);
    ASSERT_TRUE(binder.BindCommandTable(table.data(), true));
    EXPECT_EQ(binder.flags(), host::kBindQuietProbes);
}

class FirstBindFlags : public ::testing::TestWithParam<FlagCase> {};

// The second table asks for 4, which on its own would select the probing entries, yet it must get
// the same entries as the first. With 8 requested first, the flags become 10, both tables hold
// 0x300000 + i, and inner cell i holds 0x200000 + i.
TEST_P(FirstBindFlags, ChooseTheEntriesOfEveryLaterBind) {
    const FlagCase& c = GetParam();
    FakeTables fake;
    host::CommandBinder binder(fake.set);
    auto first = ClientTable(c.requested, kCommandCount, kCommandCount);
    ASSERT_TRUE(binder.BindCommandTable(first.data(), true));
    EXPECT_EQ(binder.flags(), c.resulting);

    // A second table's flags change nothing.
    auto second = ClientTable(4, kCommandCount, kCommandCount);
    ASSERT_TRUE(binder.BindCommandTable(second.data(), true));
    EXPECT_EQ(binder.flags(), c.resulting);

    for (auto* t : {&first, &second}) {
        EXPECT_EQ((*t)[2], kFreeFunction);
        for (std::uint32_t i = 0; i < kCommandCount; ++i)
            ASSERT_EQ((*t)[host::kFirstCommandSlot + i], c.slotBase + i) << "command " << i;
    }
    for (std::uint32_t i = 0; i < kCommandCount; ++i)
        ASSERT_EQ(fake.inner[i], c.innerBase ? c.innerBase + i : 0) << "stub inner cell " << i;
}

// In these cases bit 2 is added only when none of 1, 2 and 4 is requested: 0 becomes 2 and 8
// becomes 10, while 9 and 12 stay as they are. The requested flags also form the test name, so
// they must differ between cases.
INSTANTIATE_TEST_SUITE_P(Cases, FirstBindFlags,
                         ::testing::Values(FlagCase{0, 2, kValidatingBase, 0},           // nothing asked: validating
                                           FlagCase{1, 1, kBareBase, 0},                 // other bit set: bare entries
                                           FlagCase{2, 2, kValidatingBase, 0},           //
                                           FlagCase{4, 4, kProbingBase, 0},              // quiet probes
                                           FlagCase{6, 6, kProbingBase, 0},              // quiet probes win over strict
                                           FlagCase{8, 10, kStubBase, kValidatingBase},  // stubs around validating
                                           FlagCase{9, 9, kStubBase, kBareBase},         // stubs around bare entries
                                           FlagCase{12, 12, kStubBase, kProbingBase}),   // stubs, quiet probes
                         [](const auto& info) { return "flags" + std::to_string(info.param.requested); });

// Flags 12 in a first table would give stubs around the probing entries. Here the first table has
// already fixed 2, so the second gets plain validating entries.
TEST(CommandBinder, SecondTableWithQuietProbesStillGetsStrictEntriesOfTheFirst) {
    FakeTables fake;
    host::CommandBinder binder(fake.set);
    auto first = ClientTable(2, 3, 3);
    auto second = ClientTable(12, 3, 3);
    binder.BindCommandTable(first.data(), true);
    binder.BindCommandTable(second.data(), true);
    EXPECT_EQ(binder.flags(), 2u);
    EXPECT_EQ(second[host::kFirstCommandSlot], kValidatingBase);
}

struct CountCase {
    host::EntryWord count;
    std::size_t room;  // slots the client table has
};

class ClientCount : public ::testing::TestWithParam<CountCase> {};

// The client's count limits the writing, not the runtime's. With count 0 and room for 2, both
// slots and the word after them keep kUntouched.
TEST_P(ClientCount, FillsExactlyTheClientsSlots) {
    const CountCase& c = GetParam();
    FakeTables fake;
    host::CommandBinder binder(fake.set);
    auto t = ClientTable(2, c.count, c.room);
    ASSERT_TRUE(binder.BindCommandTable(t.data(), true));

    EXPECT_EQ(t[0], 2u);
    EXPECT_EQ(t[1], c.count);
    EXPECT_EQ(t[2], kFreeFunction);
    for (std::size_t w = 3; w < host::kFirstCommandSlot; ++w) EXPECT_EQ(t[w], kUntouched) << "reserved word " << w;
    for (std::size_t i = 0; i < c.room + 1; ++i) {
        // The count is tested first, so an older client with 5 slots gets nothing in the sixth,
        // although the runtime has that command. With count 2194, slots 2189 to 2193, counted from
        // the first command, get kMissing and the next word stays untouched.
        host::EntryWord expected = i >= c.count ? kUntouched : i < kCommandCount ? kValidatingBase + i : kMissing;
        ASSERT_EQ(t[host::kFirstCommandSlot + i], expected) << "slot " << host::kFirstCommandSlot + i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientCount,
                         ::testing::Values(CountCase{0, 2},                          // only the free function
                                           CountCase{5, 5},                          // an older client
                                           CountCase{kCommandCount, kCommandCount},  // exactly the runtime
                                           CountCase{2194, 2194},                    // 5 missing commands
                                           CountCase{2200, 2200}),                   // 11 missing commands
                         [](const auto& info) { return "count" + std::to_string(info.param.count); });

// With false as second argument, each slot holds the address of a client variable. The reserved
// words still hold kUntouched, which is no valid address, so the binder must not follow them.
TEST(CommandBinder, ThroughPointersWritesTheClientsVariablesAndLeavesItsTableAlone) {
    FakeTables fake;
    host::CommandBinder binder(fake.set);
    constexpr std::size_t kCount = 2200;
    host::EntryWord freeCell = 0;
    std::vector<host::EntryWord> cells(kCount, 0);
    std::vector<host::EntryWord> table(host::kFirstCommandSlot + kCount, kUntouched);
    table[0] = 2;
    table[1] = kCount;
    table[2] = reinterpret_cast<host::EntryWord>(&freeCell);
    // The addresses stay valid only while cells is not resized, so it gets its full size before
    // this loop.
    for (std::size_t i = 0; i < kCount; ++i)
        table[host::kFirstCommandSlot + i] = reinterpret_cast<host::EntryWord>(&cells[i]);
    const std::vector<host::EntryWord> before = table;

    ASSERT_TRUE(binder.BindCommandTable(table.data(), false));

    EXPECT_EQ(table, before);
    EXPECT_EQ(freeCell, kFreeFunction);
    for (std::size_t i = 0; i < kCount; ++i)
        ASSERT_EQ(cells[i], i < kCommandCount ? kValidatingBase + i : kMissing) << "cell " << i;
}

// Both calls fill a table in place; only BindProgramImportTable also sets programBound, so a
// plug-in that binds first does not count as the program.
TEST(CommandBinder, OnlyTheProgramsTableMarksTheProgramBound) {
    FakeTables fake;
    host::CommandBinder binder(fake.set);
    auto plugin = ClientTable(2, 3, 3);
    binder.BindCommandTable(plugin.data(), true);
    EXPECT_FALSE(binder.programBound());
    auto program = ClientTable(2, 3, 3);
    EXPECT_TRUE(binder.BindProgramImportTable(program.data(), true));
    EXPECT_TRUE(binder.programBound());
}

// Binds the real tables with flags 1, which selects the bare entries. The count of 2200 is 11 more
// than the runtime has, so the last 11 slots must report a missing command.
TEST(RuntimeCommandTables, BindFreeFunctionSharedEntriesAndMissingCommands) {
    host::CommandBinder binder(gen::CommandTables());
    auto t = ClientTable(1, 2200, 2200);
    ASSERT_TRUE(binder.BindCommandTable(t.data(), true));
    EXPECT_EQ(t[2], reinterpret_cast<host::EntryWord>(&FreeEngineMemory));
    EXPECT_EQ(t[227], t[2151]);   // one entry for both slots of MakeText2D
    EXPECT_EQ(t[2106], t[2155]);  // and of ApplyEntForce
    EXPECT_NE(t[224], t[2150]);   // MakeCube's earlier slot has one argument fewer
    for (std::size_t slot = kCommandTableWords; slot < kCommandTableWords + 11; ++slot)
        EXPECT_EQ(t[slot], reinterpret_cast<host::EntryWord>(&host::ReportMissingCommand)) << "slot " << slot;
    // This is the extra word that ClientTable adds after the 2200 slots, so the missing-command
    // entries must stop just before it.
    EXPECT_EQ(t[kCommandTableWords + 11], kUntouched);
}

}  // namespace
}  // namespace orv
