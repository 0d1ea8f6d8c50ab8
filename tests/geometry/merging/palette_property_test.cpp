// The palette rebuild keeps what is drawn: for seeded random skinned meshes (several surfaces, two
// opaque brushes and a transparent one, bones bound to random slots with random offsets, vertices
// weighted with up to four bones) and random poses, under fixed, indexed and no usable blending,
// every source triangle is found once among the new surfaces, and each of its vertices is skinned
// to the same position as before. The new surfaces are read as the device draws them: a batch
// within the palette under fixed matrices blends palette entries 1 to 4 by position, every other
// surface skins by its bone bytes.
#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <vector>

#include "geometry/merging/palette_batches.h"
#include "geometry/merging/surface_merging.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/surface_bones.h"
#include "geometry/shading/surface_skinning.h"
#include "render/math/matrix_ops.h"
#include "scene/transforms/transforms.h"
#include "tests/geometry/merging/merging_fixture.h"

namespace orv::geometry::test {
namespace {

using render::Matrix4x4;
using Triangle = std::array<int, 3>;

// The skinned position of a vertex of `surface`: the palettes are offset x the bone's world matrix
// (the mesh stands at the origin); an empty slot leaves the position as it is. With `fixed`, the
// vertex is blended as fixed matrices blend it: position k with palette entry k + 1.
std::array<float, 3> SkinnedPosition(const SurfaceRecord& surface, const EngineVertex& vertex, bool fixed) {
    std::vector<Matrix4x4> palettes(kMaxBoneSlots + 1);
    for (Matrix4x4& m : palettes) render::Mat4Identity(m);
    for (std::uint32_t slot = 1; slot <= kMaxBoneSlots; ++slot) {
        if (scene::BoneRecord* bone = SurfaceBoneAt(surface, slot))
            render::Mat4Multiply(palettes[slot], SurfaceBoneMatrices(surface, slot)->offset,
                                 scene::GetEntWorldMatrix(*bone));
    }
    EngineVertex in = vertex;
    if (fixed) in.boneIndices[0] = 1, in.boneIndices[1] = 2, in.boneIndices[2] = 3, in.boneIndices[3] = 4;
    EngineVertex out;
    SkinVertex(out, in, palettes.data(), true);
    return {out.position[0], out.position[1], out.position[2]};
}

struct Mode {
    std::uint32_t matrices, highestIndex;
};

scene::EntityRecord& E(std::uintptr_t handle) { return *reinterpret_cast<scene::EntityRecord*>(handle); }

class PaletteProperty : public MergingTest {
 protected:
    void BuildRandomMesh(std::mt19937& random, std::uintptr_t mesh, const std::vector<std::uintptr_t>& bones,
                         const std::vector<std::uintptr_t>& brushes, bool fixed);
};

// One random mesh. Under fixed matrices a vertex's weight lies wholly on bound bones (fixed
// matrices have no place for an unmoved share); otherwise vertices may also be unweighted, carry
// bytes of empty slots or past 110, and bone-free surfaces join the same brushes.
void PaletteProperty::BuildRandomMesh(std::mt19937& random, std::uintptr_t mesh,
                                      const std::vector<std::uintptr_t>& bones,
                                      const std::vector<std::uintptr_t>& brushes, bool fixed) {
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto real = [&random](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    float tag = 1.0f;
    const int surfaces = pick(1, 5);
    for (int s = 0; s < surfaces; ++s) {
        const bool boneFree = !fixed && pick(0, 4) == 0;
        const std::uintptr_t handle = cmd.MakeSurface(mesh, brushes[pick(0, int(brushes.size()) - 1)]);
        SurfaceRecord& surface = *reinterpret_cast<SurfaceRecord*>(handle);
        // Bound slots: a few of 1 to 110, each to a random bone with a random offset.
        std::vector<std::uint8_t> slots;
        if (!boneFree) {
            const int count = pick(1, 10);
            for (int i = 0; i < count; ++i) {
                const auto slot = static_cast<std::uint8_t>(pick(1, 110));
                if (std::find(slots.begin(), slots.end(), slot) != slots.end()) continue;
                slots.push_back(slot);
                std::array<float, 16> offset{};
                offset[0] = offset[5] = offset[10] = offset[15] = 1.0f;
                for (int k : {1, 2, 4, 6, 8, 9}) offset[k] = real(-0.3f, 0.3f);
                for (int k : {12, 13, 14}) offset[k] = real(-2.0f, 2.0f);
                cmd.SetSurfaceBone(handle, bones[pick(0, int(bones.size()) - 1)], slot, offset.data());
            }
        }
        const int vertices = pick(3, 40);
        for (int v = 0; v < vertices; ++v) {
            AddBoneVertex(surface, real(-5, 5), real(-5, 5), real(-5, 5), {}, tag++);
            EngineVertex& vertex = surface.vertices[surface.vertexCount - 1];
            vertex.diffuse = pick(0, 3) == 0 ? 0x80FFFFFFu : 0xFFFFFFFFu;
            const int used = boneFree ? 0 : pick(fixed ? 1 : 0, 4);
            float weights[4] = {};
            float sum = 0.0f;
            for (int k = 0; k < used; ++k) sum += weights[k] = real(0.05f, 1.0f);
            for (int k = 0; k < used; ++k) {
                weights[k] /= sum;
                vertex.boneIndices[k] = slots[pick(0, int(slots.size()) - 1)];
                if (!fixed && pick(0, 5) == 0) vertex.boneIndices[k] = static_cast<std::uint8_t>(pick(0, 255));
            }
            if (!fixed && used > 0 && pick(0, 3) == 0) weights[pick(0, used - 1)] *= 0.5f;  // an unmoved share
            // The fourth weight is what the three stored ones leave.
            for (int k = 0; k < 3; ++k) vertex.blendWeights[k] = weights[k];
        }
        const int triangles = pick(1, 60);
        for (int t = 0; t < triangles; ++t)
            AddTriangle(surface, std::uint16_t(pick(0, vertices - 1)), std::uint16_t(pick(0, vertices - 1)),
                        std::uint16_t(pick(0, vertices - 1)));
    }
}

TEST_F(PaletteProperty, SkinnedPositionsAndTrianglesSurviveThePaletteRebuild) {
    const Mode modes[] = {{3, 0}, {4, 0}, {2, 0}, {1, 0}, {4, 20}, {3, 255}, {4, 5}};
    const std::vector<std::uintptr_t> brushes = {Brush(0xFF0000), Brush(0x0000FF), Brush(0x00FF00, true)};
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        const Mode mode = modes[seed % std::size(modes)];
        SetBlendCaps(mode.matrices, mode.highestIndex);
        const std::uint32_t limit = PaletteLimit();
        const bool fixed = mode.highestIndex == 0 && limit != 0;
        std::mt19937 random(seed);
        auto real = [&random](float low, float high) {
            return std::uniform_real_distribution<float>(low, high)(random);
        };

        const std::uintptr_t mesh = cmd.MakeMesh(0);
        std::vector<std::uintptr_t> bones;
        for (int i = 0; i < 12; ++i) bones.push_back(cmd.MakeBone(0));
        BuildRandomMesh(random, mesh, bones, brushes, fixed);
        // A pose after binding.
        for (const std::uintptr_t bone : bones) {
            cmd.PositionEnt(bone, real(-3, 3), real(-3, 3), real(-3, 3), 0);
            cmd.RotateEnt(bone, real(-180, 180), real(-180, 180), real(-180, 180), 0);
        }

        // Before: each source triangle as its three vertex tags, each tag's skinned position.
        std::vector<Triangle> before;
        std::map<int, std::array<float, 3>> positions;
        MeshData& data = *M(mesh).meshData;
        for (std::uint32_t i = 0; i < data.surfaceCount; ++i) {
            const SurfaceRecord& s = *MeshSurfaceAt(data, i);
            for (std::uint32_t v = 0; v < s.vertexCount; ++v)
                positions[int(s.vertices[v].texCoords[0])] = SkinnedPosition(s, s.vertices[v], false);
            for (std::uint32_t t = 0; t < s.triangleCount; ++t)
                before.push_back({int(s.vertices[s.indices[3 * t]].texCoords[0]),
                                  int(s.vertices[s.indices[3 * t + 1]].texCoords[0]),
                                  int(s.vertices[s.indices[3 * t + 2]].texCoords[0])});
        }
        const std::uint32_t total = data.triangleTotal;

        ASSERT_TRUE(MergeSkinnedMeshSurfaces(E(mesh), false)) << "seed " << seed;

        std::vector<Triangle> after;
        for (std::uint32_t i = 0; i < data.surfaceCount; ++i) {
            const SurfaceRecord& s = *MeshSurfaceAt(data, i);
            const bool overflow = s.boundBoneCount > limit;
            const bool fixedBatch = fixed && !overflow;
            for (std::uint32_t v = 0; v < s.vertexCount; ++v) {
                const EngineVertex& vertex = s.vertices[v];
                const std::array<float, 3> expected = positions.at(int(vertex.texCoords[0]));
                const std::array<float, 3> got = SkinnedPosition(s, vertex, fixedBatch);
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(got[c], expected[c], 2e-3f)
                        << "seed " << seed << " surface " << i << " vertex " << v << " axis " << c;
            }
            for (std::uint32_t t = 0; t < s.triangleCount; ++t)
                after.push_back({int(s.vertices[s.indices[3 * t]].texCoords[0]),
                                 int(s.vertices[s.indices[3 * t + 1]].texCoords[0]),
                                 int(s.vertices[s.indices[3 * t + 2]].texCoords[0])});
            std::int32_t translucent = 0;
            for (std::uint32_t v = 0; v < s.vertexCount; ++v) translucent += s.vertices[v].diffuse >> 24 < 255;
            EXPECT_EQ(s.alphaVertexCount, translucent) << "seed " << seed;
        }
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "seed " << seed;
        EXPECT_EQ(data.triangleTotal, total) << "seed " << seed;
        cmd.KillEnt(mesh);
        for (const std::uintptr_t bone : bones) cmd.KillEnt(bone);
    }
}

}  // namespace
}  // namespace orv::geometry::test
