#pragma once
// Rays and mesh shapes through the bound command table, on real Bullet worlds: meshes built of
// quads (one surface each), and the checks of a ray's hits against hits computed in the test.
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "geometry/meshes/mesh_entity.h"
#include "tests/physics/body_command_fixture.h"

namespace orv::physics::test {

// A quad of a mesh: corners (x0, y0) to (x1, y1) in the plane z = `z` when `flat` is false, else
// corners (x0, z0 = y0) to (x1, z1 = y1) in the plane y = `z`. Triangles (0, 1, 2) and (0, 2, 3)
// share the diagonal from corner 0 to corner 2.
struct Quad {
    float x0, y0, x1, y1, z;
    bool flat = false;
};

// A hit as the test expects it: the entity, the fraction, the normal.
struct ExpectedHit {
    std::uintptr_t entity;
    float fraction;
    btVector3 normal;
};

// Group 1 collides with itself: a body whose group has no partner is never hit by a ray.
class RayTest : public BodyCommandTest {
 protected:
    void SetUp() override {
        BodyCommandTest::SetUp();
        cmd.SetCollisions(1, 1, 0, 0, 0);
    }
    // A mesh entity with one surface per quad.
    std::uintptr_t MakeQuadMesh(const std::vector<Quad>& quads);
    // Moves every vertex of the mesh's surface `index` to height `z` (the quad's plane).
    void MoveQuad(std::uintptr_t mesh, int index, const Quad& quad, float z);
    // The hits of the ray, each point at (1 - f) x from + f x to.
    void ExpectHits(std::uintptr_t ray, const btVector3& from, const btVector3& to,
                    const std::vector<ExpectedHit>& expected);
    static geometry::MeshEntity& Mesh(std::uintptr_t h) {
        return *static_cast<geometry::MeshEntity*>(FromHandle<scene::EntityRecord>(h));
    }
};

}  // namespace orv::physics::test
