// The window walk and the frames in flight: which calls draw a window under its frame-rate limit
// (also across a wrap of the millisecond clock), one render frame number for every window of a
// call, nothing counted without a visible window, at most three frames queued on the GPU with an
// answered or overdue frame retired, and no fences without event queries.
#include <new>

#include "gui/windows/objects/quon_wnd.h"
#include "platform/clock/engine_clock.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_placement.h"
#include "render/core/occlusion.h"
#include "render/facade/device/facade_state.h"
#include "render/facade/windows/dx_window_record.h"
#include "render/facade/windows/dx_windows.h"
#include "scene/scene_state.h"
#include "tests/pipeline/frame/frame_fixture.h"

namespace orv::pipeline::test {
namespace {

using WindowWalk = FrameTest;

render::facade::DXWindowRecord& Record(std::uintptr_t window) { return *render::facade::GetDXWindowRecord(window); }

// A query that answers what the test says.
class ScriptedQuery final : public render::Axe::Query {
 public:
    explicit ScriptedQuery(std::int32_t answer) : answer_(answer) {}
    bool Begin() override { return true; }
    void End() override {}
    std::int32_t GetDataInt() override { return answer_; }
    std::int32_t GetData(void*, std::uint32_t, bool) override { return answer_; }

 private:
    std::int32_t answer_;
};

void QueueFence(std::int32_t answer, std::uint32_t issuedMs) {
    auto* record = new render::core::FrameQueryRecord();
    record->query = new render::facade::IMosk3DQuery9(new ScriptedQuery(answer));
    record->limitMs = 1000;
    record->issuedMs = issuedMs;
    render::core::AddFrameQueryRecord(record);
}

TEST_P(WindowWalk, TheFrameRateLimitDecidesWhichCallsDraw) {
    struct Case {
        std::int32_t limit;
        std::uint32_t last;  // the window's last frame time
        std::uint32_t now;   // the clock at the call
        bool draws;
    };
    const Case cases[] = {
        {0, 5000, 5000, true},                                      // no limit: every call
        {30, 5000, 5032, false},                                    // 1000 / 30 = 33 ms
        {30, 5000, 5033, true},          {2000, 5000, 5000, true},  // above 1000 frames a second: no interval
        {30, 0xFFFFFFF0u, 0x10u, false},                            // 32 ms across the wrap
        {30, 0xFFFFFFF0u, 0x11u, true},                             // 33 ms across the wrap
    };
    render::facade::DXWindowRecord& record = Record(window);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "limit " << c.limit << " now " << c.now);
        cmd.SetWindowLimitFPS(window, c.limit);
        record.lastFrameTime = c.last;
        platform::clock::UseTestClock(c.now);
        const std::uint32_t frame = scene::Scene().renderFrameNumber;
        EXPECT_EQ(render::facade::DrawAllDXWindows(), c.draws);
        EXPECT_EQ(scene::Scene().renderFrameNumber, frame + (c.draws ? 1 : 0));
        EXPECT_EQ(record.lastFrameTime, c.draws ? c.now : c.last);
    }
}

TEST_P(WindowWalk, WindowsOfOneCallShareTheFrameAndHiddenWindowsAreNotCounted) {
    gui::CQuonWnd* second = render::facade::CreateDXWindowSimple(32, 24, 32, 0, 0, 0);
    ASSERT_NE(second, nullptr);
    render::facade::DXWindowRecord& one = Record(window);
    render::facade::DXWindowRecord& two = Record(reinterpret_cast<std::uintptr_t>(second));
    const std::int32_t before1 = one.framesInPeriod, before2 = two.framesInPeriod;
    const std::uint32_t frame = scene::Scene().renderFrameNumber;
    EXPECT_TRUE(render::facade::DrawAllDXWindows());
    EXPECT_EQ(scene::Scene().renderFrameNumber, frame + 1) << "one render frame for both windows";
    EXPECT_EQ(one.framesInPeriod, before1 + 1);
    EXPECT_EQ(two.framesInPeriod, before2 + 1);

    platform::win::ShowWindow(hwnd, platform::win::SW_HIDE);
    platform::win::ShowWindow(second->GetSafeHwnd(), platform::win::SW_HIDE);
    EXPECT_FALSE(render::facade::DrawAllDXWindows()) << "no visible window";
    EXPECT_EQ(scene::Scene().renderFrameNumber, frame + 1);
    EXPECT_EQ(one.framesInPeriod, before1 + 1);
}

TEST_P(WindowWalk, AtMostThreeFramesAreInFlightAndAnOverdueFrameCountsAsFinished) {
    render::core::DeleteQueuedQueries();
    ASSERT_TRUE(render::facade::Facade().eventQueries) << "the stand-in answers event queries";
    Step();
    EXPECT_EQ(render::core::FrameQueryRecordCount(), 1u) << "the frame's own fence";
    render::core::DeleteQueuedQueries();

    // Three frames not yet answered: the oldest was issued a second ago, so the next frame counts
    // it finished instead of waiting for it for ever; the two younger ones stay queued.
    const std::uint32_t now = platform::clock::GetTickMs();
    QueueFence(render::kQueryDataPending, now - 1000);
    QueueFence(render::kQueryDataPending, now);
    QueueFence(render::kQueryDataPending, now);
    Step();
    EXPECT_EQ(render::core::FrameQueryRecordCount(), 3u);
    render::core::DeleteQueuedQueries();

    // Answered (or failed) frames are retired up to the first pending one.
    QueueFence(render::kQueryDataReady, now);
    QueueFence(render::kQueryDataFailed, now);
    QueueFence(render::kQueryDataPending, platform::clock::GetTickMs());
    QueueFence(render::kQueryDataReady, now);
    Step();
    EXPECT_EQ(render::core::FrameQueryRecordCount(), 3u) << "the pending one, the one after it, this frame's";
    render::core::DeleteQueuedQueries();

    // Without event queries no fence is queued and nothing waits.
    render::facade::Facade().eventQueries = false;
    Step();
    Step();
    EXPECT_EQ(render::core::FrameQueryRecordCount(), 0u);
    render::facade::Facade().eventQueries = true;
}

INSTANTIATE_TEST_SUITE_P(Direct3D9, WindowWalk, ::testing::Values(BackEnd::kD3D9), BackEndName);

}  // namespace
}  // namespace orv::pipeline::test
