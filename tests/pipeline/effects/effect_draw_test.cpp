// Surfaces drawn through effect files the tests write, on both back-ends, in the assembled engine:
// a constant colour set by SetShaderVec, the WORLDVIEWPROJECTION semantic covering the pixels that
// fixed function covers, two passes whose second adds its colour, screen effects before and after
// the scene, passes drawn from a light, and effects that draw on after a device reset. One main-loop
// step draws each frame; the presented frame is probed and kept as a screenshot.
#include <algorithm>
#include <string>
#include <vector>

#include "base/millisecs.h"
#include "pipeline/queue/renderer_state.h"
#include "platform/gfx/context.h"
#include "platform/gfx/queries.h"
#include "platform/win/placement/window_coordinates.h"
#include "render/core/render_pools.h"
#include "render/facade/device/facade_state.h"
#include "tests/pipeline/frame/frame_fixture.h"
#include "tests/support/system/disk_files.h"
#include "tests/support/system/scratch_folder.h"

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
        return LoadText(name, text);
    }
    // A post-processing effect whose technique script draws the scene into a target of the
    // viewport's size cleared to dark blue, then draws a full-screen quad that samples the target and
    // inverts it.
    std::string InvertEffect() const {
        std::string text =
            "float Script : STANDARDSGLOBAL < string ScriptOrder = \"postprocess\"; > = 0.8;\n"
            "float4 Background = {0, 0, 0.5, 1};\n";
        const std::string script =
            "RenderColorTarget0=SceneMap; ClearSetColor=Background; Clear=Color; Clear=Depth; ScriptExternal=; "
            "RenderColorTarget0=; Pass=P0;";
        if (Native()) {
            text +=
                "texture SceneMap : RENDERCOLORTARGET < float2 ViewportRatio = {1, 1}; string Format = \"A8R8G8B8\"; "
                ">;\n"
                "sampler SceneSampler = sampler_state { Texture = <SceneMap>; MinFilter = Point; MagFilter = Point; "
                "};\n"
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
        return text;
    }
    // An effect file of the text given, in the test's own scratch folder (the back-ends' cases run
    // side by side as separate programs and write effects of the same name in their own dialects),
    // loaded.
    std::uintptr_t LoadText(const std::string& name, const std::string& text) {
        const std::string path = scratch_.File(name);
        orv::test::WriteDisk(path, text);
        const std::uintptr_t shader = cmd.LoadShader(path.c_str(), 0);
        EXPECT_NE(shader, 0u) << text;
        return shader;
    }
    // One main-loop step; the triangles drawn on the way.
    std::uint64_t StepCountingTriangles() {
        platform::gfx::CurrentContext context;
        auto query = platform::gfx::PrimitivesQuery::Create();
        EXPECT_TRUE(query != nullptr && query->Begin());
        Step();
        std::uint64_t triangles = 0;
        EXPECT_TRUE(query != nullptr && query->End());
        EXPECT_TRUE(query != nullptr && query->Wait(&triangles) == platform::gfx::QueryStatus::kReady);
        return triangles;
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
    orv::test::ScratchFolder scratch_;  // goes with the effect files after each test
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

// Three squares, each surface with its own handle on the effect, are one effect group: the effect is
// stepped once for them, each pass drawing all three.
TEST_P(EffectDraw, TwoPassesTheSecondAdded) {
    std::uintptr_t surface = 0;
    std::uintptr_t left = 0;
    std::uintptr_t right = 0;
    const std::uintptr_t mesh = MakeSquare(0.0f, 0.0f, 10.0f, 4.0f, &surface);
    const std::uintptr_t leftMesh = MakeSquare(-5.0f, 0.0f, 10.0f, 2.0f, &left);
    const std::uintptr_t rightMesh = MakeSquare(5.0f, 0.0f, 10.0f, 2.0f, &right);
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
    for (std::uintptr_t s : {surface, left, right}) cmd.SetSurfaceShader(s, shader);
    render::core::EffectGroupPool().ResetCounters();
    Step();
    Screenshot("effect_two_pass_additive.png");
    for (int x : {kWidth / 2, 4, kWidth - 5}) {
        const std::uint32_t pixel = Pixel(x, kHeight / 2);
        EXPECT_NEAR(Red(pixel), 128, 2) << x << " " << std::hex << pixel;
        EXPECT_NEAR(Green(pixel), 128, 2) << x << " " << std::hex << pixel;
        EXPECT_NEAR(Blue(pixel), 128, 2) << x << " " << std::hex << pixel;
    }
    EXPECT_EQ(cmd.GetTrisRendered(), 12) << "two passes of three squares";
    EXPECT_EQ(render::core::EffectGroupPool().Counters().kept, 1u) << "one effect group for the three surfaces";
    cmd.KillEnt(leftMesh);
    cmd.KillEnt(rightMesh);
    cmd.KillEnt(mesh);
    cmd.KillShader(shader);
}

// A post-processing effect of the viewport, then of the camera: its technique script draws the scene
// into a target of the viewport's size (ScriptExternal), then draws a full-screen quad that samples
// the target and inverts it: one quad more than the plain frame draws.
TEST_P(EffectDraw, APostProcessInvertsTheScene) {
    std::uintptr_t surface = 0;
    const std::uintptr_t mesh = MakeSquare(0.0f, 0.0f, 10.0f, 4.0f, &surface);
    cmd.SetSurfaceColor(surface, 0x0000FF);  // red in the lowest byte
    cmd.SetSurfaceFullBright(surface, 1);
    const std::uintptr_t shader = LoadText("invert.fx", InvertEffect());
    ASSERT_NE(shader, 0u);
    EXPECT_EQ(cmd.IsCameraShader(shader), 1);
    const std::uint64_t plain = StepCountingTriangles();
    cmd.AddViewportShader(cmd.GetDefaultViewport(window), shader);
    EXPECT_EQ(StepCountingTriangles(), plain + 2) << "the scene, then one full-screen quad";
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

    // The same effect on the camera: inside the camera set-up, around the camera's world.
    cmd.AddCameraShader(camera, shader);
    Step();
    Screenshot("effect_camera_post_process_inverted.png");
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0x00FFFFu);
    EXPECT_EQ(Red(Pixel(4, 4)), 255);
    cmd.RemoveAllCameraShaders(camera);
    Step();
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFF0000u);
    cmd.KillEnt(mesh);
    cmd.KillShader(shader);
}

// A pre-processing effect of the viewport, then of the camera: its technique's pass draws a
// full-screen quad of its colour without depth, then asks for the scene, whose square is drawn over
// it. Drawn after the scene, the quad would cover the square.
TEST_P(EffectDraw, APreProcessDrawsBeforeTheScene) {
    std::uintptr_t surface = 0;
    const std::uintptr_t mesh = MakeSquare(0.0f, 0.0f, 10.0f, 4.0f, &surface);
    cmd.SetSurfaceColor(surface, 0x0000FF);  // red in the lowest byte
    cmd.SetSurfaceFullBright(surface, 1);
    const std::string script = "Pass=P0; ScriptExternal=;";
    std::string text = "float Script : STANDARDSGLOBAL < string ScriptOrder = \"preprocess\"; > = 0.8;\n";
    if (Native()) {
        text +=
            "float4 VS(float3 p : POSITION) : POSITION { return float4(p.xy, 0.5, 1); }\n"
            "float4 PS() : COLOR0 { return float4(0, 0, 1, 1); }\n"
            "technique Backdrop < string Script = \"" +
            script +
            "\"; > { pass P0 < string Script = \"Draw=Buffer;\"; > { ZEnable = false; "
            "VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }\n";
    } else {
        text +=
            "DepthStencilState NoDepth { DepthEnable = FALSE; };\n"
            "float4 VS(float3 p : POSITION) : SV_Position { return float4(p.xy, 0.5, 1); }\n"
            "float4 PS() : SV_Target { return float4(0, 0, 1, 1); }\n"
            "technique11 Backdrop < string Script = \"" +
            script +
            "\"; > { pass P0 < string Script = \"Draw=Buffer;\"; > { SetDepthStencilState(NoDepth, 0); "
            "SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";
    }
    const std::uintptr_t shader = LoadText("backdrop.fx", text);
    ASSERT_NE(shader, 0u);
    EXPECT_EQ(cmd.IsCameraShader(shader), 1);
    cmd.AddViewportShader(cmd.GetDefaultViewport(window), shader);
    Step();
    Screenshot("effect_pre_process_backdrop.png");
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFF0000u) << "the square over the quad";
    EXPECT_EQ(Pixel(4, 4), 0x0000FFu) << "the quad instead of the viewport's colour";
    cmd.RemoveAllViewportShaders(cmd.GetDefaultViewport(window));
    Step();
    EXPECT_EQ(Pixel(4, 4), kBackground);

    cmd.AddCameraShader(camera, shader);
    Step();
    Screenshot("effect_camera_pre_process_backdrop.png");
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFF0000u);
    EXPECT_EQ(Pixel(4, 4), 0x0000FFu);
    cmd.RemoveAllCameraShaders(camera);
    cmd.KillEnt(mesh);
    cmd.KillShader(shader);
}

// A device reset, the window going to exclusive full screen and back, keeps every effect: a
// surface's effect with the value a program set, and the viewport's post-processing with its render
// target made again at the viewport's size, draw on after it.
TEST_P(EffectDraw, EffectsDrawOnAfterADeviceReset) {
    std::uintptr_t surface = 0;
    const std::uintptr_t mesh = MakeSquare(0.0f, 0.0f, 10.0f, 4.0f, &surface);
    const std::uintptr_t tint = LoadEffect("reset_tint.fx", {""});
    const std::uintptr_t invert = LoadText("reset_invert.fx", InvertEffect());
    ASSERT_NE(tint, 0u);
    ASSERT_NE(invert, 0u);
    float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    EXPECT_EQ(cmd.SetShaderVec(tint, "Tint", green), 1);
    cmd.SetSurfaceShader(surface, tint);
    cmd.AddViewportShader(cmd.GetDefaultViewport(window), invert);
    Step();
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFF00FFu) << "green inverted";

    ASSERT_EQ(cmd.SetWindowFullscreen(window, 1, 0, 0, 32, 1), 1);
    EXPECT_EQ(render::facade::Facade().present.Windowed, 0) << "the device was reset into full screen";
    ASSERT_EQ(cmd.SetWindowFullscreen(window, 0, 0, 0, 32, 0), 1);
    EXPECT_EQ(render::facade::Facade().present.Windowed, 1) << "and reset back";
    Step();
    Screenshot("effect_after_device_reset.png");
    // The window keeps the size full screen gave it.
    platform::win::RECT client{};
    platform::win::GetClientRect(hwnd, &client);
    const int middleX = client.right / 2;
    const int middleY = client.bottom / 2;
    EXPECT_EQ(Pixel(middleX, middleY), 0xFF00FFu) << "the effects and the value set survive";
    EXPECT_EQ(Red(Pixel(4, 4)), 255) << "the target cleared to dark blue, inverted";
    float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_EQ(cmd.SetShaderVec(tint, "Tint", blue), 1);
    Step();
    EXPECT_EQ(Pixel(middleX, middleY), 0xFFFF00u);
    cmd.RemoveAllViewportShaders(cmd.GetDefaultViewport(window));
    cmd.KillEnt(mesh);
    cmd.KillShader(invert);
    cmd.KillShader(tint);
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
    const std::uintptr_t shader = LoadText("from_light.fx", text);
    ASSERT_NE(shader, 0u);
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

// The values the semantic handlers wrote, read back through the shader getters after a frame: the
// world matrix of the entity drawn, the viewport's size, the frame times, and the positions of
// lights named 1 to 8 (light slots 0 to 7; a ninth names none and stays as it was). The Direct3D 11
// render effect reads back no vectors or matrices, so there only the times are read.
TEST_P(EffectDraw, SemanticValuesReadBackThroughTheGetters) {
    std::uintptr_t surface = 0;
    const std::uintptr_t mesh = MakeSquare(0.0f, 0.0f, 0.0f, 4.0f, &surface);
    cmd.PositionEnt(mesh, 1.0f, 0.5f, 10.0f, 1);
    // Eight lights in all, each at its own place: every light slot is taken.
    std::vector<std::uintptr_t> lights = {cmd.GetDefaultLight(0)};
    for (int i = 1; i < 8; ++i) lights.push_back(cmd.MakeLight(2, 0));
    for (std::size_t i = 0; i < lights.size(); ++i) cmd.PositionEnt(lights[i], static_cast<float>(i) * 10.0f, 5, 0, 1);
    std::string parameters =
        "float4x4 World : WORLD;\n"
        "float4 Size : VIEWPORTPIXELSIZE = {9, 9, 9, 9};\n"
        "float Now : TIME;\nfloat Last : LASTTIME;\nfloat Elapsed : ELAPSEDTIME;\n";
    for (int i = 0; i <= 8; ++i) {
        parameters += "float4 Lamp" + std::to_string(i) + " : POSITION < string Object = \"Light" + std::to_string(i) +
                      "\"; > = {9, 9, 9, 9};\n";
    }
    const std::uintptr_t shader = LoadEffect("values.fx", {""}, parameters);
    ASSERT_NE(shader, 0u);
    cmd.SetSurfaceShader(surface, shader);
    Step();
    Step();
    const float now = cmd.GetShaderFloat(shader, "Now");
    const float last = cmd.GetShaderFloat(shader, "Last");
    EXPECT_GT(now, last);
    EXPECT_GT(last, 0.0f);
    EXPECT_FLOAT_EQ(cmd.GetShaderFloat(shader, "Elapsed"), now - last);
    // The Direct3D 11 render effect reads back no vectors and matrices.
    if (Native()) {
        float world[16] = {};
        ASSERT_EQ(cmd.GetShaderMatrix(shader, "World", world), 1);
        EXPECT_NEAR(world[12], 1.0f, 1e-4f);
        EXPECT_NEAR(world[13], 0.5f, 1e-4f);
        EXPECT_NEAR(world[14], 10.0f, 1e-4f);
        EXPECT_NEAR(world[0], 1.0f, 1e-4f);
        float size[4] = {};
        ASSERT_EQ(cmd.GetShaderVec(shader, "Size", size), 1);
        EXPECT_EQ(size[0], static_cast<float>(kWidth));
        EXPECT_EQ(size[1], static_cast<float>(kHeight));
        // Each named slot holds one of the lights: its world position, w 1; together all eight.
        std::vector<bool> seen(lights.size(), false);
        for (int i = 0; i < 8; ++i) {
            float lamp[4] = {};
            ASSERT_EQ(cmd.GetShaderVec(shader, ("Lamp" + std::to_string(i)).c_str(), lamp), 1);
            EXPECT_FLOAT_EQ(lamp[3], 1.0f) << "Light" << i;
            EXPECT_NEAR(lamp[1], 5.0f, 1e-3f) << "Light" << i;
            const int which = static_cast<int>(lamp[0] / 10.0f + 0.5f);
            if (which >= 0 && which < static_cast<int>(seen.size())) seen[static_cast<std::size_t>(which)] = true;
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 8) << "Light7 names the eighth slot";
        float ninth[4] = {};
        ASSERT_EQ(cmd.GetShaderVec(shader, "Lamp8", ninth), 1);
        EXPECT_EQ(ninth[0], 9.0f) << "Light8 names no slot";
    } else {
        // The getters answer false and write nothing.
        float world[16] = {7.0f};
        EXPECT_EQ(cmd.GetShaderMatrix(shader, "World", world), 0);
        EXPECT_EQ(cmd.GetShaderMatrixTranspose(shader, "World", world), 0);
        EXPECT_EQ(world[0], 7.0f);
        float size[4] = {7.0f};
        EXPECT_EQ(cmd.GetShaderVec(shader, "Size", size), 0);
        EXPECT_EQ(size[0], 7.0f);
        EXPECT_EQ(cmd.GetShaderFloat(shader, "Size"), static_cast<float>(kWidth)) << "its first number is read";
    }
    cmd.KillEnt(mesh);
    for (std::size_t i = 1; i < lights.size(); ++i) cmd.KillEnt(lights[i]);
    cmd.KillShader(shader);
}

// The frame times count the engine clock from start-up, not the machine's uptime: with the clock's
// zero fixed just now, TIME is the clock's reading at the frame and LASTTIME the one before it, both
// seconds at most (the uptime, which TIME must not be, is far more).
TEST_P(EffectDraw, TheFrameTimesCountTheEngineClock) {
    InitTimers();
    std::uintptr_t surface = 0;
    const std::uintptr_t mesh = MakeSquare(0.0f, 0.0f, 0.0f, 4.0f, &surface);
    cmd.PositionEnt(mesh, 0.0f, 0.0f, 10.0f, 1);
    const std::uintptr_t shader = LoadEffect("times.fx", {""}, "float Now : TIME;\nfloat Last : LASTTIME;\n");
    ASSERT_NE(shader, 0u);
    cmd.SetSurfaceShader(surface, shader);
    Step();
    Step();
    // The frame was drawn moments ago by the engine clock (the machine's uptime is minutes at least).
    const float clock = static_cast<float>(GetMillisecs()) * 0.001f;
    const float now = cmd.GetShaderFloat(shader, "Now");
    EXPECT_GE(now, 0.0f);
    EXPECT_LE(now, clock);
    EXPECT_NEAR(now, clock, 1.0f);
    const float last = cmd.GetShaderFloat(shader, "Last");
    EXPECT_GE(last, 0.0f);
    EXPECT_LE(last, now);
    cmd.KillEnt(mesh);
    cmd.KillShader(shader);
}

// A viewport's post-processing effect whose script selects the default light as render port before it
// asks for the scene: every z-group of the scene is drawn from the light (45-degree field of view,
// aspect 1), with the fixed-function draws of a plain square, which so appears larger.
TEST_P(EffectDraw, AScreenEffectsRenderPortDrawsTheSceneFromTheLight) {
    std::uintptr_t surface = 0;
    const std::uintptr_t mesh = MakeSquare(0.0f, 0.0f, 10.0f, 4.0f, &surface);
    cmd.SetSurfaceColor(surface, 0x0000FF);
    cmd.SetSurfaceFullBright(surface, 1);
    const std::uintptr_t light = cmd.GetDefaultLight(0);
    cmd.PositionEnt(light, 0, 0, 0, 1);
    cmd.RotateEnt(light, 0, 0, 0, 1);
    std::string text =
        "float Script : STANDARDSGLOBAL < string ScriptOrder = \"postprocess\"; > = 0.8;\n"
        "float4 VS(float3 p : POSITION) : " +
        std::string(Native() ? "POSITION" : "SV_Position") + " { return float4(p, 1); }\n" +
        "float4 PS() : " + (Native() ? "COLOR0" : "SV_Target") + " { return float4(1, 1, 1, 1); }\n";
    const std::string script = "RenderPort=Light0; ScriptExternal=;";
    if (Native()) {
        text += "technique T < string Script = \"" + script +
                "\"; > { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }\n";
    } else {
        text += "technique11 T < string Script = \"" + script +
                "\"; > { pass P0 { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, "
                "PS())); } }\n";
    }
    const std::uintptr_t shader = LoadText("port_screen.fx", text);
    ASSERT_NE(shader, 0u);
    cmd.AddViewportShader(cmd.GetDefaultViewport(window), shader);
    Step();
    Screenshot("effect_screen_render_port_light.png");
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFF0000u);
    EXPECT_EQ(Pixel(44, kHeight / 2), 0xFF0000u) << "seen from the light the square reaches further";
    EXPECT_EQ(Pixel(kWidth / 2, 14), 0xFF0000u);
    EXPECT_EQ(Renderer().lightCamera, nullptr) << "the scene camera is back after the cycle";
    cmd.RemoveAllViewportShaders(cmd.GetDefaultViewport(window));
    Step();
    EXPECT_EQ(Pixel(44, kHeight / 2), kBackground) << "through the scene camera the square is smaller";
    cmd.KillEnt(mesh);
    cmd.KillShader(shader);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, EffectDraw, ::testing::Values(BackEnd::kD3D9, BackEnd::kD3D11), BackEndName);

}  // namespace
}  // namespace orv::pipeline::test
