// Normals (plain and smoothing), tangents with their split, and vertex bone bytes and weights with
// the skinned-vertex bits that follow the device's blending capacity.
#include <cmath>
#include <cstring>

#include "geometry/shading/surface_normals.h"
#include "geometry/shading/surface_tangents.h"
#include "geometry/shading/surface_vertices.h"
#include "geometry/shading/vertex_weights.h"
#include "render/facade/device/facade_state.h"
#include "tests/geometry/shading/shading_fixture.h"

namespace orv::geometry::test {
namespace {

using Shape = ShadingTest;

struct Vec {
    float x, y, z;
};

void ExpectNear(const float* got, Vec want, const char* what) {
    EXPECT_NEAR(got[0], want.x, 1e-5f) << what;
    EXPECT_NEAR(got[1], want.y, 1e-5f) << what;
    EXPECT_NEAR(got[2], want.z, 1e-5f) << what;
}

// A unit cube of 8 shared corners or of 24 (each face its own 4), 12 triangles wound so that
// (b - a) x (c - b) points out of the cube.
void FillCube(MeshesTest& test, SurfaceRecord& surface, bool sharedCorners) {
    (void)test;
    static const float corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                       {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    // Faces as four corners counter-clockwise seen from outside.
    static const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    auto add = [&](int c) {
        ASSERT_TRUE(ReserveSurfaceArrays(surface, surface.vertexCount + 1, surface.triangleCount));
        EngineVertex& v = surface.vertices[surface.vertexCount++];
        std::memset(&v, 0, sizeof v);
        std::memcpy(v.position, corner[c], sizeof v.position);
        v.diffuse = 0xFFFFFFFF;
        NoteSurfaceVertexBounds(surface, -1);
    };
    auto tri = [&](int a, int b, int c) {
        ASSERT_TRUE(ReserveSurfaceArrays(surface, surface.vertexCount, surface.triangleCount + 1));
        std::uint16_t* at = surface.indices + 3 * surface.triangleCount++;
        at[0] = static_cast<std::uint16_t>(a), at[1] = static_cast<std::uint16_t>(b),
        at[2] = static_cast<std::uint16_t>(c);
        SyncSurfaceTriangleCount(surface);
    };
    if (sharedCorners) {
        for (int c = 0; c < 8; ++c) add(c);
        for (const auto& f : faces) {
            tri(f[0], f[1], f[2]);
            tri(f[0], f[2], f[3]);
        }
        return;
    }
    for (const auto& f : faces) {
        const int base = static_cast<int>(surface.vertexCount);
        for (int k = 0; k < 4; ++k) add(f[k]);
        tri(base, base + 1, base + 2);
        tri(base, base + 2, base + 3);
    }
}

// The outward normal of the face a triangle lies on, from its corner positions.
Vec FaceOf(const SurfaceRecord& s, std::uint32_t t) {
    float centre[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) centre[i] += s.vertices[s.indices[3 * t + k]].position[i] / 3.0f;
    // The axis on which all three corners agree names the face.
    for (int i = 0; i < 3; ++i) {
        const float p = s.vertices[s.indices[3 * t]].position[i];
        if (s.vertices[s.indices[3 * t + 1]].position[i] == p && s.vertices[s.indices[3 * t + 2]].position[i] == p) {
            Vec n{0, 0, 0};
            (&n.x)[i] = p == 0.0f ? -1.0f : 1.0f;
            return n;
        }
    }
    return {0, 0, 0};
}

TEST_F(Shape, CubeNormalsPlainAndSmoothed) {
    struct Case {
        const char* name;
        bool shared, smooth;
        float angle;
        std::uint32_t vertices;
        bool faceNormals;  // else: the average of the triangles that use the vertex
    };
    const Case cases[] = {
        {"flat cube, smoothing", false, true, 60.0f, 24, true},
        {"flat cube, plain", false, false, 60.0f, 24, true},
        {"shared cube, smoothing at 60 degrees", true, true, 60.0f, 24, true},
        {"shared cube, plain", true, false, 60.0f, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t h = cmd.MakeSurface(0, 0);
        SurfaceRecord& s = S(h);
        ASSERT_NO_FATAL_FAILURE(FillCube(*this, s, c.shared));
        if (c.angle == 60.0f) {
            cmd.UpdateSurfaceNormals_654(h, c.smooth ? 1 : 0);
        } else {
            cmd.UpdateSurfaceNormals(h, c.smooth ? 1 : 0, c.angle);
        }
        EXPECT_EQ(s.vertexCount, c.vertices);
        EXPECT_EQ(s.triangleCount, 12u);
        for (std::uint32_t t = 0; t < 12; ++t) {
            for (int k = 0; k < 3; ++k) {
                const EngineVertex& v = s.vertices[s.indices[3 * t + k]];
                if (c.faceNormals) {
                    ExpectNear(v.normal, FaceOf(s, t), "face normal");
                } else {
                    // Each triangle that uses the vertex counts once.
                    float sum[3] = {0, 0, 0};
                    for (std::uint32_t u = 0; u < 12; ++u) {
                        for (int j = 0; j < 3; ++j) {
                            if (s.indices[3 * u + j] != s.indices[3 * t + k]) continue;
                            const Vec f = FaceOf(s, u);
                            sum[0] += f.x, sum[1] += f.y, sum[2] += f.z;
                        }
                    }
                    const float length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
                    ExpectNear(v.normal, {sum[0] / length, sum[1] / length, sum[2] / length}, "triangle average");
                    for (int i = 0; i < 3; ++i)
                        EXPECT_EQ(v.normal[i] > 0, v.position[i] > 0) << "points out of the cube";
                }
            }
        }
        // Each face of the smoothed shared cube has corners of its own: no vertex on two faces.
        if (c.shared && c.smooth) {
            for (std::uint32_t t = 0; t < 12; ++t)
                for (std::uint32_t u = t + 1; u < 12; ++u) {
                    const Vec a = FaceOf(s, t), b = FaceOf(s, u);
                    if (a.x == b.x && a.y == b.y && a.z == b.z) continue;
                    for (int i = 0; i < 3; ++i)
                        for (int j = 0; j < 3; ++j) EXPECT_NE(s.indices[3 * t + i], s.indices[3 * u + j]);
                }
        }
        cmd.KillSurface(h);
    }
}

TEST_F(Shape, SmoothingWeldsOnlyEdgesWithinTheAngle) {
    // Two triangles folded along a shared edge at 90 degrees (x = 0 plane and y = 0 plane),
    // each with its own copy of the edge's vertices, and a third triangle touching at one point.
    struct Case {
        float angle;
        std::uint32_t vertices;
        bool welded;
    };
    const Case cases[] = {{60.0f, 9, false}, {100.0f, 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const std::uintptr_t h = cmd.MakeSurface(0, 0);
        SurfaceRecord& s = S(h);
        AddVertex(s, 0, 0, 0), AddVertex(s, 0, 0, 1), AddVertex(s, 0, 1, 0);  // in x = 0, normal -x
        AddVertex(s, 0, 0, 1), AddVertex(s, 0, 0, 0), AddVertex(s, 1, 0, 0);  // in y = 0, normal -y
        AddVertex(s, 1, 0, 0), AddVertex(s, 2, 0, 0), AddVertex(s, 2, 0, 1);  // touches at (1, 0, 0)
        AddTriangle(s, 0, 1, 2);
        AddTriangle(s, 3, 4, 5);
        AddTriangle(s, 6, 8, 7);
        cmd.UpdateSurfaceNormals(h, 1, c.angle);
        EXPECT_EQ(s.vertexCount, c.vertices);
        const EngineVertex& first = s.vertices[s.indices[0]];
        const EngineVertex& second = s.vertices[s.indices[4]];
        const float root = 1.0f / std::sqrt(2.0f);
        if (c.welded) {
            EXPECT_EQ(s.indices[0], s.indices[4]) << "the shared edge's corners share a vertex";
            EXPECT_EQ(s.indices[1], s.indices[3]);
            ExpectNear(first.normal, {-root, -root, 0}, "the group's normal");
        } else {
            EXPECT_NE(s.indices[0], s.indices[4]);
            ExpectNear(first.normal, {-1, 0, 0}, "own face");
            ExpectNear(second.normal, {0, -1, 0}, "own face");
        }
        EXPECT_NE(s.indices[5], s.indices[6]) << "a corner touching only at a point keeps its vertex";
        ExpectNear(s.vertices[s.indices[6]].normal, {0, 1, 0}, "the third face");
        cmd.KillSurface(h);
    }
}

TEST_F(Shape, DegenerateFacesAndTheSmoothingLimit) {
    // A triangle with parallel edges has a zero face normal and adds nothing.
    const std::uintptr_t h = cmd.MakeSurface(0, 0);
    SurfaceRecord& s = S(h);
    AddVertex(s, 0, 0, 0), AddVertex(s, 1, 0, 0), AddVertex(s, 2, 0, 0), AddVertex(s, 0, 1, 0);
    AddTriangle(s, 0, 1, 2);
    cmd.UpdateSurfaceNormals_654(h, 0);
    ExpectNear(s.vertices[2].normal, {0, 0, 0}, "only a degenerate triangle");
    AddTriangle(s, 0, 3, 1);
    cmd.UpdateSurfaceNormals_654(h, 0);
    ExpectNear(s.vertices[0].normal, {0, 0, -1}, "the other triangle's normal");
    ExpectNear(s.vertices[3].normal, {0, 0, -1}, "");
    for (std::uint32_t i = 0; i < s.vertexCount; ++i)
        for (float n : s.vertices[i].normal) EXPECT_FALSE(std::isnan(n));

    // From 21,846 triangles on, smoothing falls back to plain averaging: nothing is split.
    const std::uintptr_t big = cmd.MakeSurface(0, 0);
    SurfaceRecord& b = S(big);
    AddVertex(b, 0, 0, 0), AddVertex(b, 1, 0, 0), AddVertex(b, 0, 1, 0), AddVertex(b, 0, 0, 1);
    for (std::uint32_t t = 0; t < kSmoothingTriangleLimit; ++t)
        AddTriangle(b, 0, static_cast<std::uint16_t>(1 + t % 2), 3);
    cmd.UpdateSurfaceNormals_654(big, 1);
    EXPECT_EQ(b.vertexCount, 4u);
    EXPECT_EQ(cmd.GetSurfaceSoftwareBones(big), 0) << "only the smoothing pass turns software bones on";
    cmd.KillSurface(big);
    cmd.KillSurface(h);
}

// Three corners with texture coordinates (0, 0), (1, 0), (0, 1) at the origin and the two edges
// given: the tangent follows the first edge and the binormal the second.
void AddUvTriangle(SurfaceRecord& s, std::uint16_t origin, Vec e1, Vec e2) {
    const std::uint16_t first = static_cast<std::uint16_t>(s.vertexCount);
    const Vec corners[2] = {e1, e2};
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(ReserveSurfaceArrays(s, s.vertexCount + 1, s.triangleCount));
        EngineVertex& v = s.vertices[s.vertexCount++];
        std::memset(&v, 0, sizeof v);
        v.position[0] = corners[k].x, v.position[1] = corners[k].y, v.position[2] = corners[k].z;
        v.diffuse = 0xFFFFFFFF;
        v.texCoords[k] = 1.0f;
    }
    ASSERT_TRUE(ReserveSurfaceArrays(s, s.vertexCount, s.triangleCount + 1));
    std::uint16_t* at = s.indices + 3 * s.triangleCount++;
    at[0] = origin, at[1] = first, at[2] = static_cast<std::uint16_t>(first + 1);
    SyncSurfaceTriangleCount(s);
}

TEST_F(Shape, SplittingTangentsAddsVerticesOnlyWhereTheSurfaceCanGrow) {
    struct Case {
        const char* name;
        bool locked, split;
        std::uint32_t vertices;
    };
    const Case cases[] = {
        {"split", false, true, 6},
        {"split on a locked surface", true, true, 5},
        {"no split", false, false, 5},
    };
    const float third = 1.0f / std::sqrt(3.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t h = cmd.MakeSurface(0, 0);
        SurfaceRecord& s = S(h);
        AddVertex(s, 0, 0, 0, 0xFFFFFFFF);
        s.vertices[0].normal[2] = 0.0f;
        s.vertices[0].boneIndices[0] = 5;
        s.vertices[0].blendWeights[0] = 0.75f;
        // Vertex 0 is shared by a triangle whose tangent is +x and one whose tangent points along
        // (-1, -1, -1): every component differs, so with splitting the second corner gets a copy.
        AddUvTriangle(s, 0, {1, 0, 0}, {0, 1, 0});
        AddUvTriangle(s, 0, {-1, -1, -1}, {0, 0, 1});
        ASSERT_TRUE(SetSkinnedBit(s, 0, true));
        if (c.locked) cmd.LockSurfaceData(h, 1);
        cmd.UpdateSurfaceBinormalsAndTangents(h, c.split ? 1 : 0);
        EXPECT_NE(s.flags & kSurfTangents, 0u);
        EXPECT_EQ((s.flags & kSurfTangentsSplit) != 0, c.split);
        ASSERT_EQ(s.vertexCount, c.vertices);
        for (std::uint32_t i = 0; i < 3 * s.triangleCount; ++i) EXPECT_LT(s.indices[i], s.vertexCount) << i;
        const EngineVertex& second = s.vertices[s.indices[3]];
        if (c.vertices == 6) {
            EXPECT_EQ(s.indices[3], 5u);
            ExpectNear(s.vertices[0].Tangent(), {1, 0, 0}, "the first triangle keeps the shared vertex");
            EXPECT_EQ(std::memcmp(&second, &s.vertices[0], 48), 0) << "the copy keeps position, weights, bones";
            EXPECT_EQ(s.vertices[5].boneIndices[0], 5);
            EXPECT_TRUE(SkinnedBit(s, 5)) << "the copy is skinned like its original";
            EXPECT_EQ(s.skinnedVertexCount, 2u);
        } else {
            EXPECT_EQ(s.indices[3], 0u);
            EXPECT_EQ(s.skinnedVertexCount, 1u);
        }
        // The second triangle's own corners always carry its tangent and binormal.
        ExpectNear(s.vertices[s.indices[4]].Tangent(), {-third, -third, -third}, "tangent");
        ExpectNear(s.vertices[s.indices[4]].Binormal(), {0, 0, 1}, "binormal");
        if (!c.split) ExpectNear(s.vertices[0].Tangent(), {-third, -third, -third}, "the last triangle wins");
        cmd.KillSurface(h);
    }
}

TEST_F(Shape, DegenerateTextureCoordinatesGiveZeroTangentsNeverNaN) {
    struct Case {
        const char* name;
        float u1, v1, u2, v2;  // of the second and third corner; the first is at (0, 0)
        Vec e1, e2;
    };
    const Case cases[] = {
        {"coordinates all equal", 0, 0, 0, 0, {1, 0, 0}, {0, 1, 0}},
        {"coordinates on one line", 1, 1, 2, 2, {1, 0, 0}, {0, 1, 0}},
        {"corners at one point", 1, 0, 0, 1, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int split = 0; split < 2; ++split) {
            SCOPED_TRACE(testing::Message() << c.name << " split " << split);
            const std::uintptr_t h = cmd.MakeSurface(0, 0);
            SurfaceRecord& s = S(h);
            AddVertex(s, 0, 0, 0);
            AddUvTriangle(s, 0, c.e1, c.e2);
            s.vertices[1].texCoords[0] = c.u1, s.vertices[1].texCoords[1] = c.v1;
            s.vertices[2].texCoords[0] = c.u2, s.vertices[2].texCoords[1] = c.v2;
            cmd.UpdateSurfaceBinormalsAndTangents(h, split);
            for (std::uint32_t i = 0; i < s.vertexCount; ++i) {
                ExpectNear(s.vertices[i].Tangent(), {0, 0, 0}, "tangent");
                ExpectNear(s.vertices[i].Binormal(), {0, 0, 0}, "binormal");
            }
            cmd.KillSurface(h);
        }
    }
}

TEST_F(Shape, WeightsAreClampedAndNormalised) {
    const std::uintptr_t h = cmd.MakeSurface(0, 0);
    SurfaceRecord& s = S(h);
    AddVertex(s, 0, 0, 0);
    struct Case {
        float in[3];
        float out[3];
    };
    const Case cases[] = {
        {{0.6f, 0.6f, 0.3f}, {0.4f, 0.4f, 0.2f}},
        {{0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f}},
        {{-1.0f, 0.5f, 0.2f}, {0.0f, 0.5f, 0.2f}},
        {{std::nanf(""), 2.0f, 2.0f}, {0.0f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in[0] << " " << c.in[1] << " " << c.in[2]);
        std::memcpy(s.vertices[0].blendWeights, c.in, sizeof c.in);
        cmd.UpdateVertexWeight(h, 0);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(cmd.GetVertexWeight(h, 0, i + 1), c.out[i]);
    }
    // The whole surface at once; the fourth weight is what the three leave.
    AddVertex(s, 1, 0, 0);
    std::memcpy(s.vertices[1].blendWeights, cases[0].in, sizeof cases[0].in);
    cmd.UpdateSurfaceWeights(h);
    EXPECT_FLOAT_EQ(cmd.GetVertexWeight(h, 1, 3), 0.2f);

    // Setting: negatives and NaN store 0; out-of-range numbers do nothing and read 0.
    cmd.SetVertexWeight(h, 0, 1, -0.5f);
    EXPECT_EQ(cmd.GetVertexWeight(h, 0, 1), 0.0f);
    cmd.SetVertexWeight(h, 0, 2, std::nanf(""));
    EXPECT_EQ(cmd.GetVertexWeight(h, 0, 2), 0.0f);
    cmd.SetVertexWeight(h, 0, 3, 0.25f);
    EXPECT_EQ(cmd.GetVertexWeight(h, 0, 3), 0.25f);
    cmd.SetVertexWeight(h, 0, 4, 0.5f);
    cmd.SetVertexWeight(h, 2, 1, 0.5f);
    EXPECT_EQ(cmd.GetVertexWeight(h, 0, 0), 0.0f) << "the fourth weight is not returned";
    EXPECT_EQ(cmd.GetVertexWeight(h, 2, 1), 0.0f);
    cmd.KillSurface(h);
}

// Vertices that the editing commands add or update from program memory take their bones through
// the same steps: a bone beyond the device's blend index marks the vertex for CPU skinning.
TEST_F(Shape, VerticesFromProgramMemoryTakeTheirBonesThroughTheBoneSteps) {
    render::facade::RenderStateCache* cache = render::facade::Facade().stateCache;
    ASSERT_NE(cache, nullptr);
    const render::DeviceCapsRecord saved = cache->caps;
    cache->caps.maxVertexBlendMatrices = 4;
    cache->caps.maxVertexBlendMatrixIndex = 20;
    const std::uintptr_t h = cmd.MakeSurface(0, 0);
    EngineVertex v[2]{};
    v[1].boneIndices[0] = 21;
    v[1].blendWeights[0] = 1.0f;
    ASSERT_EQ(cmd.AddSurfaceVerticesFromPtr(h, v, 2), 2);
    EXPECT_EQ(S(h).skinnedVertexCount, 1u);
    ASSERT_NE(S(h).skinnedVertexBits, nullptr);
    EXPECT_EQ(S(h).skinnedVertexBits[0], 2u) << "vertex 1's bit";
    // Updated to a bone the device blends, the vertex is no longer skinned on the CPU.
    v[1].boneIndices[0] = 20;
    cmd.UpdateSurfaceVerticesFromPtr(h, &v[1], 1, 1);
    EXPECT_EQ(S(h).skinnedVertexCount, 0u);
    cmd.KillSurface(h);
    cache->caps = saved;
}

TEST_F(Shape, BoneBytesAndTheSkinnedVerticesFollowTheDevice) {
    render::facade::RenderStateCache* cache = render::facade::Facade().stateCache;
    ASSERT_NE(cache, nullptr);
    const render::DeviceCapsRecord saved = cache->caps;
    struct Case {
        const char* name;
        std::uint32_t matrices, highestIndex;
        std::int32_t weightNumber, slot;
        float weight;
        bool skinned;
    };
    const Case cases[] = {
        {"no blend matrices", 0, 0, 1, 1, 0.0f, true},
        {"indexed blending within the index", 4, 255, 1, 110, 1.0f, false},
        {"indexed blending beyond the index", 4, 20, 1, 21, 1.0f, true},
        {"non-indexed, the slot of its position", 4, 0, 1, 1, 1.0f, false},
        {"non-indexed, another slot", 4, 0, 1, 2, 1.0f, true},
        {"non-indexed, another slot without weight", 4, 0, 1, 2, 0.0f, false},
        {"fourth position, slot 0", 4, 0, 0, 0, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cache->caps.maxVertexBlendMatrices = c.matrices;
        cache->caps.maxVertexBlendMatrixIndex = c.highestIndex;
        const std::uintptr_t h = cmd.MakeSurface(0, 0);
        SurfaceRecord& s = S(h);
        for (int i = 0; i < 40; ++i) AddVertex(s, static_cast<float>(i), 0, 0);
        // Weight number 0 leaves weights 1 to 3 at 0, so the fourth weight is 1.
        if (c.weightNumber != 0) s.vertices[33].blendWeights[c.weightNumber - 1] = c.weight;
        cmd.SetVertexBoneInd(h, 33, c.weightNumber, c.slot);
        EXPECT_EQ(cmd.GetVertexBoneInd(h, 33, c.weightNumber), c.slot);
        EXPECT_EQ(s.skinnedVertexCount, c.skinned ? 1u : 0u);
        EXPECT_EQ(s.skinnedVertexBits != nullptr, c.skinned);
        if (c.skinned) {
            EXPECT_EQ(s.skinnedVertexBits[1], 2u) << "vertex 33's bit";
        }
        EXPECT_EQ((s.flags & kSurfVertexBufferDynamic) != 0, c.skinned);
        // Giving the position back to no bone with no weight clears the bit and frees the bits.
        if (c.weightNumber != 0) s.vertices[33].blendWeights[c.weightNumber - 1] = 0.0f;
        cmd.SetVertexBoneInd(h, 33, c.weightNumber, c.weightNumber);
        if (c.matrices != 0) {
            EXPECT_EQ(s.skinnedVertexCount, 0u);
            EXPECT_EQ(s.skinnedVertexBits, nullptr);
        }
        cmd.KillSurface(h);
    }
    cache->caps = saved;

    const std::uintptr_t h = cmd.MakeSurface(0, 0);
    AddVertex(S(h), 0, 0, 0);
    cmd.SetVertexBoneInd(h, 0, 0, 7);
    EXPECT_EQ(S(h).vertices[0].boneIndices[3], 7) << "weight number 0 is the fourth bone byte";
    cmd.SetVertexBoneInd(h, 0, 2, 111);
    cmd.SetVertexBoneInd(h, 0, 4, 9);
    cmd.SetVertexBoneInd(h, 1, 1, 9);
    EXPECT_EQ(cmd.GetVertexBoneInd(h, 0, 2), 0);
    EXPECT_EQ(cmd.GetVertexBoneInd(h, 0, 4), 0);
    EXPECT_EQ(cmd.GetVertexBoneInd(h, 1, 1), 0);
    cmd.KillSurface(h);
}

}  // namespace
}  // namespace orv::geometry::test
