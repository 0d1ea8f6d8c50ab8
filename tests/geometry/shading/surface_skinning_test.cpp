// CPU skinning: positions moved by the palettes of up to four bones, weighted, against matrices
// and products worked out here; marked vertices only, or all of them under software bones.
#include "geometry/shading/surface_skinning.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/shading/surface_vertices.h"
#include "render/facade/device/facade_state.h"
#include "tests/geometry/shading/shading_fixture.h"

namespace orv::geometry::test {
namespace {

using Skinning = ShadingTest;
using render::Matrix4x4;

Matrix4x4 Identity() {
    Matrix4x4 m{};
    for (int i = 0; i < 4; ++i) m(i, i) = 1.0f;
    return m;
}

// Row vectors: translation in row 3.
Matrix4x4 Translation(float x, float y, float z) {
    Matrix4x4 m = Identity();
    m(3, 0) = x, m(3, 1) = y, m(3, 2) = z;
    return m;
}

// A quarter turn about z, (1, 0, 0) -> (0, 1, 0), then a move.
Matrix4x4 QuarterTurnThenMove(float x, float y, float z) {
    Matrix4x4 m = Translation(x, y, z);
    // Only the upper-left 2x2 is replaced. The move in row 3 is added after the turn and is not
    // itself rotated.
    m(0, 0) = 0, m(0, 1) = 1, m(1, 0) = -1, m(1, 1) = 0;
    return m;
}

struct P {
    float x, y, z;
};

// Treats the point as a row vector with w = 1, so row 3 is added whole. With
// QuarterTurnThenMove(0, 0, 5), (1, 2, 3) becomes (-2, 1, 8).
P Times(P p, const Matrix4x4& m) {
    return {p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0),
            p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1),
            p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + m(3, 2)};
}

class SkinningPalettes {
 public:
    // Slots not set below stay identity. Slot 0 must stay so, because the "no bone" case expects
    // index 0 to leave the position where it was.
    SkinningPalettes() : palettes(kMaxBoneSlots + 1, Identity()) {
        palettes[1] = Translation(10, 0, 0);
        palettes[2] = QuarterTurnThenMove(0, 0, 5);
        palettes[110] = Translation(0, -3, 0);
    }
    std::vector<Matrix4x4> palettes;
};

TEST_F(Skinning, PositionsAreTheWeightedSumOfTheBonesMoves) {
    const SkinningPalettes set;
    const auto& pal = set.palettes;
    struct Case {
        const char* name;
        std::uint8_t bones[4];
        // Three weights serve four bones: the fourth bone gets 1 minus their sum.
        float weights[3];
        P expected;  // worked out from the matrices for the vertex (1, 2, 3)
    };
    const P p{1, 2, 3};
    auto mix = [](P a, float wa, P b, float wb) {
        return P{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb};
    };
    // Two bones: 0.25 * (11, 2, 3) + 0.75 * (-2, 1, 8) = (1.25, 1.25, 6.75). In the fourth-bone
    // case, weights 0.5, 0, 0 leave 0.5 for bone 110, giving 0.5 * (11, 2, 3) + 0.5 * (1, -1, 3) =
    // (6, 0.5, 3).
    const Case cases[] = {
        {"one bone, all the weight", {1, 0, 0, 0}, {1, 0, 0}, Times(p, pal[1])},
        {"two bones", {1, 2, 0, 0}, {0.25f, 0.75f, 0}, mix(Times(p, pal[1]), 0.25f, Times(p, pal[2]), 0.75f)},
        {"the fourth bone takes what is left",
         {1, 0, 0, 110},
         {0.5f, 0, 0},
         mix(Times(p, pal[1]), 0.5f, Times(p, pal[110]), 0.5f)},
        {"no bone keeps its share in place", {0, 2, 0, 0}, {0.5f, 0.5f, 0}, mix(p, 0.5f, Times(p, pal[2]), 0.5f)},
    };
    // Both modes must give the same positions; they differ only in which blend field is cleared in
    // the output.
    for (bool indexed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (indexed ? " indexed" : ""));
            EngineVertex in{};
            in.position[0] = p.x, in.position[1] = p.y, in.position[2] = p.z;
            std::memcpy(in.boneIndices, c.bones, 4);
            std::memcpy(in.blendWeights, c.weights, sizeof c.weights);
            // Non-zero values in the normal, colour and coordinates, against a zeroed output, make
            // a field that was not copied show up.
            in.normal[1] = 1.0f;
            in.diffuse = 0x80112233;
            in.texCoords[10] = 0.5f;
            EngineVertex out{};
            SkinVertex(out, in, pal.data(), indexed);
            EXPECT_NEAR(out.position[0], c.expected.x, 1e-5f);
            EXPECT_NEAR(out.position[1], c.expected.y, 1e-5f);
            EXPECT_NEAR(out.position[2], c.expected.z, 1e-5f);
            // Compares 84 bytes starting at the normal. The count is tied to the layout of
            // EngineVertex and must change with it.
            EXPECT_EQ(std::memcmp(out.normal, in.normal, 112 - 28), 0) << "normal, colours, coordinates unchanged";
            // Indexed output keeps the weights and zeroes the bone indices; otherwise the indices
            // stay and the weights are zeroed.
            if (indexed) {
                EXPECT_EQ(std::memcmp(out.blendWeights, in.blendWeights, sizeof in.blendWeights), 0);
                for (std::uint8_t b : out.boneIndices) EXPECT_EQ(b, 0);
            } else {
                EXPECT_EQ(std::memcmp(out.boneIndices, in.boneIndices, 4), 0);
                for (float w : out.blendWeights) EXPECT_EQ(w, 0.0f);
            }
        }
    }
}

TEST_F(Skinning, OnlyMarkedVerticesMoveUnlessSoftwareBonesAreOn) {
    const SkinningPalettes set;
    const std::uintptr_t h = cmd.MakeSurface(0, 0);
    SurfaceRecord& s = S(h);
    // Every vertex gets bone 1 at full weight, so only the marks or the software bones state
    // decide which ones move.
    for (int i = 0; i < 45; ++i) {
        AddVertex(s, static_cast<float>(i), 0, 0);
        s.vertices[i].boneIndices[0] = 1;
        s.vertices[i].blendWeights[0] = 1.0f;
    }
    ASSERT_TRUE(SetSkinnedBit(s, 3, true));
    // Vertex 44 is the last one and lies above 31, so the marks must reach past a single 32-bit
    // word.
    ASSERT_TRUE(SetSkinnedBit(s, 44, true));
    struct Case {
        bool softwareBones;
        std::vector<int> moved;
    };
    // The empty list in the second case is not consulted, since software bones move every vertex.
    const Case cases[] = {{false, {3, 44}}, {true, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.softwareBones);
        SetSoftwareBonesState(s, c.softwareBones);
        // The output needs room for every vertex, as unmoved ones are written too.
        std::vector<EngineVertex> out(s.vertexCount);
        FillSkinnedVertices(s, set.palettes.data(), out.data());
        for (std::uint32_t i = 0; i < s.vertexCount; ++i) {
            const bool moves =
                c.softwareBones || std::find(c.moved.begin(), c.moved.end(), static_cast<int>(i)) != c.moved.end();
            if (moves) {
                // Exact equality holds because small whole numbers and a weight of 1 lose nothing
                // in float.
                EXPECT_EQ(out[i].position[0], static_cast<float>(i) + 10.0f) << i;
            } else {
                // An unmarked vertex is copied byte for byte, its bone indices and weights
                // included.
                EXPECT_EQ(std::memcmp(&out[i], &s.vertices[i], sizeof(EngineVertex)), 0) << i;
            }
        }
        EXPECT_EQ(s.verticesFinal, c.softwareBones || s.noHardwareBlending);
    }
    cmd.KillSurface(h);
}

}  // namespace
}  // namespace orv::geometry::test
