// The mesh commands: making meshes, listing their surfaces, and reading or setting their box.
#include <cstdint>

#include "base/handles.h"
#include "gen/commands/meshes.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "render/math/program_memory.h"

namespace orv::cmd {

using namespace orv::geometry;

namespace {

// Turns command handles into entities and passes each command on to the mesh data behind them, so
// a mesh handle must name a mesh entity that has mesh data. Single box coordinates are read from
// the custom box or from a freshly refreshed one, depending on the custom bounding flag. Box
// writes count only while that flag is set, and they queue the mesh for a later bounding update
// instead of working it out at once.
MeshEntity& Mesh(std::uintptr_t handle) { return *static_cast<MeshEntity*>(FromHandle<scene::EntityRecord>(handle)); }
MeshData& Data(std::uintptr_t handle) { return *Mesh(handle).meshData; }

// The box after a bounding refresh.
const MeshBox& RefreshedBox(std::uintptr_t handle) {
    MeshData& data = Data(handle);
    RefreshMeshBounding(data);
    return data.box;
}

// One corner coordinate: of the custom box while custom bounding is on, else of the refreshed box.
float BoxCoordinate(std::uintptr_t handle, int index) {
    MeshData& data = Data(handle);
    // Read straight from customBox, so a coordinate just set is returned before any update has
    // carried it to the mesh box.
    if (data.flags & kMeshCustomBounding) return data.customBox[index];
    const MeshBox& box = RefreshedBox(handle);
    // Indices 0 to 2 are low x, y, z and 3 to 5 are high x, y, z, so index 4 reads high[1].
    return index < 3 ? box.low[index] : box.high[index - 3];
}

// Does nothing while custom bounding is off: customBox is not in use then, and switching it on
// overwrites all six numbers with the current box.
void SetCustomCoordinate(std::uintptr_t handle, int index, float value) {
    MeshData& data = Data(handle);
    if (!(data.flags & kMeshCustomBounding)) return;
    data.customBox[index] = value;
    // Without the mark the next bounding update would skip this mesh, and its instances would not
    // hear of the new box.
    MarkMeshDataBoundingDirty(data);
}

// Under custom bounding the refreshed box is a copy of customBox, so a low of -1 and a high of 3
// give 4 whatever the surfaces measure.
float Extent(std::uintptr_t handle, int axis) {
    const MeshBox& box = RefreshedBox(handle);
    return box.high[axis] - box.low[axis];
}

}  // namespace

std::uintptr_t MakeMesh(std::uintptr_t parent) {
    // The handle has to carry the EntityRecord pointer, since Mesh reads it back as that type
    // before casting down to MeshEntity.
    return ToHandle(static_cast<scene::EntityRecord*>(CreateMesh(FromHandle<scene::EntityRecord>(parent))));
}

std::uintptr_t MakeMesh2D(std::uintptr_t viewport) {
    return ToHandle(static_cast<scene::EntityRecord*>(CreateMesh2D(FromHandle<scene::ViewportRecord>(viewport))));
}

std::uintptr_t GetFirstMeshCopy(std::uintptr_t mesh) {
    // The first entry of the data's instance list, which may be the entity that was passed in; 0
    // when the list is empty.
    const auto* first = Data(mesh).instances.first;
    return first != nullptr ? ToHandle(first->owner) : 0;
}

// Attaching needs a surface: a null one answers 0, the command's failure result.
std::int32_t AddMeshSurface(std::uintptr_t mesh, std::uintptr_t surface) {
    if (surface == 0) return 0;
    // The result is the new surface count, so a newly attached surface has the index one below it.
    // A surface this mesh already owns gives the unchanged count.
    return static_cast<std::int32_t>(AttachSurfaceToMeshData(Data(mesh), *FromHandle<SurfaceRecord>(surface)));
}

void RemoveMeshSurface(std::uintptr_t mesh, std::int32_t index, std::int32_t destroy) {
    // Only the low byte of destroy counts, so 256 detaches without deleting. A negative index
    // turns into a huge unsigned one, which fails the range check and leaves the mesh alone.
    DetachSurfaceFromMeshData(Data(mesh), static_cast<std::uint32_t>(index), (destroy & 0xFF) != 0);
}

std::int32_t GetMeshSurfaceCount(std::uintptr_t mesh) { return static_cast<std::int32_t>(Data(mesh).surfaceCount); }

std::uintptr_t GetMeshSurface(std::uintptr_t mesh, std::int32_t index) {
    // A negative index wraps past the surface count and finds null, like any other index beyond
    // the end.
    return ToHandle(MeshSurfaceAt(Data(mesh), static_cast<std::uint32_t>(index)));
}

float GetMeshWidth(std::uintptr_t mesh) { return Extent(mesh, 0); }
float GetMeshHeight(std::uintptr_t mesh) { return Extent(mesh, 1); }
float GetMeshDepth(std::uintptr_t mesh) { return Extent(mesh, 2); }

std::int32_t GetMeshTriangleCount(std::uintptr_t mesh) {
    const MeshData& data = Data(mesh);
    // Added up from the surfaces themselves, not taken from triangleTotal, the running figure that
    // batching goes by.
    std::uint32_t total = 0;
    for (std::uint32_t i = 0; i < data.surfaceCount; ++i) total += MeshSurfaceAt(data, i)->triangleCount;
    return static_cast<std::int32_t>(total);
}

std::int32_t GetMeshVertexCount(std::uintptr_t mesh) {
    const MeshData& data = Data(mesh);
    std::uint32_t total = 0;
    for (std::uint32_t i = 0; i < data.surfaceCount; ++i) total += MeshSurfaceAt(data, i)->vertexCount;
    return static_cast<std::int32_t>(total);
}

void SetMeshCustomBounding(std::uintptr_t mesh, std::int32_t on) {
    SwitchMeshCustomBounding(Data(mesh), static_cast<std::uint32_t>(on & 0xFF));
}

std::int32_t GetMeshCustomBounding(std::uintptr_t mesh) { return (Data(mesh).flags & kMeshCustomBounding) ? 1 : 0; }

void SetMeshBoundingEx(std::uintptr_t mesh, float* low, float* high) {
    MeshData& data = Data(mesh);
    // With custom bounding off, neither pointer is read.
    if (!(data.flags & kMeshCustomBounding)) return;
    const render::Vector3 l = render::ReadProgramValue<render::Vector3>(low);
    const render::Vector3 h = render::ReadProgramValue<render::Vector3>(high);
    const float box[6] = {l.x, l.y, l.z, h.x, h.y, h.z};
    for (int i = 0; i < 6; ++i) data.customBox[i] = box[i];
    // One mark after all six numbers, so no update can run on a half-written box.
    MarkMeshDataBoundingDirty(data);
}

void SetMeshBoundingLowX(std::uintptr_t mesh, float value) { SetCustomCoordinate(mesh, 0, value); }
void SetMeshBoundingLowY(std::uintptr_t mesh, float value) { SetCustomCoordinate(mesh, 1, value); }
void SetMeshBoundingLowZ(std::uintptr_t mesh, float value) { SetCustomCoordinate(mesh, 2, value); }
void SetMeshBoundingHighX(std::uintptr_t mesh, float value) { SetCustomCoordinate(mesh, 3, value); }
void SetMeshBoundingHighY(std::uintptr_t mesh, float value) { SetCustomCoordinate(mesh, 4, value); }
void SetMeshBoundingHighZ(std::uintptr_t mesh, float value) { SetCustomCoordinate(mesh, 5, value); }

void GetMeshBoundingEx(std::uintptr_t mesh, float* low, float* high) {
    float box[6];
    for (int i = 0; i < 6; ++i) box[i] = BoxCoordinate(mesh, i);
    render::WriteProgramValue(low, render::Vector3{box[0], box[1], box[2]});
    render::WriteProgramValue(high, render::Vector3{box[3], box[4], box[5]});
}

float GetMeshBoundingLowX(std::uintptr_t mesh) { return BoxCoordinate(mesh, 0); }
float GetMeshBoundingLowY(std::uintptr_t mesh) { return BoxCoordinate(mesh, 1); }
float GetMeshBoundingLowZ(std::uintptr_t mesh) { return BoxCoordinate(mesh, 2); }
float GetMeshBoundingHighX(std::uintptr_t mesh) { return BoxCoordinate(mesh, 3); }
float GetMeshBoundingHighY(std::uintptr_t mesh) { return BoxCoordinate(mesh, 4); }
float GetMeshBoundingHighZ(std::uintptr_t mesh) { return BoxCoordinate(mesh, 5); }

// The qualifier is needed: the bare name would find this function and recurse without end.
void KillAllMeshes() { geometry::KillAllMeshes(); }

}  // namespace orv::cmd
