// Scene building from B3D files: node kinds and names, surfaces split at their limits, indices out
// of range, the static collapse into the root's space, brushes, vertex colours and textures.
#include <iterator>

#include "geometry/brushes/brush_record.h"
#include "geometry/textures/texture_records.h"
#include "scene/bones/bone_record.h"
#include "tests/models/b3d/b3d_fixture.h"
#include "tests/support/system/disk_files.h"

namespace orv::models::test {
namespace {

using orv::test::B3dFile;
using orv::test::B3dWriter;
using B3dScene = B3dTest;

// The mesh stays on the root, the two weighted nodes below it become bones in file order, and a
// second file shows what a node with neither becomes.
TEST_F(B3dScene, NodesBecomeMeshBoneAndPivotEntitiesInFileOrder) {
    const std::uintptr_t root = LoadB3d(orv::test::B3dSampleFile(), true, 3);
    ASSERT_NE(root, 0u);
    EXPECT_EQ(Name(root), "model");
    ASSERT_EQ(cmd.GetEntChildCount(root), 2);
    const std::uintptr_t lower = cmd.GetEntChild(root, 0);
    EXPECT_EQ(Name(lower), "lower");
    EXPECT_EQ(Name(cmd.GetEntChild(root, 1)), "upper");
    EXPECT_NE(scene::AsBone(&E(lower)), nullptr);
    // The 0 asks for the position relative to the parent, as the node stores it.
    EXPECT_NEAR(cmd.GetEntPosY(lower, 0), -0.5f, 1e-6f);
    ASSERT_EQ(MeshOf(root).surfaceCount, 1u);
    const geometry::SurfaceRecord& s = SurfaceOf(root, 0);
    // A grid of 5 by 5 vertices has 4 by 4 cells of two triangles each: 25 and 32.
    EXPECT_EQ(s.vertexCount, 25u);
    EXPECT_EQ(s.triangleCount, 32u);
    EXPECT_EQ(s.boundBoneCount, 2u);
    // A pivot for a node with neither mesh nor weights.
    const std::uintptr_t pivots = LoadB3d(B3dFile([](B3dWriter& w) {
        w.Begin("NODE");
        w.NodeFields("top");
        w.Begin("NODE");
        w.NodeFields("inner", 1, 2, 3);
        w.End();
        w.End();
    }));
    ASSERT_NE(pivots, 0u);
    const std::uintptr_t inner = cmd.GetEntChild(pivots, 0);
    EXPECT_EQ(Name(inner), "inner");
    EXPECT_EQ(geometry::AsMesh(&E(inner)), nullptr);
    EXPECT_EQ(scene::AsBone(&E(inner)), nullptr);
    // Here the 1 asks for the position in the world.
    EXPECT_NEAR(cmd.GetEntPosZ(inner, 1), 3.0f, 1e-6f);
    cmd.KillEnt(root);
    cmd.KillEnt(pivots);
}

TEST_F(B3dScene, IndicesOutOfRangeUseTheLastVertexAndZeroLengthQuaternionsNoRotation) {
    const std::uintptr_t root = LoadB3d(B3dFile([](B3dWriter& w) {
        w.Begin("NODE");
        // The four zeros are the rotation. A quaternion of length zero can't be normalised by
        // division, so the angles checked below must come out as plain zeros and not as NaN.
        w.NodeFields("root", 0, 0, 0, 1, {0, 0, 0, 0});
        w.Begin("MESH");
        w.I32(-1);
        w.Begin("VRTS");
        // Flag 1 adds a normal to each vertex, so six floats make one and the list holds three.
        w.I32(1).I32(0).I32(0).F32s({0, 0, 0, 0, 0, -1, 1, 0, 0, 0, 0, -1, 2, 0, 0, 0, 0, -1});
        w.End();
        // Three vertices allow the indices 0 to 2. Both -1, below the range, and 7, above it, must
        // end as 2.
        w.Triangles(-1, {0, 1, -1, 7, 0, 1});
        w.End();
        w.End();
    }));
    ASSERT_NE(root, 0u);
    const geometry::SurfaceRecord& s = SurfaceOf(root, 0);
    ASSERT_EQ(s.triangleCount, 2u);
    ASSERT_EQ(s.vertexCount, 3u);
    const std::uint16_t expected[6] = {0, 1, 2, 2, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.indices[i], expected[i]) << i;
    // The last vertex is still the file's own third one, so the replaced indices point at real
    // data and not at an added vertex.
    EXPECT_FLOAT_EQ(s.vertices[2].position[0], 2.0f);
    EXPECT_EQ(cmd.GetEntRotX(root, 0), 0.0f);
    EXPECT_EQ(cmd.GetEntRotY(root, 0), 0.0f);
    EXPECT_EQ(cmd.GetEntRotZ(root, 0), 0.0f);
    cmd.KillEnt(root);
}

TEST_F(B3dScene, SeventyThousandTrianglesOverAsManyVerticesGiveTwoSurfacesOfOneBrush) {
    constexpr std::int32_t kCount = 70000;
    const std::uintptr_t root = LoadB3d(B3dFile([](B3dWriter& w) {
        w.Begin("BRUS");
        // No texture slots per brush, so no texture numbers follow the blend and fx values.
        w.I32(0);
        w.Str("b").F32s({1, 0, 0, 1, 0}).I32(1).I32(0);
        w.End();
        w.Begin("NODE");
        w.NodeFields("root");
        w.Begin("MESH");
        w.I32(0);
        w.Begin("VRTS");
        w.I32(1).I32(0).I32(0);
        for (std::int32_t i = 0; i < kCount; ++i)
            w.F32s({static_cast<float>(i), static_cast<float>(i % 2), 0, 0, 0, -1});
        w.End();
        w.Begin("TRIS");
        w.I32(-1);
        // Triangle i uses the vertices i, i + 1 and i + 2, so each one after the first needs a
        // single new vertex. The remainder wraps the last two to the start: 69998 69999 0 and
        // 69999 0 1.
        for (std::int32_t i = 0; i < kCount; ++i) w.I32(i).I32((i + 1) % kCount).I32((i + 2) % kCount);
        w.End();
        w.End();
        w.End();
    }));
    ASSERT_NE(root, 0u);
    ASSERT_EQ(MeshOf(root).surfaceCount, 2u);
    const geometry::SurfaceRecord& a = SurfaceOf(root, 0);
    const geometry::SurfaceRecord& b = SurfaceOf(root, 1);
    // The first surface stops at 65,533 vertices; the second numbers its vertices afresh, repeating
    // the two its first triangle shares with the first surface and the two the last ones wrap to.
    EXPECT_EQ(a.vertexCount, 65533u);
    // The first triangle brings three vertices and each later one brings one, so 65,533 vertices
    // are used up after 65,531 triangles.
    EXPECT_EQ(a.triangleCount, 65531u);
    EXPECT_EQ(b.triangleCount, static_cast<std::uint32_t>(kCount) - 65531u);
    // 4,469 triangles are left. They use the vertices 65531 to 69999, which are 4,469, and the
    // wrapped 0 and 1, which makes 4,471.
    EXPECT_EQ(b.vertexCount, static_cast<std::uint32_t>(kCount) - 65531u + 2u);
    EXPECT_TRUE(geometry::CompareBrushes(a.brush, b.brush));
    // The file's brush is pure red; a default white one on both surfaces would pass the comparison
    // above but not this.
    EXPECT_FLOAT_EQ(a.brush.properties.colour.green, 0.0f);
    cmd.KillEnt(root);
}

// Root at (10, 0, 0) turned 90 degrees about y; a child at (0, 0, 5) below it, and a grandchild
// scaled by 2 at (1, 0, 0) below that. Positions in the root's space: the child's vertex (1, 0, 0)
// lies at (1, 0, 5); the grandchild's (1, 0, 0) at (3, 0, 5).
TEST_F(B3dScene, AStaticLoadCollapsesTheTreeIntoTheRootsSpace) {
    // The sine and cosine of 45 degrees: a quaternion holds half the angle, here with w first and
    // y third.
    const float turn = 0.70710678f;
    const std::vector<std::uint8_t> file = B3dFile([turn](B3dWriter& w) {
        w.Begin("NODE");
        w.NodeFields("root", 10, 0, 0, 1, {turn, 0, turn, 0});
        // With ANIM on the root the keys below are valid, so the track count of 0 shows that the
        // static load drops animation and not that the file lacked it.
        w.Begin("ANIM");
        w.I32(0).I32(10).F32(30);
        w.End();
        w.Begin("NODE");
        w.NodeFields("child", 0, 0, 5);
        w.Begin("MESH");
        w.I32(-1);
        w.Positions({1, 0, 0, 0, 1, 0, 0, 0, 1});
        w.Triangles(-1, {0, 1, 2});
        w.End();
        // If this key were applied, the child would move from (0, 0, 5) to (1, 2, 3) and the
        // positions below would differ.
        w.Begin("KEYS");
        w.I32(1).I32(0).F32s({1, 2, 3});
        w.End();
        w.Begin("NODE");
        w.NodeFields("grandchild", 1, 0, 0, 2);
        w.Begin("MESH");
        w.I32(-1);
        w.Positions({1, 0, 0, 0, 1, 0, 0, 0, 1});
        w.Triangles(-1, {0, 1, 2});
        w.End();
        w.End();
        w.End();
        w.End();
    });
    const Census before = TakeCensus();
    const std::uintptr_t root = LoadB3d(file, false);
    ASSERT_NE(root, 0u);
    EXPECT_EQ(cmd.GetEntChildCount(root), 0);
    EXPECT_EQ(cmd.GetEntTrackCount(root), 0);
    // Neither mesh has a brush, so their triangles share one surface: three vertices from the
    // child, then three from the grandchild.
    ASSERT_EQ(MeshOf(root).surfaceCount, 1u);
    const geometry::SurfaceRecord& s = SurfaceOf(root, 0);
    ASSERT_EQ(s.vertexCount, 6u);
    // The grandchild's x is 1 * 2 + 1 = 3, its z the child's 5. The root's own position and turn
    // stay out of it, since they remain on the entity.
    const float expected[2][3] = {{1, 0, 5}, {3, 0, 5}};
    // Vertices 0 and 3 are the first of each mesh.
    for (int v = 0; v < 2; ++v)
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(s.vertices[3 * v].position[a], expected[v][a], 1e-5f) << v << " " << a;
    cmd.KillEnt(root);
    // The census from before the load also shows that the collapsed child nodes are gone and not
    // merely detached.
    EXPECT_EQ(TakeCensus(), before);
}

TEST_F(B3dScene, BrushEntriesBecomeBrushesAsTheTableSays) {
    // The first three values after the name go into the file, the last four are what the loaded
    // brush must hold.
    struct BrushCase {
        const char* name;
        std::int32_t blend;
        std::int32_t fx;
        float red;
        std::int32_t brushBlend;
        bool vertexAlpha;
        bool fullBright;
        float storedRed;
    };
    // The stored blend numbers differ from the file's: 2 becomes 3, 3 becomes 5, and the unknown 9
    // falls back to 1 like a plain 1. Vertex alpha is expected for fx 32, and in the first row for
    // blend 2 with fx 0. A red of 0.5 is 127.5 of 255, cut to 127.
    const BrushCase cases[] = {
        {"blend 2, fx 0", 2, 0, 0.5f, 3, true, false, 127.0f / 255.0f},
        {"blend 3, fx 1", 3, 1, 1.0f, 5, false, true, 1.0f},
        {"blend 9, fx 32", 9, 32, 1.2f, 1, true, false, 1.0f},  // a channel above 1 stays bright
        {"blend 1, fx 2", 1, 2, -0.5f, 1, false, false, 0.0f},
    };
    for (const BrushCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t root = LoadB3d(B3dFile([&c](B3dWriter& w) {
            w.Begin("BRUS");
            w.I32(0);
            // Red, green, blue, alpha and shininess, then blend and fx; only red, blend and fx
            // vary between the rows.
            w.Str("b").F32s({c.red, 1, 1, 1, 0.5f}).I32(c.blend).I32(c.fx);
            w.End();
            w.Begin("NODE");
            w.NodeFields("root");
            w.Begin("MESH");
            w.I32(0);
            w.Positions({0, 0, 0, 1, 0, 0, 0, 1, 0});
            w.Triangles(-1, {0, 1, 2});
            w.End();
            w.End();
        }));
        ASSERT_NE(root, 0u);
        const geometry::BrushProperties& p = SurfaceOf(root, 0).brush.properties;
        EXPECT_EQ(p.blend, c.brushBlend);
        EXPECT_EQ((p.flags & geometry::kBrushUseVertexAlpha) != 0, c.vertexAlpha);
        EXPECT_EQ((p.flags & geometry::kBrushFullBright) != 0, c.fullBright);
        EXPECT_FLOAT_EQ(p.colour.red, c.storedRed);
        // The shininess of 0.5 becomes the specular colour, cut to a whole step of 255 just as the
        // red is.
        EXPECT_FLOAT_EQ(p.specular.red, 127.0f / 255.0f);
        cmd.KillEnt(root);
    }
}

TEST_F(B3dScene, VertexColoursAreClampedAndCountTranslucentVertices) {
    const std::uintptr_t root = LoadB3d(B3dFile([](B3dWriter& w) {
        w.Begin("NODE");
        w.NodeFields("root");
        w.Begin("MESH");
        w.I32(-1);
        w.Begin("VRTS");
        // Flag 2 adds a colour of four floats, red first and alpha last, so a vertex takes seven.
        w.I32(2).I32(0).I32(0);
        w.F32s({0, 0, 0, 1.2f, 0.5f, -1, 1});
        w.F32s({1, 0, 0, 0, 0, 0, 0.5f});
        w.F32s({0, 1, 0, 1, 1, 1, 1});
        w.End();
        w.Triangles(-1, {0, 1, 2});
        w.End();
        w.End();
    }));
    ASSERT_NE(root, 0u);
    const geometry::SurfaceRecord& s = SurfaceOf(root, 0);
    // Alpha comes first in the stored value: 1 gives FF, the red of 1.2 is held at FF, 0.5 gives
    // 7F and the blue of -1 is held at 00.
    EXPECT_EQ(s.vertices[0].diffuse, 0xFFFF7F00u);
    EXPECT_EQ(s.vertices[1].diffuse, 0x7F000000u);
    // Only the second vertex has an alpha below 1; clamped colours do not count.
    EXPECT_EQ(s.alphaVertexCount, 1);
    cmd.KillEnt(root);
}

// The path in the file leads nowhere, so the layer can only come from the picture of the same name
// in the model's folder.
TEST_F(B3dScene, ATextureInAMissingFolderIsFoundBesideTheModel) {
    WriteFlatPng("skin.png", 0xFF00FF00);
    const std::uintptr_t root = LoadB3d(B3dFile([](B3dWriter& w) {
        w.Begin("TEXS");
        // After the flags and blend come the position (0.5, 0), the scale (2, 1) and the rotation.
        w.Str("/no/such/folder/skin.png").I32(1 | 0x10000).I32(3).F32s({0.5f, 0, 2, 1, 0});
        w.End();
        w.Begin("BRUS");
        w.I32(1);
        // The last number is the brush's one texture slot, naming entry 0 above.
        w.Str("b").F32s({1, 1, 1, 1, 0}).I32(1).I32(0).I32(0);
        w.End();
        w.Begin("NODE");
        w.NodeFields("root");
        w.Begin("MESH");
        w.I32(0);
        w.Positions({0, 0, 0, 1, 0, 0, 0, 1, 0});
        w.Triangles(-1, {0, 1, 2});
        w.End();
        w.End();
    }));
    ASSERT_NE(root, 0u);
    const geometry::BrushRecord& brush = SurfaceOf(root, 0).brush;
    ASSERT_NE(brush.layers[0], nullptr);
    const geometry::TextureRecord& t = *brush.layers[0]->record;
    EXPECT_EQ(t.image->width, 4);
    EXPECT_EQ(t.mapping.blend, 2);
    EXPECT_EQ(t.coordinateSet, 1);
    // The mapping acts on the coordinates and not on the picture, so the offset changes sign and
    // the scale of 2 is stored as 1 / 2.
    EXPECT_FLOAT_EQ(t.mapping.positionU, -0.5f);
    EXPECT_FLOAT_EQ(t.mapping.scaleU, 0.5f);
    EXPECT_NE(t.mapping.mappingFlags & geometry::kMappingOwnCoordinateSet, 0u);
    cmd.KillEnt(root);
}

// A texture entry's file flags: the colour, alpha, masked and mipmapped bits become load flags and
// the texture flags hold nothing else; 0x10000 puts the layer on the second coordinate set (a
// lightmap's), any other entry on the first, whichever layer it is on.
TEST_F(B3dScene, ATextureEntryKeepsItsLoadFlagsAndReadsTheCoordinateSetItNames) {
    // The flags as written to the file, then the flags and coordinate set the engine must report.
    struct Case {
        std::int32_t fileFlags;
        std::int32_t textureFlags;
        std::int32_t coordinateSet;
    };
    const Case cases[] = {
        {16 | 0x10000, 4, 1}, {0x10000, 0, 1}, {1, 0, 0}, {2 | 4, 1 | 2, 0}, {8 | 32, 8, 0},
    };
    WriteFlatPng("skin.png", 0xFF00FF00);
    const std::uintptr_t root = LoadB3d(B3dFile([&cases](B3dWriter& w) {
        w.Begin("TEXS");
        // The entries share one picture and one mapping and differ only in their flags, so
        // textures merged by name would give wrong answers below.
        for (const Case& c : cases) w.Str("skin.png").I32(c.fileFlags).I32(1).F32s({0, 0, 1, 1, 0});
        w.End();
        w.Begin("BRUS");
        w.I32(static_cast<std::int32_t>(std::size(cases)));
        w.Str("b").F32s({1, 1, 1, 1, 0}).I32(1).I32(0);
        // Slot i names entry i, so the layer number serves as the index into the table when the
        // results are read.
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(cases)); ++i) w.I32(i);
        w.End();
        w.Begin("NODE");
        w.NodeFields("root");
        w.Begin("MESH");
        w.I32(0);
        w.Positions({0, 0, 0, 1, 0, 0, 0, 1, 0});
        w.Triangles(-1, {0, 1, 2});
        w.End();
        w.End();
    }));
    ASSERT_NE(root, 0u);
    const std::uintptr_t surface = cmd.GetMeshSurface(root, 0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].fileFlags);
        const std::uintptr_t texture = cmd.GetSurfaceTexture(surface, static_cast<std::int32_t>(i));
        ASSERT_NE(texture, 0u);
        // The two sets of flags are numbered differently: 2 | 4 in the file must come back as 1 |
        // 2, and the colour bit 1 as 0.
        EXPECT_EQ(cmd.GetTextureFlags(texture), cases[i].textureFlags);
        // Expected for entries on the first set too: they name their set as well and do not leave
        // it to the layer's position.
        EXPECT_EQ(cmd.GetTextureUsesCoords(texture), 1);
        EXPECT_EQ(cmd.GetTextureCoords(texture), cases[i].coordinateSet);
        // The test ends its use of each texture it took from the surface before the model goes.
        cmd.KillTexture(texture);
    }
    cmd.KillEnt(root);
}

}  // namespace
}  // namespace orv::models::test
