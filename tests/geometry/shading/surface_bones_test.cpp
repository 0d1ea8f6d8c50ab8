// Bone slots: binding and unbinding with the bones' lists kept in step (both ways a binding can
// end), offsets given or worked out from the poses, what a moved bone marks, and CPU skinning from
// the bound bones' matrices against matrices worked out here.
#include "geometry/meshes/surface_bones.h"

#include <array>
#include <cstring>
#include <vector>

#include "geometry/meshes/mesh_entity.h"
#include "geometry/shading/surface_skinning.h"
#include "geometry/shading/surface_vertices.h"
#include "platform/d3d9/device9.h"
#include "platform/d3d9/types/result_codes.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/device/facade_state.h"
#include "render/interfaces/map_flags.h"
#include "scene/scene_state.h"
#include "tests/geometry/shading/shading_fixture.h"

namespace orv::geometry::test {
namespace {

using render::Matrix4x4;
using SurfaceBones = ShadingTest;

Matrix4x4 Identity() {
    Matrix4x4 m{};
    for (int i = 0; i < 4; ++i) m(i, i) = 1.0f;
    return m;
}

// Row vectors: scale s, then a move by (x, y, z).
Matrix4x4 ScaleThenMove(float s, float x, float y, float z) {
    Matrix4x4 m = Identity();
    for (int i = 0; i < 3; ++i) m(i, i) = s;
    m(3, 0) = x, m(3, 1) = y, m(3, 2) = z;
    return m;
}

void ExpectMatrixNear(const float* got, const Matrix4x4& want, const char* what) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want.m[i], 1e-5f) << what << " element " << i;
}

// The first vertex's position in the surface's vertex buffer, read through a read-only lock.
std::array<float, 3> UploadedPosition(SurfaceRecord& surface) {
    render::facade::IMosk3DDevice9* device = render::facade::Facade().device;
    void* data = nullptr;
    EngineVertex vertex{};
    EXPECT_EQ(
        render::facade::LockSurfaceBuffer(device, surface.vertexBuffer, 0, sizeof vertex, &data, render::kLockReadOnly),
        platform::d3d9::D3D_OK);
    if (data != nullptr) std::memcpy(&vertex, data, sizeof vertex);
    render::facade::UnlockSurfaceBuffer(device, surface.vertexBuffer);
    return {vertex.position[0], vertex.position[1], vertex.position[2]};
}

scene::BoneRecord* B(std::uintptr_t handle) { return scene::AsBone(reinterpret_cast<scene::EntityRecord*>(handle)); }

// Two bones on slots 1 and 2 of surface `s`: bone 1 bound at (1, 0, 0) with the offset worked out
// from the poses, then moved to (4, 0, 0); bone 2 bound with the identity offset, then scaled by 2.
void PoseTwoBones(client::CommandCells& cmd, std::uintptr_t s) {
    const std::uintptr_t bone1 = cmd.MakeBone(0);
    const std::uintptr_t bone2 = cmd.MakeBone(0);
    cmd.PositionEnt(bone1, 1, 0, 0, 1);
    cmd.SetSurfaceBone(s, bone1, 1, nullptr);
    Matrix4x4 identity = Identity();
    cmd.SetSurfaceBone(s, bone2, 2, identity.m);
    cmd.PositionEnt(bone1, 4, 0, 0, 1);
    cmd.ScaleEnt(bone2, 2, 2, 2);
}

TEST_F(SurfaceBones, BindingASlotListsTheSurfaceWithTheBoneAndUnbindingTheLastFreesTheTables) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t s = cmd.MakeSurface(mesh, 0);
    const std::uintptr_t bone = cmd.MakeBone(0);
    ASSERT_NE(bone, 0u);
    EXPECT_EQ(cmd.GetBoneSurfaceCount(bone), 0);
    for (std::int32_t slot : {0, 111, -1}) {
        cmd.SetSurfaceBone(s, bone, slot, nullptr);
        EXPECT_EQ(cmd.GetSurfaceBoneCount(s), 0) << "slot " << slot << " is outside 1..110";
        EXPECT_EQ(S(s).boneTables, nullptr);
    }
    cmd.SetSurfaceBone(s, bone, 5, nullptr);
    EXPECT_EQ(cmd.GetBoneSurfaceCount(bone), 1);
    EXPECT_EQ(cmd.GetBoneSurface(bone, 0), s);
    EXPECT_EQ(cmd.GetBoneSurface(bone, 1), 0u);
    EXPECT_EQ(cmd.GetSurfaceBoneCount(s), 1);
    EXPECT_EQ(cmd.GetSurfaceBone(s, 5), bone);
    for (std::int32_t slot : {0, 4, 6, 110, 111}) EXPECT_EQ(cmd.GetSurfaceBone(s, slot), 0u) << slot;
    cmd.SetSurfaceBone(s, bone, 5, nullptr);
    EXPECT_EQ(cmd.GetBoneSurfaceCount(bone), 1) << "the same bone again changes nothing";
    cmd.SetSurfaceBone(s, bone, 110, nullptr);
    EXPECT_EQ(cmd.GetBoneSurfaceCount(bone), 2) << "one entry per bound slot";
    EXPECT_EQ(cmd.GetSurfaceBoneCount(s), 2);

    // Another bone in a bound slot takes the slot's entry from the first bone's list.
    const std::uintptr_t other = cmd.MakeBone(0);
    cmd.SetSurfaceBone(s, other, 5, nullptr);
    EXPECT_EQ(cmd.GetSurfaceBoneCount(s), 2);
    EXPECT_EQ(cmd.GetBoneSurfaceCount(bone), 1);
    EXPECT_EQ(cmd.GetBoneSurfaceCount(other), 1);
    EXPECT_EQ(cmd.GetSurfaceBone(s, 5), other);

    cmd.SetSurfaceBone(s, 0, 5, nullptr);
    cmd.SetSurfaceBone(s, 0, 110, nullptr);
    EXPECT_EQ(cmd.GetSurfaceBoneCount(s), 0);
    EXPECT_EQ(cmd.GetBoneSurfaceCount(bone), 0);
    EXPECT_EQ(cmd.GetBoneSurfaceCount(other), 0);
    EXPECT_EQ(S(s).boneTables, nullptr) << "the tables exist only while a slot is bound";
    EXPECT_EQ(cmd.GetSurfaceBone(s, 5), 0u);
    float untouched[16];
    for (float& f : untouched) f = 7.0f;
    cmd.GetSurfaceBoneOffsetMatrix(s, untouched, 5);
    for (float f : untouched) EXPECT_EQ(f, 7.0f) << "no tables: the output stays as it was";
}

TEST_F(SurfaceBones, ASurfaceWithoutAnInstanceBindsNothing) {
    const std::uintptr_t s = cmd.MakeSurface(0, 0);
    const std::uintptr_t bone = cmd.MakeBone(0);
    cmd.SetSurfaceBone(s, bone, 1, nullptr);
    EXPECT_EQ(cmd.GetSurfaceBoneCount(s), 0);
    EXPECT_EQ(cmd.GetBoneSurfaceCount(bone), 0);
    EXPECT_EQ(S(s).boneTables, nullptr);
    cmd.KillSurface(s);
}

TEST_F(SurfaceBones, OffsetsAreGivenOrWorkedOutFromThePosesAndTravelWithACopy) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    cmd.PositionEnt(mesh, 1, 2, 3, 1);
    const std::uintptr_t s = cmd.MakeSurface(mesh, 0);
    const std::uintptr_t bone = cmd.MakeBone(0);
    cmd.PositionEnt(bone, 5, 0, 0, 1);
    cmd.ScaleEnt(bone, 2, 2, 2);
    // Mesh space to bone space: p + (1, 2, 3), then back from the bone's pose: (q - (5, 0, 0)) / 2.
    const Matrix4x4 workedOut = ScaleThenMove(0.5f, -2.0f, 1.0f, 1.5f);
    cmd.SetSurfaceBone(s, bone, 3, nullptr);
    float read[16] = {};
    cmd.GetSurfaceBoneOffsetMatrix(s, read, 3);
    ExpectMatrixNear(read, workedOut, "worked out");

    // A given matrix is taken from program memory as it is, at any alignment.
    alignas(4) unsigned char memory[16 * 4 + 1];
    float given[16];
    for (int i = 0; i < 16; ++i) given[i] = static_cast<float>(i) * 0.5f - 3.0f;
    std::memcpy(memory + 1, given, sizeof given);
    cmd.SetSurfaceBone(s, bone, 9, reinterpret_cast<float*>(memory + 1));
    cmd.GetSurfaceBoneOffsetMatrix(s, read, 9);
    EXPECT_EQ(std::memcmp(read, given, sizeof given), 0);
    cmd.GetSurfaceBoneOffsetMatrix(s, read, 4);
    ExpectMatrixNear(read, Identity(), "an empty slot of existing tables");

    const std::uintptr_t copy = cmd.CopySurface(s, mesh);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(cmd.GetSurfaceBoneCount(copy), 2);
    EXPECT_EQ(cmd.GetSurfaceBone(copy, 3), bone);
    EXPECT_EQ(cmd.GetSurfaceBone(copy, 9), bone);
    EXPECT_EQ(cmd.GetBoneSurfaceCount(bone), 4);
    cmd.GetSurfaceBoneOffsetMatrix(copy, read, 3);
    ExpectMatrixNear(read, workedOut, "the copy keeps the source's offset, not the poses of now");
    cmd.GetSurfaceBoneOffsetMatrix(copy, read, 9);
    EXPECT_EQ(std::memcmp(read, given, sizeof given), 0);
}

// A bone bound to three slots of two surfaces; either the bone or the surfaces go first, and no
// list keeps a link to what went.
TEST_F(SurfaceBones, ABindingEndsCleanlyWhicheverSideGoesFirst) {
    for (bool boneFirst : {true, false}) {
        SCOPED_TRACE(boneFirst ? "bone killed first" : "surface killed first");
        const std::uintptr_t mesh = cmd.MakeMesh(0);
        const std::uintptr_t s1 = cmd.MakeSurface(mesh, 0);
        const std::uintptr_t s2 = cmd.MakeSurface(mesh, 0);
        const std::uintptr_t bone = cmd.MakeBone(0);
        const std::uintptr_t kept = cmd.MakeBone(0);
        cmd.SetSurfaceBone(s1, bone, 1, nullptr);
        cmd.SetSurfaceBone(s1, bone, 7, nullptr);
        cmd.SetSurfaceBone(s2, bone, 3, nullptr);
        cmd.SetSurfaceBone(s2, kept, 4, nullptr);
        ASSERT_EQ(cmd.GetBoneSurfaceCount(bone), 3);
        if (boneFirst) {
            cmd.KillEnt(bone);
            for (std::uintptr_t s : {s1, s2}) {
                for (std::int32_t slot : {1, 3, 7}) EXPECT_EQ(cmd.GetSurfaceBone(s, slot), 0u) << slot;
            }
            EXPECT_EQ(cmd.GetSurfaceBoneCount(s1), 0);
            EXPECT_EQ(S(s1).boneTables, nullptr);
            EXPECT_EQ(cmd.GetSurfaceBoneCount(s2), 1);
            EXPECT_EQ(cmd.GetSurfaceBone(s2, 4), kept);
            EXPECT_EQ(cmd.GetBoneSurfaceCount(kept), 1);
        } else {
            cmd.KillSurface(s1);
            EXPECT_EQ(cmd.GetBoneSurfaceCount(bone), 1);
            EXPECT_EQ(cmd.GetBoneSurface(bone, 0), s2);
            cmd.KillSurface(s2);
            EXPECT_EQ(cmd.GetBoneSurfaceCount(bone), 0);
            EXPECT_EQ(cmd.GetBoneSurface(bone, 0), 0u);
            EXPECT_EQ(cmd.GetBoneSurfaceCount(kept), 0);
            EXPECT_EQ(B(bone)->boundSurfaces.first, nullptr);
            cmd.KillEnt(bone);
        }
        cmd.KillEnt(mesh);
        cmd.KillEnt(kept);
    }
}

TEST_F(SurfaceBones, AMovedBoneMarksOnlyTheSurfacesSkinnedOnTheProcessor) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t bone = cmd.MakeBone(0);
    struct Case {
        const char* name;
        bool softwareBones, skinnedBit, marked;
    };
    const Case cases[] = {
        {"software bones", true, false, true},
        {"a vertex skinned on the processor", false, true, true},
        {"blended by the device", false, false, false},
    };
    std::vector<std::uintptr_t> surfaces;
    for (const Case& c : cases) {
        const std::uintptr_t s = cmd.MakeSurface(mesh, 0);
        AddVertex(S(s), 0, 0, 0);
        cmd.SetSurfaceSoftwareBones(s, c.softwareBones ? 1 : 0);
        if (c.skinnedBit) {
            ASSERT_TRUE(SetSkinnedBit(S(s), 0, true));
        }
        cmd.SetSurfaceBone(s, bone, 2, nullptr);
        surfaces.push_back(s);
    }
    const std::uint32_t stale = scene::FrameCounter() - 1;
    for (std::uintptr_t s : surfaces) {
        S(s).anyDirty = false;
        S(s).animatedFrameStamp = stale;
    }
    cmd.MoveEnt(bone, 1, 0, 0);
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(S(surfaces[i]).anyDirty, cases[i].marked);
        EXPECT_EQ(S(surfaces[i]).animatedFrameStamp, cases[i].marked ? scene::FrameCounter() : stale);
    }
}

// The mesh sits at (0, 0, 2). Bone 1 is bound (offset from the poses) while it stands at (1, 0, 0),
// then moves to (4, 0, 0): palette = T(0,0,2) T(-1,0,0) . T(4,0,0) . T(0,0,-2) = T(3, 0, 0). Bone 2 is
// bound with an identity offset and stands scaled by 2 at the origin: palette = S(2) T(0, 0, -2).
TEST_F(SurfaceBones, CpuSkinningTakesThePalettesFromTheBoundBones) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    cmd.PositionEnt(mesh, 0, 0, 2, 1);
    const std::uintptr_t s = cmd.MakeSurface(mesh, 0);
    SurfaceRecord& surface = S(s);
    AddVertex(surface, 1, 1, 1);  // bone 1 alone
    AddVertex(surface, 1, 1, 1);  // half bone 1, half bone 2
    AddVertex(surface, 5, 6, 7);  // no bone
    surface.vertices[0].boneIndices[0] = 1;
    surface.vertices[0].blendWeights[0] = 1.0f;
    surface.vertices[1].boneIndices[0] = 1;
    surface.vertices[1].boneIndices[1] = 2;
    surface.vertices[1].blendWeights[0] = 0.5f;
    surface.vertices[1].blendWeights[1] = 0.5f;
    surface.vertices[2].blendWeights[0] = 1.0f;
    PoseTwoBones(cmd, s);
    cmd.SetSurfaceSoftwareBones(s, 1);

    std::vector<EngineVertex> out(surface.vertexCount);
    FillSkinnedVertexBuffer(surface, out.data());
    const float expected[3][3] = {{4, 1, 1}, {3, 1.5f, 0.5f}, {5, 6, 7}};
    for (int v = 0; v < 3; ++v) {
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(out[v].position[a], expected[v][a], 1e-5f) << v << " axis " << a;
    }
    EXPECT_TRUE(surface.verticesFinal);
    EXPECT_TRUE(surface.boneMatricesSet);
    ExpectMatrixNear(SurfaceBoneMatrices(surface, 1)->palette.m, ScaleThenMove(1, 3, 0, 0), "palette 1");
    ExpectMatrixNear(SurfaceBoneMatrices(surface, 2)->palette.m, ScaleThenMove(2, 0, 0, -2), "palette 2");
    ExpectMatrixNear(SurfaceBoneMatrices(surface, 1)->combined.m, ScaleThenMove(1, 3, 0, 2), "combined 1");
}

// On Direct3D 9 the device blends with world matrices: each bound slot's combined matrix becomes a
// world matrix, and another instance of the mesh gets palette x its own matrix. The back-end
// blends without indexes here (up to three matrices), so slot n goes to world matrix n - 1.
TEST_F(SurfaceBones, OnDirect3D9TheBoundSlotsBecomeTheDevicesWorldMatrices) {
    platform::d3d9::Device9* device = render::d3d9::GetNativeDirect3DDevice9();
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(DeviceBlendCapacity().highestIndex, 0u);
    ASSERT_EQ(HardwareMatrixCount(), 3u);
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    cmd.PositionEnt(mesh, 0, 0, 2, 1);
    const std::uintptr_t s = cmd.MakeSurface(mesh, 0);
    SurfaceRecord& surface = S(s);
    AddVertex(surface, 1, 1, 1);
    PoseTwoBones(cmd, s);

    SetSurfaceBoneMatrices(surface);
    platform::d3d9::Matrix9 world{};
    ASSERT_EQ(device->GetTransform(platform::d3d9::D3DTS_WORLDMATRIX(0), &world), platform::d3d9::D3D_OK);
    ExpectMatrixNear(&world.m[0][0], ScaleThenMove(1, 3, 0, 2), "slot 1: offset x bone 1");
    ASSERT_EQ(device->GetTransform(platform::d3d9::D3DTS_WORLDMATRIX(1), &world), platform::d3d9::D3D_OK);
    ExpectMatrixNear(&world.m[0][0], ScaleThenMove(2, 0, 0, 0), "slot 2: bone 2 as it is");

    MeshEntity* other = CreateMesh(nullptr);
    ASSERT_NE(other, nullptr);
    // As an entity copy does: the copy joins the source's mesh data instead of its own.
    ReleaseEntMeshData(*other->meshData, *other);
    ASSERT_TRUE(ShareMeshDataWithCopy(*other, M(mesh)));
    cmd.PositionEnt(H(other), 0, 0, 5, 1);
    SetInstanceBoneMatrices(surface, *other);
    ASSERT_EQ(device->GetTransform(platform::d3d9::D3DTS_WORLDMATRIX(0), &world), platform::d3d9::D3D_OK);
    ExpectMatrixNear(&world.m[0][0], ScaleThenMove(1, 3, 0, 5), "slot 1 for the other instance");
    ASSERT_EQ(device->GetTransform(platform::d3d9::D3DTS_WORLDMATRIX(1), &world), platform::d3d9::D3D_OK);
    ExpectMatrixNear(&world.m[0][0], ScaleThenMove(2, 0, 0, 3), "slot 2 for the other instance");
    cmd.KillEnt(H(other));
}

TEST_F(SurfaceBones, AFillCopiesAReadyArrayOrASurfaceWithoutSlotsAsTheyAre) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t s = cmd.MakeSurface(mesh, 0);
    SurfaceRecord& surface = S(s);
    AddVertex(surface, 1, 2, 3);
    surface.vertices[0].boneIndices[0] = 1;
    surface.vertices[0].blendWeights[0] = 1.0f;
    cmd.SetSurfaceSoftwareBones(s, 1);
    EngineVertex out{};
    FillSkinnedVertexBuffer(surface, &out);
    EXPECT_EQ(std::memcmp(&out, &surface.vertices[0], sizeof out), 0) << "no slot tables: copied";
    EXPECT_TRUE(surface.verticesFinal && surface.noHardwareBlending);

    // A ready derived array is copied as it is; the upload runs again unless it is the frame cache.
    const std::uintptr_t bone = cmd.MakeBone(0);
    cmd.SetSurfaceBone(s, bone, 1, nullptr);
    cmd.MoveEnt(bone, 100, 0, 0);
    EngineVertex ready = surface.vertices[0];
    ready.position[0] = -42.0f;
    for (bool frameCache : {false, true}) {
        SCOPED_TRACE(frameCache ? "frame cache" : "tick cache");
        surface.readyVertices = &ready;
        surface.frameVertexCache = frameCache ? &ready : nullptr;
        surface.uploadAgain = false;
        FillSkinnedVertexBuffer(surface, &out);
        EXPECT_EQ(out.position[0], -42.0f);
        EXPECT_EQ(surface.uploadAgain, !frameCache);
        surface.frameVertexCache = nullptr;
    }
    surface.readyVertices = nullptr;
    FillSkinnedVertexBuffer(surface, &out);
    EXPECT_NEAR(out.position[0], 101.0f, 1e-5f) << "skinned by the bone";
}

// The upload skins software-bone surfaces from their bones, and a moved bone alone (nothing else
// dirty) makes the next upload skin them again.
TEST_F(SurfaceBones, TheUploadSkinsFromTheBonesAndAMovedBoneMakesItSkinAgain) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t s = cmd.MakeSurface(mesh, 0);
    SurfaceRecord& surface = S(s);
    AddVertex(surface, 1, 2, 3);
    cmd.SetVertexBoneInd(s, 0, 1, 1);
    cmd.SetVertexWeight(s, 0, 1, 1.0f);
    cmd.SetSurfaceSoftwareBones(s, 1);
    const std::uintptr_t bone = cmd.MakeBone(0);
    cmd.SetSurfaceBone(s, bone, 1, nullptr);
    cmd.MoveEnt(bone, 0, 5, 0);
    ASSERT_TRUE(SyncSurfaceGpuBuffers(surface));
    EXPECT_EQ(UploadedPosition(surface), (std::array<float, 3>{1, 7, 3}));
    EXPECT_FALSE(surface.vertexDataDirty);
    cmd.MoveEnt(bone, 10, 0, 0);
    EXPECT_FALSE(surface.vertexDataDirty) << "only the frame stamp asks for the upload";
    ASSERT_TRUE(SyncSurfaceGpuBuffers(surface));
    EXPECT_EQ(UploadedPosition(surface), (std::array<float, 3>{11, 7, 3}));
}

}  // namespace
}  // namespace orv::geometry::test
