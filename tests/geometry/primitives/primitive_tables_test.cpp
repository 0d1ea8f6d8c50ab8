// The primitive builders' contract: how many vertices and triangles each segment count gives (the
// clamps keep every surface within 16-bit indices), and the exact numbering of vertices and
// triangles with their positions and texture coordinates, through the Make commands.
#include <array>
#include <cmath>
#include <vector>

#include "geometry/shading/surface_normals.h"
#include "tests/geometry/meshes/meshes_fixture.h"

namespace orv::geometry::test {
namespace {

class PrimitiveTables : public MeshesTest {
 protected:
    SurfaceRecord& Only(std::uintptr_t mesh) {
        EXPECT_EQ(cmd.GetMeshSurfaceCount(mesh), 1);
        return S(cmd.GetMeshSurface(mesh, 0));
    }
};

enum class Shape { kPlane, kCone, kCylinder, kSphere, kCube };

struct CountCase {
    Shape shape;
    std::int32_t segments;
    std::uint32_t vertices;
    std::uint32_t triangles;
};

// Every vertex as the builders leave it: white and opaque, the same (u, v) in sets 0 to 3, sets 4 to
// 7, weights, bones and specular 0; every index within the vertices.
void ExpectWellFormed(const SurfaceRecord& s) {
    for (std::uint32_t i = 0; i < s.vertexCount; ++i) {
        const EngineVertex& v = s.vertices[i];
        ASSERT_EQ(v.diffuse, 0xFFFFFFFFu) << i;
        ASSERT_EQ(v.specular, 0u) << i;
        for (int set = 1; set < 4; ++set) {
            ASSERT_EQ(v.TexCoord(set)[0], v.TexCoord(0)[0]) << i;
            ASSERT_EQ(v.TexCoord(set)[1], v.TexCoord(0)[1]) << i;
        }
        for (int k = 8; k < 16; ++k) ASSERT_EQ(v.texCoords[k], 0.0f) << i;
        for (float w : v.blendWeights) ASSERT_EQ(w, 0.0f) << i;
        for (std::uint8_t b : v.boneIndices) ASSERT_EQ(b, 0) << i;
    }
    for (std::uint32_t k = 0; k < 3 * s.triangleCount; ++k) ASSERT_LT(s.indices[k], s.vertexCount) << k;
    EXPECT_EQ(s.alphaVertexCount, 0);
    EXPECT_EQ(s.flags & kSurfTransparent, 0u);
}

TEST_F(PrimitiveTables, SegmentCountsGiveTheseCountsAndStayWithinSixteenBitIndices) {
    const std::vector<CountCase> cases = {
        {Shape::kPlane, 0, 4, 2},
        {Shape::kPlane, 1, 9, 8},
        {Shape::kPlane, 500, 182 * 182, 2 * 181 * 181},
        {Shape::kPlane, -1, 182 * 182, 2 * 181 * 181},  // 65,535 segments: the top clamp
        {Shape::kPlane, 0x10002, 16, 18},               // only the low 16 bits count: 2 segments
        {Shape::kCone, 0, 4, 4},
        {Shape::kCone, 1, 4, 4},
        {Shape::kCone, 2, 4, 4},
        {Shape::kCone, 3, 4, 4},
        {Shape::kCone, 32768, 32769, 65534},
        {Shape::kCone, 40000, 32769, 65534},
        {Shape::kCone, -1, 32769, 65534},
        {Shape::kCylinder, 0, 18, 12},  // 4 segments: 3 rounded up to even
        {Shape::kCylinder, 7, 34, 28},
        {Shape::kCylinder, 16381, 65530, 65524},
        {Shape::kCylinder, 16384, 65530, 65524},
        {Shape::kCylinder, -1, 65530, 65524},
        {Shape::kSphere, 3, 22, 32},
        {Shape::kSphere, 8, 74, 128},
        {Shape::kSphere, 181, 32582, 64800},
        {Shape::kSphere, -1, 32582, 64800},
        {Shape::kCube, 0, 24, 12},
        {Shape::kCube, 2, 96, 108},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(c.shape) << ", segments " << c.segments);
        std::uintptr_t mesh = 0;
        switch (c.shape) {
            case Shape::kPlane:
                mesh = cmd.MakePlane(1.0f, 1.0f, c.segments, 0);
                break;
            case Shape::kCone:
                mesh = cmd.MakeCone(c.segments, 0);
                break;
            case Shape::kCylinder:
                mesh = cmd.MakeCylinder(c.segments, 0);
                break;
            case Shape::kSphere:
                mesh = cmd.MakeSphere(c.segments, 0);
                break;
            case Shape::kCube:
                mesh = cmd.MakeCube_224(c.segments, 0);
                break;
        }
        ASSERT_NE(mesh, 0u);
        SurfaceRecord& s = Only(mesh);
        EXPECT_EQ(s.vertexCount, c.vertices);
        EXPECT_EQ(s.triangleCount, c.triangles);
        EXPECT_EQ(cmd.GetMeshTriangleCount(mesh), static_cast<std::int32_t>(c.triangles));
        EXPECT_NE(s.flags & kSurfDataLocked, 0u) << "made locked";
        ExpectWellFormed(s);
        cmd.KillEnt(mesh);
    }
}

struct VertexCase {
    std::uint32_t index;
    float position[3];
    float uv[2];
};

struct Numbering {
    std::vector<VertexCase> vertices;
    std::vector<std::array<std::uint16_t, 3>> triangles;  // the first ones in order
};

void ExpectNumbering(const SurfaceRecord& s, const Numbering& expected) {
    for (const VertexCase& v : expected.vertices) {
        SCOPED_TRACE(testing::Message() << "vertex " << v.index);
        ASSERT_LT(v.index, s.vertexCount);
        const EngineVertex& got = s.vertices[v.index];
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got.position[c], v.position[c], 1e-6f) << c;
        EXPECT_NEAR(got.TexCoord(0)[0], v.uv[0], 1e-6f);
        EXPECT_NEAR(got.TexCoord(0)[1], v.uv[1], 1e-6f);
    }
    for (std::size_t t = 0; t < expected.triangles.size(); ++t) {
        SCOPED_TRACE(testing::Message() << "triangle " << t);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(s.indices[3 * t + k], expected.triangles[t][k]);
    }
}

TEST_F(PrimitiveTables, PlanesAreNumberedColumnByColumnWithRowsInside) {
    // No segments, 2 wide and 4 deep: the four corners, columns along x, rows along z.
    SurfaceRecord& corners = Only(cmd.MakePlane(2.0f, 4.0f, 0, 0));
    ExpectNumbering(
        corners, {{{0, {-1, 0, -2}, {0, 1}}, {1, {-1, 0, 2}, {0, 0}}, {2, {1, 0, -2}, {1, 1}}, {3, {1, 0, 2}, {1, 0}}},
                  {{0, 1, 2}, {2, 1, 3}}});
    // One segment: a grid of 3 x 3 vertices and 2 x 2 cells.
    SurfaceRecord& grid = Only(cmd.MakePlane(2.0f, 4.0f, 1, 0));
    ExpectNumbering(grid, {{{0, {-1, 0, -2}, {0, 1}},
                            {2, {-1, 0, 2}, {0, 0}},
                            {3, {0, 0, -2}, {0.5f, 1}},
                            {4, {0, 0, 0}, {0.5f, 0.5f}},
                            {5, {0, 0, 2}, {0.5f, 0}},
                            {8, {1, 0, 2}, {1, 0}}},
                           {{0, 1, 3}, {3, 1, 4}, {1, 2, 4}, {4, 2, 5}, {3, 4, 6}, {6, 4, 7}, {4, 5, 7}, {7, 5, 8}}});
    // 500 segments are 180: the last column sits at +x with u = 1, its last row at +z with v = 0.
    SurfaceRecord& clamped = Only(cmd.MakePlane(2.0f, 4.0f, 500, 0));
    ExpectNumbering(clamped, {{{0, {-1, 0, -2}, {0, 1}},
                               {1, {-1, 0, -2 + 4.0f / 181}, {0, 1 - 1.0f / 181}},
                               {182, {-1 + 2.0f / 181, 0, -2}, {1.0f / 181, 1}},
                               {182 * 182 - 1, {1, 0, 2}, {1, 0}}},
                              {{0, 1, 182}, {182, 1, 183}}});
    for (std::uint32_t i = 0; i < grid.vertexCount; ++i) {
        EXPECT_EQ(grid.vertices[i].normal[1], 1.0f) << "faces +y";
        EXPECT_EQ(grid.vertices[i].normal[0], 0.0f);
    }
}

TEST_F(PrimitiveTables, TheConeIsTurnedToPointAlongMinusZ) {
    // Before the turn the rim runs at angles 0, -120 and -240 degrees at y = -0.5; pitch -90 takes
    // (x, y, z) to (x, z, -y). Texture coordinates come from the unturned rim.
    const float c120 = 0.5f * std::cos(-120.0f * 0.017453292f);
    const float s120 = 0.5f * std::sin(-120.0f * 0.017453292f);
    const float s240 = 0.5f * std::sin(-240.0f * 0.017453292f);
    SurfaceRecord& cone = Only(cmd.MakeCone(1, 0));
    ExpectNumbering(cone, {{{0, {0, 0, -0.5f}, {0.5f, 0.5f}},
                            {1, {0.5f, 0, 0.5f}, {1, 0.5f}},
                            {2, {c120, s120, 0.5f}, {c120 + 0.5f, s120 + 0.5f}},
                            {3, {c120, s240, 0.5f}, {c120 + 0.5f, s240 + 0.5f}}},
                           {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}}});
    EXPECT_LT(cone.vertices[0].normal[2], -0.99f) << "the apex's averaged normal points along the axis";
}

TEST_F(PrimitiveTables, TheCylinderWritesCapPairsThenSidePairsWithARepeatedSeam) {
    // 7 segments are 8. Caps: index 2k top, 2k + 1 bottom; sides from index 16, the seam at k = 8.
    SurfaceRecord& cylinder = Only(cmd.MakeCylinder(7, 0));
    const float r45 = 0.5f * std::cos(45.0f * 0.017453292f);
    ExpectNumbering(cylinder, {{{0, {0.5f, 0.5f, 0}, {1, 0.5f}},
                                {1, {0.5f, -0.5f, 0}, {1, 0.5f}},
                                {2, {r45, 0.5f, -r45}, {r45 + 0.5f, 0.5f - r45}},
                                {16, {0.5f, 0.5f, 0}, {0, 1}},
                                {17, {0.5f, -0.5f, 0}, {0, 0}},
                                {18, {r45, 0.5f, -r45}, {3.14f / 8, 1}},
                                {32, {0.5f, 0.5f, 0}, {3.14f, 1}},
                                {33, {0.5f, -0.5f, 0}, {3.14f, 0}}},
                               {{0, 2, 4},
                                {0, 4, 6},
                                {0, 6, 8},
                                {0, 8, 10},
                                {0, 10, 12},
                                {0, 12, 14},
                                {1, 5, 3},
                                {1, 7, 5},
                                {1, 9, 7},
                                {1, 11, 9},
                                {1, 13, 11},
                                {1, 15, 13},
                                {18, 16, 17},
                                {19, 18, 17},
                                {20, 18, 19}}});
    const std::uint16_t* last = cylinder.indices + 3 * 27;
    EXPECT_EQ((std::array<std::uint16_t, 3>{last[0], last[1], last[2]}), (std::array<std::uint16_t, 3>{33, 32, 31}));
    const float normals[][3] = {{0, 1, 0}, {0, -1, 0}};
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(cylinder.vertices[i].normal[c], normals[i][c]);
    EXPECT_NEAR(cylinder.vertices[18].normal[0], 0.70710677f, 1e-6f) << "sides point outwards";
    EXPECT_NEAR(cylinder.vertices[18].normal[2], -0.70710677f, 1e-6f);
}

TEST_F(PrimitiveTables, TheSphereWritesPolesThenRingsWithARepeatedSeam) {
    // 3 segments are 4: rings of 5 vertices at 36, 72, 108 and 144 degrees from the north pole.
    SurfaceRecord& sphere = Only(cmd.MakeSphere(3, 0));
    const float p = 36.0f * 0.017453292f;
    const float radius = 0.5f * std::sin(p);
    const float height = 0.5f * std::cos(p);
    ExpectNumbering(sphere, {{{0, {0, 0.5f, 0}, {0.5f, 1}},
                              {1, {0, -0.5f, 0}, {0.5f, 0}},
                              {2, {radius, height, 0}, {0.5f - std::sin(p) / 2, 0.8f}},
                              {3, {0, height, -radius}, {0.5f, 0.8f}},
                              {4, {-radius, height, 0}, {0.5f + std::sin(p) / 2, 0.8f}},
                              {6, {radius, height, 0}, {0.5f - std::sin(p) / 2, 0.8f}},
                              {21, {radius, -height, 0}, {0.5f - std::sin(p) / 2, 0.2f}}},
                             {{0, 2, 3},
                              {0, 3, 4},
                              {0, 4, 5},
                              {0, 5, 6},
                              {1, 21, 20},
                              {1, 20, 19},
                              {1, 19, 18},
                              {1, 18, 17},
                              {2, 7, 3},
                              {3, 7, 8}}});
    // Each ring's first and last vertex share position, texture coordinates and normal.
    for (std::uint32_t ring = 0; ring < 4; ++ring) {
        const EngineVertex& first = sphere.vertices[2 + 5 * ring];
        const EngineVertex& last = sphere.vertices[2 + 5 * ring + 4];
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(first.position[c], last.position[c], 1e-6f);
            EXPECT_EQ(first.normal[c], last.normal[c]);
        }
        EXPECT_EQ(first.TexCoord(0)[0], last.TexCoord(0)[0]);
        EXPECT_EQ(first.TexCoord(0)[1], last.TexCoord(0)[1]);
    }
    EXPECT_NEAR(sphere.vertices[0].normal[1], 1.0f, 1e-6f) << "the north pole's normal";
    EXPECT_NEAR(sphere.vertices[1].normal[1], -1.0f, 1e-6f);
}

// The sphere's normals are the smoothing normals pass's. Past that pass's limit (2 s^2 triangles
// reach 21,846 from 106 segments on) the pass averages plainly: each of a ring's two seam vertices
// keeps the normal of its own triangles, and UpdateSurfaceNormals (s, 1) on the finished sphere
// gives every normal again. Below the limit the pass joins each seam, and the builder gives the
// seam's two vertices one normal.
TEST_F(PrimitiveTables, TheSphereSeamFollowsTheSmoothingPassOnBothSidesOfItsLimit) {
    struct SeamCase {
        std::int32_t segments;
        std::uint32_t s;  // after the clamp and the rounding up to even
        bool pastLimit;
    };
    const SeamCase cases[] = {{8, 8, false}, {104, 104, false}, {105, 106, true}, {106, 106, true}, {180, 180, true}};
    for (const SeamCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "segments " << c.segments);
        const std::uintptr_t mesh = cmd.MakeSphere(c.segments, 0);
        ASSERT_NE(mesh, 0u);
        SurfaceRecord& sphere = Only(mesh);
        const std::uint32_t t = c.s + 1;
        ASSERT_EQ(sphere.vertexCount, c.s * t + 2);
        ASSERT_EQ(sphere.triangleCount >= kSmoothingTriangleLimit, c.pastLimit);
        std::vector<std::array<float, 3>> built(sphere.vertexCount);
        for (std::uint32_t i = 0; i < sphere.vertexCount; ++i)
            for (int k = 0; k < 3; ++k) built[i][k] = sphere.vertices[i].normal[k];
        std::uint32_t seamsApart = 0;
        for (std::uint32_t ring = 0; ring < c.s; ++ring)
            if (built[2 + ring * t] != built[2 + ring * t + c.s]) ++seamsApart;
        if (!c.pastLimit) {
            EXPECT_EQ(seamsApart, 0u) << "below the limit every seam shares its normal";
        } else {
            EXPECT_GT(seamsApart, 0u) << "past the limit the seams keep their own normals";
            cmd.UpdateSurfaceNormals(H(&sphere), 1, 60.0f);
            ASSERT_EQ(sphere.vertexCount, built.size());
            for (std::uint32_t i = 0; i < sphere.vertexCount; ++i)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(sphere.vertices[i].normal[k], built[i][k]) << "vertex " << i << ", axis " << k;
        }
        cmd.KillEnt(mesh);
    }
}

}  // namespace
}  // namespace orv::geometry::test
