// LoadEnt of .x files: one mesh entity of the whole file, faces split into triangles, materials to
// brushes with their textures found beside the model, normals computed when the file has none,
// equal materials merged, and bad or cut files leaving nothing behind.
#include <filesystem>
#include <fstream>

#include "geometry/meshes/mesh_data.h"
#include "services/files/directory.h"
#include "tests/models/x/x_fixture.h"
#include "tests/platform/d3dx9/model/model_fixtures.h"

namespace orv::models::test {
namespace {

using XLoading = XModelTest;
using platform::d3dx9::testing::kTriangleText;

// The triangle's texture is written first, under a plain file name in the test's folder, because
// the load looks it up at once.
TEST_F(XLoading, TheFormatNotesExampleLoadsAsOneTexturedTriangle) {
    WriteFlatPng("tri.png", 0xFF00FF00);
    // The working directory is read before the load and again after it, so a loader that changes
    // it while finding files and does not put it back fails here.
    std::string before;
    ASSERT_TRUE(services::QueryCurrentDirectory(before));
    const std::uintptr_t mesh = LoadX(kTriangleText, false);
    ASSERT_NE(mesh, 0u);
    const auto surfaces = SurfacesOf(mesh);
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_EQ(surfaces[0]->triangleCount, 1u);
    EXPECT_EQ(surfaces[0]->vertexCount, 3u);
    EXPECT_NE(surfaces[0]->brush.layers[0], nullptr);
    EXPECT_FLOAT_EQ(surfaces[0]->brush.properties.specularPower, 8.0f);
    // The frame's matrix places the vertices: the top corner is 2 + 1 up.
    float top = -100;
    for (std::uint32_t v = 0; v < 3; ++v) top = std::max(top, surfaces[0]->vertices[v].position[1]);
    EXPECT_FLOAT_EQ(top, 3.0f);
    std::string after;
    ASSERT_TRUE(services::QueryCurrentDirectory(after));
    EXPECT_EQ(after, before);
    cmd.KillEnt(mesh);
}

TEST_F(XLoading, FacesOfMoreCornersBecomeTriangles) {
    // XQuad(0, true) is one face of four corners. Splitting n corners gives n - 2 triangles, so 4
    // become 2, and the triangles share the four vertices instead of getting six.
    const std::uintptr_t mesh = LoadX(XHeader() + XFrame("F", XMesh(XQuad(0, true))), false);
    ASSERT_NE(mesh, 0u);
    const auto surfaces = SurfacesOf(mesh);
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_EQ(surfaces[0]->triangleCount, 2u);
    EXPECT_EQ(surfaces[0]->vertexCount, 4u);
    cmd.KillEnt(mesh);
}

TEST_F(XLoading, ATextureInAMissingFolderIsFoundBesideTheModel) {
    std::filesystem::create_directories(folder + "/models");
    WriteFlatPng("models/skin.png", 0xFFFF0000);
    XTextMesh quad = XQuad();
    // The folder in the texture name does not exist, while the picture lies next to model.x, so
    // layer 0 is filled only if the loader goes on to search by the bare file name in the model's
    // folder.
    quad.materials = {{{1, 1, 1, 1}, 8.0f, "/no/such/folder/skin.png"}};
    // One material index for each face: the quad has two triangles and both use material 0.
    quad.faceMaterials = {0, 0};
    std::string before;
    ASSERT_TRUE(services::QueryCurrentDirectory(before));
    const std::uintptr_t mesh = LoadX(XHeader() + XFrame("F", XMesh(quad)), false, 0, "models/model.x");
    ASSERT_NE(mesh, 0u);
    const auto surfaces = SurfacesOf(mesh);
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_NE(surfaces[0]->brush.layers[0], nullptr);
    std::string after;
    ASSERT_TRUE(services::QueryCurrentDirectory(after));
    EXPECT_EQ(after, before);
    cmd.KillEnt(mesh);
}

TEST_F(XLoading, WithoutNormalsTheSurfaceGetsSmoothedOnes) {
    XTextMesh quad = XQuad();
    quad.normals = false;
    const std::uintptr_t mesh = LoadX(XHeader() + XFrame("F", XMesh(quad)), false);
    ASSERT_NE(mesh, 0u);
    const auto surfaces = SurfacesOf(mesh);
    ASSERT_EQ(surfaces.size(), 1u);
    // The quad is flat at one depth, so both triangles have the same normal and smoothing leaves
    // it along z. The absolute value accepts either direction.
    for (std::uint32_t v = 0; v < surfaces[0]->vertexCount; ++v) {
        const float* n = surfaces[0]->vertices[v].normal;
        EXPECT_NEAR(std::abs(n[2]), 1.0f, 1e-5f) << "vertex " << v;
    }
    cmd.KillEnt(mesh);
}

TEST_F(XLoading, EqualMaterialsMergeUnlessFlag1) {
    XTextMesh quad = XQuad();
    // The two materials agree in every field and each triangle uses its own, so the surface count
    // shows merging: 1 with flags 0, 2 with flags 1.
    quad.materials = {{{0.5f, 0.5f, 1, 1}, 8.0f, ""}, {{0.5f, 0.5f, 1, 1}, 8.0f, ""}};
    quad.faceMaterials = {0, 1};
    const std::string text = XHeader() + XFrame("F", XMesh(quad));
    for (const std::int32_t flags : {0, 1}) {
        const std::uintptr_t mesh = LoadX(text, false, flags);
        ASSERT_NE(mesh, 0u);
        EXPECT_EQ(SurfacesOf(mesh).size(), flags == 1 ? 2u : 1u) << "flags " << flags;
        cmd.KillEnt(mesh);
    }
}

TEST_F(XLoading, BadFilesLoadNothingAndLeaveNothing) {
    // Counted once, before the first load, so whatever any case leaves behind also shows in the
    // cases after it.
    const Census before = TakeCensus();
    struct Case {
        const char* what;
        std::string text;
    } const cases[] = {
        {"not a .x file", "hello"},
        {"a header only", "xof 0303txt 0032\n"},
        {"an unclosed frame", XHeader() + "Frame A {\n"},
        {"a face naming too many corners", XHeader() + "Mesh M {\n 3;\n 0;0;0;,1;0;0;,0;1;0;;\n 1;\n 9;0,1,2;;\n}\n"},
    };
    for (const Case& c : cases) {
        // Each text goes through both loaders, and EXPECT rather than ASSERT lets the remaining
        // cases run after a failure.
        for (const bool animated : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (animated ? " animated" : ""));
            EXPECT_EQ(LoadX(c.text, animated), 0u);
            EXPECT_EQ(TakeCensus(), before);
        }
    }
    // LoadX takes a text to load, so a path with no file behind it has to go straight to LoadEnt.
    EXPECT_EQ(cmd.LoadEnt((folder + "/missing.x").c_str(), 0, 0), 0u);
    EXPECT_EQ(TakeCensus(), before);
}

}  // namespace
}  // namespace orv::models::test
