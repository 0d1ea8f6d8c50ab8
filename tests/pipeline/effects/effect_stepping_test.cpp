// Effect stepping on both back-ends (the test's parameter: the facade's launch options, 1 Direct3D
// 9, 0 Direct3D 11) with effect files the tests write: the verdicts of passes, pass scripts, counted
// loops, ScriptExternal with a buffer draw, technique scripts, an effect met inside another and an
// effect without a valid technique; what a close leaves in the render-state cache and the active
// effect's stack; the clear colour a script sets.
#include "pipeline/effects/drawing/effect_stepping.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "pipeline/effects/drawing/effect_device.h"
#include "pipeline/effects/script/script_execution.h"
#include "pipeline/effects/shaders/shader_effects.h"
#include "pipeline/queue/renderer_state.h"
#include "render/core/render_state_cache.h"
#include "render/facade/device/facade_state.h"
#include "tests/geometry/shading/shading_fixture.h"
#include "tests/support/system/disk_files.h"

namespace orv::pipeline::test {
namespace {

// Runs every test once per back-end. Load writes an effect file in the dialect of the back-end and
// loads it, Cycle steps it to its end, and the tests compare verdicts and the state left behind.
// SetUp and TearDown reset the stepping state, which is shared by the whole program and would
// otherwise carry an open effect from one test into the next.
class EffectStepping : public geometry::test::ShadingTest, public ::testing::WithParamInterface<std::int32_t> {
 protected:
    void SetUp() override {
        // The back-end has to be chosen before the base set-up runs; the device is expected to
        // exist right after it.
        render::facade::Facade().launchOptions = GetParam();
        ShadingTest::SetUp();
        ASSERT_NE(render::facade::Facade().device, nullptr);
        ResetEffectStepping();
    }
    void TearDown() override {
        // The stepping state holds pointers to the open handle and its effect, and a test that
        // stops early can leave them set. They are cleared before the handles are deleted, and the
        // handles go before the base takes down its part.
        ResetEffectStepping();
        DeleteAllShaderHandles();
        ShadingTest::TearDown();
    }
    bool Native() const { return GetParam() == 1; }

    // An effect of the given parameters and technique; each pass is (annotation script, model four
    // pixel shader).
    struct Pass {
        std::string script;
        bool modelFour = false;
    };
    // Passes are named P0, P1 and so on, which is what technique scripts refer to. An empty script
    // writes no annotation at all. The handle returned is released by TearDown, so tests needn't
    // kill it; after a failed load it is null, and the generated source appears in the failure
    // message.
    ShaderHandle* Load(const std::string& name, const std::string& parameters, const std::vector<Pass>& passes,
                       const std::string& techniqueScript = "") {
        std::string text = parameters + "\n";
        // The dialects differ in the output semantics, in the technique keyword and in how a pass
        // names its shaders.
        if (Native()) {
            text +=
                "float4 VS(float3 p : POSITION) : POSITION { return float4(p, 1); }\n"
                "float4 PS() : COLOR0 { return float4(1, 0, 0, 1); }\n"
                "float4 PS4() : SV_Target { return float4(0, 1, 0, 1); }\n";
        } else {
            text +=
                "float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }\n"
                "float4 PS() : SV_Target { return float4(1, 0, 0, 1); }\n";
        }
        text += std::string(Native() ? "technique" : "technique11") + " T";
        if (!techniqueScript.empty()) text += " < string Script = \"" + techniqueScript + "\"; >";
        text += " {\n";
        for (std::size_t i = 0; i < passes.size(); ++i) {
            text += " pass P" + std::to_string(i);
            if (!passes[i].script.empty()) text += " < string Script = \"" + passes[i].script + "\"; >";
            if (Native()) {
                // A model four pixel shader inside a Direct3D 9 technique compiles but can't be
                // used by that device, which gives the test an effect that loads without a valid
                // technique. On Direct3D 11 the flag has no effect on the text.
                text += std::string(" { VertexShader = compile vs_2_0 VS(); PixelShader = compile ") +
                        (passes[i].modelFour ? "ps_4_0 PS4" : "ps_2_0 PS") + "(); }\n";
            } else {
                text +=
                    " { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); "
                    "}\n";
            }
        }
        text += "}\n";
        orv::test::WriteDisk(folder + "/" + name, text);
        const std::uintptr_t shader = cmd.LoadShader((folder + "/" + name).c_str(), 0);
        EXPECT_NE(shader, 0u) << text;
        return reinterpret_cast<ShaderHandle*>(shader);
    }
    // The verdicts of one cycle (at most 20 steps), the last the 0 that ends it.
    static std::vector<std::uint32_t> Cycle(ShaderHandle& handle) {
        std::vector<std::uint32_t> verdicts;
        // The limit turns a script that never finishes into a verdict list that doesn't match, in
        // place of a test that hangs.
        for (int i = 0; i < 20; ++i) {
            verdicts.push_back(StepEffectScript(handle));
            if (verdicts.back() == kVerdictDone) break;
        }
        return verdicts;
    }
};

// GoogleTest appends this to the test name and accepts letters, digits and underscores there,
// hence no blank before the number.
std::string BackEnd(const ::testing::TestParamInfo<std::int32_t>& info) {
    return info.param == 1 ? "Direct3D9" : "Direct3D11";
}

// In these lists 2 asks for a draw, 1 is the step of ScriptExternal and 0 ends the cycle. Buffer
// draws give no verdict of their own, so a script made of them alone ends at once. A pass without
// a script is one draw, and a technique script decides which passes run and in which order.
TEST_P(EffectStepping, VerdictSequences) {
    using V = std::vector<std::uint32_t>;
    struct Case {
        const char* name;
        std::string parameters;
        std::vector<Pass> passes;
        std::string techniqueScript;
        V verdicts;
    };
    // Count is read from the effect's parameter: 3 gives the draw three times and then 0, while 0
    // and -1 skip the body and end the cycle at the first step.
    const std::string loop = "LoopByCount=Count; Draw=Geometry; LoopEnd=;";
    const Case cases[] = {
        {"one pass", "", {{}}, "", V{2, 0}},
        {"three passes", "", {{}, {}, {}}, "", V{2, 2, 2, 0}},
        {"a draw in each pass script", "", {{"Draw=Geometry;"}, {"Draw=Geometry;"}}, "", V{2, 2, 0}},
        {"loop of 3", "int Count = 3;", {{loop}}, "", V{2, 2, 2, 0}},
        {"loop of 0", "int Count = 0;", {{loop}}, "", V{0}},
        {"loop of -1 is skipped", "int Count = -1;", {{loop}}, "", V{0}},
        {"ScriptExternal then a buffer draw", "", {{"ScriptExternal=; Draw=Buffer;"}}, "", V{1, 0}},
        {"buffer draws only", "", {{"Draw=Buffer; Draw=Buffer;"}}, "", V{0}},
        {"technique script of two passes", "", {{}, {}}, "Pass=P1; Pass=P0;", V{2, 2, 0}},
        {"technique script of pass scripts", "", {{"Draw=Geometry; Draw=Geometry;"}, {}}, "Pass=P0;", V{2, 2, 0}},
        {"no passes named", "", {{}}, "Draw=Geometry;", V{2, 0}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A number in the file name gives each case a file of its own.
        ShaderHandle* handle = Load("case" + std::to_string(n++) + ".fx", c.parameters, c.passes, c.techniqueScript);
        ASSERT_NE(handle, nullptr) << c.name;
        EXPECT_EQ(Cycle(*handle), c.verdicts) << c.name;
        // The step that returns 0 must also rewind the scripts and the loop counter; otherwise the
        // loop of 3 would not give three draws again.
        EXPECT_EQ(Cycle(*handle), c.verdicts) << c.name << ", the second cycle starts over";
        EXPECT_EQ(Stepping().openHandle, nullptr) << c.name;
        EXPECT_EQ(Stepping().effect, nullptr) << c.name;
    }
}

TEST_P(EffectStepping, EffectsDrawnWithoutBeingApplied) {
    ShaderHandle* outer = Load("outer.fx", "", {{}, {}});
    ShaderHandle* inner = Load("inner.fx", "", {{}, {}, {}});
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    // An item with its own effect met while another effect is open is drawn once, plainly.
    EXPECT_EQ(StepEffectScript(*outer), kVerdictDraw);
    EXPECT_EQ(Stepping().openHandle, outer);
    // The inner effect has three passes, so being applied would give three draws. The single draw
    // followed by 0 shows that it was passed over.
    EXPECT_EQ(Cycle(*inner), (std::vector<std::uint32_t>{2, 0}));
    EXPECT_EQ(Stepping().effect, outer->effect) << "the open effect stays current";
    // The outer effect goes on with its second pass as if nothing had come between, then ends.
    EXPECT_EQ(StepEffectScript(*outer), kVerdictDraw);
    EXPECT_EQ(StepEffectScript(*outer), kVerdictDone);
    // Out of the outer effect, the inner one is applied again.
    EXPECT_EQ(Cycle(*inner), (std::vector<std::uint32_t>{2, 2, 2, 0}));

    if (!Native()) return;  // Direct3D 11 takes every technique as valid
    ShaderHandle* invalid = Load("invalid.fx", "", {{"", true}});
    ASSERT_NE(invalid, nullptr);
    EXPECT_EQ(cmd.IsShaderSupported(reinterpret_cast<std::uintptr_t>(invalid)), 0);
    EXPECT_EQ(Cycle(*invalid), (std::vector<std::uint32_t>{2, 0})) << "no valid technique: drawn once";
    // Repeating the cycle shows that the state of the plain draw is cleared at its end, so that
    // the item is drawn again next time.
    EXPECT_EQ(Cycle(*invalid), (std::vector<std::uint32_t>{2, 0}));
    EXPECT_EQ(Stepping().openHandle, nullptr);
}

TEST_P(EffectStepping, ACloseLeavesTheDefaultsAndTheStackEmpty) {
    ShaderHandle* first = Load("first.fx", "", {{}});
    ShaderHandle* second = Load("second.fx", "", {{}});
    render::core::RenderStateCache* cache = render::core::StateCache();
    ASSERT_NE(cache, nullptr);
    // Two states are set and flushed before the effect opens, so the comparison after the close
    // isn't made on an untouched cache.
    cache->SetRenderState(render::core::kRsCullMode, 1);
    cache->SetRenderState(render::core::kRsAlphaBlendEnable, 1);
    cache->Flush();
    EXPECT_EQ(StepEffectScript(*first), kVerdictDraw);
    // The stack of active effects is filled on Direct3D 11 alone; on Direct3D 9 its depth stays 0
    // while an effect is open, as the check further down also expects.
    if (!Native()) {
        EXPECT_EQ(ActiveEffect(), first->effect->state.effect);
        EXPECT_EQ(ActiveEffectDepth(), 1u);
    }
    EXPECT_EQ(StepEffectScript(*first), kVerdictDone);
    EXPECT_EQ(ActiveEffect(), nullptr);
    EXPECT_EQ(ActiveEffectDepth(), 0u);
    // Every cached state must be back at its default, and the pending value must equal the current
    // one, so no change is left waiting for the next flush.
    for (std::uint32_t i = 0; i < render::core::kCachedRenderStates; ++i) {
        EXPECT_EQ(cache->renderStates[i].current, render::core::CachedRenderStateDefault(i)) << "state " << i;
        EXPECT_EQ(cache->renderStates[i].pending, cache->renderStates[i].current) << "state " << i;
    }
    // Two effects opened in turn: one entry on the stack while each is open.
    EXPECT_EQ(StepEffectScript(*second), kVerdictDraw);
    EXPECT_EQ(ActiveEffectDepth(), Native() ? 0u : 1u);
    EXPECT_EQ(StepEffectScript(*second), kVerdictDone);
    EXPECT_EQ(ActiveEffectDepth(), 0u);
}

TEST_P(EffectStepping, ScriptClearsTakeTheirColourAndDepth) {
    // The colour and depth commands come before the clears, because a clear uses the values set so
    // far. The draw at the end gives the cycle its one verdict.
    ShaderHandle* handle = Load("clear.fx", "float4 ClearC = {1, 0.5, 0.25, 1};\nfloat ClearD = 0.75;",
                                {{"ClearSetColor=ClearC; ClearSetDepth=ClearD; Clear=Color; Clear=Depth; "
                                  "Draw=Geometry;"}});
    ASSERT_NE(handle, nullptr);
    // Requests left by earlier work are dropped first, so the flags checked below can come from
    // this script alone.
    Renderer().pending.flags = 0;
    EXPECT_EQ(StepEffectScript(*handle), kVerdictDraw);
    // The bytes are alpha, red, green, blue: 1 gives FF, 1 gives FF, 0.5 gives 7F and 0.25 gives
    // 3F.
    EXPECT_EQ(ClearColorValue(), 0xFFFF7F3Fu);
    EXPECT_FLOAT_EQ(ClearDepthValue(), 0.75f);
    EXPECT_EQ(StepEffectScript(*handle), kVerdictDone);
    // The pass began after the clears were asked for: they reached the targets there.
    EXPECT_EQ(Renderer().pending.flags & (render::core::kClearRequestColour | render::core::kClearRequestDepth), 0u);
    float half[4] = {0.5f, 1.5f, 0.0f, 0.0f};
    // The new colour shows that the script reads the parameter when it runs, not when the effect
    // is loaded. Alpha 0 and red 0.5 give 00 and 7F, green 1.5 gives 7E and blue 0 gives 00.
    EXPECT_EQ(cmd.SetShaderVec(reinterpret_cast<std::uintptr_t>(handle), "ClearC", half), 1);
    EXPECT_EQ(Cycle(*handle), (std::vector<std::uint32_t>{2, 0}));
    EXPECT_EQ(ClearColorValue(), 0x007F7E00u) << "1.5 gives 382, whose low byte is 126";
}

// Both back-ends run in the same program, one after the other, so each test has to leave the
// shared state as it found it.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, EffectStepping, ::testing::Values(1, 0), BackEnd);

}  // namespace
}  // namespace orv::pipeline::test
