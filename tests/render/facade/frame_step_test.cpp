// The frame step on the test clock: ticks, the tween fraction, stalls with and without frame drop,
// and the frame commands.
#include "render/facade/frame/frame_step.h"

#include <cstdint>
#include <string>
#include <vector>

#include "gen/commands/render_facade.h"
#include "host/app/state/developer_data.h"
#include "platform/clock/engine_clock.h"
#include "render/facade/frame/frame_state.h"
#include "tests/render/facade/facade_fixture.h"

namespace orv::render::facade::test {
namespace {

std::vector<float> g_fractions;
std::uint8_t RecordFraction(float fraction) {
    g_fractions.push_back(fraction);
    return 1;
}

class FrameStepTest : public FacadeTest {
 protected:
    void SetUp() override {
        FacadeTest::SetUp();
        ASSERT_NE(MakeDXWindow(64, 48), nullptr);
        g_fractions.clear();
        host::WriteDeveloperCell(host::kFrameDrawCallbackCell, reinterpret_cast<std::uintptr_t>(&RecordFraction));
        cmd::Reset3DTweening();
    }

    // One letter per step: D dropped (a tick, nothing drawn), T a tick and a frame, d a frame
    // without a tick, - nothing.
    std::string Steps(int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            const std::size_t framesBefore = g_fractions.size();
            bool tick = false;
            const bool answer = RenderFrameStep(&tick);
            const bool drew = g_fractions.size() > framesBefore;
            out += !answer ? '-' : drew ? (tick ? 'T' : 'd') : (tick ? 'D' : '?');
        }
        return out;
    }
};

struct StallCase {
    const char* name;
    bool frameDrop;
    std::uint32_t stallMs;
    const char* steps;
    std::uint32_t tickAdvance;  // how far the tick time moved from the stall's start
};

TEST_F(FrameStepTest, StallsAreCaughtUpByDroppingAtMostATwelfthOfASecondOfSteps) {
    const StallCase cases[] = {
        // 100 / 16 - 1 = 5 more to drop, within the cap 60 / 12 = 5; drawing resumes with no tick due.
        {"100 ms, frame drop", true, 100, "DDDDDDd", 96},
        // 11 would be due: the cap keeps 5; the step that ends the run takes its tick, moves the tick
        // time to now and draws.
        {"200 ms, frame drop", true, 200, "DDDDDDTd", 200},
        // One tick that advances by the whole periods that fit.
        {"100 ms, no frame drop", false, 100, "Tdd", 96},
        // An ordinary late tick draws.
        {"20 ms, frame drop", true, 20, "Td", 16},
    };
    for (const StallCase& c : cases) {
        SCOPED_TRACE(c.name);
        cmd::Set3DTweenFrameDrop(c.frameDrop ? 1 : 0);
        cmd::Reset3DTweening();
        const std::uint32_t start = Frame().lastTick;
        const std::uint32_t counter = Frame().frameCounter;
        g_fractions.clear();
        platform::clock::AdvanceTestClock(c.stallMs);
        const std::string steps = Steps(static_cast<int>(std::string(c.steps).size()));
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(Frame().lastTick - start, c.tickAdvance);
        // The counter rises for every tick and every dropped step.
        std::uint32_t ticks = 0;
        for (char step : steps) ticks += step == 'D' || step == 'T' ? 1 : 0;
        EXPECT_EQ(Frame().frameCounter - counter, ticks);
        // A step that takes a tick draws with the fraction 1.0.
        ASSERT_FALSE(g_fractions.empty());
        if (steps.find('T') != std::string::npos) {
            EXPECT_EQ(g_fractions.front(), 1.0f);
        }
    }
}

TEST_F(FrameStepTest, TheFractionIsMeasuredFromTheAdvancedTickTime) {
    platform::clock::AdvanceTestClock(20);
    EXPECT_EQ(Steps(1), "T");  // tick time advances by 16
    platform::clock::AdvanceTestClock(8);
    EXPECT_EQ(Steps(1), "d");
    ASSERT_EQ(g_fractions.size(), 2u);
    EXPECT_FLOAT_EQ(g_fractions[1], 12.0f / 16.0f);
    EXPECT_EQ(cmd::Do3DTweening(), 0);
}

TEST_F(FrameStepTest, WithTweeningOffEveryStepDrawsAFullFrameAndCounts) {
    cmd::Set3DTweening(0);
    const std::uint32_t counter = Frame().frameCounter;
    EXPECT_EQ(Steps(3), "ddd");
    EXPECT_EQ(Frame().frameCounter - counter, 3u);
    EXPECT_EQ(g_fractions, (std::vector<float>{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(cmd::Do3DTweening(), 1);
}

TEST_F(FrameStepTest, FramesPerSecondCountFullSecondsOfDrawnFrames) {
    cmd::Set3DTweening(0);
    for (int i = 0; i < 10; ++i) {
        Steps(1);
        platform::clock::AdvanceTestClock(100);
    }
    Steps(1);  // the second is over: the ten frames drawn in it become the count
    EXPECT_EQ(cmd::GetFPS(0), 10);
}

TEST(FrameCommands, TargetRateIsClampedAsAnUnsignedNumber) {
    const struct {
        std::int32_t fps;
        std::int32_t rate;
        std::int32_t period;
    } cases[] = {{60, 60, 16}, {0, 1, 1000}, {5000, 1000, 1}, {-1, 1000, 1}, {30, 30, 33}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fps);
        EXPECT_EQ(cmd::Set3DTargetFPS(c.fps), c.period);
        EXPECT_EQ(cmd::Get3DTargetFPS(), c.rate);
    }
    ResetFrameSettings();
    EXPECT_EQ(Frame().periodMs, 16u);
}

TEST(FrameCommands, WithoutWindowsOrDeviceTheStepDrawsNothing) {
    bool tick = true;
    EXPECT_FALSE(RenderFrameStep(&tick));
    EXPECT_FALSE(tick);
}

}  // namespace
}  // namespace orv::render::facade::test
