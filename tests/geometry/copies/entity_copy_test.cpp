// Entity copies through the commands: a plain copy shares a mesh's geometry and a mapped copy makes
// its own; a skinned mesh copied with its skeleton is driven by the copied bones; tracks are shared
// or copied by the master copy flags; a light keeps its surfaces; and a copy carries its source's
// name, tracks, playback, parent, transform, fixed children box, z-group, visibility and settings.
#include "geometry/copies/entity_copy.h"

#include <array>
#include <string>
#include <vector>

#include "base/engine_memory.h"
#include "geometry/meshes/surface_bones.h"
#include "geometry/shading/surface_skinning.h"
#include "scene/scene_ports.h"
#include "tests/geometry/shading/shading_fixture.h"

namespace orv::geometry::test {
namespace {

using EntityCopy = ShadingTest;
using Position = std::array<float, 3>;

scene::EntityRecord& E(std::uintptr_t handle) { return *reinterpret_cast<scene::EntityRecord*>(handle); }

std::string Name(client::CommandCells& cmd, std::uintptr_t entity) {
    char* text = nullptr;
    cmd.GetEntName(&text, entity);
    std::string out = text != nullptr ? text : "(none)";
    FreeEngineMemory(text);
    return out;
}

// The surface's vertices as the upload skins them on the processor.
std::vector<Position> Skinned(SurfaceRecord& surface) {
    std::vector<EngineVertex> out(surface.vertexCount);
    FillSkinnedVertexBuffer(surface, out.data());
    std::vector<Position> positions;
    for (const EngineVertex& v : out) positions.push_back({v.position[0], v.position[1], v.position[2]});
    return positions;
}

TEST_F(EntityCopy, APlainCopyOfAMeshSharesItsGeometryAndLeavesTheChildren) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
    AddVertex(S(surface), 1, 2, 3);
    cmd.MakePivot(mesh);

    const std::uintptr_t copy = cmd.CopyEnt(mesh, 0);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(M(copy).meshData, M(mesh).meshData);
    EXPECT_EQ(cmd.GetFirstMeshCopy(copy), mesh) << "both are instances of one geometry";
    EXPECT_EQ(cmd.GetMeshSurface(copy, 0), surface);
    EXPECT_EQ(cmd.GetEntChildCount(copy), 0) << "not recursive";
    EXPECT_EQ(cmd.GetEntChildCount(mesh), 1);

    // A recursive plain copy copies the child too, and the source keeps only its own child.
    const std::uintptr_t deep = cmd.CopyEnt(mesh, 1);
    ASSERT_EQ(cmd.GetEntChildCount(deep), 1);
    EXPECT_NE(cmd.GetEntChild(deep, 0), cmd.GetEntChild(mesh, 0));
    EXPECT_EQ(cmd.GetEntChildCount(mesh), 1);
    EXPECT_EQ(M(mesh).meshData->instanceCount, 3u);

    // The geometry stays while any instance is left.
    cmd.KillEnt(mesh);
    EXPECT_EQ(cmd.GetFirstMeshCopy(copy), copy);
    EXPECT_EQ(cmd.GetMeshSurface(copy, 0), surface);
}

TEST_F(EntityCopy, AMappedCopyOfAMeshHasGeometryOfItsOwn) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
    AddVertex(S(surface), 1, 2, 3);

    const std::uintptr_t copy = cmd.CopyMesh(mesh, 0);
    ASSERT_NE(copy, 0u);
    EXPECT_NE(M(copy).meshData, M(mesh).meshData);
    EXPECT_EQ(cmd.GetFirstMeshCopy(copy), copy);
    EXPECT_EQ(cmd.GetFirstMeshCopy(mesh), mesh);
    ASSERT_EQ(cmd.GetMeshSurfaceCount(copy), 1);
    const std::uintptr_t copied = cmd.GetMeshSurface(copy, 0);
    ASSERT_NE(copied, surface);
    S(copied).vertices[0].position[0] = 50.0f;
    EXPECT_EQ(S(surface).vertices[0].position[0], 1.0f) << "editing the copy leaves the source alone";
    EXPECT_TRUE(CopyMap().first == nullptr && BoneRemapMeshes().first == nullptr) << "the map is emptied";
    EXPECT_EQ(M(mesh).copyResult, nullptr);
}

// A skeleton root R holds a skinned mesh M and a bone B; M's vertex 0 follows B (slot 1), vertex 1
// a bone O outside the skeleton (slot 2). Copied with CopyMesh, M's copy follows B's copy, and the
// slot of O, which has no copied ancestor, is left empty, so vertex 1 stays where it is.
TEST_F(EntityCopy, AMappedCopyOfASkeletonBindsTheCopiedMeshToTheCopiedBones) {
    const std::uintptr_t root = cmd.MakePivot(0);
    const std::uintptr_t mesh = cmd.MakeMesh(root);
    const std::uintptr_t bone = cmd.MakeBone(root);
    const std::uintptr_t outside = cmd.MakeBone(0);
    const std::uintptr_t s = cmd.MakeSurface(mesh, 0);
    AddVertex(S(s), 1, 2, 3);
    AddVertex(S(s), 4, 5, 6);
    cmd.SetVertexBoneInd(s, 0, 1, 1);
    cmd.SetVertexWeight(s, 0, 1, 1.0f);
    cmd.SetVertexBoneInd(s, 1, 1, 2);
    cmd.SetVertexWeight(s, 1, 1, 1.0f);
    cmd.SetSurfaceSoftwareBones(s, 1);
    cmd.PositionEnt(bone, 0, 1, 0, 0);
    cmd.SetSurfaceBone(s, bone, 1, nullptr);
    cmd.SetSurfaceBone(s, outside, 2, nullptr);

    const std::uintptr_t rootCopy = cmd.CopyMesh(root, 1);
    ASSERT_NE(rootCopy, 0u);
    ASSERT_EQ(cmd.GetEntChildCount(rootCopy), 2);
    const std::uintptr_t meshCopy = cmd.GetEntChild(rootCopy, 0);
    const std::uintptr_t boneCopy = cmd.GetEntChild(rootCopy, 1);
    ASSERT_EQ(cmd.GetEntKind(meshCopy), scene::kKindMesh);
    const std::uintptr_t sCopy = cmd.GetMeshSurface(meshCopy, 0);
    EXPECT_EQ(cmd.GetSurfaceBone(sCopy, 1), boneCopy);
    EXPECT_EQ(cmd.GetSurfaceBone(sCopy, 2), 0u) << "no copy and no copied ancestor: unbound";
    EXPECT_EQ(S(sCopy).boundBoneCount, 1u);
    EXPECT_EQ(cmd.GetSurfaceBone(s, 1), bone) << "the source keeps its bones";
    EXPECT_EQ(cmd.GetSurfaceBone(s, 2), outside);
    EXPECT_TRUE(BoneRemapMeshes().first == nullptr);

    // Moving the copied bone moves the copy's vertex 0 and not the source's; moving the outside bone
    // moves the source's vertex 1 only. (The copied surface takes its software-bones state from its
    // brush, so it is skinned on the processor here as the source is.)
    cmd.SetSurfaceSoftwareBones(sCopy, 1);
    cmd.MoveEnt(boneCopy, 0, 5, 0);
    cmd.MoveEnt(outside, 10, 0, 0);
    const std::vector<Position> copied = Skinned(S(sCopy));
    const std::vector<Position> source = Skinned(S(s));
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0], (Position{1, 7, 3}));
    EXPECT_EQ(copied[1], (Position{4, 5, 6}));
    EXPECT_EQ(source[0], (Position{1, 2, 3}));
    EXPECT_EQ(source[1], (Position{14, 5, 6}));
}

// Copying the mesh alone, a bone below it is copied on demand under the mesh's copy: the mesh is its
// copied ancestor. A bone elsewhere is not.
TEST_F(EntityCopy, AMappedCopyCopiesABoneWhoseAncestorWasCopied) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t bone = cmd.MakeBone(mesh);
    cmd.SetEntName(bone, "Hand", 0);
    cmd.PositionEnt(bone, 2, 0, 0, 0);
    const std::uintptr_t s = cmd.MakeSurface(mesh, 0);
    AddVertex(S(s), 0, 0, 0);
    cmd.SetSurfaceBone(s, bone, 3, nullptr);

    const std::uintptr_t copy = cmd.CopyMesh(mesh, 0);
    ASSERT_EQ(cmd.GetEntChildCount(copy), 1) << "the bone's copy, made for its slot";
    const std::uintptr_t boneCopy = cmd.GetEntChild(copy, 0);
    EXPECT_NE(boneCopy, bone);
    EXPECT_EQ(Name(cmd, boneCopy), "Hand");
    EXPECT_EQ(cmd.GetEntPosX(boneCopy, 0), 2.0f);
    EXPECT_EQ(cmd.GetSurfaceBone(cmd.GetMeshSurface(copy, 0), 3), boneCopy);
    EXPECT_EQ(cmd.GetEntChildCount(mesh), 1);
    EXPECT_EQ(E(bone).copyResult, nullptr);
}

// Master copy flag bit 0 gives the copy its own tracks: killing the source's tracks then leaves the
// copy's animation alone. Without it both hold the same tracks, and the kill takes them from both.
TEST_F(EntityCopy, MasterCopyFlagBit0DecidesWhetherTracksAreSharedOrCopied) {
    struct Case {
        std::int32_t flags;
        bool own;
    };
    for (const Case& c : {Case{0, false}, Case{0x101, true}, Case{0x100, false}}) {
        SCOPED_TRACE(c.flags);
        cmd.SetMasterEntCopyFlags(c.flags);
        EXPECT_EQ(cmd.GetMasterEntCopyFlags(), c.flags) << "every bit is kept";
        const std::uintptr_t source = cmd.MakePivot(0);
        const std::uintptr_t track = cmd.MakeAnimTrack(10);
        cmd.MakeKeyFrame(track, 0);
        cmd.MakeKeyFrame(track, 10);
        cmd.SetFramePos(track, 10, 10, 0, 0);
        cmd.AddEntTrack(source, track, 0);

        const std::uintptr_t copy = cmd.CopyEnt(source, 0);
        ASSERT_EQ(cmd.GetEntTrackCount(copy), 1);
        const std::uintptr_t held = cmd.GetEntTrack(copy, 0);
        EXPECT_EQ(held == track, !c.own);
        EXPECT_EQ(cmd.GetKeyFrameCount(held), 2) << "the key on the last frame too";
        EXPECT_EQ(cmd.GetAnimTrackLength(held), 10);

        cmd.KillAnimTrack(track);
        EXPECT_EQ(cmd.GetEntTrackCount(source), 0);
        EXPECT_EQ(cmd.GetEntTrackCount(copy), c.own ? 1 : 0);
        if (c.own) {
            cmd.SetEntAnimFrame(copy, 5, 0, 0);
            EXPECT_NEAR(cmd.GetEntPosX(copy, 0), 5.0f, 1e-4f) << "the copy still plays its own track";
        }
        cmd.KillEnt(source);
        cmd.KillEnt(copy);
    }
    cmd.SetMasterEntCopyFlags(0);
}

TEST_F(EntityCopy, ALightCopyLightsTheSurfacesItsSourceLights) {
    const std::uintptr_t light = cmd.MakeLight(2, 0);
    cmd.SetLightRange(light, 40.0f);
    cmd.SetLightColor(light, 0x1E140A);
    std::vector<std::uintptr_t> surfaces;
    for (int i = 0; i < 3; ++i) surfaces.push_back(cmd.MakeSurface(cmd.MakeMesh(0), 0));
    cmd.AddSurfaceLight(surfaces[0], light);
    cmd.AddSurfaceLight(surfaces[2], light);

    const std::uintptr_t copy = cmd.CopyEnt(light, 0);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(cmd.GetLightType(copy), 2);
    EXPECT_EQ(cmd.GetLightRange(copy), 40.0f);
    EXPECT_EQ(cmd.GetLightColor(copy), cmd.GetLightColor(light));
    const std::array<int, 3> expected = {2, 0, 2};
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        ASSERT_EQ(cmd.GetSurfaceLightCount(surfaces[i]), expected[i]) << i;
        if (expected[i] != 0) {
            EXPECT_EQ(cmd.GetSurfaceLight(surfaces[i], 1), copy) << i;
        }
    }
    // The copy goes from its surfaces when it is killed; the source stays linked.
    cmd.KillEnt(copy);
    EXPECT_EQ(cmd.GetSurfaceLightCount(surfaces[0]), 1);
    EXPECT_EQ(cmd.GetSurfaceLight(surfaces[0], 0), light);
}

// Everything the copy takes from its source besides its kind, for a playing and for a paused and
// hidden source, in a world whose time runs at half speed.
TEST_F(EntityCopy, ACopyCarriesItsSourcesStateAndPlace) {
    struct Case {
        const char* name;
        bool paused;
        bool visible;
    };
    cmd.SetWorldTime(cmd.GetCurrentWorld(), 0.5f);
    for (const Case& c : {Case{"playing, visible", false, true}, Case{"paused, hidden", true, false}}) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t parent = cmd.MakePivot(0);
        const std::uintptr_t source = cmd.MakeMesh(parent);
        cmd.SetEntName(source, "Crate", 0);
        cmd.SetEntUsesTime(source, 0, 0);  // moves in full steps, for the test's own placing
        cmd.PositionEnt(source, 1, 2, 3, 0);
        cmd.RotateEnt(source, 10, 20, 30, 0);
        cmd.ScaleEnt(source, 2, 3, 4);
        cmd.SetEntZGroup(source, 5, 0);
        cmd.SetEntOrder(source, 7);
        cmd.SetEntFrustumTest(source, 0, 0);
        const std::uintptr_t first = cmd.MakeAnimTrack(10);
        const std::uintptr_t second = cmd.MakeAnimTrack(20);
        cmd.MakeKeyFrame(second, 0);
        cmd.MakeKeyFrame(second, 20);
        cmd.AddEntTrack(source, first, 0);
        cmd.AddEntTrack(source, second, 0);
        cmd.SetEntCurrentTrack(source, 1, 0, 0);
        cmd.SetEntAnimSpeed(source, 2.0f, 0);
        cmd.SetEntAnimFrame(source, 4.0f, 0, 0);
        cmd.SetEntAnimPlayMode(source, 1, 0);
        cmd.SetEntAnimTweenFrames(source, 3, 0);
        cmd.PlayEntAnim(source, 0);
        if (c.paused) cmd.PauseEntAnim(source, 0);
        cmd.SetEntVisible(source, c.visible ? 1 : 0, 0);
        cmd.SetEntUsesTime(source, 1, 0);
        // A fixed mesh-set children box; the sound-range set stays computed.
        float low[3] = {-1, -2, -3};
        float high[3] = {4, 5, 6};
        cmd.SetEntCustomChildrenBounding(source, 1, 2);
        cmd.SetEntChildrenBoundingEx(source, low, high, 2);

        const std::uintptr_t copy = cmd.CopyEnt(source, 0);
        ASSERT_NE(copy, 0u);
        EXPECT_EQ(Name(cmd, copy), "Crate");
        EXPECT_EQ(cmd.GetEntParent(copy), parent);
        // Where the source stands, though a move in this world goes half the way.
        EXPECT_EQ(E(copy).position.x, E(source).position.x);
        EXPECT_EQ(E(copy).position.y, E(source).position.y);
        EXPECT_EQ(E(copy).position.z, E(source).position.z);
        EXPECT_EQ(E(copy).scale.z, E(source).scale.z);
        EXPECT_EQ(cmd.GetEntRotY(copy, 0), cmd.GetEntRotY(source, 0));
        EXPECT_EQ(cmd.GetEntScaleZ(copy), cmd.GetEntScaleZ(source));
        EXPECT_EQ(cmd.GetEntZGroup(copy), 5);
        EXPECT_EQ(cmd.GetEntOrder(copy), 7);
        EXPECT_EQ(cmd.GetEntFrustumTest(copy), 0);
        EXPECT_EQ(cmd.GetEntUsesTime(copy), cmd.GetEntUsesTime(source));
        EXPECT_EQ(cmd.GetEntVisible(copy), c.visible ? 1 : 0);
        ASSERT_EQ(cmd.GetEntTrackCount(copy), 2);
        EXPECT_EQ(cmd.GetEntTrack(copy, 0), first);
        EXPECT_EQ(cmd.GetEntTrack(copy, 1), second);
        EXPECT_EQ(cmd.GetEntCurrentTrack(copy), 1);
        EXPECT_EQ(cmd.GetEntAnimSpeed(copy), 2.0f);
        EXPECT_EQ(cmd.GetEntAnimFrame(copy), cmd.GetEntAnimFrame(source));
        EXPECT_EQ(cmd.GetEntAnimPlayMode(copy), 1);
        EXPECT_EQ(cmd.GetEntAnimTweenFrames(copy), 3);
        EXPECT_EQ(cmd.IsEntAnimPlaying(copy), c.paused ? 0 : 1);
        EXPECT_EQ(cmd.IsEntAnimPaused(copy), c.paused ? 1 : 0);
        EXPECT_EQ(cmd.GetEntCustomChildrenBounding(copy, 2), 1);
        EXPECT_EQ(cmd.GetEntCustomChildrenBounding(copy, 6), 0);
        float copiedLow[3] = {};
        float copiedHigh[3] = {};
        cmd.GetEntChildrenBoundingEx(copy, copiedLow, copiedHigh, 2);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(copiedLow[axis], low[axis]) << axis;
            EXPECT_EQ(copiedHigh[axis], high[axis]) << axis;
        }
        // The source shares its geometry with the copy and keeps its own state.
        EXPECT_EQ(cmd.GetEntCurrentTrack(source), 1);
        EXPECT_EQ(cmd.GetEntAnimFrame(source), 4.0f);
        EXPECT_EQ(cmd.IsEntAnimPaused(source), c.paused ? 1 : 0);
        cmd.KillEnt(parent);
    }
}

// The physics part runs once per copied entity, with the copy already placed under its parent.
TEST_F(EntityCopy, ThePhysicsStepRunsForEveryCopyOnceItIsPlaced) {
    static std::vector<std::pair<scene::EntityRecord*, scene::EntityRecord*>> calls;
    calls.clear();
    const scene::ScenePorts saved = scene::GetScenePorts();
    scene::ScenePorts ports = saved;
    ports.copyEntPhysics = [](scene::EntityRecord& copy, scene::EntityRecord& source) {
        EXPECT_EQ(copy.Parent() != nullptr, source.Parent() != nullptr);
        calls.emplace_back(&copy, &source);
    };
    scene::SetScenePorts(ports);
    const std::uintptr_t root = cmd.MakePivot(0);
    const std::uintptr_t child = cmd.MakePivot(root);
    const std::uintptr_t copy = cmd.CopyEnt(root, 1);
    scene::SetScenePorts(saved);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(H(calls[0].second), root);
    EXPECT_EQ(H(calls[0].first), copy);
    EXPECT_EQ(H(calls[1].second), child);
    EXPECT_EQ(H(calls[1].first), cmd.GetEntChild(copy, 0));
}

// A camera copy takes the camera's settings but not its projection scale, as a new camera's.
TEST_F(EntityCopy, ACameraCopyKeepsANewCamerasProjectionScale) {
    const std::uintptr_t camera = cmd.MakeCamera(0);
    cmd.SetCameraZoom(camera, 3.0f);
    cmd.SetCameraProjScale(camera, 2.0f);
    const std::uintptr_t copy = cmd.CopyEnt(camera, 0);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(cmd.GetCameraZoom(copy), 3.0f);
    EXPECT_EQ(cmd.GetCameraProjScale(copy), 1.0f);
}

TEST_F(EntityCopy, AListenerCopyTakesItsGains) {
    const std::uintptr_t listener = cmd.MakeListener(0);
    cmd.SetListenerVolume(listener, 0.25f, 1);
    cmd.SetListenerVolume(listener, 0.75f, 2);
    const std::uintptr_t copy = cmd.CopyEnt(listener, 0);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(cmd.GetListenerVolume(copy, 1), 0.25f);
    EXPECT_EQ(cmd.GetListenerVolume(copy, 2), 0.75f);
}

}  // namespace
}  // namespace orv::geometry::test
