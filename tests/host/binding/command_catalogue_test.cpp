/*
 * Checks the generated command catalogue against fixed facts about it: which slot holds which
 * command, how commands with two slots relate, which handle arguments may be null, and that every
 * slot leads to a built entry. Most tests go through AtSlot or walk the catalogue, and follow its
 * sameAs and fixLastOf links, where 0 means no link. The tests share no mutable state, so they can
 * run in any order. One of them calls entries from the four command tables, each in a child
 * process, because such a call ends the program.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "gen/client_commands.h"
#include "gen/command_tables.h"
#include "host/binding/command_tables.h"

namespace orv {

using namespace orv::host;
namespace {

// The slot must be a catalogued one: a number below kFirstCommandSlot wraps round in the unsigned
// subtraction and indexes far outside the catalogue.
const host::CommandInfo& AtSlot(std::uint32_t slot) { return gen::kCommandCatalogue[slot - host::kFirstCommandSlot]; }

TEST(CommandCatalogue, SlotsHoldTheirCommands) {
    struct Case {
        std::uint32_t slot;
        const char* name;
    };
    for (const Case& c :
         {Case{10, "RunAnimation"}, Case{224, "MakeCube"}, Case{2150, "MakeCube"}, Case{227, "MakeText2D"},
          Case{1230, "LoadEnginePlugin"}, Case{1975, "tzAlloc"}, Case{2143, "Chr"}, Case{2198, "GetWindowCount"}}) {
        EXPECT_STREQ(AtSlot(c.slot).name, c.name) << "slot " << c.slot;
        // The stored slot must match the position used to reach it, which shows that the catalogue
        // has no gap or shift up to that entry.
        EXPECT_EQ(AtSlot(c.slot).slot, c.slot);
    }
    EXPECT_EQ(kCommandCount, 2189u);
    // Ten words more than there are commands: the slots start at 10, so the last one is 10 + 2189
    // - 1 = 2198.
    EXPECT_EQ(kCommandTableWords, 2199u);
}

TEST(CommandCatalogue, NinteenNamesHaveTwoSlotsAndTheEarlierSlotSaysHowItBehaves) {
    std::map<std::string, std::set<std::uint32_t>> slotsOf;
    for (const host::CommandInfo& c : gen::kCommandCatalogue) slotsOf[c.name].insert(c.slot);
    // 2170 distinct names plus the 19 that occur twice make up the 2189 commands.
    EXPECT_EQ(slotsOf.size(), 2170u);
    int twice = 0;
    for (const auto& [name, slots] : slotsOf) {
        ASSERT_LE(slots.size(), 2u) << name;
        if (slots.size() < 2) continue;
        ++twice;
        // The set is sorted, so its first element is the earlier slot and its last the later one.
        const host::CommandInfo& earlier = AtSlot(*slots.begin());
        std::uint32_t later = *slots.rbegin();
        EXPECT_TRUE(earlier.sameAs == later || earlier.fixLastOf == later || name == "SetSurfaceOccludes") << name;
        // The later slot links nowhere itself, so following one link from the earlier slot is
        // enough.
        EXPECT_EQ(AtSlot(later).sameAs, 0u);
        EXPECT_EQ(AtSlot(later).fixLastOf, 0u);
    }
    EXPECT_EQ(twice, 19);
    EXPECT_EQ(AtSlot(227).sameAs, 2151u);
    EXPECT_EQ(AtSlot(224).fixLastOf, 2150u);
}

// A slot that is another's form with its last argument fixed validates as that form does: the
// same handle checks, each argument of the same type, null allowed alike.
TEST(CommandCatalogue, EveryShortFormChecksAsItsLongFormDoes) {
    int shortForms = 0;
    for (const host::CommandInfo& c : gen::kCommandCatalogue) {
        if (c.fixLastOf == 0) continue;
        ++shortForms;
        const host::CommandInfo& longForm = AtSlot(c.fixLastOf);
        // Must stop the test on a mismatch, since the loop below indexes both check lists with one
        // count.
        ASSERT_EQ(c.checkCount, longForm.checkCount) << c.name << " slot " << c.slot;
        for (std::uint32_t k = 0; k < c.checkCount; ++k) {
            EXPECT_EQ(c.checks[k].argument, longForm.checks[k].argument) << c.name << " slot " << c.slot;
            EXPECT_EQ(c.checks[k].type, longForm.checks[k].type) << c.name << " slot " << c.slot;
            EXPECT_EQ(c.checks[k].nullAllowed, longForm.checks[k].nullAllowed) << c.name << " slot " << c.slot;
        }
    }
    EXPECT_EQ(shortForms, 8);
}

TEST(CommandCatalogue, RecordsEveryArgumentThatMayBeNull) {
    int nullable = 0;
    for (const host::CommandInfo& c : gen::kCommandCatalogue)
        for (std::uint32_t k = 0; k < c.checkCount; ++k) nullable += c.checks[k].nullAllowed;
    EXPECT_EQ(nullable, 238);

    struct Case {
        std::uint32_t slot;
        std::int32_t argument;
        host::HandleType type;
    };
    for (const Case& c : {Case{224, 2, host::HandleType::Entity}, Case{2150, 2, host::HandleType::Entity},
                          Case{227, 2, host::HandleType::Font3D}, Case{227, 3, host::HandleType::Viewport},
                          Case{334, 2, host::HandleType::AnimTrack}}) {
        const host::CommandInfo& info = AtSlot(c.slot);
        bool found = false;
        // Looks a check up by its argument number, because its position in the list need not equal
        // that number.
        for (std::uint32_t k = 0; k < info.checkCount; ++k)
            found |=
                info.checks[k].argument == c.argument && info.checks[k].type == c.type && info.checks[k].nullAllowed;
        EXPECT_TRUE(found) << info.name << " argument " << c.argument;
    }
}

TEST(CommandCatalogue, ClientSlotNumbersMatchTheRuntime) {
    EXPECT_EQ(client::kRuntimeCommandCount, kCommandCount);
    // For a name with two slots, the plain constant is the later slot and the earlier one carries
    // its number as a suffix.
    EXPECT_EQ(client::slot::RunAnimation, 10u);
    EXPECT_EQ(client::slot::MakeCube_224, 224u);
    EXPECT_EQ(client::slot::MakeCube, 2150u);
    EXPECT_EQ(client::slot::SetSurfaceOccludes_709, 709u);
    EXPECT_EQ(client::slot::GetWindowCount, 2198u);
}

// The last command that no family builds yet and whose validating entry checks no handle, so that
// every table's entry reaches the unbuilt command's report; null once every command is built.
const host::CommandInfo* LastUnbuiltCommand() {
    // Testing before decrementing lets the unsigned index run from kCommandCount - 1 down to 0 and
    // stop there.
    for (std::uint32_t i = kCommandCount; i-- > 0;) {
        const host::CommandInfo& info = gen::kCommandCatalogue[i];
        if (!info.built && info.checkCount == 0 && info.sameAs == 0 && info.fixLastOf == 0) return &info;
    }
    return nullptr;
}

TEST(CommandCatalogue, EntriesOfUnbuiltCommandsEndTheProgramNamingTheCommand) {
    const host::CommandInfo* unbuilt = LastUnbuiltCommand();
    if (unbuilt == nullptr) GTEST_SKIP() << "every command is built: no table holds an unbuilt entry";
    // In this style the child process starts the test program afresh instead of continuing from a
    // fork, which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The text is matched as a regular expression against the child's error output, hence the
    // escaped full stop.
    const std::string report = std::string("caption=\"Debug Error\" icon=error buttons=OK text=\"The command ") +
                               unbuilt->name + " is not available in this build of the engine\\.\"";
    for (const host::EntryWord* table : {gen::CommandTables().bare, gen::CommandTables().validating,
                                         gen::CommandTables().probing, gen::CommandTables().stubs}) {
        auto entry = reinterpret_cast<void (*)()>(table[unbuilt->slot]);
        // A return from the entry, a crash or any exit code other than 0 fails here.
        EXPECT_EXIT(entry(), ::testing::ExitedWithCode(0), report) << unbuilt->name;
    }
}

// Every slot is built: its own family's entry, or the entry of the slot it shares or fixes.
TEST(CommandCatalogue, EverySlotIsBuiltOrSharesABuiltEntry) {
    // While this test passes, LastUnbuiltCommand finds nothing and the test of unbuilt entries is
    // skipped.
    for (std::uint32_t i = 0; i < kCommandCount; ++i) {
        const host::CommandInfo& info = gen::kCommandCatalogue[i];
        if (info.built) continue;
        const std::uint32_t other = info.sameAs != 0 ? info.sameAs : info.fixLastOf;
        ASSERT_NE(other, 0u) << info.name << " is not built";
        const host::CommandInfo* target = nullptr;
        // Searches by stored slot rather than through AtSlot, so a link to a slot outside the
        // catalogue ends in a null target and a named failure instead of a bad index.
        for (std::uint32_t j = 0; j < kCommandCount && target == nullptr; ++j)
            if (gen::kCommandCatalogue[j].slot == other) target = &gen::kCommandCatalogue[j];
        ASSERT_NE(target, nullptr) << info.name;
        EXPECT_TRUE(target->built) << info.name << " shares " << target->name << ", which is not built";
    }
}

}  // namespace
}  // namespace orv
