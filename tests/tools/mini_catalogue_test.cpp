// Runs the tables and client declarations generated from tests/fixtures/mini_catalogue.txt: built
// commands with every result kind, a slot that shares another's entry, a slot whose last argument
// is fixed, an unbuilt command, and the validating entries with strict checks and quiet probes.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gen/client_commands.h"
#include "host/binding/command_binder.h"
#include "host/binding/command_validation.h"
#include "host/binding/live_records.h"
#include "host/binding/object_header.h"
#include "tests/fixtures/mini_commands.h"
#include "tests/support/engine/bound_table.h"

namespace orv {

using namespace orv::host;
namespace {

static_assert(kCommandCount == 13);

// Records of the tags the commands check: an entity handle of a camera passes "entity" and
// "camera"; a light passes "entity" and "light".
struct TestCamera {
    host::ObjectHeader entity{host::HandleType::Entity, this};
    host::ObjectHeader kind{host::HandleType::Camera, this};
};
struct TestLight {
    host::ObjectHeader entity{host::HandleType::Entity, this};
    host::ObjectHeader kind{host::HandleType::Light, this};
};
struct TestPlugin {
    host::ObjectHeader header{host::HandleType::Plugin, this};
};

template <class T>
std::uintptr_t H(T& record) {
    return reinterpret_cast<std::uintptr_t>(&record);
}

// A program table bound with `flags` by a binder of its own, and typed calls through it.
using test::BoundTable;

class MiniCatalogue : public ::testing::TestWithParam<host::EntryWord> {};

TEST_P(MiniCatalogue, TypedCallsReachTheBareEntries) {
    BoundTable bound(GetParam());
    client::CommandCells cmd = bound.Cells();
    TestCamera camera;
    TestPlugin plugin;
    EXPECT_EQ(cmd.AddInts(40, 2), 42);
    EXPECT_FLOAT_EQ(cmd.ScaleValue(H(plugin), 0.75f), 1.5f);
    EXPECT_EQ(cmd.MakeThing(H(camera), 2), 1002u);
    EXPECT_EQ(cmd.MakeThing_10(0), 7u) << "the earlier slot fixes the last argument at 7";
    EXPECT_EQ(cmd.LinkThings(H(camera), H(camera)), 77) << "a camera is an entity too";

    for (auto greet : {&client::CommandCells::Greet, &client::CommandCells::Greet_11}) {
        char* text = nullptr;
        (cmd.*greet)(&text, "you", 2);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "hi you;hi you;");
        cmd.Free(text);
    }
    EXPECT_EQ(bound.table[11], bound.table[14]) << "slot 11 shares the entry of slot 14";
}

TEST_P(MiniCatalogue, UnbuiltCommandEndsTheProgramNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BoundTable bound(GetParam());
    EXPECT_EXIT(reinterpret_cast<void (*)()>(bound.table[13])(), ::testing::ExitedWithCode(0),
                "The command Untouched is not available");
}

INSTANTIATE_TEST_SUITE_P(Flags, MiniCatalogue, ::testing::Values(1, 2, 8, 9, 12),
                         [](const auto& info) { return "flags" + std::to_string(info.param); });

TEST(ValidatingEntries, RecordTheNameOnlyWhileTheCommandRunsAndClearALeftoverTypeName) {
    BoundTable bound(kBindValidating);
    host::InvalidHandleTypeName = "camera";  // left over from an earlier check
    EXPECT_EQ(bound.Cells().AddInts(1, 2), 3);
    EXPECT_STREQ(mini::nameDuringAddInts, "AddInts");
    EXPECT_EQ(mini::typeDuringAddInts, nullptr);
    EXPECT_EQ(host::CurrentCommandName, nullptr);
}

TEST(QuietProbes, ABadHandleSkipsTheCommandAndGivesZero) {
    BoundTable bound(kBindQuietProbes);
    client::CommandCells cmd = bound.Cells();
    TestLight light;
    TestPlugin released;
    released.header.Release();
    EXPECT_EQ(cmd.ScaleValue(H(light), 1.0f), 0.0f);
    EXPECT_EQ(cmd.ScaleValue(H(released), 1.0f), 0.0f);
    EXPECT_EQ(cmd.ScaleValue(0, 1.0f), 0.0f);
    EXPECT_EQ(cmd.MakeThing(0x7ffd0000, 1), 0u);
    EXPECT_EQ(host::CurrentCommandName, nullptr);
    EXPECT_EQ(cmd.AddInts(2, 2), 4) << "the next command runs normally";

    char* text = reinterpret_cast<char*>(0x1234);
    cmd.DescribeThing(&text, H(released));
    EXPECT_EQ(text, reinterpret_cast<char*>(0x1234)) << "a skipped command leaves the text out-pointer alone";
}

// A live record's address with bits set at or above 2^56 is no handle, though its key and its home
// slot are the record's own (the key keeps 56 bits of the address, and in a small table the high
// bits do not move the home slot): the entries' one branch must still send it to the exact check.
// Each case calls with the record's own handles first (the command runs), then with one of them
// carrying a high bit (skipped), in every position and for handles that may be null.
TEST(QuietProbes, AHandleWithBitsAtOrAbove2To56IsRefusedWhereverItStands) {
    BoundTable bound(kBindQuietProbes);
    client::CommandCells cmd = bound.Cells();
    static TestPlugin plugin;
    static TestCamera camera;
    struct Case {
        const char* what;
        float (*call)(const client::CommandCells&, std::uintptr_t high);  // `high` is OR-ed into one handle
    };
    const Case cases[] = {
        {"the one handle",
         [](const client::CommandCells& c, std::uintptr_t high) { return c.ScaleValue(H(plugin) | high, 1); }},
        {"the first of two",
         [](const client::CommandCells& c, std::uintptr_t high) {
             return static_cast<float>(c.LinkThings(H(camera) | high, H(camera)));
         }},
        {"the second of two",
         [](const client::CommandCells& c, std::uintptr_t high) {
             return static_cast<float>(c.LinkThings(H(camera), H(camera) | high));
         }},
        {"a handle that may be null",
         [](const client::CommandCells& c, std::uintptr_t high) {
             return static_cast<float>(c.MakeThing(H(camera) | high, 1));
         }},
        {"the third of three, which may be null",
         [](const client::CommandCells& c, std::uintptr_t high) {
             return c.MixThree(H(plugin), H(camera), H(camera) | high, 1);
         }},
    };
    for (const Case& c : cases) {
        EXPECT_NE(c.call(cmd, 0), 0.0f) << c.what << ": the record's own handle runs the command";
        for (const std::uintptr_t high : {std::uintptr_t{1} << 56, std::uintptr_t{0xFF} << 56})
            EXPECT_EQ(c.call(cmd, high), 0.0f) << c.what << ", high bits " << std::hex << high;
    }
}

// The registry counts the lookups that found nothing, which shows which handles an entry examined.
TEST(QuietProbes, AfterTheFirstHandleFailsTheSecondIsNotExamined) {
    BoundTable bound(kBindQuietProbes);
    client::CommandCells cmd = bound.Cells();
    TestPlugin notAnEntity, notACamera;
    TestCamera camera;
    std::uint64_t misses = host::LiveRecordMisses();
    EXPECT_EQ(cmd.LinkThings(H(notAnEntity), H(notACamera)), 0);
    EXPECT_EQ(host::LiveRecordMisses(), misses + 1) << "only the first handle was looked up";
    misses = host::LiveRecordMisses();
    EXPECT_EQ(cmd.LinkThings(H(camera), H(notACamera)), 0);
    EXPECT_EQ(host::LiveRecordMisses(), misses + 1) << "the first passed, the second was looked up";
    EXPECT_EQ(cmd.MixThree(H(notAnEntity), H(notAnEntity), H(notAnEntity), 1.0f), 0.0f);
    EXPECT_EQ(host::LiveRecordMisses(), misses + 2);
    EXPECT_EQ(host::CurrentCommandName, nullptr);
}

TEST(QuietProbes, NullRunsTheCommandOnlyWhereTheCatalogueAllowsIt) {
    BoundTable bound(kBindQuietProbes);
    client::CommandCells cmd = bound.Cells();
    TestPlugin plugin;
    TestCamera camera;
    TestLight light;
    EXPECT_EQ(cmd.MakeThing(0, 3), 3u) << "null allowed (1:Entity?)";
    EXPECT_EQ(cmd.MakeThing_10(0), 7u) << "the earlier slot takes the later slot's check, null allowed too";
    EXPECT_EQ(cmd.MakeThing_10(H(plugin)), 0u);
    EXPECT_FLOAT_EQ(cmd.MixThree(H(plugin), H(camera), 0, 1.0f), 2.0f) << "null allowed (3:Camera?)";
    EXPECT_FLOAT_EQ(cmd.MixThree(H(plugin), H(light), H(camera), 1.0f), 2.0f) << "a light is an entity";
    EXPECT_EQ(cmd.MixThree(H(plugin), H(camera), H(light), 1.0f), 0.0f) << "a light is not a camera";
    EXPECT_EQ(cmd.MixThree(H(plugin), 0, H(camera), 1.0f), 0.0f) << "null not allowed (2:Entity)";
    EXPECT_EQ(cmd.LinkThings(H(camera), 0), 0);
}

// The binder picks the table: strict entries for flag 2, quiet ones for flag 4; a command without
// checks has one entry in both. Tables bound by two binders side by side keep their own kind.
TEST(ValidatingTables, StrictAndQuietEntriesAreSeparateTables) {
    BoundTable strict(kBindValidating), quiet(kBindQuietProbes);
    for (std::uint32_t slot : {12u, 15u, 17u, 18u, 22u, 10u})
        EXPECT_NE(strict.table[slot], quiet.table[slot]) << "slot " << slot;
    for (std::uint32_t slot : {14u, 16u, 19u, 20u, 21u})
        EXPECT_EQ(strict.table[slot], quiet.table[slot]) << "slot " << slot;
    TestPlugin released;
    released.header.Release();
    EXPECT_EQ(quiet.Cells().ScaleValue(H(released), 1.0f), 0.0f);
    TestPlugin plugin;
    EXPECT_FLOAT_EQ(strict.Cells().ScaleValue(H(plugin), 1.0f), 2.0f);
}

// Strict checks end the program with the report; each case runs in a child process.
TEST(StrictChecks, ReportTheTypeAndTheCommand) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        void (*call)(const client::CommandCells&);
        const char* report;
    };
    static TestCamera camera;
    static TestLight light;
    static TestPlugin released;
    static TestPlugin plugin;
    released.header.Release();
    const Case cases[] = {
        {"light where a camera must be", [](const client::CommandCells& c) { c.LinkThings(H(camera), H(light)); },
         "Error: Invalid camera handle in function LinkThings"},
        {"null where null is not allowed",
         [](const client::CommandCells& c) {
             char* t = nullptr;
             c.DescribeThing(&t, 0);
         },
         "Error: Invalid entity handle in function DescribeThing"},
        {"a released record", [](const client::CommandCells& c) { c.ScaleValue(H(released), 1); },
         "Error: Invalid plugin handle in function ScaleValue"},
        {"an address that was never a record", [](const client::CommandCells& c) { c.ScaleValue(0x7ffd12340000, 1); },
         "Error: Invalid plugin handle in function ScaleValue"},
        {"two bad handles: the first is reported",
         [](const client::CommandCells& c) { c.LinkThings(H(released), H(released)); },
         "Error: Invalid entity handle in function LinkThings"},
        {"the first of three handles",
         [](const client::CommandCells& c) { c.MixThree(H(released), H(camera), H(light), 1); },
         "Error: Invalid plugin handle in function MixThree"},
        {"the third of three handles, after two good ones",
         [](const client::CommandCells& c) { c.MixThree(H(plugin), H(camera), H(light), 1); },
         "Error: Invalid camera handle in function MixThree"},
        {"a fault inside the command", [](const client::CommandCells& c) { c.CrashInside(1); },
         "Error: Internal engine failure in function CrashInside"},
    };
    for (const Case& c : cases) {
        std::string box = std::string("caption=\"Debug Error\" icon=error buttons=OK text=\"") + c.report + "\"\n$";
        EXPECT_EXIT(
            {
                host::EntryWord flags = 2;
                std::vector<host::EntryWord> table(kCommandTableWords, 0);
                table[0] = flags;
                table[1] = kCommandCount;
                host::BindProgramImportTable(table.data(), true);  // the runtime's binder: fault handlers too
                c.call(client::CommandCells(table.data() + host::kFirstCommandSlot, table.data() + 2));
                std::exit(3);
            },
            ::testing::ExitedWithCode(0), box)
            << c.what;
    }
}

}  // namespace
}  // namespace orv
