// Surfaces with effects outside the effect groups, on both back-ends: occluders and alpha-sorted
// surfaces, drawn from depth-sorted lists, run their effect's loop like any other surface; and an
// instanced surface is drawn with each instance's own world semantics. The presented frame is
// probed and kept as a screenshot.
#include <string>
#include <vector>

#include "tests/pipeline/frame/frame_fixture.h"
#include "tests/support/system/disk_files.h"
#include "tests/support/system/scratch_folder.h"

namespace orv::pipeline::test {
namespace {

class EffectItems : public FrameTest {
 protected:
    bool Native() const { return GetParam() == BackEnd::kD3D9; }

    // An effect file whose vertex shader places the vertices by WORLDVIEWPROJECTION and whose pixel
    // shader draws the green Tint, with the parameters given and one pass per script given (an empty
    // script: a pass without one). Returns the loaded shader.
    std::uintptr_t LoadTinted(const std::string& name, const std::string& parameters,
                              const std::vector<std::string>& passScripts) {
        std::string text =
            "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
            "float4 Tint = {0, 1, 0, 1};\n" +
            parameters;
        if (Native()) {
            text +=
                "float4 VS(float3 p : POSITION) : POSITION { return mul(float4(p, 1), WorldViewProj); }\n"
                "float4 PS() : COLOR0 { return Tint; }\n"
                "technique T {\n";
        } else {
            text +=
                "float4 VS(float3 p : POSITION) : SV_Position { return mul(float4(p, 1), WorldViewProj); }\n"
                "float4 PS() : SV_Target { return Tint; }\n"
                "technique11 T {\n";
        }
        for (std::size_t i = 0; i < passScripts.size(); ++i) {
            text += " pass P" + std::to_string(i);
            if (!passScripts[i].empty()) text += " < string Script = \"" + passScripts[i] + "\"; >";
            text += Native() ? " { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }\n"
                             : " { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, "
                               "PS())); }\n";
        }
        text += "}\n";
        // In the test's own scratch folder: the back-ends' cases run side by side as separate programs.
        const std::string path = scratch_.File(name);
        orv::test::WriteDisk(path, text);
        const std::uintptr_t shader = cmd.LoadShader(path.c_str(), 0);
        EXPECT_NE(shader, 0u) << text;
        return shader;
    }
    void SetUp() override {
        FrameTest::SetUp();
        cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x332211);
    }
    static constexpr std::uint32_t kBackground = 0x112233;
    static constexpr std::uint32_t kGreen = 0x00FF00;
    orv::test::ScratchFolder scratch_;  // goes with the effect files after each test
};

// A red square with a green effect, as an occluder, alpha-sorted, both or neither (the effect group,
// for comparison): each is drawn once per drawing step of its effect, with the effect, and its
// WORLDVIEWPROJECTION written: two passes draw its two triangles twice, a counted loop of 3 three
// times. The Direct3D 11 render effect reads back no matrices: there the green pixels in the middle
// show the matrix placed the square.
TEST_P(EffectItems, OccludersAndSortedSurfacesRunTheirEffectsLoop) {
    struct Effect {
        const char* name;
        std::string parameters;
        std::vector<std::string> passScripts;
        int triangles;
    };
    const Effect effects[] = {
        {"two passes", "", {"", ""}, 4},
        {"a counted loop of 3", "int Count = 3;\n", {"LoopByCount=Count; Draw=Geometry; LoopEnd=;"}, 6},
    };
    struct Kind {
        bool occludes;
        bool sorted;
    };
    const Kind kinds[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    int n = 0;
    for (const Effect& effect : effects) {
        for (const Kind& kind : kinds) {
            const std::string name =
                std::string(effect.name) + (kind.occludes ? ", occluder" : "") + (kind.sorted ? ", alpha-sorted" : "");
            std::uintptr_t surface = 0;
            const std::uintptr_t mesh = MakeSquare(0.0f, 0.0f, 0.0f, 4.0f, &surface);
            cmd.PositionEnt(mesh, 0.0f, 0.0f, 10.0f, 1);
            cmd.SetSurfaceColor(surface, 0x0000FF);  // red in the lowest byte
            cmd.SetSurfaceFullBright(surface, 1);
            if (kind.occludes) cmd.SetSurfaceOccludes_709(surface, 1);
            if (kind.sorted) {
                cmd.SetSurfaceColorAlpha(surface, 128);
                cmd.SetSurfaceAlphaSort(surface, 1);
            }
            // A shader of its own per case: its matrix starts at zero.
            const std::uintptr_t shader =
                LoadTinted("loop" + std::to_string(n++) + ".fx", effect.parameters, effect.passScripts);
            ASSERT_NE(shader, 0u) << name;
            cmd.SetSurfaceShader(surface, shader);
            Step();
            EXPECT_EQ(cmd.GetTrisRendered(), effect.triangles) << name;
            EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), kGreen) << name << ": drawn with the effect";
            EXPECT_EQ(Pixel(2, 2), kBackground) << name;
            if (Native()) {
                // The square's centre, 10 ahead of the camera, lands in the middle of the view.
                float wvp[16] = {};
                ASSERT_EQ(cmd.GetShaderMatrix(shader, "WorldViewProj", wvp), 1) << name;
                EXPECT_NEAR(wvp[12], 0.0f, 1e-4f) << name;
                EXPECT_NEAR(wvp[13], 0.0f, 1e-4f) << name;
                EXPECT_NEAR(wvp[15], 10.0f, 1e-4f) << name;
            }
            cmd.KillEnt(mesh);
            cmd.KillShader(shader);
        }
    }
}

// One square and two copies of it moved elsewhere share one surface: a single item whose copies are
// instances. Drawn with an effect that places the vertices by WORLDVIEWPROJECTION, each lands at
// its own entity's place (left, middle, right), with the space between them empty.
TEST_P(EffectItems, EachInstanceIsDrawnAtItsOwnPlace) {
    std::uintptr_t surface = 0;
    const std::uintptr_t mesh = MakeSquare(0.0f, 0.0f, 0.0f, 2.0f, &surface);
    const std::uintptr_t shader = LoadTinted("instances.fx", "", {""});
    ASSERT_NE(shader, 0u);
    cmd.SetSurfaceShader(surface, shader);
    cmd.PositionEnt(mesh, -3.5f, 0.0f, 10.0f, 1);
    const std::uintptr_t middle = cmd.CopyEnt(mesh, 0);
    const std::uintptr_t right = cmd.CopyEnt(mesh, 0);
    ASSERT_NE(middle, 0u);
    ASSERT_NE(right, 0u);
    cmd.PositionEnt(middle, 0.0f, 0.0f, 10.0f, 1);
    cmd.PositionEnt(right, 3.5f, 0.0f, 10.0f, 1);
    Step();
    Screenshot("effect_instances.png");
    EXPECT_EQ(cmd.GetTrisRendered(), 6) << "three squares";
    // At depth 10 a unit is 5.5 pixels: the squares are 11 pixels wide, centred near x 13, 32 and 51.
    for (int x : {13, 32, 51}) EXPECT_EQ(Pixel(x, kHeight / 2), kGreen) << x;
    for (int x : {2, 22, 42, 61}) EXPECT_EQ(Pixel(x, kHeight / 2), kBackground) << x;
    cmd.KillEnt(right);
    cmd.KillEnt(middle);
    cmd.KillEnt(mesh);
    cmd.KillShader(shader);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, EffectItems, ::testing::Values(BackEnd::kD3D9, BackEnd::kD3D11), BackEndName);

}  // namespace
}  // namespace orv::pipeline::test
