#pragma once
// What the mesh and surface tests share: the assembled engine with one small DX window on the
// Direct3D 9 back-end (so the default world, the facade device and the DX-window question are the
// real ones), the commands through a table bound with quiet handle checks, light lists that the
// test keeps, and every mesh, surface and window gone again after each test.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "tests/geometry/meshes/mesh_steps.h"
#include "tests/support/engine/bound_table.h"

namespace orv::geometry::test {

class MeshesTest : public ::testing::Test {
 protected:
    void SetUp() override;
    void TearDown() override;

    static std::uintptr_t H(const void* record) { return reinterpret_cast<std::uintptr_t>(record); }
    static SurfaceRecord& S(std::uintptr_t handle) { return *reinterpret_cast<SurfaceRecord*>(handle); }
    static MeshEntity& M(std::uintptr_t handle) {
        return *static_cast<MeshEntity*>(reinterpret_cast<scene::EntityRecord*>(handle));
    }

    // A surface of `count` vertices at the positions (x, y, z) given, appended straight into its
    // arrays as a loader fills them, with its counts and bounds upkeep.
    static void AddVertex(SurfaceRecord& surface, float x, float y, float z, std::uint32_t colour = 0xFFFFFFFF);
    static void AddTriangle(SurfaceRecord& surface, std::uint16_t a, std::uint16_t b, std::uint16_t c);

    orv::test::BoundTable bound{host::kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();
    // The lit-surfaces lists of the entities standing in for lights, and the engine's own access,
    // which each test puts back when it ends.
    static std::map<scene::EntityRecord*, IntrusiveList<scene::LitSurfaceLink>> litLists;
    LitSurfacesOfLight engineLitSurfaces = nullptr;
};

}  // namespace orv::geometry::test
