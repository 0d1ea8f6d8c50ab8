#pragma once
// What the bounding tests share: the meshes' fixture (the assembled engine with a DX window), box
// meshes, the main-loop step's bounds passes, a tick, and a recomputation of every box and batch
// counter from the tree.
#include <string>
#include <vector>

#include "scene/entities/bounding_block.h"
#include "scene/entities/entity_record.h"
#include "tests/geometry/meshes/meshes_fixture.h"

namespace orv::scene::test {

using render::Vector3;

class BoundsTest : public geometry::test::MeshesTest {
 protected:
    static EntityRecord& E(std::uintptr_t handle) { return *reinterpret_cast<EntityRecord*>(handle); }
    // A mesh under `parent` whose one surface holds the two corners of the box (and a vertex at each
    // other corner) and `triangles` triangles.
    std::uintptr_t BoxMesh(std::uintptr_t parent, Vector3 low, Vector3 high, std::uint32_t triangles = 0);
    // The surface of a box mesh.
    geometry::SurfaceRecord& Surface(std::uintptr_t mesh);
    // Sets the surface's triangle count (every triangle on vertex 0) through the triangle upkeep.
    static void SetTriangles(geometry::SurfaceRecord& surface, std::uint32_t triangles);
    // The main-loop step's bounds passes and deferred updates.
    static void Step();
    // The frame counter advances: a new tick.
    static void Tick();
    static std::uint32_t Frame();

    static const BoundingBoxRecord& Box(std::uintptr_t entity, int which, int set = kSetMesh) {
        return E(entity).bounds[static_cast<std::size_t>(set)][static_cast<std::size_t>(which)].box;
    }
};

// Every box of the mesh set and every batch counter of the entities checked against a
// recomputation from the tree; an empty text when all agree, else the first difference.
std::string CheckAgainstTree(const std::vector<std::uintptr_t>& entities);

::testing::AssertionResult BoxIs(const BoundingBoxRecord& box, Vector3 low, Vector3 high, float tolerance = 1e-4f);

}  // namespace orv::scene::test
