// Mesh data and mesh entities: surfaces attached, moved and detached, instances sharing one
// geometry, the mesh box (computed and custom), triangle totals and batch counters, and the
// commands through quiet handle checks.
#include <string>
#include <vector>

#include "geometry/primitives/box_surface.h"
#include "host/binding/live_records.h"
#include "render/facade/windows/dx_windows.h"
#include "scene/entities/entity_record.h"
#include "tests/geometry/meshes/meshes_fixture.h"

namespace orv::geometry::test {
namespace {

using Meshes = MeshesTest;

// Another instance of the source's geometry, as an entity copy makes it.
MeshEntity* MakeInstance(MeshEntity& source) {
    auto* copy = new MeshEntity();
    EXPECT_TRUE(scene::InitEntity(*copy, scene::kKindMesh, nullptr, false));
    EXPECT_TRUE(ShareMeshDataWithCopy(*copy, source));
    copy->setVisible(*copy, true);
    return copy;
}

std::vector<MeshEntity*> Instances(const MeshEntity& mesh) {
    std::vector<MeshEntity*> out;
    ForEachMeshInstance(mesh, [&](MeshEntity& instance) { out.push_back(&instance); });
    return out;
}

TEST_F(Meshes, InstancesShareOneGeometryUntilTheLastOneGoes) {
    MeshEntity& first = M(cmd.MakeMesh(0));
    EXPECT_EQ(cmd.GetFirstMeshCopy(H(&first)), H(&first));
    const std::uintptr_t surface = cmd.MakeSurface(H(&first), 0);
    AddVertex(S(surface), 0, 0, 0);
    MeshEntity* second = MakeInstance(first);
    MeshEntity* third = MakeInstance(first);
    EXPECT_EQ(second->meshData, first.meshData);
    EXPECT_EQ(second->box, &first.meshData->box);
    EXPECT_EQ(first.meshData->instanceCount, 3);
    EXPECT_EQ(Instances(*third), (std::vector<MeshEntity*>{&first, second, third}));
    EXPECT_EQ(cmd.GetMeshSurface(H(second), 0), surface);
    EXPECT_EQ(cmd.GetFirstMeshCopy(H(third)), H(&first));

    // The first instance goes: the others keep the geometry, the next one is first now.
    cmd.KillEnt(H(&first));
    EXPECT_EQ(second->meshData->instanceCount, 2);
    EXPECT_EQ(cmd.GetFirstMeshCopy(H(third)), H(second));
    EXPECT_EQ(cmd.GetMeshVertexCount(H(third)), 1);
    EXPECT_TRUE(host::IsLiveRecord(surface, host::HandleType::Surface));
    cmd.KillEnt(H(third));
    EXPECT_EQ(Instances(*second), (std::vector<MeshEntity*>{second}));
    // The last instance takes the mesh data and its surfaces.
    cmd.KillEnt(H(second));
    EXPECT_FALSE(host::IsLiveRecord(surface, host::HandleType::Surface));
    EXPECT_EQ(AllMeshData().first, nullptr);
}

// A surface answers the first instance of the geometry that holds it, and 0 when no geometry holds
// it or none of its instances is left in the list.
TEST_F(Meshes, ASurfaceAnswersTheFirstInstanceOfItsGeometry) {
    MeshEntity& first = M(cmd.MakeMesh(0));
    const std::uintptr_t surface = cmd.MakeSurface(H(&first), 0);
    MeshEntity* second = MakeInstance(first);
    EXPECT_EQ(cmd.GetSurfaceMesh(surface), H(&first));
    cmd.KillEnt(H(&first));
    EXPECT_EQ(cmd.GetSurfaceMesh(surface), H(second)) << "the next instance is first now";

    // A geometry whose instance list is empty.
    MeshData& data = *second->meshData;
    const IntrusiveList<scene::EntityRecord> instances = data.instances;
    data.instances = {};
    EXPECT_EQ(cmd.GetSurfaceMesh(surface), 0u);
    data.instances = instances;

    // Moved to another mesh, the surface answers that mesh; taken out without being destroyed, or
    // made outside any mesh, it answers 0.
    const std::uintptr_t other = cmd.MakeMesh(0);
    cmd.AddMeshSurface(other, surface);
    EXPECT_EQ(cmd.GetSurfaceMesh(surface), other);
    cmd.RemoveMeshSurface(other, 0, 0);
    EXPECT_EQ(cmd.GetSurfaceMesh(surface), 0u);
    EXPECT_EQ(cmd.GetSurfaceMesh(cmd.MakeSurface(0, 0)), 0u);
    // The handle check: a mesh is no surface.
    EXPECT_EQ(cmd.GetSurfaceMesh(other), 0u);
    cmd.AddMeshSurface(H(second), surface);
    EXPECT_EQ(cmd.GetSurfaceMesh(surface), H(second));
}

// Animation set on one instance of a geometry reaches every instance once, whichever instance the
// program names.
TEST_F(Meshes, AnimationSetOnOneInstanceReachesEveryInstance) {
    MeshEntity& first = M(cmd.MakeMesh(0));
    MeshEntity* second = MakeInstance(first);
    MeshEntity* third = MakeInstance(first);
    const std::uintptr_t track = cmd.MakeAnimTrack(10);
    cmd.AddEntTrack(H(second), track, 0);
    for (MeshEntity* instance : {&first, second, third}) EXPECT_EQ(cmd.GetEntTrackCount(H(instance)), 1);
    EXPECT_EQ(cmd.GetAnimTrackEntCount(track), 3) << "each instance took the track once";
    cmd.SetEntAnimSpeed(H(third), 3.0f, 0);
    for (MeshEntity* instance : {&first, second, third}) EXPECT_FLOAT_EQ(cmd.GetEntAnimSpeed(H(instance)), 3.0f);
    // A mesh with geometry of its own is left alone.
    MeshEntity& other = M(cmd.MakeMesh(0));
    EXPECT_EQ(cmd.GetEntTrackCount(H(&other)), 0);
    cmd.KillAnimTrack(track);
    for (MeshEntity* instance : {&first, second, third}) EXPECT_EQ(cmd.GetEntTrackCount(H(instance)), 0);
    for (MeshEntity* instance : {third, second, &first, &other}) cmd.KillEnt(H(instance));
}

TEST_F(Meshes, SurfacesMoveBetweenMeshesAndLeaveWithoutAnOwner) {
    const std::uintptr_t a = cmd.MakeMesh(0);
    const std::uintptr_t b = cmd.MakeMesh(0);
    const std::uintptr_t s0 = cmd.MakeSurface(a, 0);
    const std::uintptr_t s1 = cmd.MakeSurface2(0, a);
    EXPECT_EQ(cmd.GetMeshSurfaceCount(a), 2);
    DrainDirtyMeshBounds();
    // Adding a surface to its own mesh changes nothing.
    EXPECT_EQ(cmd.AddMeshSurface(a, s0), 2);
    EXPECT_FALSE(M(a).meshData->flags & kMeshBoundingDirty);
    // Adding it to another mesh moves it; both meshes are marked.
    EXPECT_EQ(cmd.AddMeshSurface(b, s0), 1);
    EXPECT_EQ(cmd.GetMeshSurfaceCount(a), 1);
    EXPECT_EQ(cmd.GetMeshSurface(a, 0), s1);
    EXPECT_EQ(S(s0).owner, M(b).meshData);
    // Both meshes are marked; only mesh data with collision data wait for a collision rebuild.
    for (std::uintptr_t mesh : {a, b})
        EXPECT_EQ(M(mesh).meshData->flags & (kMeshBoundingDirty | kMeshCollisionDirty), kMeshBoundingDirty);
    // Indices compared unsigned; past the count nothing happens.
    EXPECT_EQ(cmd.GetMeshSurface(a, -1), 0u);
    EXPECT_EQ(cmd.GetMeshSurface(a, 1), 0u);
    cmd.RemoveMeshSurface(a, 5, 1);
    cmd.RemoveMeshSurface(a, -1, 1);
    EXPECT_EQ(cmd.GetMeshSurfaceCount(a), 1);
    // Removed without destroying: no owner, and free to join another mesh.
    cmd.RemoveMeshSurface(a, 0, 0x100);
    EXPECT_EQ(S(s1).owner, nullptr);
    EXPECT_EQ(cmd.GetMeshSurface(a, 0), 0u);
    EXPECT_TRUE(host::IsLiveRecord(s1, host::HandleType::Surface));
    EXPECT_EQ(cmd.AddMeshSurface(b, s1), 2);
    EXPECT_EQ(cmd.AddMeshSurface(b, 0), 0);
    // A killed surface leaves its mesh's bank.
    cmd.KillSurface(s0);
    EXPECT_EQ(cmd.GetMeshSurfaceCount(b), 1);
    EXPECT_EQ(cmd.GetMeshSurface(b, 0), s1);
    // Removing with destroy kills it.
    cmd.RemoveMeshSurface(b, 0, 1);
    EXPECT_FALSE(host::IsLiveRecord(s1, host::HandleType::Surface));
}

// When the new mesh's bank cannot grow, the surface stays in the mesh it belongs to rather than
// being taken out of it first and left without any.
TEST_F(Meshes, ASurfaceThatCannotJoinStaysWhereItWas) {
    const std::uintptr_t a = cmd.MakeMesh(0);
    const std::uintptr_t b = cmd.MakeMesh(0);
    const std::uintptr_t s = cmd.MakeSurface(a, 0);
    MeshData& target = *M(b).meshData;
    // A count whose bank size does not fit a bank makes the growth fail, as memory running out would.
    target.surfaceCount = 0x10000000;
    EXPECT_EQ(AttachSurfaceToMeshData(target, S(s)), 0u);
    target.surfaceCount = 0;
    EXPECT_EQ(S(s).owner, M(a).meshData);
    EXPECT_EQ(cmd.GetMeshSurface(a, 0), s);
    EXPECT_EQ(cmd.GetMeshSurfaceCount(b), 0);
}

TEST_F(Meshes, TheBoxCoversTheSurfacesAndACustomBoxTakesOverWithoutAJump) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    EXPECT_EQ(cmd.GetMeshWidth(mesh), 0.0f);  // no vertices: the box a new mesh starts with
    SurfaceRecord& s0 = S(cmd.MakeSurface(mesh, 0));
    SurfaceRecord& s1 = S(cmd.MakeSurface(mesh, 0));
    cmd.MakeSurface(mesh, 0);  // empty: no box, no part in the mesh box
    AddVertex(s0, -1, 0, 0);
    AddVertex(s0, 1, 2, 0);
    AddVertex(s1, 5, -3, 4);
    EXPECT_EQ(cmd.GetMeshWidth(mesh), 6.0f);
    EXPECT_EQ(cmd.GetMeshHeight(mesh), 5.0f);
    EXPECT_EQ(cmd.GetMeshDepth(mesh), 4.0f);
    EXPECT_TRUE(M(mesh).box->valid);

    // Setters do nothing while custom bounding is off.
    cmd.SetMeshBoundingHighX(mesh, 100);
    EXPECT_EQ(cmd.GetMeshBoundingHighX(mesh), 5.0f);
    cmd.SetMeshCustomBounding(mesh, 1);
    EXPECT_EQ(cmd.GetMeshCustomBounding(mesh), 1);
    float low[3], high[3];
    cmd.GetMeshBoundingEx(mesh, low, high);
    EXPECT_EQ(std::vector<float>(low, low + 3), (std::vector<float>{-1, -3, 0}));
    EXPECT_EQ(std::vector<float>(high, high + 3), (std::vector<float>{5, 2, 4}));
    cmd.SetMeshBoundingHighX(mesh, 100);
    const float l[3] = {-7, -8, -9};
    const float h[3] = {7, 8, 9};
    cmd.SetMeshBoundingEx(mesh, const_cast<float*>(l), const_cast<float*>(h));
    cmd.SetMeshBoundingHighY(mesh, 10);
    EXPECT_EQ(cmd.GetMeshBoundingLowZ(mesh), -9.0f);
    EXPECT_EQ(cmd.GetMeshBoundingHighY(mesh), 10.0f);
    // The main-loop step takes the custom box as the mesh box, and marks the instance.
    DrainChangedSurfaces();
    DrainDirtyMeshBounds();
    EXPECT_EQ(M(mesh).box->high[1], 10.0f);
    EXPECT_EQ(cmd.GetMeshHeight(mesh), 18.0f);
    // A low byte that is neither 0 nor 1 differs from both states: it switches.
    cmd.SetMeshCustomBounding(mesh, 2);
    EXPECT_EQ(cmd.GetMeshCustomBounding(mesh), 0);
    EXPECT_EQ(cmd.GetMeshWidth(mesh), 6.0f);
    cmd.SetMeshCustomBounding(mesh, 0x102);
    EXPECT_EQ(cmd.GetMeshCustomBounding(mesh), 1);
    cmd.SetMeshCustomBounding(mesh, 1);
    EXPECT_EQ(cmd.GetMeshCustomBounding(mesh), 1);
}

class RecordingMeshHooks : public MeshSubsystems {
 public:
    std::vector<std::string> trace;
    void AddEntBatchCount(scene::EntityRecord&, std::uint32_t t) override {
        trace.push_back("add " + std::to_string(t));
    }
    void RemoveEntBatchCount(scene::EntityRecord&, std::uint32_t t) override {
        trace.push_back("remove " + std::to_string(t));
    }
    void MakeEntBatchRoot(scene::EntityRecord&, std::uint32_t t) override {
        trace.push_back("root " + std::to_string(t));
    }
    void ReleaseEntBatchRoot(scene::EntityRecord&, std::uint32_t t) override {
        trace.push_back("unroot " + std::to_string(t));
    }
};

TEST_F(Meshes, TheTriangleTotalMakesEveryInstanceABatchRootAtSixtyFour) {
    RecordingMeshHooks hooks;
    const MeshPorts installed = GetMeshPorts();
    SetMeshSubsystems(&hooks);
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    MakeInstance(M(mesh));
    SurfaceRecord& surface = S(cmd.MakeSurface(mesh, 0));
    for (int i = 0; i < 3; ++i) AddVertex(surface, static_cast<float>(i), 0, 0);
    hooks.trace.clear();
    struct Step {
        std::uint32_t triangles;
        std::vector<std::string> trace;
        bool root;
    };
    const Step steps[] = {
        {60, {"add 60", "add 60"}, false},       {64, {"root 60", "root 60"}, true},      {70, {}, true},
        {63, {"unroot 63", "unroot 63"}, false}, {10, {"remove 53", "remove 53"}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.triangles);
        hooks.trace.clear();
        ASSERT_TRUE(ReserveSurfaceArrays(surface, 3, step.triangles));
        for (std::uint32_t t = 0; t < step.triangles * 3; ++t) surface.indices[t] = static_cast<std::uint16_t>(t % 3);
        surface.triangleCount = step.triangles;
        SyncSurfaceTriangleCount(surface);
        EXPECT_EQ(hooks.trace, step.trace);
        EXPECT_EQ((M(mesh).meshData->flags & kMeshBatchRoot) != 0, step.root);
        EXPECT_EQ(M(mesh).meshData->triangleTotal, step.triangles);
        EXPECT_EQ(cmd.GetMeshTriangleCount(mesh), static_cast<std::int32_t>(step.triangles));
    }
    // A surface of 60 triangles joining makes the total 70: the instances become roots with 10.
    SurfaceRecord& big = S(cmd.MakeSurface(0, 0));
    for (int i = 0; i < 3; ++i) AddVertex(big, 0, 0, 0);
    ASSERT_TRUE(ReserveSurfaceArrays(big, 3, 60));
    std::fill(big.indices, big.indices + 180, std::uint16_t{0});
    big.triangleCount = 60;
    SyncSurfaceTriangleCount(big);
    hooks.trace.clear();
    EXPECT_EQ(cmd.AddMeshSurface(mesh, H(&big)), 2);
    EXPECT_EQ(hooks.trace, (std::vector<std::string>{"root 10", "root 10"}));
    hooks.trace.clear();
    cmd.KillSurface(H(&big));
    EXPECT_EQ(hooks.trace, (std::vector<std::string>{"unroot 10", "unroot 10"}));
    // The engine's ports again (the fallbacks would leave later surfaces unpainted).
    SetMeshSubsystems(nullptr);
    SetMeshPorts(installed);
}

TEST_F(Meshes, CommandsRefuseOtherHandlesAndKillAllMeshesTakesEveryMesh) {
    const std::uintptr_t pivot = cmd.MakePivot(0);
    const std::uintptr_t parent = cmd.MakeMesh(0);
    const std::uintptr_t child = cmd.MakeMesh(parent);
    EXPECT_EQ(cmd.GetEntParent(child), parent);
    // Quiet handle checks: a pivot is no mesh, and a mesh no surface.
    EXPECT_EQ(cmd.GetMeshSurfaceCount(pivot), 0);
    EXPECT_EQ(cmd.AddMeshSurface(parent, pivot), 0);
    EXPECT_EQ(cmd.GetMeshSurfaceCount(parent), 0);
    cmd.MakeSurface(child, 0);
    cmd.KillAllMeshes();
    EXPECT_EQ(MeshEntities().first, nullptr);
    // Only the built-in box surface of the occlusion tests, which belongs to no mesh, is left.
    ASSERT_NE(Surfaces().first, nullptr);
    EXPECT_EQ(Surfaces().first->owner, static_cast<void*>(BuiltInCubeSurface()));
    EXPECT_EQ(Surfaces().first->next, nullptr);
    EXPECT_TRUE(host::IsLiveRecord(pivot, host::HandleType::Entity));
}

TEST_F(Meshes, NoDxWindowNoMeshAndNoSurface) {
    render::facade::DestroyAllDXWindows();
    EXPECT_EQ(cmd.MakeMesh(0), 0u);
    EXPECT_EQ(cmd.MakeSurface(0, 0), 0u);
}

}  // namespace
}  // namespace orv::geometry::test

namespace orv::geometry::test {
namespace {

TEST_F(Meshes, AClonedGeometryIsTheEntitysOwn) {
    const std::uintptr_t source = cmd.MakeMesh(0);
    SurfaceRecord& s0 = S(cmd.MakeSurface(source, 0));
    AddVertex(s0, 1, 2, 3);
    AddVertex(s0, 4, 5, 6);
    AddTriangle(s0, 0, 1, 0);
    cmd.MakeSurface(source, 0);
    cmd.SetMeshCustomBounding(source, 1);
    const std::uintptr_t copy = cmd.MakeMesh(0);
    MeshData* own = M(copy).meshData;
    ReleaseEntMeshData(*own, M(copy));
    MeshData* cloned = CloneMeshDataForEnt(*M(source).meshData, M(copy));
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, M(source).meshData);
    EXPECT_EQ(M(copy).meshData, cloned);
    EXPECT_EQ(cmd.GetMeshSurfaceCount(copy), 2);
    EXPECT_NE(cmd.GetMeshSurface(copy, 0), H(&s0));
    EXPECT_EQ(cmd.GetMeshVertexCount(copy), 2);
    EXPECT_EQ(cloned->triangleTotal, 1u);
    EXPECT_EQ(cmd.GetMeshCustomBounding(copy), 1);
    EXPECT_EQ(cmd.GetMeshBoundingHighZ(copy), 6.0f);
    // The source goes; the clone keeps its surfaces.
    cmd.KillEnt(source);
    EXPECT_EQ(cmd.GetMeshVertexCount(copy), 2);
}

// MakeMesh2D: the default viewport's 2D world (not the current world) or the given viewport's; a
// viewport without a 2D world gives 0 and no mesh is made.
TEST_F(Meshes, MakeMesh2DLandsInTheViewports2DWorldAndNeedsOne) {
    auto meshCount = [] {
        std::uint32_t count = 0;
        for (const auto* n = MeshEntities().first; n != nullptr; n = n->next) ++count;
        return count;
    };
    const std::uintptr_t defaultViewport = cmd.GetDefaultViewport(0);
    ASSERT_NE(defaultViewport, 0u);
    const std::uintptr_t other = cmd.MakeViewport(0, 0, 20, 20, 0);
    for (std::uintptr_t viewport : {std::uintptr_t{0}, other}) {
        const std::uintptr_t mesh = cmd.MakeMesh2D(viewport);
        ASSERT_NE(mesh, 0u) << viewport;
        EXPECT_EQ(cmd.GetEntWorld(mesh), cmd.GetViewportWorld(viewport == 0 ? defaultViewport : viewport));
        EXPECT_NE(cmd.GetEntWorld(mesh), cmd.GetCurrentWorld());
        EXPECT_EQ(cmd.GetEntParent(mesh), 0u);
        EXPECT_EQ(cmd.GetEntVisible(mesh), 1);
        EXPECT_EQ(cmd.GetMeshSurfaceCount(mesh), 0);
        cmd.KillEnt(mesh);
    }
    cmd.SetViewportWorld(other, 0);
    EXPECT_EQ(cmd.MakeMesh2D(other), 0u);
    EXPECT_EQ(meshCount(), 0u) << "nothing is made for a viewport without a 2D world";
    cmd.KillViewport(other);
}

}  // namespace
}  // namespace orv::geometry::test
