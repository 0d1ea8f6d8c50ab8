// Merging by brush and the palette rebuild on small meshes built here: the palette limit, the
// fixed-matrix rewrite of a batch's vertices, overflow batches, which surfaces share a batch, no
// usable blending, the no-merge load flag, a continuation at the 16-bit limits, tree compaction.
#include "geometry/merging/surface_merging.h"

#include <cstring>
#include <vector>

#include "geometry/merging/load_flags.h"
#include "geometry/merging/palette_batches.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/surface_bones.h"
#include "tests/geometry/merging/merging_fixture.h"

namespace orv::geometry::test {
namespace {

using Merging = MergingTest;

scene::EntityRecord& E(std::uintptr_t handle) { return *reinterpret_cast<scene::EntityRecord*>(handle); }

std::vector<float> Offset(float seed) {
    std::vector<float> m(16, 0.0f);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    m[12] = seed, m[13] = 2 * seed, m[14] = -seed;
    return m;
}

TEST_F(Merging, ThePaletteLimitFollowsTheBlendValues) {
    struct Case {
        std::uint32_t matrices, highestIndex, limit;
    };
    const Case cases[] = {
        {3, 0, 3},      // fixed matrices: every one is a palette entry
        {4, 0, 4},      //
        {2, 0, 2},      //
        {1, 0, 0},      // one matrix blends nothing
        {0, 0, 0},      // no blending
        {4, 20, 20},    // indexed: index 0 is the mesh, 1 to 20 the palette
        {3, 255, 110},  // the Direct3D 11 stand-in: 255 capped at the slots a surface has
        {0, 110, 110}, {0, 111, 110},
    };
    for (const Case& c : cases) {
        SetBlendCaps(c.matrices, c.highestIndex);
        EXPECT_EQ(PaletteLimit(), c.limit) << c.matrices << " matrices, largest index " << c.highestIndex;
    }
}

// B = 4 without indexed blending: slots 7, 9 and 12 become palette entries 1, 2, 3 and every
// vertex is rewritten for fixed matrices: bytes 1, 2, 3, 0, the weight of slot 7 in weight 0, of
// slot 9 in weight 1, of slot 12 in weight 2, whatever position the slot had in the source vertex.
TEST_F(Merging, FixedMatricesTakeTheWeightsInPaletteOrder) {
    SetBlendCaps(4, 0);
    ASSERT_EQ(PaletteLimit(), 4u);
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t s = cmd.MakeSurface(mesh, 0);
    AddBoneVertex(S(s), 0, 0, 0, {{7, 0.5f}, {9, 0.5f}});
    AddBoneVertex(S(s), 1, 0, 0, {{12, 0.25f}, {7, 0.75f}});
    AddBoneVertex(S(s), 0, 1, 0, {{9, 0.125f}, {12, 0.375f}, {9, 0.5f}});
    AddTriangle(S(s), 0, 1, 2);
    std::uintptr_t bones[3];
    const std::int32_t slots[3] = {7, 9, 12};
    for (int i = 0; i < 3; ++i) {
        bones[i] = cmd.MakeBone(0);
        cmd.SetSurfaceBone(s, bones[i], slots[i], Offset(float(i + 1)).data());
    }
    cmd.SetSurfaceBone(s, cmd.MakeBone(0), 30, nullptr);  // bound, but no vertex uses it

    ASSERT_TRUE(MergeSkinnedMeshSurfaces(E(mesh), false));
    ASSERT_EQ(cmd.GetMeshSurfaceCount(mesh), 1);
    SurfaceRecord& out = Surface(mesh, 0);
    EXPECT_EQ(out.boundBoneCount, 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cmd.GetSurfaceBone(H(&out), std::int32_t(i + 1)), bones[i]);
        EXPECT_EQ(0, std::memcmp(SurfaceBoneMatrices(out, i + 1)->offset.m, Offset(float(i + 1)).data(), 64));
    }
    ASSERT_EQ(out.vertexCount, 3u);
    ASSERT_EQ(out.triangleCount, 1u);
    const float expected[3][3] = {{0.5f, 0.5f, 0.0f}, {0.75f, 0.0f, 0.25f}, {0.0f, 0.625f, 0.375f}};
    for (std::uint32_t v = 0; v < 3; ++v) {
        const EngineVertex& vertex = out.vertices[v];
        EXPECT_EQ(std::vector<int>(vertex.boneIndices, vertex.boneIndices + 4), (std::vector<int>{1, 2, 3, 0}));
        for (int w = 0; w < 3; ++w) EXPECT_FLOAT_EQ(vertex.blendWeights[w], expected[v][w]) << v << " " << w;
    }
    EXPECT_EQ(out.skinnedVertexCount, 0u) << "the device blends a batch within the palette";
}

// A triangle with more bones than B goes to an overflow batch, whose vertices keep their bones as
// palette positions and are skinned on the processor. A byte that names no bound slot counts for
// nothing: neither in the triangle's bones nor in the palette.
TEST_F(Merging, TrianglesWithTooManyBonesGoToAnOverflowBatch) {
    SetBlendCaps(4, 0);
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t s = cmd.MakeSurface(mesh, 0);
    // Triangle 0: slots 1 to 5 (five bones). Triangle 1: slots 1, 2 and the unbound 40 and 200.
    AddBoneVertex(S(s), 0, 0, 0, {{1, 0.5f}, {2, 0.5f}});
    AddBoneVertex(S(s), 1, 0, 0, {{3, 0.5f}, {4, 0.5f}});
    AddBoneVertex(S(s), 0, 1, 0, {{5, 1.0f}});
    AddBoneVertex(S(s), 0, 0, 1, {{1, 0.25f}, {40, 0.25f}, {200, 0.25f}, {2, 0.25f}});
    AddTriangle(S(s), 0, 1, 2);
    AddTriangle(S(s), 0, 3, 0);
    for (std::int32_t slot = 1; slot <= 5; ++slot) cmd.SetSurfaceBone(s, cmd.MakeBone(0), slot, nullptr);

    ASSERT_TRUE(MergeSkinnedMeshSurfaces(E(mesh), false));
    ASSERT_EQ(cmd.GetMeshSurfaceCount(mesh), 2);
    SurfaceRecord& overflow = Surface(mesh, 0);  // made first, for triangle 0
    SurfaceRecord& batch = Surface(mesh, 1);
    EXPECT_EQ(overflow.triangleCount, 1u);
    EXPECT_EQ(overflow.boundBoneCount, 5u);
    // Vertex 0's bones sit where fixed matrices take them; vertices 1 and 2 are skinned on the
    // processor.
    EXPECT_EQ(overflow.skinnedVertexCount, 2u);
    EXPECT_EQ(std::vector<int>(overflow.vertices[1].boneIndices, overflow.vertices[1].boneIndices + 4),
              (std::vector<int>{3, 4, 0, 0}));
    EXPECT_EQ(batch.triangleCount, 1u);
    EXPECT_EQ(batch.boundBoneCount, 2u) << "slots 40 and 200 are not bones";
    EXPECT_EQ(batch.vertexCount, 2u) << "a vertex used twice is copied once";
}

// Which surfaces share a batch: opaque ones with equal brushes do, transparent ones never. When
// every triangle overflows, the same holds for the overflow batches: one per distinct opaque brush
// and one per transparent surface.
TEST_F(Merging, OpaqueSurfacesWithEqualBrushesShareBatchesTransparentOnesDoNot) {
    const std::uintptr_t red = Brush(0xFF0000), blue = Brush(0x0000FF), glass = Brush(0x00FF00, true);
    for (const std::uint32_t bonesPerTriangle : {1u, 4u}) {  // B = 3: one bone fits, four overflow
        SetBlendCaps(3, 0);
        const std::uintptr_t mesh = cmd.MakeMesh(0);
        // red, red, blue, glass, glass, red: red shares one batch, blue has one, each glass its own.
        for (const std::uintptr_t brush : {red, red, blue, glass, glass, red}) {
            const std::uintptr_t s = cmd.MakeSurface(mesh, brush);
            if (bonesPerTriangle == 1) {
                AddBoneVertex(S(s), 0, 0, 0, {{1, 1.0f}});
                AddBoneVertex(S(s), 1, 0, 0, {{1, 1.0f}});
                AddBoneVertex(S(s), 0, 1, 0, {{1, 1.0f}});
            } else {
                AddBoneVertex(S(s), 0, 0, 0, {{1, 0.5f}, {2, 0.5f}});
                AddBoneVertex(S(s), 1, 0, 0, {{3, 1.0f}});
                AddBoneVertex(S(s), 0, 1, 0, {{4, 1.0f}});
            }
            AddTriangle(S(s), 0, 1, 2);
            for (std::int32_t slot = 1; slot <= 4; ++slot) cmd.SetSurfaceBone(s, cmd.MakeBone(0), slot, nullptr);
        }
        ASSERT_NE(S(cmd.GetMeshSurface(mesh, 3)).flags & kSurfTransparent, 0u);
        ASSERT_TRUE(MergeSkinnedMeshSurfaces(E(mesh), false));
        ASSERT_EQ(cmd.GetMeshSurfaceCount(mesh), 4) << bonesPerTriangle;
        EXPECT_EQ(Surface(mesh, 0).triangleCount, 3u) << "the three red surfaces";
        EXPECT_EQ(Surface(mesh, 1).triangleCount, 1u);
        EXPECT_EQ(Surface(mesh, 2).triangleCount, 1u);
        EXPECT_EQ(Surface(mesh, 3).triangleCount, 1u);
        EXPECT_NE(Surface(mesh, 2).flags & kSurfTransparent, 0u);
        EXPECT_EQ(M(mesh).meshData->triangleTotal, 6u);
        // Each red source bound bones of its own: three palette entries, or twelve when overflowing.
        EXPECT_EQ(Surface(mesh, 0).boundBoneCount, 3 * bonesPerTriangle);
        cmd.KillEnt(mesh);
    }
}

// First fit: a triangle goes to the first batch of its brush with room for its bones, a bone-free
// triangle to the first batch of its brush, full or not, and a new batch opens when none fits.
TEST_F(Merging, FirstFitTakesTheFirstBatchWithRoom) {
    SetBlendCaps(3, 0);
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t a = cmd.MakeSurface(mesh, 0);
    AddBoneVertex(S(a), 0, 0, 0, {{1, 1.0f}});
    AddBoneVertex(S(a), 1, 0, 0, {{2, 1.0f}});
    AddBoneVertex(S(a), 0, 1, 0, {{3, 1.0f}});
    AddTriangle(S(a), 0, 1, 2);  // fills batch 1
    for (std::int32_t slot = 1; slot <= 3; ++slot) cmd.SetSurfaceBone(a, cmd.MakeBone(0), slot, nullptr);
    const std::uintptr_t b = cmd.MakeSurface(mesh, 0);
    AddBoneVertex(S(b), 0, 0, 0, {{4, 1.0f}});
    AddBoneVertex(S(b), 1, 0, 0, {});
    AddBoneVertex(S(b), 0, 1, 0, {});
    AddBoneVertex(S(b), 1, 1, 0, {{5, 1.0f}});
    AddTriangle(S(b), 0, 1, 2);  // slot 4: batch 1 is full, batch 2 opens
    AddTriangle(S(b), 1, 2, 1);  // no bones: batch 1
    AddTriangle(S(b), 1, 2, 3);  // slot 5: batch 2
    for (std::int32_t slot = 4; slot <= 5; ++slot) cmd.SetSurfaceBone(b, cmd.MakeBone(0), slot, nullptr);

    ASSERT_TRUE(MergeSkinnedMeshSurfaces(E(mesh), false));
    ASSERT_EQ(cmd.GetMeshSurfaceCount(mesh), 2);
    EXPECT_EQ(Surface(mesh, 0).triangleCount, 2u);
    EXPECT_EQ(Surface(mesh, 0).boundBoneCount, 3u);
    EXPECT_EQ(Surface(mesh, 1).triangleCount, 2u);
    EXPECT_EQ(Surface(mesh, 1).boundBoneCount, 2u);
    EXPECT_EQ(Surface(mesh, 1).vertexCount, 4u) << "vertices 1 and 2 of the second source copied once";
}

// B = 0: nothing can be blended. Bone-weighted triangles go to the overflow batch and bone-free
// ones (here: their only byte has weight 0) to a batch with an empty palette.
TEST_F(Merging, WithoutUsableBlendingEveryWeightedTriangleOverflows) {
    SetBlendCaps(1, 0);
    ASSERT_EQ(PaletteLimit(), 0u);
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t s = cmd.MakeSurface(mesh, 0);
    AddBoneVertex(S(s), 0, 0, 0, {{1, 1.0f}});
    AddBoneVertex(S(s), 1, 0, 0, {{1, 0.0f}});  // slot 1 without weight
    AddBoneVertex(S(s), 0, 1, 0, {});
    AddBoneVertex(S(s), 1, 1, 0, {});
    AddTriangle(S(s), 0, 1, 2);
    AddTriangle(S(s), 1, 2, 3);
    cmd.SetSurfaceBone(s, cmd.MakeBone(0), 1, nullptr);

    ASSERT_TRUE(MergeSkinnedMeshSurfaces(E(mesh), false));
    ASSERT_EQ(cmd.GetMeshSurfaceCount(mesh), 2);
    EXPECT_EQ(Surface(mesh, 0).boundBoneCount, 1u);
    EXPECT_EQ(Surface(mesh, 0).triangleCount, 1u);
    EXPECT_EQ(Surface(mesh, 1).boundBoneCount, 0u);
    EXPECT_EQ(Surface(mesh, 1).triangleCount, 1u);
    for (std::uint32_t v = 0; v < Surface(mesh, 1).vertexCount; ++v)
        EXPECT_EQ(
            std::vector<int>(Surface(mesh, 1).vertices[v].boneIndices, Surface(mesh, 1).vertices[v].boneIndices + 4),
            (std::vector<int>{0, 0, 0, 0}));
}

// Merging by brush: equal opaque brushes merge into the first such surface and empty surfaces go,
// unless load flag 0x1 is set, which leaves every surface and only refreshes classes and counts.
TEST_F(Merging, MergingByBrushUnlessTheLoadFlagsForbidIt) {
    const std::uintptr_t red = Brush(0xFF0000), blue = Brush(0x0000FF), glass = Brush(0x00FF00, true);
    for (const std::int32_t flags : {kLoadNoMerge, 0}) {
        const std::uintptr_t mesh = cmd.MakeMesh(0);
        std::uint16_t base = 0;
        for (const std::uintptr_t brush : {red, blue, red, glass, glass, red}) {
            const std::uintptr_t s = cmd.MakeSurface(mesh, brush);
            AddVertex(S(s), 0, 0, 0);
            AddVertex(S(s), 1, 0, base);
            AddVertex(S(s), 0, 1, 0);
            AddTriangle(S(s), 0, 1, 2);
            ++base;
        }
        cmd.MakeSurface(mesh, blue);  // empty
        SetEntFileFlags(flags);
        MergeMeshSurfacesByBrush(E(mesh), false);
        if (flags == kLoadNoMerge) {
            EXPECT_EQ(cmd.GetMeshSurfaceCount(mesh), 7);
        } else {
            // red (three), blue, glass, glass.
            ASSERT_EQ(cmd.GetMeshSurfaceCount(mesh), 4);
            EXPECT_EQ(Surface(mesh, 0).triangleCount, 3u);
            EXPECT_EQ(Surface(mesh, 0).vertexCount, 9u);
            EXPECT_EQ(Surface(mesh, 0).indices[8], 8u) << "indices raised past the earlier vertices";
            EXPECT_EQ(Surface(mesh, 0).vertices[4].position[2], 2.0f);
            EXPECT_EQ(Surface(mesh, 1).triangleCount, 1u);
            EXPECT_EQ(Surface(mesh, 2).triangleCount, 1u);
            EXPECT_EQ(Surface(mesh, 3).triangleCount, 1u);
        }
        EXPECT_EQ(M(mesh).meshData->triangleTotal, 6u);
        SetEntFileFlags(0);
        cmd.KillEnt(mesh);
    }
}

// A batch that passes 65,532 vertices goes on in a continuation of the same brush with a palette
// of its own, which the mesh gets right after it. Whether a triangle fits is judged by the palette
// of the continuation that takes it, so no palette passes B: the last triangles, of bones 2 to 5,
// fill the continuation to 3 and start a new batch.
TEST_F(Merging, ABatchPast65532VerticesContinues) {
    SetBlendCaps(3, 0);
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t bone = cmd.MakeBone(0);
    constexpr std::uint32_t kTriangles = 13334;  // 40,002 vertices per surface
    for (int surface = 0; surface < 2; ++surface) {
        const std::uintptr_t s = cmd.MakeSurface(mesh, 0);
        ASSERT_TRUE(ReserveSurfaceArrays(S(s), 3 * kTriangles + 12, kTriangles + 4));
        for (std::uint32_t t = 0; t < kTriangles; ++t) {
            for (int corner = 0; corner < 3; ++corner)
                AddBoneVertex(S(s), float(t), float(corner), float(surface), {{1, 1.0f}});
            AddTriangle(S(s), std::uint16_t(3 * t), std::uint16_t(3 * t + 1), std::uint16_t(3 * t + 2));
        }
        cmd.SetSurfaceBone(s, bone, 1, nullptr);
        if (surface == 0) continue;
        for (std::uint8_t slot = 2; slot <= 5; ++slot) {
            const auto first = std::uint16_t(S(s).vertexCount);
            for (int corner = 0; corner < 3; ++corner) AddBoneVertex(S(s), 0, float(corner), 9, {{slot, 1.0f}});
            AddTriangle(S(s), first, std::uint16_t(first + 1), std::uint16_t(first + 2));
            cmd.SetSurfaceBone(s, cmd.MakeBone(0), slot, nullptr);
        }
    }
    ASSERT_TRUE(MergeSkinnedMeshSurfaces(E(mesh), false));
    ASSERT_EQ(cmd.GetMeshSurfaceCount(mesh), 3);
    SurfaceRecord& head = Surface(mesh, 0);
    SurfaceRecord& next = Surface(mesh, 1);
    // The head takes triangles until it holds more than 65,532 vertices: 21,845 triangles.
    EXPECT_EQ(head.vertexCount, 65535u);
    EXPECT_EQ(head.triangleCount, 21845u);
    EXPECT_EQ(next.triangleCount, 2 * kTriangles - 21845u + 2);
    EXPECT_EQ(next.vertexCount, 3 * next.triangleCount);
    EXPECT_EQ(next.vertices[0].position[0], float(21845 - kTriangles)) << "the continuation goes on in order";
    EXPECT_EQ(next.vertices[0].position[2], 1.0f);
    EXPECT_EQ(cmd.GetSurfaceBone(H(&head), 1), bone);
    EXPECT_EQ(cmd.GetSurfaceBone(H(&next), 1), bone);
    EXPECT_EQ(head.boundBoneCount, 2u) << "each source's slot 1 is an entry of its own";
    EXPECT_EQ(next.boundBoneCount, 3u);
    EXPECT_EQ(Surface(mesh, 2).boundBoneCount, 2u);
    EXPECT_EQ(Surface(mesh, 2).triangleCount, 2u);
    EXPECT_EQ(M(mesh).meshData->triangleTotal, 2 * kTriangles + 4);
}

// An overflow batch has no palette limit, but a surface has 110 slots: the bones of three surfaces
// of 40 each go on in a continuation once 110 are taken.
TEST_F(Merging, AnOverflowPalettePast110BonesContinues) {
    SetBlendCaps(0, 0);  // B = 0: everything weighted overflows
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    for (int surface = 0; surface < 3; ++surface) {
        const std::uintptr_t s = cmd.MakeSurface(mesh, 0);
        for (std::uint8_t slot = 1; slot <= 40; ++slot) {
            for (int corner = 0; corner < 3; ++corner) AddBoneVertex(S(s), slot, float(corner), 0, {{slot, 1.0f}});
            const auto first = std::uint16_t(S(s).vertexCount - 3);
            AddTriangle(S(s), first, std::uint16_t(first + 1), std::uint16_t(first + 2));
            cmd.SetSurfaceBone(s, cmd.MakeBone(0), slot, nullptr);
        }
    }
    ASSERT_TRUE(MergeSkinnedMeshSurfaces(E(mesh), false));
    ASSERT_EQ(cmd.GetMeshSurfaceCount(mesh), 2);
    EXPECT_EQ(Surface(mesh, 0).boundBoneCount, 110u);
    EXPECT_EQ(Surface(mesh, 0).triangleCount, 110u);
    EXPECT_EQ(Surface(mesh, 1).boundBoneCount, 10u);
    EXPECT_EQ(Surface(mesh, 1).triangleCount, 10u);
    EXPECT_EQ(Surface(mesh, 1).vertices[0].boneIndices[0], 1u);
}

// Tree compaction: each mesh of the tree, children included, takes the palette rebuild when it has
// bones and merging by brush when it has none. Under the override of the flags word and the blend
// values (3 fixed matrices), a no-merge load flag and an indexed device count for nothing.
TEST_F(Merging, CompactionWalksTheTreeUnderTheOverride) {
    SetBlendCaps(4, 255);
    SetEntFileFlags(kLoadNoMerge);
    const std::uintptr_t root = cmd.MakePivot(0);
    const std::uintptr_t plain = cmd.MakeMesh(root);
    const std::uintptr_t skinned = cmd.MakeMesh(plain);
    for (int i = 0; i < 2; ++i) {
        const std::uintptr_t p = cmd.MakeSurface(plain, 0);
        AddVertex(S(p), 0, 0, 0), AddVertex(S(p), 1, 0, 0), AddVertex(S(p), 0, 1, 0);
        AddTriangle(S(p), 0, 1, 2);
        const std::uintptr_t s = cmd.MakeSurface(skinned, 0);
        AddBoneVertex(S(s), 0, 0, 0, {{5, 1.0f}});
        AddBoneVertex(S(s), 1, 0, 0, {{6, 1.0f}});
        AddBoneVertex(S(s), 0, 1, 0, {{6, 0.5f}, {5, 0.5f}});
        AddTriangle(S(s), 0, 1, 2);
        for (std::int32_t slot = 5; slot <= 6; ++slot) cmd.SetSurfaceBone(s, cmd.MakeBone(0), slot, nullptr);
    }
    {
        ScopedEntFileOverride compaction(0, kCompactionBlendValues);
        CompactTreeSurfaces(E(root));
    }
    EXPECT_EQ(EntFileFlags(), kLoadNoMerge);
    EXPECT_EQ(CurrentBlendValues(), (BlendValues{4, 255, 256}));
    EXPECT_EQ(cmd.GetMeshSurfaceCount(plain), 1);
    // Two bones from each source: the second source's two do not fit a palette of 3 beside the first's.
    ASSERT_EQ(cmd.GetMeshSurfaceCount(skinned), 2);
    for (std::int32_t i = 0; i < 2; ++i) {
        const EngineVertex& v = Surface(skinned, i).vertices[2];
        EXPECT_EQ(std::vector<int>(v.boneIndices, v.boneIndices + 4), (std::vector<int>{1, 2, 3, 0}));
        EXPECT_EQ(std::vector<float>(v.blendWeights, v.blendWeights + 3), (std::vector<float>{0.5f, 0.5f, 0.0f}));
    }
}

}  // namespace
}  // namespace orv::geometry::test
