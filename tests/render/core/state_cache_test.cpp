// The render-state cache: only states that differ from the device are sent, in the order in which
// they first differed, once per flush; a reset device's defaults come back; textures follow the
// current effect; lights keep their slots while their stamp is current, and a light that dies
// leaves the slots; the material is sent only when it changes.
#include <algorithm>
#include <memory>

#include "render/core/render_state_cache.h"
#include "render/facade/device/facade_state.h"
#include "render/interfaces/engine_format.h"
#include "tests/render/core/core_fixture.h"

namespace orv::render::core::test {
namespace {

using StateCache = CoreTest;

TEST_F(StateCache, SendsAStateOnlyWhenItDiffersFromTheDevice) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> sets;  // (position, value) before one flush
        SentStates expected;
    };
    const std::vector<Case> cases = {
        {"set back to the device's value", {{kRsZFunc, 3}, {kRsZFunc, 4}}, {}},
        {"two changes send the last", {{kRsZFunc, 3}, {kRsZFunc, 6}}, {"rs 23=6"}},
        {"the device's value is not sent", {{kRsCullMode, 3}}, {}},
        {"first-differing order, later changes keep their place",
         {{kRsCullMode, 1}, {kRsZEnable, 1}, {kRsCullMode, 2}},
         {"rs 22=2", "rs 7=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cache().AssumeDeviceDefaultStates();
        Sent().clear();
        for (auto [position, value] : c.sets) Cache().SetRenderState(position, value);
        Cache().Flush();
        EXPECT_EQ(Sent(), c.expected);
        // What was sent is what the device holds now: a second flush sends nothing.
        Sent().clear();
        Cache().Flush();
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(StateCache, StageAndSamplerStatesGoToTheirHandlersWithTheirUnit) {
    Cache().SetStageState(2, kTssColorOp, 7);
    Cache().SetStageState(0, kTssColorOp, 4);  // stage 0's default
    Cache().SetSamplerState(5, kSampMinFilter, 2);
    Cache().SetStageState(3, kTssTexCoordIndex, 3);  // stage 3's default is its own number
    Cache().Flush();
    EXPECT_EQ(Sent(), (SentStates{"tss 2.1=7", "samp 5.6=2"}));
}

TEST_F(StateCache, AResetDeviceReadsAsDefaultsWithNothingQueued) {
    Cache().SetRenderState(kRsZFunc, 3);
    Cache().SetRenderState(kRsFogEnd, 0x42C80000u);
    Cache().SetStageState(1, kTssColorOp, 5);
    Cache().SetSamplerState(0, kSampAddressU, 3);
    Cache().Flush();
    Cache().SetRenderState(kRsLighting, 0);  // queued when the device is reset
    Cache().AssumeDeviceDefaultStates();
    Sent().clear();
    Cache().Flush();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Cache().renderStates[kRsZFunc].current, 4u);
    EXPECT_EQ(Cache().renderStates[kRsFogEnd].current, 0x3F800000u);
    EXPECT_EQ(Cache().renderStates[kRsZEnable].current, 0u);  // assumed off
    EXPECT_EQ(Cache().renderStates[kRsStencilMask].current, 0xFFFFFFFFu);
    EXPECT_EQ(Cache().stageStates[1 * kStageStatesPerStage + kTssColorOp].current, 1u);
    EXPECT_EQ(Cache().stageStates[0 * kStageStatesPerStage + kTssColorOp].current, 4u);
    EXPECT_EQ(Cache().samplerStates[kSampAddressU].current, 1u);
    EXPECT_TRUE(Cache().renderQueue.Empty());
    // A value that differs from the default is sent again after the reset.
    Cache().SetRenderState(kRsZFunc, 3);
    Cache().Flush();
    EXPECT_EQ(Sent(), (SentStates{"rs 23=3"}));
}

TEST_F(StateCache, TexturesFollowTheCurrentEffectOrTheLegacyPipeline) {
    struct EffectSteps : RecordingRenderer {
        Ax::Effect* effect = nullptr;
        bool current = false;
        bool CurrentEffectTexture(std::uint32_t stage, Ax::Effect** out, EffectHandle* parameter) override {
            if (!current) return false;
            *out = effect;
            *parameter = stage == 0 ? 0x7000001u : 0;  // only stage 0 has a parameter
            return true;
        }
    };
    EffectSteps steps;
    SetRendererSteps(&steps);
    TextureDescription description;
    description.width = description.height = 4;
    description.format = kFormatA8R8G8B8;
    auto* texture = new facade::IMosk3DTexture9(Device().CreateTexture(description));
    Log().Clear();
    Cache().SetTexture(1, texture);
    Cache().Flush();
    ASSERT_EQ(Log().Count("Pipeline.SetTexture"), 1u);
    EXPECT_EQ(Log().Last("Pipeline.SetTexture")->Int(0), 1);
    EXPECT_EQ(Log().Last("Pipeline.SetTexture")->Address(1), static_cast<const void*>(texture->texture));

    // With an effect current, stage 3 has no parameter: the texture is taken off the queue and
    // recorded as current without reaching the device.
    steps.current = true;
    Log().Clear();
    Cache().SetTexture(3, texture);
    Cache().Flush();
    EXPECT_EQ(Log().Count("Pipeline.SetTexture"), 0u);
    EXPECT_EQ(Cache().textures[3].current, texture);
    EXPECT_TRUE(Cache().textureQueue.Empty());
    SetRendererSteps(&renderer);
    Cache().AssumeDeviceDefaultStates();
    texture->Release();
}

TEST_F(StateCache, LightsKeepTheirSlotsWhileTheirStampIsCurrent) {
    std::vector<CacheLight> lights(9);
    for (CacheLight& light : lights) light.description.type = 3;
    renderer.lightMatrix.m[8] = 0.5f;  // the direction is the z row, not normalised
    renderer.lightMatrix.m[12] = 7.0f;
    // Nine candidates for one item: only eight wait, and all eight are placed.
    Cache().BeginLightPlacement();
    for (CacheLight& light : lights) Cache().UseLight(light);
    Cache().Flush();
    EXPECT_EQ(Log().Count("Pipeline.SetLight"), 8u);
    EXPECT_EQ(std::count_if(lights.begin(), lights.end(), [](const CacheLight& l) { return l.inSlot != 0; }), 8);
    EXPECT_EQ(lights[8].inSlot, 0);
    EXPECT_EQ(facade::Facade().lights[0].direction[0], 0.5f);
    EXPECT_EQ(facade::Facade().lights[0].position[0], 7.0f);

    // The next item uses two of them: they stay and are not sent again; the other slots go dark.
    Log().Clear();
    Cache().BeginLightPlacement();
    Cache().UseLight(lights[0]);
    Cache().UseLight(lights[1]);
    Cache().Flush();
    const auto sets = Log().Named("Pipeline.SetLight");
    ASSERT_EQ(sets.size(), 6u);
    for (const fake::FakeCall* call : sets) EXPECT_EQ(call->Int(1), 0) << "slot " << call->Int(0);
    EXPECT_EQ(lights[0].inSlot, 1);
    EXPECT_EQ(lights[1].inSlot, 1);
    EXPECT_EQ(lights[2].inSlot, 0);

    // Dark slots stay quiet; a reset of the slots empties them.
    Log().Clear();
    Cache().BeginLightPlacement();
    Cache().Flush();
    EXPECT_EQ(Log().Count("Pipeline.SetLight"), 2u);
    Cache().ResetLightSlots();
    EXPECT_EQ(lights[0].inSlot, 0);
}

TEST_F(StateCache, ALightThatDiesBetweenDrawsLeavesNoSlotOrWaitingPlaceBehind) {
    struct Case {
        const char* name;
        bool placed;  // the dead light reached a slot; else it was left waiting by an item never drawn
        std::size_t switchedOff;
    };
    const std::vector<Case> cases = {
        {"placed in a slot", true, 1},
        {"waiting for a slot", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cache().ResetLightSlots();
        auto kept = std::make_unique<CacheLight>();
        auto dying = std::make_unique<CacheLight>();
        kept->description.type = dying->description.type = 3;
        Cache().BeginLightPlacement();
        Cache().UseLight(*kept);
        if (c.placed) Cache().UseLight(*dying);
        Cache().Flush();
        if (!c.placed) {
            Cache().BeginLightPlacement();
            Cache().UseLight(*kept);
            Cache().UseLight(*dying);
        }
        // The light dies outside any render pass, between two draws.
        const void* dead = dying.get();
        dying.reset();
        EXPECT_EQ(std::count(Cache().slots.begin(), Cache().slots.end(), dead), 0);
        EXPECT_EQ(std::count(Cache().waiting.begin(), Cache().waiting.end(), dead), 0);

        // The next item names the surviving light: it keeps its slot, and the dead light's slot, if
        // it had one, is switched off.
        Log().Clear();
        Cache().BeginLightPlacement();
        Cache().UseLight(*kept);
        Cache().Flush();
        EXPECT_EQ(kept->inSlot, 1);
        const auto sets = Log().Named("Pipeline.SetLight");
        EXPECT_EQ(sets.size(), c.switchedOff);
        for (const fake::FakeCall* call : sets) EXPECT_EQ(call->Int(1), 0) << "slot " << call->Int(0);
        Cache().ResetLightSlots();
    }
}

TEST_F(StateCache, AnIdenticalMaterialIsNotSentAgain) {
    platform::d3d9::Material9 material{};
    material.Diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
    material.Power = 8.0f;
    Cache().SetMaterial(material);
    Cache().SetMaterial(material);
    EXPECT_EQ(Log().Count("Pipeline.SetMaterialDiffuse"), 1u);
    EXPECT_EQ(Log().Count("Pipeline.SetMaterialPower"), 1u);
    material.Power = 9.0f;
    Cache().SetMaterial(material);
    EXPECT_EQ(Log().Count("Pipeline.SetMaterialPower"), 2u);
    // A reset device holds no material of ours: the same one is sent again.
    Cache().AssumeDeviceDefaultStates();
    Cache().SetMaterial(material);
    EXPECT_EQ(Log().Count("Pipeline.SetMaterialPower"), 3u);
}

TEST_F(StateCache, TheBlendMatrixCountIsTheLargerCapability) {
    DeviceCapsRecord caps{};
    caps.maxVertexBlendMatrices = 4;
    caps.maxVertexBlendMatrixIndex = 0;
    Cache().SnapshotDeviceCaps(caps);
    EXPECT_EQ(BlendMatrixCount(), 4u);
    caps.maxVertexBlendMatrixIndex = 255;
    Cache().SnapshotDeviceCaps(caps);
    EXPECT_EQ(BlendMatrixCount(), 256u);
}

}  // namespace
}  // namespace orv::render::core::test
