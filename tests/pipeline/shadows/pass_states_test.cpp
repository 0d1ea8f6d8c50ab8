// The render states of the shadow pass in the render-state cache: the pass defaults with the
// volume states over them (queued, not sent), the default material; a second reset changes nothing;
// the overlay's states are sent before its quad and ordinary drawing's states queued after it.
#include "pipeline/shadows/pass_states.h"

#include <cstring>
#include <vector>

#include "render/core/render_state_cache.h"
#include "tests/pipeline/frame/frame_fixture.h"

namespace orv::pipeline::test {
namespace {

using namespace render::core;

template <class Record>
std::vector<const void*> Queued(const RecordQueue<Record>& queue) {
    std::vector<const void*> records;
    for (const CachedRecord<Record>* r = queue.first; r != nullptr; r = r->next) records.push_back(r);
    return records;
}

struct QueueSnapshot {
    std::vector<const void*> states, textures, stages, samplers;
    bool operator==(const QueueSnapshot&) const = default;
};
QueueSnapshot Snapshot(const RenderStateCache& cache) {
    return {Queued(cache.renderQueue), Queued(cache.textureQueue), Queued(cache.stageQueue),
            Queued(cache.samplerQueue)};
}

bool SameMaterial(const platform::d3d9::Material9& a, const platform::d3d9::Material9& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class ShadowPassStates : public FrameTest {
 protected:
    void SetUp() override {
        FrameTest::SetUp();
        if (HasFatalFailure()) return;
        Step();  // a drawn frame: the cache holds what the device has
        cache = StateCache();
        ASSERT_NE(cache, nullptr);
    }
    std::uint32_t Pending(std::uint32_t position) const { return cache->renderStates[position].pending; }
    std::uint32_t Current(std::uint32_t position) const { return cache->renderStates[position].current; }
    std::uint32_t Stage(std::uint32_t stage, std::uint32_t position) const {
        return cache->stageStates[stage * kStageStatesPerStage + position].pending;
    }
    bool IsQueued(std::uint32_t position) const { return (cache->renderStates[position].flags & kRecordQueued) != 0; }
    RenderStateCache* cache = nullptr;
};

TEST_P(ShadowPassStates, ResetQueuesThePassDefaultsAndTheVolumeStates) {
    // A queued change of a record whose device value is its default is cancelled by the reset.
    const std::uint32_t fog = Current(kRsFogEnable);
    cache->SetRenderState(kRsFogEnable, fog == 0 ? 1 : 0);
    ResetRenderStateCache();
    const struct {
        std::uint32_t position, value;
    } expected[] = {{kRsZEnable, 1},
                    {kRsZFunc, 4},
                    {kRsZWriteEnable, 0},
                    {kRsStencilEnable, 1},
                    {kRsShadeMode, 1},
                    {kRsStencilFunc, 8},
                    {kRsStencilZFail, 1},
                    {kRsStencilFail, 1},
                    {kRsDepthBias, kShadowDepthBiasBits},
                    {kRsStencilRef, 1},
                    {kRsStencilMask, 0xFFFFFFFFu},
                    {kRsStencilWriteMask, 0xFFFFFFFFu},
                    {kRsStencilPass, 7},
                    {kRsAlphaBlendEnable, 1},
                    {kRsSrcBlend, 1},
                    {kRsDestBlend, 2},
                    {kRsCullMode, 3},
                    {kRsLighting, 1},
                    {kRsFogEnable, 0},
                    {kRsColorWriteEnable, 15}};
    for (const auto& e : expected) {
        EXPECT_EQ(Pending(e.position), e.value) << "state " << e.position;
        EXPECT_EQ(IsQueued(e.position), Current(e.position) != e.value) << "state " << e.position;
    }
    for (std::uint32_t stage = 0; stage < kCachedStages; ++stage) {
        EXPECT_EQ(Stage(stage, kTssColorOp), stage == 0 ? 4u : 1u);
        EXPECT_EQ(Stage(stage, kTssAlphaOp), stage == 0 ? 2u : 1u);
        EXPECT_EQ(Stage(stage, kTssTexCoordIndex), stage);
        EXPECT_EQ(cache->textures[stage].pending, nullptr);
    }
    // The material is sent at once and held.
    EXPECT_TRUE(SameMaterial(cache->material, ShadowVolumeMaterial()));
    EXPECT_NE(cache->materialFlags & kMaterialHeld, 0u);

    // A second reset leaves the queues as they are.
    const QueueSnapshot before = Snapshot(*cache);
    ResetRenderStateCache();
    EXPECT_TRUE(Snapshot(*cache) == before);
}

TEST_P(ShadowPassStates, TheOverlaySendsItsStatesAndQueuesOrdinaryDrawingsAfter) {
    ResetRenderStateCache();
    ResetPassStates();
    // Sent before the quad: depth off, stencil where 1 <= stencil, blending by source alpha.
    const struct {
        std::uint32_t position, value;
    } sent[] = {{kRsStencilFunc, 4}, {kRsStencilRef, 1}, {kRsStencilPass, 1}, {kRsColorVertex, 0},
                {kRsSrcBlend, 5},    {kRsDestBlend, 6},  {kRsZEnable, 0},     {kRsStencilEnable, 1}};
    for (const auto& s : sent) EXPECT_EQ(Current(s.position), s.value) << "state " << s.position;
    EXPECT_TRUE(SameMaterial(cache->material, ShadowOverlayMaterial()));
    // Queued for what follows.
    for (const auto& q : {std::pair{kRsLighting, 1u}, std::pair{kRsZEnable, 1u}, std::pair{kRsStencilEnable, 0u},
                          std::pair{kRsAlphaBlendEnable, 0u}})
        EXPECT_EQ(Pending(q.first), q.second) << "state " << q.first;
    EXPECT_TRUE(IsQueued(kRsZEnable));
    EXPECT_TRUE(IsQueued(kRsStencilEnable));

    // The material is sent only when it differs from the one held: on Direct3D 11 the engine's copy
    // of the sent material shows it (a second overlay sends nothing, so a marked copy stays).
    if (GetParam() == BackEnd::kD3D11) {
        EXPECT_TRUE(SameMaterial(cache->currentMaterial, ShadowOverlayMaterial()));
        cache->currentMaterial.Power = 42.0f;
        ResetPassStates();
        EXPECT_EQ(cache->currentMaterial.Power, 42.0f) << "the same material was sent again";
        ResetRenderStateCache();
        EXPECT_TRUE(SameMaterial(cache->currentMaterial, ShadowVolumeMaterial())) << "a different one is sent";
    }
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, ShadowPassStates, ::testing::Values(BackEnd::kD3D9, BackEnd::kD3D11),
                         BackEndName);

}  // namespace
}  // namespace orv::pipeline::test
