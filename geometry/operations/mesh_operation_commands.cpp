// The mesh operation commands. The mesh commands act on a handle checked as a live mesh entity; the
// entity-tree commands on any live entity, skipping what is not a mesh. A vector argument is the
// address of three floats; switches and `recursive` are read from their low byte.
#include "base/handles.h"
#include "gen/commands/mesh_operations.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/operations/mesh_operations.h"

namespace orv::cmd {

using scene::EntityRecord;

namespace {

bool Truth(std::int32_t value) { return (value & 0xFF) != 0; }
EntityRecord& Ent(std::uintptr_t entity) { return *FromHandle<EntityRecord>(entity); }

// The geometry of a checked mesh entity; null for one that has none.
geometry::MeshData* Geometry(std::uintptr_t mesh) {
    geometry::MeshEntity* entity = geometry::AsMesh(FromHandle<EntityRecord>(mesh));
    return entity != nullptr ? entity->meshData : nullptr;
}

}  // namespace

void FitMeshEx(std::uintptr_t mesh, float* position, float* size, std::int32_t uniform) {
    if (geometry::MeshData* data = Geometry(mesh)) geometry::FitMeshData(*data, position, size, Truth(uniform));
}
void FitMesh(std::uintptr_t mesh, float x, float y, float z, float width, float height, float depth,
             std::int32_t uniform) {
    const float position[3] = {x, y, z};
    const float size[3] = {width, height, depth};
    if (geometry::MeshData* data = Geometry(mesh)) geometry::FitMeshData(*data, position, size, Truth(uniform));
}

void PositionMeshEx(std::uintptr_t mesh, float* offset) {
    if (geometry::MeshData* data = Geometry(mesh)) geometry::TranslateMeshData(*data, offset);
}
void PositionMesh(std::uintptr_t mesh, float x, float y, float z) {
    const float offset[3] = {x, y, z};
    if (geometry::MeshData* data = Geometry(mesh)) geometry::TranslateMeshData(*data, offset);
}
void RotateMeshEx(std::uintptr_t mesh, float* angles) {
    if (geometry::MeshData* data = Geometry(mesh)) geometry::RotateMeshData(*data, angles);
}
void RotateMesh(std::uintptr_t mesh, float pitch, float yaw, float roll) {
    const float angles[3] = {pitch, yaw, roll};
    if (geometry::MeshData* data = Geometry(mesh)) geometry::RotateMeshData(*data, angles);
}
void ScaleMeshEx(std::uintptr_t mesh, float* scale) {
    if (geometry::MeshData* data = Geometry(mesh)) geometry::ScaleMeshData(*data, scale);
}
void ScaleMesh(std::uintptr_t mesh, float x, float y, float z) {
    const float scale[3] = {x, y, z};
    if (geometry::MeshData* data = Geometry(mesh)) geometry::ScaleMeshData(*data, scale);
}
void PaintMesh(std::uintptr_t mesh, std::uintptr_t brush) {
    geometry::MeshData* data = Geometry(mesh);
    if (data != nullptr && brush != 0) geometry::PaintMeshData(*data, *FromHandle<geometry::BrushRecord>(brush));
}

void FlipMesh(std::uintptr_t entity, std::int32_t recursive) { geometry::FlipEntMeshes(Ent(entity), Truth(recursive)); }
void FlipMeshNormals(std::uintptr_t entity, std::int32_t recursive) {
    geometry::FlipEntMeshNormals(Ent(entity), Truth(recursive));
}
// The four-argument slot; the three-argument one fixes the angle at 60 degrees.
void UpdateMeshNormals(std::uintptr_t entity, std::int32_t smooth, std::int32_t recursive, float angle) {
    geometry::UpdateEntMeshNormals(Ent(entity), Truth(smooth), angle, Truth(recursive));
}
void UpdateMeshBinormalsAndTangents(std::uintptr_t entity, std::int32_t split, std::int32_t recursive) {
    geometry::UpdateEntMeshTangents(Ent(entity), Truth(split), Truth(recursive));
}
void UpdateMeshWeights(std::uintptr_t entity, std::int32_t recursive) {
    geometry::UpdateEntMeshWeights(Ent(entity), Truth(recursive));
}

}  // namespace orv::cmd
