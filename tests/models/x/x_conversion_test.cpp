// The conversion of model-library meshes into surfaces: refused vertex formats, the split of a
// large mesh, out-of-range material numbers, and material colours.
#include <cstring>

#include "geometry/meshes/mesh_data.h"
#include "models/x/x_mesh_conversion.h"
#include "render/facade/device/facade_state.h"
#include "tests/models/zmf/zmf_fixture.h"

namespace orv::models::test {
namespace {

namespace dx = platform::d3dx9;
using dx::DWORD;
using x::ConvertXMesh;
using x::XConversionLists;

// Feeds ConvertXMesh directly, without a file: a test makes a mesh, fills its buffers where the
// content matters, converts it into an entity and inspects the surfaces. The entity and the mesh
// are released separately, because the test goes on owning both after the conversion.
class XConversion : public ZmfTest {
 protected:
    // A mesh of the model library made through the facade, its buffers zeroed.
    dx::XMesh* MakeMesh(DWORD faces, DWORD vertices, DWORD fvf, DWORD options = dx::D3DXMESH_32BIT) {
        dx::XMesh* mesh = nullptr;
        auto& facade = render::facade::Facade();
        // A fatal assertion cannot be used in a function that returns a value, so a failure is
        // recorded here and the pointer returned as it stands. Callers check it for null before
        // use.
        EXPECT_EQ(facade.d3dx.createMeshFVF(faces, vertices, options, fvf, facade.device, &mesh), 0);
        return mesh;
    }
    // Positions along x, faces as given (32-bit indices), attributes as given.
    static void Fill(dx::XMesh& mesh, const std::vector<std::uint32_t>& corners, const std::vector<DWORD>& attributes) {
        // The fatal assertions in this helper leave the helper and not the calling test, which
        // carries on with a partly filled mesh.
        void* vertices = nullptr;
        ASSERT_EQ(mesh.LockVertexBuffer(0, &vertices), 0);
        const DWORD stride = mesh.GetNumBytesPerVertex();
        for (DWORD v = 0; v < mesh.GetNumVertices(); ++v) {
            // The x coordinate is the vertex number, so a vertex can still be recognised after the
            // conversion has renumbered it. A float holds whole numbers exactly up to 2^24, far
            // above the 100,000 used here.
            const float position[3] = {static_cast<float>(v), static_cast<float>(v % 7), 0.0f};
            // The position comes first in each vertex, and the step to the next is the mesh's own
            // stride: 24 bytes for position and normal, of which these 12 are written. The rest
            // keeps its earlier content.
            std::memcpy(static_cast<unsigned char*>(vertices) + std::size_t{v} * stride, position, 12);
        }
        mesh.UnlockVertexBuffer();
        void* indices = nullptr;
        ASSERT_EQ(mesh.LockIndexBuffer(0, &indices), 0);
        // Copies four bytes per corner, so the mesh must have been made with 32-bit indices, the
        // default in MakeMesh, and there must be no more than three corners per face. A 16-bit
        // index buffer would be overrun.
        std::memcpy(indices, corners.data(), corners.size() * 4);
        mesh.UnlockIndexBuffer();
        DWORD* attributeData = nullptr;
        ASSERT_EQ(mesh.LockAttributeBuffer(0, &attributeData), 0);
        // One number per face, not per vertex; the list must not be longer than the face count.
        std::copy(attributes.begin(), attributes.end(), attributeData);
        mesh.UnlockAttributeBuffer();
    }
    static std::vector<geometry::SurfaceRecord*> Surfaces(geometry::MeshEntity& entity) {
        std::vector<geometry::SurfaceRecord*> out;
        for (std::uint32_t i = 0; i < entity.meshData->surfaceCount; ++i)
            out.push_back(geometry::MeshSurfaceAt(*entity.meshData, i));
        return out;
    }
};

TEST_F(XConversion, RefusedVertexFormatsBuildNothing) {
    struct Case {
        const char* what;
        DWORD fvf;
    } const cases[] = {
        {"blend weights", dx::D3DFVF_XYZB1 | dx::D3DFVF_NORMAL},
        {"point size", dx::D3DFVF_XYZ | dx::D3DFVF_PSIZE},
        {"a three-float texture set", dx::D3DFVF_XYZ | dx::D3DFVF_TEX1 | (1u << 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The buffers stay unfilled, because the vertex format alone has to lead to the refusal.
        dx::XMesh* mesh = MakeMesh(1, 3, c.fvf);
        ASSERT_NE(mesh, nullptr);
        geometry::MeshEntity* entity = geometry::CreateMesh(nullptr);
        XConversionLists lists;
        EXPECT_FALSE(ConvertXMesh(*entity, mesh, nullptr, 0, false, lists));
        // A refusal must also leave the entity as it was, with no half-built surface on it.
        EXPECT_EQ(entity->meshData->surfaceCount, 0u);
        geometry::DestroyMeshEnt(*entity);
        mesh->Release();
    }
}

TEST_F(XConversion, ALargeMeshSplitsKeepingFaceOrderAndSharedVertices) {
    // 100,000 vertices in a strip of triangles (v, v + 1, v + 2): neighbours share two vertices.
    const DWORD vertices = 100000, faces = vertices - 2;
    std::vector<std::uint32_t> corners;
    for (DWORD f = 0; f < faces; ++f) corners.insert(corners.end(), {f, f + 1, f + 2});
    dx::XMesh* mesh = MakeMesh(faces, vertices, dx::D3DFVF_XYZ | dx::D3DFVF_NORMAL);
    ASSERT_NE(mesh, nullptr);
    Fill(*mesh, corners, std::vector<DWORD>(faces, 0));
    dx::XMaterial material{};
    material.MatD3D.Diffuse = {1, 1, 1, 1};
    geometry::MeshEntity* entity = geometry::CreateMesh(nullptr);
    XConversionLists lists;
    ASSERT_TRUE(ConvertXMesh(*entity, mesh, &material, 1, false, lists));
    const auto surfaces = Surfaces(*entity);
    ASSERT_GE(surfaces.size(), 2u);
    // Runs on from one surface to the next instead of starting again, so the order is checked
    // across the splits as well as within each surface.
    DWORD face = 0;
    for (geometry::SurfaceRecord* s : surfaces) {
        EXPECT_LE(s->vertexCount, 65535u);
        EXPECT_LE(s->triangleCount * 3, 65535u);
        // Each triangle is the next face of the mesh, by the x coordinates of its corners; a strip
        // shares vertices, so a surface of n triangles holds n + 2 vertices.
        EXPECT_EQ(s->vertexCount, s->triangleCount + 2);
        for (std::uint32_t t = 0; t < s->triangleCount; ++t, ++face) {
            for (int c = 0; c < 3; ++c) {
                // Indices count from the start of their own surface, so they cannot be compared
                // with the mesh's. The x coordinate gives the original vertex: corner 2 of face
                // 21,845 must have x = 21,847, whichever surface holds it.
                ASSERT_EQ(s->vertices[s->indices[t * 3 + c]].position[0], static_cast<float>(face + c))
                    << "face " << face;
            }
        }
    }
    // The loop checks just the triangles it finds, so faces lost at the end would show up here
    // alone.
    EXPECT_EQ(face, faces);
    geometry::DestroyMeshEnt(*entity);
    mesh->Release();
}

TEST_F(XConversion, MaterialNumbersPastTheListGoLastWithTheDefaultBrush) {
    dx::XMesh* mesh = MakeMesh(4, 6, dx::D3DFVF_XYZ | dx::D3DFVF_NORMAL);
    ASSERT_NE(mesh, nullptr);
    // With two materials, 0 and 1 are valid and 2 is the first number past the list. Face 1 goes
    // to the first surface, face 3 to the second, and faces 0 and 2 share the third, although the
    // mesh starts with an out-of-range face.
    Fill(*mesh, {0, 1, 2, 3, 4, 5, 0, 2, 4, 1, 3, 5}, {7, 0, 2, 1});
    dx::XMaterial materials[2]{};
    materials[0].MatD3D.Diffuse = {1.0f, 0.5f, 0.0f, 1.0f};
    materials[1].MatD3D.Diffuse = {1.2f, -0.5f, 0.25f, 1.0f};
    geometry::MeshEntity* entity = geometry::CreateMesh(nullptr);
    XConversionLists lists;
    ASSERT_TRUE(ConvertXMesh(*entity, mesh, materials, 2, false, lists));
    const auto surfaces = Surfaces(*entity);
    ASSERT_EQ(surfaces.size(), 3u);
    const geometry::BrushColour& first = surfaces[0]->brush.properties.colour;
    EXPECT_FLOAT_EQ(first.red, 1.0f);
    // 0.5 * 255 is 127.5, and the fraction is dropped, not rounded, which gives 127. In the same
    // way 0.25 becomes 63.75 and then 63 for the second material.
    EXPECT_FLOAT_EQ(first.green, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(first.blue, 0.0f);
    EXPECT_FLOAT_EQ(first.alpha, 1.0f);
    // Colours outside 0..1 are clamped before they are quantised.
    const geometry::BrushColour& second = surfaces[1]->brush.properties.colour;
    EXPECT_FLOAT_EQ(second.red, 1.0f);
    EXPECT_FLOAT_EQ(second.green, 0.0f);
    EXPECT_FLOAT_EQ(second.blue, 63.0f / 255.0f);
    // Attributes 7 and 2 name no material: one last surface, default brush, two triangles.
    EXPECT_EQ(surfaces[2]->triangleCount, 2u);
    const geometry::BrushProperties defaults = geometry::DefaultBrushProperties();
    // A byte comparison covers the whole structure, so a single property that differs from the
    // default fails the test without being listed here.
    EXPECT_EQ(std::memcmp(&surfaces[2]->brush.properties, &defaults, sizeof defaults), 0);
    // The vertex format has no diffuse colour: opaque white vertices, no vertex colour flag.
    EXPECT_EQ(surfaces[0]->vertices[0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(surfaces[0]->brush.properties.flags & geometry::kBrushUseVertexColour, 0u);
    EXPECT_TRUE(lists.pendingNormalSurfaces.empty());
    geometry::DestroyMeshEnt(*entity);
    mesh->Release();
}

TEST_F(XConversion, AMaterialListFarLongerThanTheFacesMakesOnlyTheUsedBrushes) {
    dx::XMesh* mesh = MakeMesh(1, 3, dx::D3DFVF_XYZ);
    ASSERT_NE(mesh, nullptr);
    Fill(*mesh, {0, 1, 2}, {5});
    std::vector<dx::XMaterial> materials(100000);
    std::string missing = "missing.png";
    // All the entries point into one string, which has to outlive the conversion. The file it
    // names is not there, and the conversion must succeed all the same.
    for (dx::XMaterial& m : materials) m.pTextureFilename = missing.data();
    // Taken before the entity exists and compared after it is destroyed, so whatever the
    // conversion made along the way has to be gone by then.
    const Census before = TakeCensus();
    geometry::MeshEntity* entity = geometry::CreateMesh(nullptr);
    XConversionLists lists;
    ASSERT_TRUE(ConvertXMesh(*entity, mesh, materials.data(), static_cast<DWORD>(materials.size()), true, lists));
    EXPECT_EQ(entity->meshData->surfaceCount, 1u);
    // Without normals the surface waits for them; with skin maps asked for it has one.
    ASSERT_EQ(lists.pendingNormalSurfaces.size(), 1u);
    ASSERT_EQ(lists.skinSurfaceMaps.size(), 1u);
    // Vertices 0, 1 and 2 give the entries 1, 2 and 3: an entry is one above the vertex number,
    // not equal to it.
    EXPECT_EQ(lists.skinSurfaceMaps[0].remap, (std::vector<std::uint32_t>{1, 2, 3}));
    geometry::DestroyMeshEnt(*entity);
    mesh->Release();
    EXPECT_EQ(TakeCensus(), before);
}

TEST_F(XConversion, ChannelsAreClampedThenQuantised) {
    EXPECT_FLOAT_EQ(x::QuantiseMaterialChannel(0.5f), 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(x::QuantiseMaterialChannel(1.2f), 1.0f);
    EXPECT_FLOAT_EQ(x::QuantiseMaterialChannel(-0.5f), 0.0f);
    // Comparisons with NaN are false, so a clamp can let it through, and converting it to an
    // integer is undefined. It therefore needs a defined result of its own, which is 0.
    EXPECT_FLOAT_EQ(x::QuantiseMaterialChannel(std::nanf("")), 0.0f);
}

}  // namespace
}  // namespace orv::models::test
