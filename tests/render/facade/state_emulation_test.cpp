// The facade's state emulation: the value maps, the handlers of render, sampler and texture-stage
// states as the legacy pipeline sees them, and the records sent before a draw.
#include "render/facade/emulation/state_emulation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "render/facade/device/facade_state.h"
#include "render/facade/emulation/state_emulation_tables.h"
#include "tests/fixtures/render_fake/fake_pipeline.h"

namespace orv::render::facade {
namespace {

// Packs a float into the 32-bit value the state calls take. The bytes are copied, not converted,
// so 5.0f travels as 0x40A00000 and not as 5, and a handler has to read the same bits back as a
// float.
std::uint32_t FloatBits(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Puts a device with a logging fake pipeline into the global facade state. Direct calls by the
// handlers and the records sent by ApplyEmulatedStates() land in one log, in the order they were
// made. Handlers and records are global too, so each test starts from a fresh set and leaves none
// behind.
class StateEmulationTest : public ::testing::Test {
 protected:
    // The handler table is emptied before it is filled, so no entry from an earlier test stays in
    // it. The record reset puts back the defaults and marks them as unsent, which the first Sent()
    // of a test relies on.
    void SetUp() override {
        saved_ = Facade().device;
        device_.pipeline = &pipeline_;
        Facade().device = &device_;
        EmulationHandlers() = StateEmulationTables{};
        InstallStateEmulationHandlers();
        ResetEmulatedStateRecords();
    }
    // The facade's device pointer must be put back here: device_ is a member of the fixture and
    // dies with it, while Facade() lives on.
    void TearDown() override {
        Facade().device = saved_;
        EmulationHandlers() = StateEmulationTables{};
        ResetEmulatedStateRecords();
    }
    // Sends the pending records and returns the names of the calls made for them. The log is
    // cleared first, so direct calls of earlier handlers are not in the answer. Sending also uses
    // up the dirty marks, so a second call with no state change in between returns an empty list.
    std::vector<std::string> Sent() {
        context_->log.Clear();
        EXPECT_TRUE(ApplyEmulatedStates());
        return context_->log.Names();
    }

    // Must be declared before pipeline_, whose initializer reads it; members are built in the
    // order of declaration.
    std::shared_ptr<fake::FakeContext> context_ = std::make_shared<fake::FakeContext>();
    fake::FakeLegacyPipeline pipeline_{context_};
    IMosk3DDevice9 device_{nullptr, 0, nullptr};
    IMosk3DDevice9* saved_ = nullptr;
};

// Calls each map through a function pointer, so one table covers them all. Zero is the answer both
// past the end of a map and for gaps inside it: blend factors 12 and 13 give 0 although 15 is
// kept.
TEST(StateEmulationMaps, MapDirect3D9ValuesAndGiveZeroPastTheirEnd) {
    struct Case {
        const char* map;
        std::int32_t (*function)(std::uint32_t);
        std::uint32_t value;
        std::int32_t expected;
    };
    // Most rows keep the number or give 0. Filters shift down by one instead: 2 gives 1 and 3
    // gives 2, so 0 and 1 both end at 0.
    const Case cases[] = {
        {"blend factor", &MapBlendFactor, 1, 1},
        {"blend factor", &MapBlendFactor, 11, 11},
        {"blend factor", &MapBlendFactor, 12, 0},
        {"blend factor", &MapBlendFactor, 13, 0},
        {"blend factor", &MapBlendFactor, 15, 15},
        {"blend factor", &MapBlendFactor, 17, 0},
        {"blend factor", &MapBlendFactor, 18, 0},
        {"blend factor", &MapBlendFactor, 0xFFFFFFFF, 0},
        {"blend op", &MapBlendOperation, 5, 5},
        {"blend op", &MapBlendOperation, 6, 0},
        {"comparison", &MapComparison, 8, 8},
        {"comparison", &MapComparison, 9, 0},
        {"stencil op", &MapStencilOperation, 8, 8},
        {"stencil op", &MapStencilOperation, 100, 0},
        {"fill", &MapFillMode, 1, 0},
        {"fill", &MapFillMode, 2, 2},
        {"fill", &MapFillMode, 3, 3},
        {"fill", &MapFillMode, 9, 0},
        {"filter", &MapFilter, 0, 0},
        {"filter", &MapFilter, 1, 0},
        {"filter", &MapFilter, 2, 1},
        {"filter", &MapFilter, 3, 2},
        {"filter pyramidal", &MapFilter, 6, 0},
        {"filter gaussian", &MapFilter, 7, 0},
        {"address", &MapAddress, 5, 5},
        {"address", &MapAddress, 6, 0},
        {"address", &MapAddress, 7, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.function(c.value), c.expected) << c.map << " " << c.value;
    }
    // Alpha blending cannot take colour factors, so each becomes its alpha counterpart: source
    // colour 3 becomes source alpha 5, inverse source colour 4 becomes 6, destination colour 9
    // becomes 7 and its inverse 10 becomes 8. Factors that are no colour factors, such as 1, 2 and
    // 5, pass unchanged.
    const std::pair<std::int32_t, std::int32_t> toAlpha[] = {{3, 5}, {4, 6}, {9, 7}, {10, 8}, {2, 2}, {5, 5}, {1, 1}};
    for (const auto& [colour, alpha] : toAlpha) EXPECT_EQ(ColourFactorToAlpha(colour), alpha) << colour;
}

// Each row sets one state and compares the whole list of calls, so an extra call fails the row
// just as a missing one does. An empty list means the handler calls nothing directly. The rows
// share one fixture without a reset between them, so a state set by one row still holds in the
// next.
TEST_F(StateEmulationTest, HandlersCallThePipelineAsTheStateSays) {
    struct Case {
        std::uint32_t kind;  // 0 render state, 1 texture stage (stage 2), 2 sampler (sampler 1)
        std::uint32_t state;
        std::uint32_t value;
        std::vector<std::string> calls;
    };
    const std::string p = "Pipeline.";
    // Stage rows show two renumberings. The state number becomes a dense index: 1 to 11 drop by
    // one, 22 to 24 become 11 to 13, 28 becomes 16 and 32 becomes 17. The values of states 1 to 6
    // also drop by one, as unsigned numbers, so 0 for state 3 wraps to 4294967295; later states
    // pass their value as it is. For the material sources, 0 means the vertex colour belonging to
    // that source (colour 1 for diffuse, colour 2 for specular) and 1 the material.
    const Case cases[] = {
        {0, 28, 1, {p + "SetFogEnable(1)"}},
        {0, 28, 2, {p + "SetFogEnable(0)"}},  // only 1 is on
        {0, 29, 1, {p + "SetSpecularEnable(1)"}},
        {0, 48, 1, {p + "SetRangeFogEnable(1)"}},
        {0, 137, 0, {p + "SetLighting(0)"}},
        {0, 142, 1, {p + "SetLocalViewer(1)"}},
        {0, 143, 1, {p + "SetNormalizeNormals(1)"}},
        {0, 167, 1, {p + "SetVertexBlend(1)"}},
        {0, 35, 3, {p + "SetFogType(3)"}},
        {0, 140, 0, {p + "SetFogType(0)"}},
        {0, 25, 6, {p + "SetAlphaFunc(6)"}},
        {0, 145, 2, {p + "SetDiffuseMaterialSource(1)"}},  // colour 2 for diffuse: the material
        {0, 145, 1, {p + "SetDiffuseMaterialSource(0)"}},
        {0, 146, 2, {p + "SetSpecularMaterialSource(0)"}},
        {0, 148, 1, {p + "SetEmissiveMaterialSource(0)"}},
        {0, 139, 0x00FF00FF, {}},  // AMBIENT
        {0, 60, 0x12345678, {}},   // TEXTUREFACTOR
        {0, 209, 1, {}},           // BLENDOPALPHA only touches the blend record
        {1, 1, 4, {p + "SetTextureStageState(2, 0, 3)"}},
        {1, 2, 3, {p + "SetTextureStageState(2, 1, 2)"}},
        {1, 3, 0, {p + "SetTextureStageState(2, 2, 4294967295)"}},
        {1, 4, 2, {p + "SetTextureStageState(2, 3, 1)"}},
        {1, 5, 1, {p + "SetTextureStageState(2, 4, 0)"}},
        {1, 6, 1, {p + "SetTextureStageState(2, 5, 0)"}},
        {1, 7, 9, {p + "SetTextureStageState(2, 6, 9)"}},
        {1, 10, 9, {p + "SetTextureStageState(2, 9, 9)"}},
        {1, 11, 1, {p + "SetTextureStageState(2, 10, 1)"}},
        {1, 22, 7, {p + "SetTextureStageState(2, 11, 7)"}},
        {1, 23, 7, {p + "SetTextureStageState(2, 12, 7)"}},
        {1, 24, 2, {p + "SetTextureStageState(2, 13, 2)"}},
        {1, 28, 1, {p + "SetTextureStageState(2, 16, 1)"}},
        {1, 32, 0x80FF0000, {p + "SetTextureStageState(2, 17, 2164195328)"}},
        {1, 26, 2, {}},  // COLORARG0
        {1, 27, 2, {}},  // ALPHAARG0
        {1, 40, 2, {}},  // past the table
        {2, 5, 2, {}},   // samplers only fill their records
    };
    for (const Case& c : cases) {
        context_->log.Clear();
        if (c.kind == 0)
            EmulateRenderState(c.state, c.value);
        else if (c.kind == 1)
            EmulateStageState(2, c.state, c.value);
        else
            EmulateSamplerState(1, c.state, c.value);
        std::vector<std::string> calls;
        for (const auto& call : context_->log.Calls()) calls.push_back(call.Describe());
        EXPECT_EQ(calls, c.calls) << "kind " << c.kind << " state " << c.state << " value " << c.value;
    }
}

// A fog colour is packed with red in bits 16 to 23, so 0xFF336699 gives 0x33, 0x66 and 0x99, each
// divided by 255. Fog range and density arrive as float bits; start and end are two states but go
// out together as one pair.
TEST_F(StateEmulationTest, FogColourRangeDensityAndAlphaReferenceReachThePipelineAsFloats) {
    EmulateRenderState(34, 0xFF336699);
    const auto* colour = context_->log.Last("Pipeline.SetFogColor");
    ASSERT_NE(colour, nullptr);
    EXPECT_NEAR(colour->FloatArray(0)[0], 0x33 / 255.0, 1e-6);
    EXPECT_NEAR(colour->FloatArray(0)[1], 0x66 / 255.0, 1e-6);
    EXPECT_NEAR(colour->FloatArray(0)[2], 0x99 / 255.0, 1e-6);

    EmulateRenderState(36, FloatBits(5.0f));
    EmulateRenderState(37, FloatBits(50.0f));
    EXPECT_EQ(context_->log.Last("Pipeline.SetFogRange")->FloatArray(0), (std::vector<float>{5.0f, 50.0f}));
    EmulateRenderState(38, FloatBits(0.25f));
    EXPECT_FLOAT_EQ(context_->log.Last("Pipeline.SetFogDensity")->Float(0), 0.25);

    // The reference goes out only while the alpha test is on; switching it off sends 0.0.
    context_->log.Clear();
    // With the alpha test off the 128 is only stored. Switching the test on sends it as 128 / 255,
    // about 0.502, and from then on a new reference goes out at once.
    EmulateRenderState(24, 128);
    EXPECT_EQ(context_->log.Count("Pipeline.SetAlphaRef"), 0u);
    EmulateRenderState(15, 1);
    EXPECT_NEAR(context_->log.Last("Pipeline.SetAlphaRef")->Float(0), 128 / 255.0, 1e-6);
    EmulateRenderState(15, 0);
    EXPECT_EQ(context_->log.Last("Pipeline.SetAlphaRef")->Float(0), 0.0);
    EmulateRenderState(15, 1);
    EmulateRenderState(24, 255);
    EXPECT_NEAR(context_->log.Last("Pipeline.SetAlphaRef")->Float(0), 1.0, 1e-6);
}

// State 141 overrides the three single sources. Switching it off sends the material for diffuse;
// switching it on sends what was stored, including a source set in the meantime.
TEST_F(StateEmulationTest, ColourVertexDecidesTheMaterialSources) {
    context_->log.Clear();
    EmulateRenderState(141, 0);
    EXPECT_EQ(context_->log.Names(),
              (std::vector<std::string>{"Pipeline.SetDiffuseMaterialSource", "Pipeline.SetSpecularMaterialSource",
                                        "Pipeline.SetEmissiveMaterialSource"}));
    for (const auto* call : context_->log.Named("Pipeline.SetDiffuseMaterialSource")) EXPECT_EQ(call->Int(0), 1);
    // Without colour-vertex the single sources are kept but not sent.
    context_->log.Clear();
    EmulateRenderState(145, 1);
    EXPECT_EQ(context_->log.Calls().size(), 0u);
    // Diffuse gives 0 because of the colour 1 stored just above while the switch was off; the
    // other two still have their defaults.
    EmulateRenderState(141, 1);
    EXPECT_EQ(context_->log.Last("Pipeline.SetDiffuseMaterialSource")->Int(0), 0);   // colour 1
    EXPECT_EQ(context_->log.Last("Pipeline.SetSpecularMaterialSource")->Int(0), 0);  // default colour 2
    EXPECT_EQ(context_->log.Last("Pipeline.SetEmissiveMaterialSource")->Int(0), 1);  // default material
}

// After the reset all four records count as unsent, so the first send carries them all in a fixed
// order. Afterwards a record goes out only if a handler touched it.
TEST_F(StateEmulationTest, DefaultsGoOutOnceAndOnlyDirtyRecordsFollow) {
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Pipeline.SetBlendState", "Pipeline.SetDepthStencilState",
                                                "Pipeline.SetRasterizerState", "Pipeline.SetSamplerStates"}));
    const BlendTargetDescription& target = pipeline_.Blend().targets[0];
    // Blending is enabled from the start, but with source factor one (2) and destination factor
    // zero (1), which leaves the source colour as it is.
    EXPECT_EQ(target.blendEnable, 1);
    EXPECT_EQ(target.sourceBlend, 2);
    EXPECT_EQ(target.destinationBlend, 1);
    EXPECT_EQ(target.writeMask, 15);
    EXPECT_EQ(pipeline_.DepthStencil().depthEnable, 0);
    EXPECT_EQ(pipeline_.DepthStencil().depthComparison, 4);
    EXPECT_EQ(pipeline_.DepthStencil().frontFace.comparison, 8);
    EXPECT_EQ(pipeline_.DepthStencil().stencilReadMask, 255);
    EXPECT_EQ(pipeline_.Rasterizer().fillMode, 3);
    EXPECT_EQ(pipeline_.Rasterizer().cullMode, 3);
    // No test step sets sampler 7, so it shows the sampler defaults.
    EXPECT_EQ(pipeline_.Sampler(7).addressU, 1);
    EXPECT_EQ(pipeline_.Sampler(7).comparison, 8);
    EXPECT_EQ(pipeline_.Sampler(7).maxAnisotropy, 1u);
    // Points into the log, so it has to be used before the next Sent() clears it.
    const auto* blend = context_->log.Calls().empty() ? nullptr : &context_->log.Calls()[0];
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->FloatArray(0), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(blend->Int(1), 0xFFFFFFFF);

    EXPECT_EQ(Sent(), std::vector<std::string>{});
    EmulateRenderState(8, 2);  // wireframe
    EXPECT_EQ(Sent(), std::vector<std::string>{"Pipeline.SetRasterizerState"});
    EXPECT_EQ(pipeline_.Rasterizer().fillMode, 2);
    // Several changes to one sampler still cost a single SetSamplerStates call, because the
    // handlers only fill the record.
    EmulateSamplerState(3, 6, 3);  // min filter anisotropic
    EmulateSamplerState(9, 6, 2);  // sampler 9 is not emulated
    EmulateSamplerState(3, 1, 3);  // clamp
    // The border colour is packed with alpha on top but stored red first: 0x80FF0000 gives 1.0 at
    // index 0 and 128 / 255 at index 3.
    EmulateSamplerState(3, 4, 0x80FF0000);
    EmulateSamplerState(3, 8, FloatBits(-1.5f));
    EmulateSamplerState(3, 10, 4);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Pipeline.SetSamplerStates"});
    const SamplerDescription& s = pipeline_.Sampler(3);
    EXPECT_EQ(s.minFilter, 2);
    EXPECT_EQ(s.addressU, 3);
    EXPECT_NEAR(s.borderColour[0], 1.0, 1e-6);
    EXPECT_NEAR(s.borderColour[3], 128 / 255.0, 1e-6);
    EXPECT_EQ(s.mipLodBias, -1.5f);
    EXPECT_EQ(s.maxAnisotropy, 4u);
    // The neighbouring sampler keeps its default, so the index reaches the right record.
    EXPECT_EQ(pipeline_.Sampler(2).minFilter, 0);
}

TEST_F(StateEmulationTest, DepthAndStencilStatesFillTheRecordAndCullingFrontFacesSwapsThem) {
    // Flushes the defaults, so that the next send lists only what the states below changed.
    Sent();
    struct Case {
        std::uint32_t state;
        std::uint32_t value;
    };
    // The masks are cut to eight bits: 0x1F0 is stored as 0xF0 and 0x10F as 0x0F. States 53, 55
    // and 56 fill the front face, 186 and 189 the back face.
    const Case states[] = {{7, 1},     {14, 0},     {23, 9},     {52, 1},  {53, 2},  {54, 3},  {55, 7}, {56, 3},
                           {57, 0x42}, {58, 0x1F0}, {59, 0x10F}, {186, 4}, {187, 5}, {188, 6}, {189, 6}};
    for (const Case& c : states) EmulateRenderState(c.state, c.value);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Pipeline.SetDepthStencilState"});
    const DepthStencilDescription& ds = pipeline_.DepthStencil();
    EXPECT_EQ(ds.depthEnable, 1);
    EXPECT_EQ(ds.depthWriteMask, 0);
    EXPECT_EQ(ds.depthComparison, 0);  // past the comparison map
    EXPECT_EQ(ds.stencilEnable, 1);
    EXPECT_EQ(ds.stencilReadMask, 0xF0);
    EXPECT_EQ(ds.stencilWriteMask, 0x0F);
    EXPECT_EQ(ds.frontFace.failOperation, 2);
    EXPECT_EQ(ds.frontFace.passOperation, 7);
    EXPECT_EQ(ds.frontFace.comparison, 3);
    EXPECT_EQ(ds.backFace.failOperation, 4);
    EXPECT_EQ(ds.backFace.comparison, 6);
    // The stencil reference is not part of the record; it travels as an argument of the same call.
    EXPECT_EQ(context_->log.Last("Pipeline.SetDepthStencilState")->Int(0), 0x42);

    EmulateRenderState(7, 2);  // the w-buffer value switches depth testing off
    // Changing the cull mode also touches the depth-stencil record: the faces trade places, so
    // fail operation 2 moves to the back and 4 to the front.
    EmulateRenderState(22, 2);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Pipeline.SetDepthStencilState", "Pipeline.SetRasterizerState"}));
    EXPECT_EQ(pipeline_.DepthStencil().depthEnable, 0);
    EXPECT_EQ(pipeline_.DepthStencil().backFace.failOperation, 2);
    EXPECT_EQ(pipeline_.DepthStencil().frontFace.failOperation, 4);
    EXPECT_EQ(pipeline_.Rasterizer().cullMode, 2);
}

// The steps build on each other, and each row lists the full blend target after its step. A blend
// send is expected every time, even when no value moves, so handlers mark the record dirty without
// comparing.
TEST_F(StateEmulationTest, BlendFactorsFollowBlendingAndSeparateAlpha) {
    Sent();
    const BlendTargetDescription& t = pipeline_.Blend().targets[0];
    struct Step {
        std::uint32_t state;
        std::uint32_t value;
        std::int32_t source, destination, operation, sourceAlpha, destinationAlpha, alphaOperation;
    };
    // Order matters here. A factor set while blending is off is recorded as one or zero and is not
    // remembered: after 27 is switched on, source is still 2, and 5 has to be set again. The
    // separate alpha factors differ: 207 and 208 are stored while 206 is off and appear once it is
    // on.
    const Step steps[] = {
        {19, 5, 2, 1, 1, 2, 1, 1},  // source alpha while blending is off: one
        {20, 6, 2, 1, 1, 2, 1, 1},  // inverse source alpha while off: zero
        {27, 1, 2, 1, 1, 2, 1, 1},  // blending on: alpha follows the colour part
        {19, 5, 5, 1, 1, 5, 1, 1},
        {20, 4, 5, 4, 1, 5, 6, 1},   // inverse source colour: inverse source alpha for alpha
        {171, 3, 5, 4, 3, 5, 6, 3},  // reverse subtract
        {207, 2, 5, 4, 3, 5, 6, 3},  // stored only while separate alpha is off
        {208, 2, 5, 4, 3, 5, 6, 3},
        {206, 1, 5, 4, 3, 2, 2, 1},  // separate alpha on: the stored factors
        {19, 9, 9, 4, 3, 2, 2, 1},   // and colour changes leave alpha alone
        {209, 4, 9, 4, 3, 2, 2, 4},
        {206, 0, 9, 4, 3, 7, 6, 3},  // separate off again: alpha from colour
        {27, 0, 9, 4, 3, 2, 1, 1},   // blending off: one, zero, add; colour kept
        {168, 0x107, 9, 4, 3, 2, 1, 1},
    };
    for (const Step& s : steps) {
        EmulateRenderState(s.state, s.value);
        EXPECT_EQ(Sent(), std::vector<std::string>{"Pipeline.SetBlendState"}) << s.state;
        EXPECT_EQ(t.sourceBlend, s.source) << s.state << "=" << s.value;
        EXPECT_EQ(t.destinationBlend, s.destination) << s.state << "=" << s.value;
        EXPECT_EQ(t.blendOperation, s.operation) << s.state << "=" << s.value;
        EXPECT_EQ(t.sourceAlphaBlend, s.sourceAlpha) << s.state << "=" << s.value;
        EXPECT_EQ(t.destinationAlphaBlend, s.destinationAlpha) << s.state << "=" << s.value;
        EXPECT_EQ(t.alphaBlendOperation, s.alphaOperation) << s.state << "=" << s.value;
        // Stays 1 even after state 27 is set to 0; the switch shows in the factors instead.
        EXPECT_EQ(t.blendEnable, 1);
    }
    // The last step wrote 0x107, of which only the low bits remain as the write mask.
    EXPECT_EQ(t.writeMask, 7);
}

// With no device there is no pipeline to call, yet ApplyEmulatedStates() still answers true. The
// record keeps both its new value and its dirty mark, so the change remains pending and is not
// lost.
TEST_F(StateEmulationTest, WithoutADeviceHandlersOnlyFillTheRecords) {
    Facade().device = nullptr;
    EmulateRenderState(28, 1);
    EmulateRenderState(8, 2);
    EXPECT_TRUE(ApplyEmulatedStates());
    EXPECT_EQ(context_->log.Calls().size(), 0u);
    EXPECT_EQ(EmulatedStateRecords().rasterizer.description.fillMode, 2);
    EXPECT_TRUE(EmulatedStateRecords().rasterizer.dirty);
}

}  // namespace
}  // namespace orv::render::facade
