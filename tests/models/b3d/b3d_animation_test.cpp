// Animated B3D loads: the root track made from the children's tracks, key tracks merged into one
// track per node, bone weights within the surface's bone slots and on their file vertices through
// smoothed normals, and skinned positions after a pose.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/meshes/surface_bones.h"
#include "geometry/shading/surface_skinning.h"
#include "tests/models/b3d/b3d_fixture.h"

namespace orv::models::test {
namespace {

using orv::test::B3dFile;
using orv::test::B3dWriter;
using B3dAnimation = B3dTest;

void AnimatedChild(B3dWriter& w, const char* name, std::int32_t frames, float fps) {
    w.Begin("NODE");
    w.NodeFields(name);
    w.Begin("ANIM");
    w.I32(0).I32(frames).F32(fps);
    w.End();
    w.Begin("KEYS");
    w.I32(1).I32(0).F32s({0, 0, 0}).I32(frames / 2).F32s({1, 1, 1});
    w.End();
    w.End();
}

TEST_F(B3dAnimation, KeysOnlyOnChildrenGiveTheRootTheLongestTrackAtTheSlowestSpeed) {
    const std::uintptr_t root = LoadB3d(B3dFile([](B3dWriter& w) {
        w.Begin("NODE");
        w.NodeFields("root");
        AnimatedChild(w, "fast", 10, 60);
        AnimatedChild(w, "slow", 25, 15);
        w.End();
    }));
    ASSERT_NE(root, 0u);
    ASSERT_EQ(cmd.GetEntTrackCount(root), 1);
    EXPECT_EQ(cmd.GetAnimTrackLength(cmd.GetEntTrack(root, 0)), 25);
    EXPECT_NEAR(cmd.GetEntAnimSpeed(root), 15 * 0.016666668f, 1e-6f);
    EXPECT_EQ(cmd.GetEntAnimIgnore(root), 1);
    const std::uintptr_t fast = cmd.GetEntChild(root, 0);
    ASSERT_EQ(cmd.GetEntTrackCount(fast), 1);
    EXPECT_EQ(cmd.GetAnimTrackLength(cmd.GetEntTrack(fast, 0)), 10);
    EXPECT_NEAR(cmd.GetEntAnimSpeed(fast), 1.0f, 1e-6f);
    cmd.KillEnt(root);
}

// Position keys at 0 (0, 0, 0) and 10 (10, 20, 30), a rotation key at 5 (a quarter turn about y);
// the node rests at (1, 1, 1) unturned. Merged: frame 0 the first position key and the rest
// rotation (the rotation key lies ahead: factor 0), frame 5 half way between the position keys and
// the rotation key, frame 10 the last position key with the rotation held.
TEST_F(B3dAnimation, MergedKeyFramesInterpolateEachComponentBetweenItsOwnKeys) {
    const float h = 0.70710678f;
    const std::uintptr_t root = LoadB3d(B3dFile([h](B3dWriter& w) {
        w.Begin("NODE");
        w.NodeFields("root", 1, 1, 1);
        w.Begin("ANIM");
        w.I32(0).I32(20).F32(60);
        w.End();
        w.Begin("KEYS");
        w.I32(1).I32(0).F32s({0, 0, 0}).I32(10).F32s({10, 20, 30});
        w.End();
        w.Begin("KEYS");
        w.I32(4).I32(5).F32s({h, 0, h, 0});
        w.End();
        w.End();
    }));
    ASSERT_NE(root, 0u);
    ASSERT_EQ(cmd.GetEntTrackCount(root), 1);
    const std::uintptr_t track = cmd.GetEntTrack(root, 0);
    EXPECT_EQ(cmd.GetKeyFrameCount(track), 3);
    struct Expected {
        std::int32_t frame;
        float position[3];
        float yaw;
    };
    const Expected keys[] = {{0, {0, 0, 0}, 0}, {5, {5, 10, 15}, -90}, {10, {10, 20, 30}, -90}};
    for (const Expected& k : keys) {
        SCOPED_TRACE(k.frame);
        EXPECT_EQ(cmd.IsKeyFrame(track, k.frame), 1);
        EXPECT_NEAR(cmd.GetFramePosX(track, k.frame), k.position[0], 1e-5f);
        EXPECT_NEAR(cmd.GetFramePosY(track, k.frame), k.position[1], 1e-5f);
        EXPECT_NEAR(cmd.GetFramePosZ(track, k.frame), k.position[2], 1e-5f);
        EXPECT_NEAR(cmd.GetFrameRotY(track, k.frame), k.yaw, 1e-3f);
        EXPECT_NEAR(cmd.GetFrameScaleX(track, k.frame), 1.0f, 1e-6f);
    }
    cmd.KillEnt(root);
}

TEST_F(B3dAnimation, SkinnedPositionsFollowTheBonesAfterAPose) {
    const std::uintptr_t root = LoadB3d(orv::test::B3dSampleFile(), true, 3);
    ASSERT_NE(root, 0u);
    geometry::SurfaceRecord& s = SurfaceOf(root, 0);
    ASSERT_EQ(s.boundBoneCount, 2u);
    const std::uintptr_t upper = cmd.GetEntChild(root, 1);
    cmd.PositionEnt(upper, 1, 0.5f, 0, 0);
    geometry::SetSoftwareBonesState(s, true);
    std::vector<geometry::EngineVertex> out(s.vertexCount);
    geometry::FillSkinnedVertexBuffer(s, out.data());
    for (std::uint32_t v = 0; v < s.vertexCount; ++v) {
        const float* in = s.vertices[v].position;
        const float moved = in[1] > 0.25f ? 1.0f : 0.0f;  // the upper bone's rows
        EXPECT_NEAR(out[v].position[0], in[0] + moved, 1e-5f) << v;
        EXPECT_NEAR(out[v].position[1], in[1], 1e-5f) << v;
    }
    cmd.KillEnt(root);
}

TEST_F(B3dAnimation, WeightsStayWithinTheVertexSetAndTheSurfacesBoneSlots) {
    constexpr int kBones = 112;
    const std::uintptr_t root = LoadB3d(B3dFile([](B3dWriter& w) {
        w.Begin("NODE");
        w.NodeFields("root");
        w.Begin("MESH");
        w.I32(-1);
        w.Positions({0, 0, 0, 1, 0, 0, 0, 1, 0});
        w.Triangles(-1, {0, 1, 2});
        w.End();
        w.Begin("ANIM");
        w.I32(0).I32(1).F32(30);
        w.End();
        for (int b = 0; b < kBones; ++b) {
            w.Begin("NODE");
            w.NodeFields("bone");
            w.Begin("BONE");
            w.I32(b % 3).F32(0.1f).I32(3).F32(1).I32(-1).F32(1);  // 3 and -1: outside the vertex set
            w.End();
            w.End();
        }
        w.End();
    }));
    ASSERT_NE(root, 0u);
    const geometry::SurfaceRecord& s = SurfaceOf(root, 0);
    EXPECT_EQ(s.boundBoneCount, geometry::kMaxBoneSlots);
    EXPECT_EQ(geometry::SurfaceBoneAt(s, 1), scene::AsBone(&E(cmd.GetEntChild(root, 0))));
    // Vertex 0 took bones 1, 4, 7, ...: slot 1 as weight 1, the next ones from weight 3 down.
    EXPECT_EQ(s.vertices[0].boneIndices[0], 1);
    EXPECT_EQ(s.vertices[0].boneIndices[2], 4);
    EXPECT_EQ(s.vertices[0].boneIndices[1], 7);
    EXPECT_EQ(s.vertices[0].boneIndices[3], 10);
    EXPECT_NEAR(s.vertices[0].blendWeights[0], 0.1f, 1e-6f);
    // The box is widened by half its size for the moving mesh.
    EXPECT_NE(MeshOf(root).flags & geometry::kMeshCustomBounding, 0u);
    EXPECT_FLOAT_EQ(MeshOf(root).customBox[0], -0.5f);
    EXPECT_FLOAT_EQ(MeshOf(root).customBox[3], 1.5f);
    cmd.KillEnt(root);
}

// Smoothing lays a surface's vertices out anew: it joins vertices that agree in all but their
// normals where their triangles meet (six triangles, each given twice over vertices of its own, the
// second copy weighted: the vertex count would fall from 36 to 18, and the copies' file vertices 18
// to 35 pointed past the surface's vertices), and splits a vertex where its triangles meet at a
// sharp edge (a fold of 90 degrees: file vertices 0 and 1 become two surface vertices each, so file
// vertex 3 was no longer surface vertex 3). Each corner's vertex carries the bone exactly when the
// corner's file vertex is weighted. Loaded without the assimp comparison: smoothing splits vertices
// that assimp's import keeps whole.
TEST_F(B3dAnimation, WeightsFollowTheirFileVerticesThroughSmoothedNormals) {
    const struct {
        const char* name;
        orv::test::B3dSkin skin;
        std::uint32_t vertices;  // the surface's vertex count once smoothed
    } cases[] = {
        {"doubled triangles", orv::test::DoubledTrianglesSkin(6), 36},
        {"a fold", {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 1, 2, 1, 0, 3}, {1, 3}}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const orv::test::B3dSkin& skin = c.skin;
        const std::string path = Write(orv::test::B3dSkinFile(skin), "skin.b3d");
        const std::uintptr_t root = cmd.LoadAnimEnt(path.c_str(), 0, 3);
        ASSERT_NE(root, 0u);
        const geometry::SurfaceRecord& s = SurfaceOf(root, 0);
        EXPECT_EQ(s.vertexCount, c.vertices);
        ASSERT_EQ(s.triangleCount * 3, skin.triangles.size());
        for (std::size_t corner = 0; corner < skin.triangles.size(); ++corner) {
            const std::int32_t file = skin.triangles[corner];
            const bool weighted = std::find(skin.weighted.begin(), skin.weighted.end(), file) != skin.weighted.end();
            const geometry::EngineVertex& v = s.vertices[s.indices[corner]];
            EXPECT_EQ(v.boneIndices[0], weighted ? 1 : 0) << "corner " << corner << ", file vertex " << file;
            EXPECT_FLOAT_EQ(v.blendWeights[0], weighted ? 0.75f : 0.0f) << "corner " << corner;
            EXPECT_FLOAT_EQ(v.position[0], skin.positions[3 * std::size_t(file)]) << "corner " << corner;
        }
        cmd.KillEnt(root);
    }
}

}  // namespace
}  // namespace orv::models::test
