// Queries: an occlusion query counts exactly the samples that pass, and event queries report when
// the drawing before them is done.
#include "platform/gfx/queries.h"

#include <thread>

#include "tests/platform/gfx/gfx_fixture.h"

namespace orv::platform::gfx::tests {
namespace {

using QueriesTest = GfxTest;

// Asks until the answer is there; a bounded number of times, so that a query that never answers
// fails the test instead of hanging it.
QueryStatus WaitForCount(OcclusionQuery& query, std::uint64_t* samples) {
    // Starts as not ready so that the loop runs at least once. It stops on kReady and also on
    // kFailed, so a failure is returned at once; if the tries run out, the caller sees kNotReady.
    QueryStatus status = QueryStatus::kNotReady;
    for (int i = 0; i < 100000 && status == QueryStatus::kNotReady; ++i) {
        status = query.Result(true, samples);
        if (status == QueryStatus::kNotReady) std::this_thread::yield();
    }
    return status;
}

struct OcclusionCase {
    const char* name;
    float x0, y0, x1, y1;  // the quad, in pixels
    float depth;           // the target holds 0.5; the test is less-than
    std::uint64_t samples;
};

// The expected counts are areas in pixels, one sample each. The first quad is (40 - 8) x (24 - 16)
// = 256. The last is cut at the target's edge to columns 48 to 63 and rows 60 to 63, so 16 x 4 =
// 64 remain.
TEST_F(QueriesTest, AnOcclusionQueryCountsTheSamplesThatPass) {
    const OcclusionCase cases[] = {
        {"32 x 8 quad in front", 8, 16, 40, 24, 0.25f, 256},
        {"the same quad behind", 8, 16, 40, 24, 0.75f, 0},
        {"a quad half outside the target", 48, 60, 80, 70, 0.25f, 16 * 4},
    };
    // The colour uniform is left unset, since the count depends on the depth test and not on what
    // is written.
    auto program = FlatProgram();
    ASSERT_TRUE(program && BindProgram(program.get()));
    // Replaces the fixture's state without a depth test, under which the quad behind would count
    // 256 samples as well.
    ASSERT_TRUE(ApplyDepthStencilState(DepthStencilState{}, 0));
    auto query = OcclusionQuery::Create();
    ASSERT_TRUE(query);
    for (const OcclusionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(64, 64, PixelFormat::kBgra8, PixelFormat::kDepth24Stencil8);
        ClearRequest clear;
        clear.depth = true;
        clear.depthValue = 0.5f;
        ASSERT_TRUE(scene.framebuffer->Clear(clear));
        ASSERT_TRUE(SetDepth(*program, c.depth));
        Positions quad(QuadOf(c.x0, c.y0, c.x1, c.y1, 64));
        ASSERT_TRUE(query->Begin());
        ASSERT_TRUE(Draw({Topology::kTriangleList, 0, quad.count}));
        ASSERT_TRUE(query->End());
        // A value that no case expects, so the zero of the second case must have been written by
        // the query.
        std::uint64_t samples = 12345;
        ASSERT_EQ(WaitForCount(*query, &samples), QueryStatus::kReady);
        EXPECT_EQ(samples, c.samples);
    }
}

// Walks through the order of calls: a result needs a finished count, End needs a Begin, and a
// second Begin is refused while a count is running, on the same query or another.
TEST_F(QueriesTest, OneOcclusionQueryCountsAtATime) {
    auto first = OcclusionQuery::Create();
    auto second = OcclusionQuery::Create();
    ASSERT_TRUE(first && second);
    std::uint64_t samples = 0;
    EXPECT_EQ(first->Result(true, &samples), QueryStatus::kFailed) << "never ended";
    EXPECT_FALSE(first->End()) << "never begun";
    ASSERT_TRUE(first->Begin());
    EXPECT_FALSE(first->Begin());
    EXPECT_FALSE(second->Begin());
    EXPECT_EQ(first->Result(true, &samples), QueryStatus::kFailed) << "still counting";
    ASSERT_TRUE(first->End());
    EXPECT_TRUE(second->Begin());
    // Destroying a query that is still counting must free the single place, or the Begin that
    // follows would be refused.
    second.reset();  // ends its count
    EXPECT_TRUE(first->Begin());
    ASSERT_TRUE(first->End());
    EXPECT_EQ(WaitForCount(*first, &samples), QueryStatus::kReady);
    EXPECT_EQ(samples, 0u);
}

TEST_F(QueriesTest, AnEventQueryIsReadyOnceTheDrawingBeforeItIsDone) {
    auto event = EventQuery::Create();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->Poll(true), QueryStatus::kFailed) << "never issued";
    auto program = FlatProgram();
    ASSERT_TRUE(program && SetColour(*program, 1, 1, 1) && BindProgram(program.get()));
    Scene scene(256, 256);
    Positions quad(QuadOf(0, 0, 256, 256, 256));
    // Twenty full-target draws give the event some work to wait for.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(Draw({Topology::kTriangleList, 0, quad.count}));
    ASSERT_TRUE(event->Issue());
    QueryStatus status = QueryStatus::kNotReady;
    for (int i = 0; i < 100000 && status == QueryStatus::kNotReady; ++i) {
        status = event->Poll(true);
        if (status == QueryStatus::kNotReady) std::this_thread::yield();
    }
    EXPECT_EQ(status, QueryStatus::kReady);
    // Full white shows that the drawing took effect, besides the query reporting it done.
    EXPECT_EQ(scene.At(128, 128), 0xFFFFFFFFu);
    ASSERT_TRUE(event->Issue()) << "again, at a later point";
}

}  // namespace
}  // namespace orv::platform::gfx::tests
