// Surfaces drawn through effect files the tests write, on both back-ends, in the assembled engine:
// a constant colour set by SetShaderVec, the WORLDVIEWPROJECTION semantic covering the pixels that
// fixed function covers, and two passes whose second adds its colour. One main-loop step draws each
// frame; the presented frame is probed and kept as a screenshot.
#include <string>
#include <vector>

#include "pipeline/queue/renderer_state.h"
#include "tests/pipeline/frame/frame_fixture.h"
#include "tests/support/disk_files.h"

namespace orv::pipeline::test {
namespace {

class EffectDraw : public FrameTest {
 protected:
    bool Native() const { return GetParam() == BackEnd::kD3D9; }

    // An effect file with a WORLDVIEWPROJECTION matrix and a Tint colour, its pixel shader the tint,
    // and one technique of the passes given (each pass its state assignments in the back-end's
    // dialect, or empty). Returns the loaded shader.
    std::uintptr_t LoadEffect(const std::string& name, const std::vector<std::string>& passes,
                              const std::string& extra = "") {
        std::string text =
            "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
            "float4 Tint = {1, 1, 1, 1};\n" +
            extra;
        if (Native()) {
            text +=
                "struct VOut { float4 p : POSITION; };\n"
                "VOut VS(float3 p : POSITION) { VOut o; o.p = mul(float4(p, 1), WorldViewProj); return o; }\n"
                "float4 PS() : COLOR0 { return Tint; }\n"
                "technique T {\n";
            for (std::size_t i = 0; i < passes.size(); ++i)
                text += " pass P" + std::to_string(i) + " { " + passes[i] +
                        " VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }\n";
        } else {
            text +=
                "struct VOut { float4 p : SV_Position; };\n"
                "VOut VS(float3 p : POSITION) { VOut o; o.p = mul(float4(p, 1), WorldViewProj); return o; }\n"
                "float4 PS(VOut i) : SV_Target { return Tint; }\n"
                "technique11 T {\n";
            for (std::size_t i = 0; i < passes.size(); ++i)
                text += " pass P" + std::to_string(i) + " { " + passes[i] +
                        " SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, "
                        "PS())); }\n";
        }
        text += "}\n";
        const std::string path = ::testing::TempDir() + name;
        orv::test::WriteDisk(path, text);
        const std::uintptr_t shader = cmd.LoadShader(path.c_str(), 0);
        EXPECT_NE(shader, 0u) << text;
        return shader;
    }
    // The pixels of the frame that differ from the background.
    std::vector<bool> Covered() const {
        std::vector<bool> mask;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) mask.push_back(Pixel(x, y) != kBackground);
        return mask;
    }
    void SetUp() override {
        FrameTest::SetUp();
        cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x332211);
    }
    static constexpr std::uint32_t kBackground = 0x112233;
};

TEST_P(EffectDraw, AConstantColourSetBySetShaderVec) {
    std::uintptr_t surface = 0;
    const std::uintptr_t mesh = MakeSquare(0.0f, 0.0f, 10.0f, 4.0f, &surface);
    const std::uintptr_t shader = LoadEffect("constant.fx", {""});
    ASSERT_NE(shader, 0u);
    float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    EXPECT_EQ(cmd.SetShaderVec(shader, "Tint", green), 1);
    cmd.SetSurfaceShader(surface, shader);
    Step();
    Screenshot("effect_constant_green.png");
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0x00FF00u);
    EXPECT_EQ(Pixel(2, 2), kBackground);
    EXPECT_EQ(cmd.GetTrisRendered(), 2);

    float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_EQ(cmd.SetShaderVec(shader, "Tint", blue), 1);
    Step();
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0x0000FFu) << "the next frame draws with the new value";
    cmd.KillEnt(mesh);
    cmd.KillShader(shader);
}

TEST_P(EffectDraw, WorldViewProjectionCoversTheFixedFunctionPixels) {
    std::uintptr_t surface = 0;
    const std::uintptr_t mesh = MakeSquare(1.0f, 0.5f, 10.0f, 4.0f, &surface);
    cmd.TurnEnt(mesh, 0, 0, 20);
    cmd.SetSurfaceFullBright(surface, 1);  // every covered pixel differs from the background
    Step();
    Screenshot("effect_fixed_function.png");
    const std::vector<bool> fixed = Covered();
    const std::uintptr_t shader = LoadEffect("wvp.fx", {""});
    ASSERT_NE(shader, 0u);
    cmd.SetSurfaceShader(surface, shader);
    Step();
    Screenshot("effect_world_view_projection.png");
    const std::vector<bool> effect = Covered();
    int covered = 0;
    int differing = 0;
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        covered += fixed[i] ? 1 : 0;
        differing += fixed[i] != effect[i] ? 1 : 0;
    }
    EXPECT_GT(covered, 200);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(Pixel(kWidth / 2 + 8, kHeight / 2 - 4), 0xFFFFFFu) << "the effect's white tint";
    cmd.KillEnt(mesh);
    cmd.KillShader(shader);
}

TEST_P(EffectDraw, TwoPassesTheSecondAdded) {
    std::uintptr_t surface = 0;
    const std::uintptr_t mesh = MakeSquare(0.0f, 0.0f, 10.0f, 4.0f, &surface);
    const std::string additive = Native() ? "AlphaBlendEnable = true; SrcBlend = One; DestBlend = One;"
                                          : "SetBlendState(Add, float4(0, 0, 0, 0), 0xFFFFFFFF); "
                                            "SetDepthStencilState(LessEqual, 0);";
    const std::string blendState =
        Native() ? ""
                 : "BlendState Add { BlendEnable[0] = TRUE; SrcBlend = ONE; DestBlend = ONE; };\n"
                   "DepthStencilState LessEqual { DepthEnable = TRUE; DepthFunc = LESS_EQUAL; };\n";
    const std::uintptr_t shader = LoadEffect("two_pass.fx", {"", additive}, blendState);
    ASSERT_NE(shader, 0u);
    float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    EXPECT_EQ(cmd.SetShaderVec(shader, "Tint", grey), 1);
    cmd.SetSurfaceShader(surface, shader);
    Step();
    Screenshot("effect_two_pass_additive.png");
    const std::uint32_t centre = Pixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(Red(centre), 128, 2) << std::hex << centre;
    EXPECT_NEAR(Green(centre), 128, 2) << std::hex << centre;
    EXPECT_NEAR(Blue(centre), 128, 2) << std::hex << centre;
    EXPECT_EQ(cmd.GetTrisRendered(), 4) << "two passes of two triangles";
    cmd.KillEnt(mesh);
    cmd.KillShader(shader);
}

// A post-processing effect of the viewport: its technique script draws the scene into a target of the
// viewport's size, then draws a full-screen quad that samples the target and inverts it.
TEST_P(EffectDraw, APostProcessInvertsTheScene) {
    std::uintptr_t surface = 0;
    const std::uintptr_t mesh = MakeSquare(0.0f, 0.0f, 10.0f, 4.0f, &surface);
    cmd.SetSurfaceColor(surface, 0x0000FF);  // red in the lowest byte
    cmd.SetSurfaceFullBright(surface, 1);
    std::string text =
        "float Script : STANDARDSGLOBAL < string ScriptOrder = \"postprocess\"; > = 0.8;\n"
        "float4 Background = {0, 0, 0.5, 1};\n";
    const std::string script =
        "RenderColorTarget0=SceneMap; ClearSetColor=Background; Clear=Color; Clear=Depth; ScriptExternal=; "
        "RenderColorTarget0=; Pass=P0;";
    if (Native()) {
        text +=
            "texture SceneMap : RENDERCOLORTARGET < float2 ViewportRatio = {1, 1}; string Format = \"A8R8G8B8\"; >;\n"
            "sampler SceneSampler = sampler_state { Texture = <SceneMap>; MinFilter = Point; MagFilter = Point; };\n"
            "struct VOut { float4 p : POSITION; float2 uv : TEXCOORD0; };\n"
            "VOut VS(float3 p : POSITION, float2 uv : TEXCOORD0) { VOut o; o.p = float4(p.xy, 0.5, 1); o.uv = uv; "
            "return o; }\n"
            "float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return float4(1 - tex2D(SceneSampler, uv).rgb, 1); }\n"
            "technique Invert < string Script = \"" +
            script +
            "\"; > { pass P0 < string Script = \"Draw=Buffer;\"; > { ZEnable = false; "
            "VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }\n";
    } else {
        text +=
            "Texture2D SceneMap : RENDERCOLORTARGET < float2 ViewportRatio = {1, 1}; string Format = "
            "\"A8R8G8B8\"; >;\n"
            "SamplerState SceneSampler { Filter = MIN_MAG_MIP_POINT; };\n"
            "DepthStencilState NoDepth { DepthEnable = FALSE; };\n"
            "struct VOut { float4 p : SV_Position; float2 uv : TEXCOORD0; };\n"
            "VOut VS(float3 p : POSITION, float2 uv : TEXCOORD0) { VOut o; o.p = float4(p.xy, 0.5, 1); o.uv = uv; "
            "return o; }\n"
            "float4 PS(VOut i) : SV_Target { return float4(1 - SceneMap.Sample(SceneSampler, i.uv).rgb, 1); }\n"
            "technique11 Invert < string Script = \"" +
            script +
            "\"; > { pass P0 < string Script = \"Draw=Buffer;\"; > { SetDepthStencilState(NoDepth, 0); "
            "SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";
    }
    const std::string path = ::testing::TempDir() + "invert.fx";
    orv::test::WriteDisk(path, text);
    const std::uintptr_t shader = cmd.LoadShader(path.c_str(), 0);
    ASSERT_NE(shader, 0u) << text;
    EXPECT_EQ(cmd.IsCameraShader(shader), 1);
    cmd.AddViewportShader(cmd.GetDefaultViewport(window), shader);
    Step();
    Screenshot("effect_post_process_inverted.png");
    // The red square becomes cyan; the script's dark blue background becomes light yellow.
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0x00FFFFu);
    const std::uint32_t corner = Pixel(4, 4);
    EXPECT_EQ(Red(corner), 255) << std::hex << corner;
    EXPECT_EQ(Green(corner), 255) << std::hex << corner;
    EXPECT_NEAR(Blue(corner), 127, 1) << std::hex << corner;
    cmd.RemoveAllViewportShaders(cmd.GetDefaultViewport(window));
    Step();
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFF0000u) << "without the effect the scene is plain again";
    cmd.KillEnt(mesh);
    cmd.KillShader(shader);
}

// A technique that renders from the world's default light: its script's RenderPort switches the
// camera to the light (45-degree field of view, aspect 1) before the pass, and the view-projection
// annotated with that light takes the light's, so the square is drawn larger than the scene camera
// (90 degrees, aspect 4:3) shows it; the scene camera is back after.
TEST_P(EffectDraw, APassRenderedFromALight) {
    std::uintptr_t surface = 0;
    const std::uintptr_t mesh = MakeSquare(0.0f, 0.0f, 10.0f, 4.0f, &surface);
    const std::uintptr_t light = cmd.GetDefaultLight(0);
    ASSERT_NE(light, 0u);
    cmd.PositionEnt(light, 0, 0, 0, 1);
    cmd.RotateEnt(light, 0, 0, 0, 1);
    std::string text =
        "float4x4 World : WORLD;\n"
        "float4x4 ViewProj : VIEWPROJECTION < string Object = \"Light0\"; >;\n"
        "float4 Tint = {0, 1, 0, 1};\n";
    const std::string script = "RenderPort=Light0; Pass=P0;";
    if (Native()) {
        text +=
            "float4 VS(float3 p : POSITION) : POSITION { return mul(mul(float4(p, 1), World), ViewProj); }\n"
            "float4 PS() : COLOR0 { return Tint; }\n"
            "technique T < string Script = \"" +
            script + "\"; > { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }\n";
    } else {
        text +=
            "float4 VS(float3 p : POSITION) : SV_Position { return mul(mul(float4(p, 1), World), ViewProj); }\n"
            "float4 PS() : SV_Target { return Tint; }\n"
            "technique11 T < string Script = \"" +
            script +
            "\"; > { pass P0 { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, "
            "PS())); } }\n";
    }
    const std::string path = ::testing::TempDir() + "from_light.fx";
    orv::test::WriteDisk(path, text);
    const std::uintptr_t shader = cmd.LoadShader(path.c_str(), 0);
    ASSERT_NE(shader, 0u) << text;
    cmd.SetSurfaceShader(surface, shader);
    Step();
    Screenshot("effect_render_port_light.png");
    // The light's view: the square's half side 2 at distance 10 reaches 0.48 of the half width and
    // height (pixels 17 to 47 across, 13 to 35 down); the camera's reaches 0.15 and 0.2.
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0x00FF00u);
    EXPECT_EQ(Pixel(44, kHeight / 2), 0x00FF00u);
    EXPECT_EQ(Pixel(kWidth / 2, 14), 0x00FF00u);
    EXPECT_EQ(Pixel(50, kHeight / 2), kBackground);
    EXPECT_EQ(Renderer().lightCamera, nullptr) << "the scene camera is back after the cycle";

    cmd.SetSurfaceShader(surface, 0);
    Step();
    EXPECT_EQ(Pixel(44, kHeight / 2), kBackground) << "through the scene camera the square is smaller";
    cmd.KillEnt(mesh);
    cmd.KillShader(shader);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, EffectDraw, ::testing::Values(BackEnd::kD3D9, BackEnd::kD3D11), BackEndName);

}  // namespace
}  // namespace orv::pipeline::test
