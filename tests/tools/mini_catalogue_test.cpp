// Runs the tables and client declarations generated from tests/fixtures/mini_catalogue.txt: built
// commands with every result kind, a slot that shares another's entry, a slot whose last argument
// is fixed, and an unbuilt command.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/command_bare_entries.h"
#include "host/command_binder.h"
#include "host/engine_memory.h"
#include "orrivane/client_commands.h"

namespace orv::cmd {

std::int32_t AddInts(std::int32_t a, std::int32_t b) { return a + b; }
float ScaleValue(std::uintptr_t h, float f) { return static_cast<float>(h) * f; }
void Greet(char** out, const char* name, std::int32_t times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += std::string("hi ") + name + ";";
    *out = CopyTextToEngineMemory(s.c_str());
}
std::uintptr_t MakeThing(std::uintptr_t parent, std::int32_t kind) { return parent * 100 + kind; }

}  // namespace orv::cmd

namespace orv {
namespace {

static_assert(kCommandCount == 7);

class MiniCatalogue : public ::testing::TestWithParam<EntryWord> {
 protected:
    void SetUp() override {
        table_.assign(kCommandTableWords, 0);
        table_[0] = GetParam();
        table_[1] = kCommandCount;
        binder_.BindProgramImportTable(table_.data(), true);
    }
    client::CommandCells Cells() {
        return client::CommandCells(table_.data() + kFirstCommandSlot, table_.data() + client::kFreeFunctionSlot);
    }
    CommandBinder binder_{RuntimeCommandTables()};
    std::vector<EntryWord> table_;
};

TEST_P(MiniCatalogue, TypedCallsReachTheBareEntries) {
    client::CommandCells cmd = Cells();
    EXPECT_EQ(cmd.AddInts(40, 2), 42);
    EXPECT_FLOAT_EQ(cmd.ScaleValue(3, 0.5f), 1.5f);
    EXPECT_EQ(cmd.MakeThing(4, 2), 402u);
    EXPECT_EQ(cmd.MakeThing_10(4), 407u) << "the earlier slot fixes the last argument at 7";

    for (auto greet : {&client::CommandCells::Greet, &client::CommandCells::Greet_11}) {
        char* text = nullptr;
        (cmd.*greet)(&text, "you", 2);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "hi you;hi you;");
        cmd.Free(text);
    }
    EXPECT_EQ(table_[11], table_[14]) << "slot 11 shares the entry of slot 14";
}

TEST_P(MiniCatalogue, UnbuiltCommandEndsTheProgramNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(reinterpret_cast<void (*)()>(table_[13])(), ::testing::ExitedWithCode(0),
                "The command Untouched is not available");
}

INSTANTIATE_TEST_SUITE_P(Flags, MiniCatalogue, ::testing::Values(1, 2, 8, 9),
                         [](const auto& info) { return "flags" + std::to_string(info.param); });

TEST(MiniCatalogueRecords, ChecksAndSlotKinds) {
    EXPECT_STREQ(kCommandCatalogue[0].name, "MakeThing");
    EXPECT_EQ(kCommandCatalogue[0].fixLastOf, 15u);
    EXPECT_TRUE(kCommandCatalogue[0].built);
    EXPECT_EQ(kCommandCatalogue[1].sameAs, 14u);
    EXPECT_FALSE(kCommandCatalogue[3].built);
    ASSERT_EQ(kCommandCatalogue[3].checkCount, 1u);
    EXPECT_EQ(kCommandCatalogue[3].checks[0].argument, 2);
    EXPECT_EQ(kCommandCatalogue[3].checks[0].type, HandleType::Window);
    EXPECT_TRUE(kCommandCatalogue[3].checks[0].nullAllowed);
    ASSERT_EQ(kCommandCatalogue[2].checkCount, 1u);
    EXPECT_FALSE(kCommandCatalogue[2].checks[0].nullAllowed);
}

}  // namespace
}  // namespace orv
