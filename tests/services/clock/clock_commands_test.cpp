// The clock, timer, processor, memory and CPU-usage commands through a bound table, with the
// engine clock replaced by the test clock and the processor times read from fixture files.

#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/millisecs.h"
#include "host/binding/live_records.h"
#include "platform/clock/engine_clock.h"
#include "platform/system/processors.h"
#include "services/clock/cpu_usage.h"
#include "services/clock/system_queries.h"
#include "services/clock/timer_object.h"
#include "tests/support/engine/bound_table.h"
#include "tests/support/programs/run_program.h"

namespace orv {

using namespace orv::host;
using namespace orv::services;
namespace {

// The engine clock on the test clock, and back on the real clock afterwards.
class ClockCommands : public ::testing::Test {
 protected:
    // The fixture's members, the bound table among them, are built before this runs. The clock is
    // switched first and the timers are set up second, so counting starts from the test clock's
    // value: Millisecs reads 0 although the clock stands at 0x12345678.
    void SetUp() override {
        platform::clock::UseTestClock(0x12345678);
        InitTimers();
    }
    // Timers and sampler are shut down while the test clock is still in place. The second
    // InitTimers has to follow the return to the real clock, or later tests would count from a
    // test clock origin.
    void TearDown() override {
        KillAllTimers();
        ShutdownCpuUsage();
        SetCpuStatFile(platform::system::kKernelStatFile);
        platform::clock::UseRealClock();
        InitTimers();
    }

    // Declared before cmd, because members are initialised in this order and cmd takes its cells
    // from the table.
    test::BoundTable bound{kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();
};

TEST_F(ClockCommands, MillisecsCountsFromStartUpAndWrapsAfter2To32) {
    EXPECT_EQ(cmd.Millisecs(), 0);
    platform::clock::AdvanceTestClock(1234);
    EXPECT_EQ(cmd.Millisecs(), 1234);
    // 1234 plus this step makes exactly 0xFFFFFFFF, the last count before the wrap; one
    // millisecond more gives 2^32, which reads as 0.
    platform::clock::AdvanceTestClock(0xFFFFFFFFu - 1234);
    EXPECT_EQ(static_cast<std::uint32_t>(cmd.Millisecs()), 0xFFFFFFFFu);
    platform::clock::AdvanceTestClock(1);
    EXPECT_EQ(cmd.Millisecs(), 0);
}

TEST_F(ClockCommands, TimerCountsValueAlertsAndMicrosecondsFromItsStartOrReset) {
    std::uintptr_t timer = cmd.MakeTimer();
    ASSERT_NE(timer, 0u);
    EXPECT_TRUE(IsLiveRecord(timer, HandleType::Timer));
    EXPECT_EQ(cmd.GetTimerAlert(timer), 0);  // no pace yet

    platform::clock::AdvanceTestClock(250);
    EXPECT_EQ(cmd.GetTimerValue(timer), 250);
    EXPECT_EQ(cmd.GetTimerAlert(timer), 0);
    cmd.SetTimerAlertPace(timer, 100);
    // Two whole paces of 100 fit into 250 ms. The pace was set after the time had passed, so
    // alerts are worked out from the timer's start and not from the moment the pace was set.
    EXPECT_EQ(cmd.GetTimerAlert(timer), 2);
    EXPECT_EQ(cmd.GetTimerMicrosecs(timer), 250000);

    // A reset moves the start but keeps the pace: 99 ms afterwards give no alert and 100 ms give
    // one, without setting the pace again.
    cmd.ResetTimer(timer);
    EXPECT_EQ(cmd.GetTimerValue(timer), 0);
    EXPECT_EQ(cmd.GetTimerAlert(timer), 0);
    EXPECT_EQ(cmd.GetTimerMicrosecs(timer), 0);
    platform::clock::AdvanceTestClock(99);
    EXPECT_EQ(cmd.GetTimerAlert(timer), 0);
    platform::clock::AdvanceTestClock(1);
    EXPECT_EQ(cmd.GetTimerAlert(timer), 1);

    cmd.KillTimer(timer);
    EXPECT_FALSE(IsLiveRecord(timer, HandleType::Timer));
}

TEST_F(ClockCommands, TimerMicrosecondsWrapAfter2To32) {
    std::uintptr_t timer = cmd.MakeTimer();
    platform::clock::AdvanceTestClock(4294968);  // 4,294,968,000 us: 704 past 2^32
    EXPECT_EQ(cmd.GetTimerMicrosecs(timer), 704);
    // The milliseconds still fit easily in 32 bits; it is the multiplication by 1000 that passes
    // 2^32.
    EXPECT_EQ(cmd.GetTimerValue(timer), 4294968);
}

TEST_F(ClockCommands, KillAllTimersFreesEveryTimerLeft) {
    std::uintptr_t a = cmd.MakeTimer();
    std::uintptr_t b = cmd.MakeTimer();
    // TearDown calls this a second time, so it also has to work with no timers left.
    KillAllTimers();
    EXPECT_FALSE(IsLiveRecord(a, HandleType::Timer));
    EXPECT_FALSE(IsLiveRecord(b, HandleType::Timer));
}

TEST_F(ClockCommands, GetSecsIsTheTimeSince1970) {
    // Read before the command, so the result cannot be smaller. The test clock plays no part here,
    // and the 5 seconds below leave room for a slow machine.
    const auto before = static_cast<std::int32_t>(std::time(nullptr));
    const std::int32_t secs = cmd.GetSecs();
    EXPECT_GE(secs, before);
    EXPECT_LE(secs, before + 5);
}

// A statistics file of two processors: "cpu" with every processor's counters, "cpu0" and "cpu1".
class CpuUsageCommands : public ClockCommands {
 protected:
    // The sampler is pointed at a scratch file that does not exist until WriteStat is called. The
    // inherited TearDown puts the kernel's path back.
    void SetUp() override {
        ClockCommands::SetUp();
        file_ = folder_.path() / "stat";
        SetCpuStatFile(file_.string());
    }
    // user nice system idle iowait irq softirq steal, for every processor together.
    void WriteStat(std::uint64_t busy, std::uint64_t idle, std::uint64_t iowait = 0) {
        // Opening truncates the file, so each call replaces the whole statistics. The counters are
        // running totals, which is why the tests pass the previous total plus the increase.
        std::ofstream out(file_);
        out << "cpu  " << busy << " 0 0 " << idle << " " << iowait << " 0 0 0 0 0\n"
            << "cpu0 " << busy / 2 << " 0 0 " << idle / 2 << " 0 0 0 0 0 0\n"
            << "cpu1 " << busy / 2 << " 0 0 " << idle / 2 << " 0 0 0 0 0 0\n"
            << "intr 12345 0 0\nctxt 999\n";
    }

    test::ScratchFolder folder_;
    std::filesystem::path file_;
};

TEST_F(CpuUsageCommands, UsageIsTheBusyShareBetweenSamplesTakenAtMostEvery200Ms) {
    WriteStat(1000, 9000);
    platform::clock::AdvanceTestClock(1000);
    // This call also takes the first sample, 1000 busy and 9000 idle. The next usage is therefore
    // 750 / 1000; measured from zero it would be 1750 / 11000.
    EXPECT_EQ(cmd.GetCpuUsageExists(), 1);

    WriteStat(1000 + 750, 9000 + 250);  // 750 busy ticks of 1000
    EXPECT_FLOAT_EQ(cmd.GetCpuUsage(), 0.75f);

    // Within 200 ms the sample is not taken again, whatever the counters say.
    WriteStat(1750 + 100, 9250 + 900);
    platform::clock::AdvanceTestClock(199);
    EXPECT_FLOAT_EQ(cmd.GetCpuUsage(), 0.75f);
    platform::clock::AdvanceTestClock(1);
    // At exactly 200 ms a new sample is due: 100 more busy ticks and 900 more idle ones give 100 /
    // 1000.
    EXPECT_FLOAT_EQ(cmd.GetCpuUsage(), 0.1f);

    // Waiting for input/output counts as idle.
    WriteStat(1850 + 500, 10150 + 250, 250);
    platform::clock::AdvanceTestClock(200);
    // Busy rose by 500, idle by 250 and iowait by 250, so 500 / 1000. Counting iowait as busy
    // would give 0.75.
    EXPECT_FLOAT_EQ(cmd.GetCpuUsage(), 0.5f);

    // No time passed on the counters at all: fully busy.
    platform::clock::AdvanceTestClock(200);
    // The file is unchanged, so the total difference is 0 and there is no share to divide out; the
    // result is set to 1.
    EXPECT_FLOAT_EQ(cmd.GetCpuUsage(), 1.0f);
}

TEST_F(CpuUsageCommands, UnreadableStatisticsLeaveTheSamplerUnavailableForTheRun) {
    struct Case {
        const char* name;
        const char* contents;  // null: no file at all
    };
    const Case cases[] = {
        {"missing file", nullptr},
        {"no cpu line", "intr 1 2 3\nctxt 4\n"},
        {"short cpu line", "cpu  1 2 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the outcome of the previous case, which would otherwise hold for this one too.
        ShutdownCpuUsage();
        std::filesystem::remove(file_);
        if (c.contents) std::ofstream(file_) << c.contents;
        EXPECT_EQ(cmd.GetCpuUsageExists(), 0);
        cmd.SetCpuTracking(1);
        EXPECT_EQ(cmd.GetCpuTracking(), 0);
        // Well past the 200 ms interval, so the 0 below is not just a sample being held.
        platform::clock::AdvanceTestClock(500);
        EXPECT_EQ(cmd.GetCpuUsage(), 0.0f);
        // A good file later does not bring the sampler back.
        WriteStat(10, 90);
        EXPECT_EQ(cmd.GetCpuUsageExists(), 0);
    }
}

TEST_F(CpuUsageCommands, TrackingSwitchesOnlyWithAWorkingSampler) {
    WriteStat(10, 90);
    cmd.SetCpuTracking(1);
    // Tracking has to be on first, so that the 0 after 0x100 shows a switch off.
    EXPECT_EQ(cmd.GetCpuTracking(), 1);
    cmd.SetCpuTracking(0x100);  // switches are tested by their low byte
    EXPECT_EQ(cmd.GetCpuTracking(), 0);
}

TEST_F(ClockCommands, TrackingMarksAreKeptWithin0And1) {
    EXPECT_EQ(cmd.GetCpuTrackHigh(), 1.0f);
    EXPECT_EQ(cmd.GetCpuTrackLow(), 0.0f);
    const struct {
        float set;
        float kept;
    } cases[] = {{1.5f, 1.0f}, {1.0f, 1.0f}, {-0.2f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        // In the -0.2 case the high mark drops to 0 while the low one is still 1, so neither mark
        // limits the other.
        cmd.SetCpuTrackHigh(c.set);
        cmd.SetCpuTrackLow(c.set);
        EXPECT_FLOAT_EQ(cmd.GetCpuTrackHigh(), c.kept);
        EXPECT_FLOAT_EQ(cmd.GetCpuTrackLow(), c.kept);
    }
}

TEST(SystemQueries, MemoryCountsAreClampedTo32BitSignedNeverWrapped) {
    EXPECT_EQ(ClampMemoryCount(0), 0u);
    EXPECT_EQ(ClampMemoryCount(2'147'483'647), 2'147'483'647u);
    EXPECT_EQ(ClampMemoryCount(2'147'483'648), 2'147'483'647u);
    EXPECT_EQ(ClampMemoryCount(0x1'0000'1000), 2'147'483'647u);  // would wrap to 4096
}

TEST(SystemQueries, CommandsReportProcessorsAndMemory) {
    test::BoundTable bound{kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();
    EXPECT_EQ(cmd.GetCpuCount(), static_cast<std::int32_t>(platform::system::ProcessorCount()));
    const std::int32_t total = cmd.GetTotalSysMem();
    EXPECT_GT(total, 0);
    // The total has to be the same on a second call, while the available memory may change and is
    // only checked to be positive.
    EXPECT_EQ(cmd.GetTotalSysMem(), total);
    EXPECT_GT(cmd.GetAvailSysMem(), 0);
}

TEST(HighPerformance, KeepingThePrioritySwitchesOnlyTheModeFlag) {
    test::BoundTable bound{kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();
    // Taken beforehand, since the test process may have been started under another policy than
    // SCHED_OTHER.
    const int policy = sched_getscheduler(0);
    EXPECT_EQ(cmd.GetAppHighPerformance(), 0);
    cmd.SetAppHighPerformance(1, 0, 1);
    EXPECT_EQ(cmd.GetAppHighPerformance(), 1);
    EXPECT_EQ(sched_getscheduler(0), policy);
    // With the last argument 0 the policy is applied as well, and it has to end at SCHED_OTHER.
    cmd.SetAppHighPerformance(0, 0, 0);
    EXPECT_EQ(cmd.GetAppHighPerformance(), 0);
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
}

}  // namespace
}  // namespace orv
