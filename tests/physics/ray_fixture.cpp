/*
 * Builds meshes out of quads through the command table and checks a ray's reported hits against
 * ones the test worked out itself. Building and moving a quad share one corner mapping and one
 * corner order, so a vertex index means the same corner in both. The hit check reads each value
 * through the vector getters and again through the single-component getters, then asks for indices
 * outside the list.
 */
#include "tests/physics/ray_fixture.h"

namespace orv::physics::test {
namespace {

// Swapping y and z mirrors the quad, so the same corner order winds the other way: an upright
// quad's triangles face +z by the right-hand rule, a flat one's face -y. Corner (-5, -5) of a flat
// quad at -2 lands at (-5, -2, -5).
btVector3 Corner(const Quad& q, float x, float y, float z) { return q.flat ? btVector3(x, z, y) : btVector3(x, y, z); }

}  // namespace

std::uintptr_t RayTest::MakeQuadMesh(const std::vector<Quad>& quads) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    EXPECT_NE(mesh, 0u);
    for (const Quad& q : quads) {
        const std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
        // The corners run round the outline, which puts corners 0 and 2 on the diagonal that both
        // triangles use.
        for (const btVector3& v : {Corner(q, q.x0, q.y0, q.z), Corner(q, q.x1, q.y0, q.z), Corner(q, q.x1, q.y1, q.z),
                                   Corner(q, q.x0, q.y1, q.z)})
            cmd.AddSurfaceVertex(surface, v.x(), v.y(), v.z(), 0, 0);
        cmd.AddSurfaceTriangle(surface, 0, 1, 2);
        cmd.AddSurfaceTriangle(surface, 0, 2, 3);
    }
    return mesh;
}

void RayTest::MoveQuad(std::uintptr_t mesh, int index, const Quad& q, float z) {
    const std::uintptr_t surface = cmd.GetMeshSurface(mesh, index);
    // Must list the corners in the order MakeQuadMesh added them, since vertices are addressed by
    // index; another order would twist the quad. The plane comes from the argument `z`, and `q.z`
    // is not read.
    const float corners[4][2] = {{q.x0, q.y0}, {q.x1, q.y0}, {q.x1, q.y1}, {q.x0, q.y1}};
    for (int i = 0; i < 4; ++i) {
        const btVector3 v = Corner(q, corners[i][0], corners[i][1], z);
        cmd.SetVertexPos(surface, i, v.x(), v.y(), v.z());
    }
}

void RayTest::ExpectHits(std::uintptr_t ray, const btVector3& from, const btVector3& to,
                         const std::vector<ExpectedHit>& expected) {
    ASSERT_NE(ray, 0u);
    // A wrong count leaves this function at once, so the loop never reads hits that are not there;
    // the calling test itself runs on.
    ASSERT_EQ(cmd.GetRayHitCount(ray), static_cast<std::int32_t>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto n = static_cast<std::int32_t>(i);
        const ExpectedHit& e = expected[i];
        EXPECT_EQ(cmd.GetRayHitEnt(ray, n), e.entity);
        // From x = 0 to x = 10, a fraction of 0.15 gives x = 1.5.
        const btVector3 point = (1.0f - e.fraction) * from + e.fraction * to;
        float p[3] = {}, normal[3] = {};
        cmd.GetRayHitPosEx(ray, p, n);
        cmd.GetRayHitNormEx(ray, normal, n);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(p[k], point[k], 1e-3f);
            EXPECT_NEAR(normal[k], e.normal[k], 1e-3f);
        }
        // Compared exactly, unlike the geometry above: both getters must report the same float.
        EXPECT_EQ(cmd.GetRayHitPosX(ray, n), p[0]);
        EXPECT_EQ(cmd.GetRayHitPosY(ray, n), p[1]);
        EXPECT_EQ(cmd.GetRayHitPosZ(ray, n), p[2]);
        EXPECT_EQ(cmd.GetRayHitNormX(ray, n), normal[0]);
        EXPECT_EQ(cmd.GetRayHitNormY(ray, n), normal[1]);
        EXPECT_EQ(cmd.GetRayHitNormZ(ray, n), normal[2]);
    }
    // Past the last hit: zeros, and the vectors left as they were.
    const auto past = static_cast<std::int32_t>(expected.size());
    // When no hits are expected, `past` is 0, so even the first index must read as empty.
    for (std::int32_t n : {past, -1}) {
        EXPECT_EQ(cmd.GetRayHitEnt(ray, n), 0u);
        EXPECT_EQ(cmd.GetRayHitSurface(ray, n), 0u);
        EXPECT_EQ(cmd.GetRayHitTriangle(ray, n), 0);
        EXPECT_EQ(cmd.GetRayHitPosX(ray, n), 0.0f);
        EXPECT_EQ(cmd.GetRayHitNormZ(ray, n), 0.0f);
        // Non-zero values, so that a getter writing zeros would show.
        float untouched[3] = {7, 8, 9};
        cmd.GetRayHitPosEx(ray, untouched, n);
        cmd.GetRayHitNormEx(ray, untouched, n);
        EXPECT_EQ(untouched[0], 7.0f);
        EXPECT_EQ(untouched[2], 9.0f);
    }
}

}  // namespace orv::physics::test
