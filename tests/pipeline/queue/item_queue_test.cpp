// Render-item queueing as the draw sees it: the order in which one main-loop step hands queued
// items to the draw (alpha-sorted surfaces farthest first with equal depths in queueing order,
// entities with a draw order after the others of their z-group, z-group 0 before z-group 1), and a
// surface shared by two entities queued once with both as instances.
#include <vector>

#include "geometry/meshes/mesh_entity.h"
#include "pipeline/draw/instance_groups.h"
#include "render/core/renderer_ports.h"
#include "tests/pipeline/frame/frame_fixture.h"

namespace orv::pipeline::test {
namespace {

struct Drawn {
    std::uintptr_t entity;
    std::uint32_t instances;
};
std::vector<Drawn> g_drawn;
render::core::RendererPorts g_real;

class ItemQueue : public FrameTest {
 protected:
    void SetUp() override {
        FrameTest::SetUp();
        g_drawn.clear();
        g_real = render::core::GetRendererPorts();
        render::core::RendererPorts recording = g_real;
        recording.drawQueuedItem = [](geometry::SurfaceRecord* surface, scene::EntityRecord* entity,
                                      render::core::InstanceGroup* instances) {
            g_drawn.push_back({reinterpret_cast<std::uintptr_t>(entity), InstanceCount(instances)});
            g_real.drawQueuedItem(surface, entity, instances);
        };
        recording.drawTreeEntity = [](scene::EntityRecord* entity) {
            g_drawn.push_back({reinterpret_cast<std::uintptr_t>(entity), 0});
            g_real.drawTreeEntity(entity);
        };
        render::core::SetRendererPorts(recording);
    }
    void TearDown() override {
        render::core::SetRendererPorts(g_real);
        FrameTest::TearDown();
    }
    std::vector<std::uintptr_t> Order() const {
        std::vector<std::uintptr_t> out;
        for (const Drawn& d : g_drawn) out.push_back(d.entity);
        return out;
    }
};

TEST_P(ItemQueue, AlphaSortedSurfacesAreDrawnFarthestFirst) {
    // Three half-transparent alpha-sorted squares at view depths 10, 30 and 20, and a fourth at 20
    // queued after the one already there.
    std::vector<std::uintptr_t> meshes;
    for (float z : {10.0f, 30.0f, 20.0f, 20.0f}) {
        std::uintptr_t surface = 0;
        meshes.push_back(MakeSquare(0.0f, 0.0f, 0.0f, 1.0f, &surface));
        cmd.PositionEnt(meshes.back(), 0, 0, z, 1);
        cmd.SetSurfaceColorAlpha(surface, 128);
        cmd.SetSurfaceAlphaSort(surface, 1);
    }
    Step();
    EXPECT_EQ(Order(), (std::vector<std::uintptr_t>{meshes[1], meshes[2], meshes[3], meshes[0]}));
    for (std::uintptr_t mesh : meshes) cmd.KillEnt(mesh);
}

TEST_P(ItemQueue, OrderedEntitiesComeAfterTheirZGroupAndZGroupsAreLayered) {
    const std::uintptr_t ordered = MakeSquare(0.0f, 0.0f, 12.0f, 2.0f);
    cmd.SetEntOrder(ordered, 1);
    const std::uintptr_t plain = MakeSquare(0.0f, 0.0f, 10.0f, 2.0f);
    const std::uintptr_t front = MakeSquare(0.0f, 0.0f, 20.0f, 2.0f);
    cmd.SetEntZGroup(front, 1, 0);
    Step();
    EXPECT_EQ(Order(), (std::vector<std::uintptr_t>{plain, ordered, front}));
    for (std::uintptr_t mesh : {ordered, plain, front}) cmd.KillEnt(mesh);
}

TEST_P(ItemQueue, ASurfaceSharedByTwoEntitiesIsQueuedOnceWithBothAsInstances) {
    const std::uintptr_t first = MakeSquare(0.0f, 0.0f, 10.0f, 2.0f);
    const std::uintptr_t second = cmd.MakeMesh(0);
    auto& copy = *static_cast<geometry::MeshEntity*>(reinterpret_cast<scene::EntityRecord*>(second));
    auto& source = *static_cast<geometry::MeshEntity*>(reinterpret_cast<scene::EntityRecord*>(first));
    geometry::ReleaseEntMeshData(*copy.meshData, copy);
    ASSERT_TRUE(geometry::ShareMeshDataWithCopy(copy, source));
    cmd.PositionEnt(second, 3, 0, 0, 1);
    Step();
    ASSERT_EQ(g_drawn.size(), 1u);
    EXPECT_EQ(g_drawn[0].entity, first);
    EXPECT_EQ(g_drawn[0].instances, 2u);
    EXPECT_EQ(cmd.GetTrisRendered(), 4) << "two triangles for each instance";
    cmd.KillEnt(second);
    cmd.KillEnt(first);
}

INSTANTIATE_TEST_SUITE_P(Direct3D9, ItemQueue, ::testing::Values(BackEnd::kD3D9), BackEndName);

}  // namespace
}  // namespace orv::pipeline::test
