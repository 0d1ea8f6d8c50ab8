// Shadow casters in the assembled engine: the count per casting surface and copy, the companion
// shadow world a first caster makes, the caster lists per z-group (a z-group or world change moves
// the link, so a later release unlinks where it is), and what each prepared frame leaves in the
// casters: volumes per casting surface and casting light, each light slot with arrays of its own,
// volumes that go with a light's shadows, arrays made again when the triangle count changes, and a
// volume past 65,532 vertices spread over further surfaces.
#include "geometry/meshes/shadow_caster.h"

#include <set>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "scene/graph/scene_graph.h"
#include "scene/worlds/world_record.h"
#include "tests/pipeline/frame/frame_fixture.h"

namespace orv::pipeline::test {
namespace {

using geometry::MeshEntity;
using geometry::ShadowSlot;

MeshEntity& Mesh(std::uintptr_t handle) { return *geometry::AsMesh(reinterpret_cast<scene::EntityRecord*>(handle)); }

class ShadowCasters : public FrameTest {
 protected:
    // A mesh with `surfaces` surfaces of one triangle each.
    std::uintptr_t MeshWithSurfaces(int surfaces, std::uintptr_t* made) {
        const std::uintptr_t mesh = cmd.MakeMesh(0);
        for (int i = 0; i < surfaces; ++i) {
            made[i] = cmd.MakeSurface(mesh, 0);
            cmd.AddSurfaceVertex(made[i], 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
            cmd.AddSurfaceVertex(made[i], 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            cmd.AddSurfaceVertex(made[i], -1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            cmd.AddSurfaceTriangle(made[i], 0, 1, 2);
        }
        return mesh;
    }
    // The number of shadow surfaces in each light slot of a caster surface's block.
    static std::size_t SlotSurfaces(const MeshEntity& mesh, std::size_t surface, int slot) {
        return mesh.caster->blocks.at(surface)->slots[static_cast<std::size_t>(slot)].surfaces.size();
    }
    static std::size_t AllSlotSurfaces(const MeshEntity& mesh, std::size_t surface) {
        std::size_t n = 0;
        for (int s = 0; s < 8; ++s) n += SlotSurfaces(mesh, surface, s);
        return n;
    }
    template <class T>
    static bool Listed(const IntrusiveList<T>& list, const MeshEntity& mesh) {
        for (const auto* n = list.first; n != nullptr; n = n->next)
            if (n == &mesh.casterLink) return true;
        return false;
    }
};

TEST_P(ShadowCasters, CountsCastingSurfacesAndKeepsTheCasterUntilTheLastGoes) {
    const std::uintptr_t world = cmd.MakeWorld();
    cmd.SetCurrentWorld(world);
    auto* record = reinterpret_cast<scene::WorldRecord*>(world);
    std::uintptr_t surfaces[3] = {};
    const std::uintptr_t handle = MeshWithSurfaces(3, surfaces);
    MeshEntity& mesh = Mesh(handle);
    EXPECT_EQ(record->companion, nullptr) << "no caster, no companion world";
    cmd.SetSurfaceCastsShadows(surfaces[0], 1);
    cmd.SetSurfaceCastsShadows(surfaces[2], 1);
    cmd.SetSurfaceCastsShadows(surfaces[2], 1);  // no change: no second reference
    EXPECT_EQ(mesh.casterCount, 2);
    ASSERT_NE(mesh.caster, nullptr);
    EXPECT_EQ(mesh.caster->blocks.size(), 3u) << "one block per surface of the mesh";

    // The first caster made the companion world, which holds nothing but the hidden mesh.
    scene::WorldRecord* companion = record->companion;
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(companion->defaultLight, nullptr);
    EXPECT_EQ(scene::GetWorldEntAt(companion->root, 0), mesh.caster->mesh);
    EXPECT_EQ(scene::GetWorldEntAt(companion->root, 1), nullptr);
    EXPECT_TRUE(Listed(companion->renderLists[scene::kZGroupOffset], mesh));

    // A surface joins and one leaves: the blocks follow; the caster stays while one casts.
    ASSERT_NE(cmd.MakeSurface(handle, 0), 0u);
    EXPECT_EQ(mesh.caster->blocks.size(), 4u);
    geometry::DetachSurfaceFromMeshData(*mesh.meshData, 0, true);
    EXPECT_EQ(mesh.casterCount, 1);
    ASSERT_NE(mesh.caster, nullptr);
    EXPECT_EQ(mesh.caster->blocks.size(), 3u);
    geometry::DetachSurfaceFromMeshData(*mesh.meshData, 1, true);  // the second casting surface
    EXPECT_EQ(mesh.casterCount, 0);
    EXPECT_EQ(mesh.caster, nullptr);
    EXPECT_EQ(companion->renderLists[scene::kZGroupOffset].first, nullptr);
    EXPECT_EQ(scene::GetWorldEntAt(companion->root, 0), nullptr) << "the hidden mesh went with the caster";
    cmd.KillEnt(handle);
    cmd.SetCurrentWorld(cmd.GetWorld(0));
    cmd.KillWorld(world);
}

TEST_P(ShadowCasters, ACopyGetsACasterOfItsOwnWithTheSourcesCount) {
    std::uintptr_t surfaces[2] = {};
    const std::uintptr_t source = MeshWithSurfaces(2, surfaces);
    cmd.SetSurfaceCastsShadows(surfaces[0], 1);
    cmd.SetSurfaceCastsShadows(surfaces[1], 1);
    const std::uintptr_t copy = cmd.CopyEnt(source, 0);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(Mesh(copy).casterCount, 2);
    ASSERT_NE(Mesh(copy).caster, nullptr);
    EXPECT_NE(Mesh(copy).caster, Mesh(source).caster);
    EXPECT_NE(Mesh(copy).caster->mesh, Mesh(source).caster->mesh);
    cmd.KillEnt(source);
    EXPECT_EQ(Mesh(copy).casterCount, 2) << "the copy's count is its own";
    // Painting a surface with a brush that does not cast takes one reference from every instance.
    const std::uintptr_t brush = cmd.MakeBrush();
    cmd.PaintSurface(surfaces[0], brush);
    cmd.KillBrush(brush);
    EXPECT_EQ(Mesh(copy).casterCount, 1);
    cmd.KillEnt(copy);
}

TEST_P(ShadowCasters, AZGroupOrWorldChangeMovesTheLinkAndTheHiddenMesh) {
    std::uintptr_t surfaces[1] = {};
    const std::uintptr_t handle = MeshWithSurfaces(1, surfaces);
    cmd.SetSurfaceCastsShadows(surfaces[0], 1);
    MeshEntity& mesh = Mesh(handle);
    ASSERT_NE(mesh.caster, nullptr);
    scene::WorldRecord* companion = mesh.caster->world;
    cmd.SetEntZGroup(handle, 5, 0);
    EXPECT_FALSE(Listed(companion->renderLists[scene::kZGroupOffset], mesh));
    EXPECT_TRUE(Listed(companion->renderLists[scene::kZGroupOffset + 5], mesh));
    EXPECT_EQ(mesh.caster->mesh->node.zGroup, scene::kZGroupOffset + 5) << "its volumes are drawn with z-group 5";

    // To another world: the caster lives in that world's companion from then on.
    const std::uintptr_t other = cmd.MakeWorld();
    cmd.SetEntWorld(handle, other);
    scene::WorldRecord* otherCompanion = reinterpret_cast<scene::WorldRecord*>(other)->companion;
    ASSERT_NE(otherCompanion, nullptr);
    EXPECT_EQ(mesh.caster->world, otherCompanion);
    EXPECT_FALSE(Listed(companion->renderLists[scene::kZGroupOffset + 5], mesh));
    EXPECT_TRUE(Listed(otherCompanion->renderLists[scene::kZGroupOffset + 5], mesh));
    EXPECT_EQ(scene::WorldRecordOf(*mesh.caster->mesh), otherCompanion);
    // The release unlinks from the list it is in (the sanitizer build sees any dangling end).
    cmd.KillEnt(handle);
    EXPECT_EQ(otherCompanion->renderLists[scene::kZGroupOffset + 5].first, nullptr);
    EXPECT_EQ(companion->renderLists[scene::kZGroupOffset].first, nullptr);
    cmd.KillWorld(other);
}

TEST_P(ShadowCasters, EachPreparedFrameKeepsOneVolumePerCastingSurfaceAndLight) {
    cmd.SetEntVisible(cmd.GetDefaultLight(0), 0, 0);
    // Lights behind the triangles (which face +z as the volumes count it).
    const std::uintptr_t light = cmd.MakeLight(1, 0);
    cmd.PositionEnt(light, 3.0f, 0.0f, 20.0f, 1);
    cmd.SetLightCastsShadows(light, 1);
    std::uintptr_t surfaces[2] = {};
    const std::uintptr_t handle = MeshWithSurfaces(2, surfaces);
    cmd.PositionEnt(handle, 0.0f, 0.0f, 10.0f, 1);
    cmd.SetSurfaceCastsShadows(surfaces[1], 1);
    MeshEntity& mesh = Mesh(handle);
    Step();
    ASSERT_NE(mesh.caster, nullptr);
    EXPECT_EQ(AllSlotSurfaces(mesh, 0), 0u) << "a surface that does not cast gets no volume";
    EXPECT_EQ(AllSlotSurfaces(mesh, 1), 1u);

    // A second casting light: its own slot, with arrays of its own.
    const std::uintptr_t second = cmd.MakeLight(1, 0);
    cmd.PositionEnt(second, -3.0f, 0.0f, 20.0f, 1);
    cmd.SetLightCastsShadows(second, 1);
    Step();
    std::set<const void*> arrays;
    int slots = 0;
    for (const ShadowSlot& slot : mesh.caster->blocks[1]->slots) {
        if (slot.surfaces.empty()) continue;
        ++slots;
        arrays.insert(slot.scratch.vertices);
        EXPECT_EQ(slot.surfaces[0]->vertices, slot.scratch.vertices);
        EXPECT_EQ(slot.surfaces[0]->vertexCount, 18u) << "one facing triangle: three quads";
    }
    EXPECT_EQ(slots, 2);
    EXPECT_EQ(arrays.size(), 2u) << "two lights never share one volume's arrays";

    // The triangle count changes: the arrays are made again, 18 vertices per triangle, all white.
    cmd.AddSurfaceVertex(surfaces[1], 0.0f, -1.0f, 0.0f, 0.0f, 0.0f);
    cmd.AddSurfaceTriangle(surfaces[1], 2, 1, 3);
    Step();
    for (const ShadowSlot& slot : mesh.caster->blocks[1]->slots) {
        if (slot.surfaces.empty()) continue;
        EXPECT_EQ(slot.scratch.capacity, 36u);
        for (std::uint32_t v = 0; v < slot.scratch.capacity; ++v)
            EXPECT_EQ(slot.scratch.vertices[v].diffuse, 0xFFFFFFFFu);
        EXPECT_EQ(slot.surfaces[0]->vertexCount, 24u) << "two facing triangles sharing an edge: four quads";
    }

    // Turning the shadows of both lights off destroys their volumes in the next frame.
    cmd.SetLightCastsShadows(light, 0);
    cmd.SetLightCastsShadows(second, 0);
    Step();
    EXPECT_EQ(AllSlotSurfaces(mesh, 1), 0u);
    EXPECT_EQ(mesh.caster->mesh->meshData->surfaceCount, 0u);
    cmd.KillEnt(handle);
    cmd.KillEnt(light);
    cmd.KillEnt(second);
}

TEST_P(ShadowCasters, AVolumePast65532VerticesGoesOnFurtherSurfaces) {
    cmd.SetEntVisible(cmd.GetDefaultLight(0), 0, 0);
    const std::uintptr_t light = cmd.MakeLight(1, 0);
    cmd.SetLightCastsShadows(light, 1);
    const std::uintptr_t handle = cmd.MakeMesh(0);
    const std::uintptr_t surface = cmd.MakeSurface(handle, 0);
    // 4,000 loose triangles facing the light at the origin (wound the other way from those the camera
    // sees): 72,000 volume vertices.
    for (int t = 0; t < 4000; ++t) {
        const float x = static_cast<float>(t % 100) * 0.01f, y = static_cast<float>(t / 100) * 0.01f;
        cmd.AddSurfaceVertex(surface, x, y + 0.01f, 0.0f, 0.0f, 0.0f);
        cmd.AddSurfaceVertex(surface, x + 0.01f, y, 0.0f, 0.0f, 0.0f);
        cmd.AddSurfaceVertex(surface, x + 0.01f, y + 0.01f, 0.0f, 0.0f, 0.0f);
        cmd.AddSurfaceTriangle(surface, t * 3, t * 3 + 1, t * 3 + 2);
    }
    cmd.PositionEnt(handle, 0.0f, 0.0f, 10.0f, 1);
    cmd.SetSurfaceCastsShadows(surface, 1);
    Step();
    MeshEntity& mesh = Mesh(handle);
    ASSERT_NE(mesh.caster, nullptr);
    const ShadowSlot* used = nullptr;
    for (const ShadowSlot& slot : mesh.caster->blocks[0]->slots)
        if (!slot.surfaces.empty()) used = &slot;
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used->scratch.used, 72000u);
    ASSERT_EQ(used->surfaces.size(), 2u);
    EXPECT_EQ(used->surfaces[0]->vertexCount, geometry::kShadowSurfaceVertexLimit);
    EXPECT_EQ(used->surfaces[1]->vertexCount, 72000u - geometry::kShadowSurfaceVertexLimit);
    EXPECT_EQ(used->surfaces[1]->vertices, used->scratch.vertices + geometry::kShadowSurfaceVertexLimit);
    EXPECT_EQ(used->surfaces[1]->triangleCount * 3, used->surfaces[1]->vertexCount);
    cmd.KillEnt(handle);
    cmd.KillEnt(light);
}

INSTANTIATE_TEST_SUITE_P(Direct3D9, ShadowCasters, ::testing::Values(BackEnd::kD3D9), BackEndName);

}  // namespace
}  // namespace orv::pipeline::test
