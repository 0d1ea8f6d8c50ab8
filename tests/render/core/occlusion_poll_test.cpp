// Occlusion records: issuing takes the holder's resolved record, then an idle one, then a new one;
// polling follows the newest answer, waits for tests older than the delay and leaves the verdict
// alone while nothing answered; released records are pooled up to a hundred.
#include <deque>

#include "render/core/occlusion.h"
#include "render/core/render_passes.h"
#include "render/facade/frame/frame_state.h"
#include "tests/render/core/core_fixture.h"

namespace orv::render::core::test {
namespace {

// A query whose answers a test scripts: each GetData takes the next answer (the last one repeats).
struct Answer {
    std::int32_t result;
    std::uint32_t pixels;
};
class ScriptedQuery : public Axe::Query {
 public:
    std::deque<Answer> answers{{kQueryDataPending, 0}};
    int flushedPolls = 0;
    bool Begin() override { return true; }
    void End() override {}
    std::int32_t GetDataInt() override { return 0; }
    std::int32_t GetData(void* destination, std::uint32_t, bool flush) override {
        if (flush) ++flushedPolls;
        const Answer answer = answers.front();
        if (answers.size() > 1) answers.pop_front();
        if (answer.result == kQueryDataReady) *static_cast<std::uint32_t*>(destination) = answer.pixels;
        return answer.result;
    }
};
class ScriptedQueries : public Axe::QueryFactory {
 public:
    std::vector<ScriptedQuery*> made;
    bool IsSupported(std::int32_t kind) override { return kind == kQueryOcclusion; }
    Axe::Query* Create(std::int32_t) override {
        made.push_back(new ScriptedQuery());
        return made.back();
    }
};

class Occlusion : public CoreTest {
 protected:
    void SetUp() override {
        CoreTest::SetUp();
        facade::Facade().facade->queryFactory = &queries;
        facade::Frame().maxOcclusionDelay = 2;
        pass = TakeRenderPass();
        box.valid = 1;
    }
    void TearDown() override {
        ReleaseAllRenderPasses();
        CoreTest::TearDown();
        facade::Frame().maxOcclusionDelay = 2;
    }
    // Issues a test in the given frame; the query made or reused for it.
    ScriptedQuery* Issue(OcclusionHolder& holder, std::uint32_t frame) {
        renderer.frame = frame;
        EXPECT_TRUE(IssueOcclusionTest(*pass, holder, StandIn<scene::EntityRecord>(holder), box));
        return static_cast<ScriptedQuery*>(holder.pending.Last()->query->query);
    }

    ScriptedQueries queries;
    RenderPass* pass = nullptr;
    BoundingBox box;
};

TEST_F(Occlusion, ATestWaitsForItsAnswerOnlyAfterTheDelay) {
    OcclusionHolder holder;
    ScriptedQuery* query = Issue(holder, 10);
    EXPECT_EQ(pass->Bucket(2).boxes.Count(), 1u);
    EXPECT_EQ(PendingHolderCount(), 1u);
    // One frame later the test is not waited for: it stays pending, the verdict unchanged.
    renderer.frame = 11;
    PollOcclusionQueries(holder);
    EXPECT_EQ(holder.pending.Count(), 1u);
    EXPECT_EQ(query->flushedPolls, 0);
    EXPECT_EQ(holder.flags & kHolderOccluded, 0u);
    // Two frames after issue it is waited for (asked with flush until it answers).
    query->answers = {{kQueryDataPending, 0}, {kQueryDataPending, 0}, {kQueryDataReady, 0}};
    renderer.frame = 12;
    PollOcclusionQueries(holder);
    EXPECT_EQ(query->flushedPolls, 2);
    EXPECT_TRUE(holder.pending.Empty());
    EXPECT_EQ(holder.resolved.Count(), 1u);
    EXPECT_NE(holder.flags & kHolderOccluded, 0u);
    EXPECT_EQ(PendingHolderCount(), 0u);
    ReleaseHolderOcclusionRecords(holder);  // the holder's entity goes
}

TEST_F(Occlusion, TheNewestAnsweredTestDecides) {
    struct Case {
        const char* name;
        Answer older;
        Answer newer;
        std::uint32_t flagsBefore;
        std::uint32_t flagsAfter;
        std::uint32_t stillPending;
    };
    const Case cases[] = {
        {"older visible, newer not ready", {kQueryDataReady, 5}, {kQueryDataPending, 0}, kHolderOccluded, 0, 1},
        {"both report no pixels", {kQueryDataReady, 0}, {kQueryDataReady, 0}, 0, kHolderOccluded, 0},
        {"newer visible, older hidden", {kQueryDataReady, 0}, {kQueryDataReady, 3}, kHolderOccluded, 0, 0},
        {"nothing answered yet", {kQueryDataPending, 0}, {kQueryDataPending, 0}, kHolderOccluded, kHolderOccluded, 2},
        {"a failed query gives no verdict", {kQueryDataFailed, 0}, {kQueryDataPending, 0}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OcclusionHolder holder;
        holder.flags = c.flagsBefore;
        Issue(holder, 20)->answers = {c.older};
        Issue(holder, 21)->answers = {c.newer};
        renderer.frame = 22;  // the older is due, the newer is within the delay
        if (c.older.result == kQueryDataPending) renderer.frame = 21;
        PollOcclusionQueries(holder);
        EXPECT_EQ(holder.flags & kHolderOccluded, c.flagsAfter);
        EXPECT_EQ(holder.pending.Count(), c.stillPending);
        ReleaseHolderOcclusionRecords(holder);
        EXPECT_EQ(PendingHolderCount(), 0u);
    }
}

TEST_F(Occlusion, TheFramePollSettlesEveryHolderWithPendingTests) {
    // Three holders: the first answers visible, the second hidden, the third is still within the
    // delay; the poll of the first two takes them off the list while it walks it.
    OcclusionHolder visible, hidden, waiting;
    visible.flags = kHolderOccluded;
    Issue(visible, 30)->answers = {{kQueryDataReady, 4}};
    Issue(hidden, 30)->answers = {{kQueryDataReady, 0}};
    Issue(waiting, 31);
    ASSERT_EQ(PendingHolderCount(), 3u);
    renderer.frame = 32;
    PollActiveOcclusionQueries();
    EXPECT_EQ(visible.flags & kHolderOccluded, 0u);
    EXPECT_NE(hidden.flags & kHolderOccluded, 0u);
    EXPECT_EQ(waiting.pending.Count(), 1u);
    EXPECT_EQ(PendingHolderCount(), 1u);
    for (OcclusionHolder* holder : {&visible, &hidden, &waiting}) ReleaseHolderOcclusionRecords(*holder);
    EXPECT_EQ(PendingHolderCount(), 0u);
    PollActiveOcclusionQueries();  // nothing pending: nothing to do
}

TEST_F(Occlusion, RecordsAreReusedFromTheHolderThenThePool) {
    OcclusionHolder holder;
    Issue(holder, 1)->answers = {{kQueryDataReady, 1}};
    renderer.frame = 5;
    PollOcclusionQueries(holder);
    ASSERT_EQ(holder.resolved.Count(), 1u);
    OcclusionRecord* resolved = holder.resolved.First();
    Issue(holder, 6);
    EXPECT_EQ(holder.pending.First(), resolved);  // the holder's resolved record is taken first
    EXPECT_EQ(queries.made.size(), 1u);
    ReleaseHolderOcclusionRecords(holder);
    EXPECT_EQ(IdleOcclusionRecordCount(), 1u);
    OcclusionHolder other;
    Issue(other, 7);
    EXPECT_EQ(other.pending.First(), resolved);  // then the idle pool, with its query
    EXPECT_EQ(queries.made.size(), 1u);
    ReleaseHolderOcclusionRecords(other);
}

TEST_F(Occlusion, TheHundredAndFirstReleasedRecordIsDeletedWithItsQuery) {
    std::vector<OcclusionHolder> holders(101);
    for (OcclusionHolder& holder : holders) Issue(holder, 1);
    EXPECT_EQ(ActiveOcclusionRecordCount(), 101u);
    for (OcclusionHolder& holder : holders) ReleaseHolderOcclusionRecords(holder);
    EXPECT_EQ(IdleOcclusionRecordCount(), 100u);
    EXPECT_EQ(ActiveOcclusionRecordCount(), 0u);
    DetachAndDeleteOcclusionRecords();
    EXPECT_EQ(IdleOcclusionRecordCount(), 0u);
}

TEST_F(Occlusion, NoTestIsFiledWithoutQueriesOrAValidBox) {
    OcclusionHolder holder;
    box.valid = 0;
    EXPECT_FALSE(IssueOcclusionTest(*pass, holder, nullptr, box));
    box.valid = 1;
    facade::Facade().occlusionQueries = false;
    EXPECT_FALSE(IssueOcclusionTest(*pass, holder, nullptr, box));
    facade::Facade().occlusionQueries = true;
    facade::Facade().facade->queryFactory = nullptr;  // a query that cannot be made
    EXPECT_FALSE(IssueOcclusionTest(*pass, holder, nullptr, box));
    EXPECT_TRUE(holder.pending.Empty());
    EXPECT_EQ(ActiveOcclusionRecordCount(), 0u);
    EXPECT_TRUE(pass->Bucket(2).boxes.Empty());
}

TEST_F(Occlusion, AResetDeletesTheFrameQueriesAndEveryRecord) {
    OcclusionHolder holder;
    Issue(holder, 1);
    int timersDeleted = 0;
    static int* counter = nullptr;
    counter = &timersDeleted;
    auto* frameQuery = new FrameQueryRecord();
    frameQuery->timer = StandIn<services::TimerObject>(timersDeleted);
    frameQuery->deleteTimer = [](services::TimerObject*) { ++*counter; };
    AddFrameQueryRecord(frameQuery);
    DeleteQueuedQueries();
    DetachAndDeleteOcclusionRecords();
    EXPECT_EQ(FrameQueryRecordCount(), 0u);
    EXPECT_EQ(timersDeleted, 1);
    EXPECT_TRUE(holder.pending.Empty());
    EXPECT_EQ(PendingHolderCount(), 0u);
    EXPECT_EQ(ActiveOcclusionRecordCount() + IdleOcclusionRecordCount(), 0u);
}

}  // namespace
}  // namespace orv::render::core::test
