// Tessellation: a program with control and evaluation stages draws patches, the tessellator really
// splits them (primitives counted, interior edges seen in wireframe), and the topology must fit the
// program.
#include <cstdint>

#include "platform/gfx/queries.h"
#include "tests/platform/gfx/gfx_fixture.h"

namespace orv::platform::gfx::tests {
namespace {

using TessellationTest = GfxTest;

constexpr const char* kVertex = R"(#version 450 core
layout(location = 0) in vec2 position;
layout(location = 0) out vec2 place;
void main() { place = position; }
)";

// Every edge and the inside split `level` times.
constexpr const char* kControl = R"(#version 450 core
layout(vertices = 3) out;
uniform float level;
layout(location = 0) in vec2 place[];
layout(location = 0) out vec2 corner[];
void main() {
    corner[gl_InvocationID] = place[gl_InvocationID];
    if (gl_InvocationID == 0) {
        gl_TessLevelOuter[0] = level;
        gl_TessLevelOuter[1] = level;
        gl_TessLevelOuter[2] = level;
        gl_TessLevelInner[0] = level;
    }
}
)";

// Flat: each generated vertex is the corners' blend by its barycentric coordinates.
constexpr const char* kEvaluation = R"(#version 450 core
layout(triangles, equal_spacing, cw) in;
layout(location = 0) in vec2 corner[];
void main() {
    vec2 p = gl_TessCoord.x * corner[0] + gl_TessCoord.y * corner[1] + gl_TessCoord.z * corner[2];
    gl_Position = vec4(p, 0.5, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 450 core
layout(location = 0) out vec4 colour;
void main() { colour = vec4(1.0, 1.0, 1.0, 1.0); }
)";

std::unique_ptr<Program> TessellatingProgram() {
    std::string log;
    auto program = Program::Build(kVertex, kControl, kEvaluation, kFragment, &log);
    EXPECT_TRUE(program) << log;
    return program;
}

// White pixels on the line from the right-angled corner of the triangle below towards the middle
// of its long side, kept clear of the outline: the inner edges of the subdivision cross it.
int WhiteOnDiagonal(const Scene& scene) {
    int white = 0;
    for (int i = 12; i < 28; ++i) white += (scene.At(i, 64 - i) & 0xFFFFFF) == 0xFFFFFF;
    return white;
}

TEST_F(TessellationTest, PatchesAreSplitByTheTessellationLevel) {
    auto program = TessellatingProgram();
    ASSERT_TRUE(program);
    EXPECT_TRUE(program->tessellated());
    ASSERT_TRUE(BindProgram(program.get()));
    const int level = program->UniformLocation("level");
    auto query = PrimitivesQuery::Create();
    ASSERT_TRUE(query);
    // A triangle covering the lower left half of the target, in wireframe.
    Positions triangle({-0.9f, -0.9f, -0.9f, 0.9f, 0.9f, -0.9f});
    RasterState wire = NoCulling();
    wire.fill = FillMode::kWireframe;
    ASSERT_TRUE(ApplyRasterState(wire));
    struct Case {
        float level;
        std::uint64_t primitives;  // equal spacing: rings of 3 x (outer + inner segments) triangles
        bool interiorEdges;
    };
    for (const Case& c : {Case{1, 1, false}, Case{4, 24, true}, Case{2, 6, true}}) {
        SCOPED_TRACE(c.level);
        Scene scene(64, 64);
        ASSERT_TRUE(scene.ClearColor(0xFF000000u));
        ASSERT_TRUE(program->SetFloats(level, 1, 1, &c.level));
        ASSERT_TRUE(query->Begin());
        DrawCall call{Topology::kPatchList, 0, 3};
        call.patchVertices = 3;
        ASSERT_TRUE(Draw(call));
        ASSERT_TRUE(query->End());
        std::uint64_t primitives = 0;
        ASSERT_EQ(query->Wait(&primitives), QueryStatus::kReady);
        EXPECT_EQ(primitives, c.primitives);
        EXPECT_EQ(WhiteOnDiagonal(scene) > 0, c.interiorEdges) << WhiteOnDiagonal(scene);
        if (c.level != 2)
            SavePng(scene, "tessellated_wireframe_level" + std::to_string(static_cast<int>(c.level)) + ".png");
    }
    ASSERT_TRUE(ApplyRasterState(NoCulling()));
}

TEST_F(TessellationTest, TopologyAndStagesMustFitTheProgram) {
    auto tessellating = TessellatingProgram();
    auto flat = FlatProgram();
    ASSERT_TRUE(tessellating && flat);
    EXPECT_FALSE(flat->tessellated());
    Scene scene(16, 16);
    Positions triangle({-1, -1, -1, 1, 1, -1});
    DrawCall patches{Topology::kPatchList, 0, 3};
    DrawCall triangles{Topology::kTriangleList, 0, 3};
    ASSERT_TRUE(BindProgram(tessellating.get()));
    EXPECT_FALSE(Draw(triangles)) << "a tessellating program draws patches only";
    patches.patchVertices = 0;
    EXPECT_FALSE(Draw(patches));
    patches.patchVertices = Limits().maxPatchVertices + 1;
    EXPECT_FALSE(Draw(patches));
    patches.patchVertices = 3;
    EXPECT_TRUE(Draw(patches));
    ASSERT_TRUE(BindProgram(flat.get()));
    EXPECT_FALSE(Draw(patches)) << "patches need tessellation stages";
    EXPECT_TRUE(Draw(triangles));

    // Both tessellation stages or neither; a stage that fails is named.
    std::string log;
    EXPECT_FALSE(Program::Build(kVertex, kControl, "", kFragment, &log));
    EXPECT_NE(log.find("tessellation"), std::string::npos) << log;
    EXPECT_FALSE(Program::Build(kVertex, "#version 450 core\nvoid main() { oops; }\n", kEvaluation, kFragment, &log));
    EXPECT_EQ(log.rfind("tessellation control shader:", 0), 0u) << log;
    EXPECT_FALSE(Program::Build(kVertex, kControl, "#version 450 core\nvoid main() { oops; }\n", kFragment, &log));
    EXPECT_EQ(log.rfind("tessellation evaluation shader:", 0), 0u) << log;
}

}  // namespace
}  // namespace orv::platform::gfx::tests
