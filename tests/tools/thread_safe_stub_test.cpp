// The thread-safe stubs generated from tests/fixtures/mini_catalogue.txt, called on real threads
// through bound tables: a command runs only while no other thread is inside one, a command that a
// callback calls from inside another on the same thread passes at once, and every call keeps its
// own arguments and result.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gen/client_commands.h"
#include "gen/command_tables.h"
#include "gen/commands/mini.h"
#include "gen/commands/numbers.h"
#include "host/binding/command_binder.h"
#include "host/binding/command_lock.h"
#include "host/binding/object_header.h"
#include "tests/support/engine/bound_table.h"
#include "tests/support/engine/command_lock_holder.h"

namespace orv {

using namespace orv::host;
namespace {

using test::BoundTable;

// Stubs around validating entries, and stubs around bare entries.
class ThreadSafeStubs : public ::testing::TestWithParam<host::EntryWord> {};

// What the callbacks below see; written only inside commands, so the command lock guards it.
std::vector<std::string> g_events;
std::atomic<bool> g_firstInside{false};
std::atomic<bool> g_secondCalling{false};
std::atomic<bool> g_letFirstReturn{false};
const client::CommandCells* g_cells = nullptr;

std::int32_t HoldInsideTheCommand(std::int32_t) {
    g_events.push_back("first entered");
    g_firstInside = true;
    while (!g_letFirstReturn) std::this_thread::yield();
    g_events.push_back("first returning");
    return 1;
}

std::int32_t NoteSecond(std::int32_t) {
    g_events.push_back("second ran");
    return 2;
}

TEST_P(ThreadSafeStubs, ASecondThreadWaitsWhileTheFirstIsInsideACommand) {
    BoundTable bound(GetParam());
    client::CommandCells cmd = bound.Cells();
    g_events.clear();
    g_firstInside = g_secondCalling = g_letFirstReturn = false;

    std::thread first([&] { cmd.RunCallback(reinterpret_cast<void*>(&HoldInsideTheCommand), 0); });
    while (!g_firstInside) std::this_thread::yield();
    std::thread second([&] {
        g_secondCalling = true;
        cmd.RunCallback(reinterpret_cast<void*>(&NoteSecond), 0);
    });
    while (!g_secondCalling) std::this_thread::yield();
    // Room for the second call to slip in if the stub let it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(host::TryEnterCommandLock()) << "the first thread holds the lock";
    g_letFirstReturn = true;
    first.join();
    second.join();
    EXPECT_EQ(g_events, (std::vector<std::string>{"first entered", "first returning", "second ran"}));
    EXPECT_EQ(host::CommandLockDepth(), 0);
}

std::int32_t CallLockDepthFromInside(std::int32_t) { return g_cells->LockDepth(); }

TEST_P(ThreadSafeStubs, ACommandCalledFromACallbackInsideACommandPassesAtDepthTwo) {
    BoundTable bound(GetParam());
    client::CommandCells cmd = bound.Cells();
    g_cells = &cmd;
    EXPECT_EQ(cmd.LockDepth(), 1);
    EXPECT_EQ(cmd.RunCallback(reinterpret_cast<void*>(&CallLockDepthFromInside), 0), 2);
    EXPECT_EQ(host::CommandLockDepth(), 0);
    std::thread other([&] { EXPECT_EQ(cmd.LockDepth(), 1) << "the lock was left free"; });
    other.join();
}

TEST_P(ThreadSafeStubs, TwoThreadsRunningTheSameCommandEachGetTheirOwnResult) {
    BoundTable bound(GetParam());
    client::CommandCells cmd = bound.Cells();
    constexpr int kCalls = 20000;
    auto run = [&](std::int32_t base, int& wrong) {
        for (std::int32_t i = 0; i < kCalls; ++i)
            if (cmd.AddInts(base, i) != base + i) ++wrong;
    };
    int wrongA = 0, wrongB = 0;
    std::thread a(run, 1000000, std::ref(wrongA));
    std::thread b(run, 2000000, std::ref(wrongB));
    a.join();
    b.join();
    EXPECT_EQ(wrongA, 0);
    EXPECT_EQ(wrongB, 0);
}

struct TestPlugin {
    host::ObjectHeader header{host::HandleType::Plugin, this};
};

std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

TEST_P(ThreadSafeStubs, AFloatResultIsTheBareEntrysBitForBit) {
    BoundTable bound(GetParam());
    client::CommandCells cmd = bound.Cells();
    TestPlugin plugin;
    const auto handle = reinterpret_cast<std::uintptr_t>(&plugin);
    for (float x : {0.1f, -1.5f, 1.0e-39f, -0.0f, 1.7e38f, 3.0e38f, 1.0f / 3.0f}) {
        EXPECT_EQ(Bits(cmd.ScaleValue(handle, x)), Bits(orv::cmd::ScaleValue(handle, x))) << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, ThreadSafeStubs, ::testing::Values(8, 9),
                         [](const auto& info) { return "flags" + std::to_string(info.param); });

// An unbuilt command's stub takes the lock before it ends the program, so it waits for a command
// that another thread is running.
TEST(ThreadSafeStubs, AnUnbuiltCommandWaitsForTheRunningCommandBeforeItEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            BoundTable bound(kBindThreadSafe);
            test::HoldCommandLockOnAnotherThreadBriefly();
            reinterpret_cast<void (*)()>(bound.table[13])();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "running command returned\n.*The command Untouched is not available");
}

}  // namespace
}  // namespace orv
