// The primitive commands: a new mesh under the parent with one builder's geometry, locked with its
// children; without a DX window or memory the half-built mesh goes and 0 is answered.
#include <cstdint>

#include "base/handles.h"
#include "gen/commands/primitives.h"
#include "geometry/materials/entity_material_tree.h"
#include "geometry/primitives/primitive_builders.h"

namespace orv::cmd {

using namespace orv::geometry;

namespace {

// The mesh is made before the build runs because the builder attaches its surface to that mesh's
// data. The build must answer null on failure, which is the only sign that makes the mesh go
// again.
template <typename Build>
std::uintptr_t MakePrimitive(std::uintptr_t parent, Build build) {
    MeshEntity* mesh = CreateMesh(FromHandle<scene::EntityRecord>(parent));
    if (mesh == nullptr) return 0;
    if (build(*mesh) == nullptr) {
        DestroyMeshEnt(*mesh);
        return 0;
    }
    UpdateEntMeshDataLock(*mesh, true, true);
    // Cast to the entity base first, so that the handle holds the address that FromHandle of an
    // EntityRecord reads back.
    return ToHandle(static_cast<scene::EntityRecord*>(mesh));
}

}  // namespace

std::uintptr_t MakePlane(float sizeX, float sizeZ, std::int32_t segments, std::uintptr_t parent) {
    // Capturing by reference is enough, as the build runs before MakePrimitive returns.
    return MakePrimitive(parent, [&](MeshEntity& mesh) { return BuildPlaneGeometry(&mesh, sizeX, sizeZ, segments); });
}

std::uintptr_t MakeCone(std::int32_t segments, std::uintptr_t parent) {
    return MakePrimitive(parent, [&](MeshEntity& mesh) { return BuildConeGeometry(&mesh, segments); });
}

std::uintptr_t MakeCube(std::int32_t segments, std::uintptr_t parent, std::int32_t singleSurface) {
    // The whole value is tested here, not its low byte as in the mesh operation commands: 256
    // counts as true.
    return MakePrimitive(parent,
                         [&](MeshEntity& mesh) { return BuildCubeGeometry(&mesh, segments, singleSurface != 0); });
}

std::uintptr_t MakeCylinder(std::int32_t segments, std::uintptr_t parent) {
    return MakePrimitive(parent, [&](MeshEntity& mesh) { return BuildCylinderGeometry(&mesh, segments); });
}

std::uintptr_t MakeSphere(std::int32_t segments, std::uintptr_t parent) {
    return MakePrimitive(parent, [&](MeshEntity& mesh) { return BuildSphereGeometry(&mesh, segments); });
}

std::uintptr_t MakePlane2D(float x, float y, float width, float height, std::uintptr_t viewport,
                           std::int32_t segments) {
    // This does not go through MakePrimitive: the plane takes a viewport instead of a parent, and
    // CreatePlane2D locks its mesh and destroys it on failure itself.
    return ToHandle(static_cast<scene::EntityRecord*>(
        CreatePlane2D(x, y, width, height, FromHandle<scene::ViewportRecord>(viewport), segments)));
}

}  // namespace orv::cmd
