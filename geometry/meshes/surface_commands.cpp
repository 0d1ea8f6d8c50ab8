// The surface commands: making and killing surfaces, the mesh a surface belongs to, and their
// locking, dynamic and software-bone modes.
#include <cstdint>

#include "base/handles.h"
#include "gen/commands/meshes.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/mesh_ports.h"
#include "geometry/meshes/surface_record.h"
#include "render/facade/windows/dx_window_record.h"

namespace orv::cmd {

using namespace orv::geometry;

namespace {

// The handle is dereferenced without a null check, so callers must pass a surface that still
// exists.
SurfaceRecord& Surf(std::uintptr_t handle) { return *FromHandle<SurfaceRecord>(handle); }
// Only the low byte counts: 1 and 257 are true, 0 and 256 are false.
bool Truth(std::int32_t value) { return (value & 0xFF) != 0; }
std::int32_t Flag(std::uintptr_t surface, std::uint32_t bit) { return (Surf(surface).flags & bit) ? 1 : 0; }

// Returns 0 when no window exists, when memory runs out or when the mesh takes no further surface.
// If AsMesh yields no mesh, the surface is made without an owner.
std::uintptr_t MakeSurfaceIn(std::uintptr_t mesh, std::uintptr_t brush) {
    if (!render::facade::DxWindowsExist()) return 0;
    SurfaceRecord* surface = NewSurface();
    if (surface == nullptr) return 0;
    if (MeshEntity* owner = AsMesh(FromHandle<scene::EntityRecord>(mesh))) {
        // A result of 0 means the surface did not join. It is already in the list of all surfaces,
        // so it has to be deleted rather than dropped.
        if (AttachSurfaceToMeshData(*owner->meshData, *surface) == 0) {
            DeleteSurfaceRecord(surface);
            return 0;
        }
    }
    // The brush comes after the attachment, so that the surface has its owner by then and a failed
    // attachment has no brush to undo.
    if (brush != 0) GetMeshPorts().applySurfaceBrush(*surface, *reinterpret_cast<const BrushRecord*>(brush));
    return ToHandle(surface);
}

}  // namespace

std::uintptr_t MakeSurface(std::uintptr_t mesh, std::uintptr_t brush) { return MakeSurfaceIn(mesh, brush); }
// The same work with the two handles in the other order. Both have the same integer type, so the
// compiler does not notice a swap.
std::uintptr_t MakeSurface2(std::uintptr_t brush, std::uintptr_t mesh) { return MakeSurfaceIn(mesh, brush); }

// The record's destructor does the whole teardown, including leaving its mesh; the handle is
// invalid afterwards.
void KillSurface(std::uintptr_t surface) { DeleteSurfaceRecord(&Surf(surface)); }

// The first instance of the geometry that holds the surface; 0 for a surface in no geometry, or in
// one that no mesh entity uses.
std::uintptr_t GetSurfaceMesh(std::uintptr_t surface) {
    const MeshData* owner = Surf(surface).owner;
    if (owner == nullptr || owner->instances.first == nullptr) return 0;
    return ToHandle(owner->instances.first->owner);
}

void LockSurfaceData(std::uintptr_t surface, std::int32_t locked) {
    SetSurfaceDataLockedState(Surf(surface), Truth(locked));
}

std::int32_t IsSurfaceDataLocked(std::uintptr_t surface) { return Flag(surface, kSurfDataLocked); }

// Beyond the flag this may change the vertex buffer's usage, which makes the next upload build a
// new buffer.
void SetSurfaceSoftwareBones(std::uintptr_t surface, std::int32_t on) {
    SetSoftwareBonesState(Surf(surface), Truth(on));
}
std::int32_t GetSurfaceSoftwareBones(std::uintptr_t surface) { return Flag(surface, kSurfSoftwareBones); }

// A real change also marks the indices for upload and discards the index buffer's capacity;
// setting the present mode again does nothing.
void SetSurfaceDynamicTris(std::uintptr_t surface, std::int32_t on) {
    SetSurfaceDynamicTrisState(Surf(surface), Truth(on));
}
std::int32_t GetSurfaceDynamicTris(std::uintptr_t surface) { return Flag(surface, kSurfDynamicTris); }

void SetSurfaceDynamicVerts(std::uintptr_t surface, std::int32_t on) {
    SetSurfaceDynamicVertsState(Surf(surface), Truth(on));
}
std::int32_t GetSurfaceDynamicVerts(std::uintptr_t surface) { return Flag(surface, kSurfDynamicVerts); }

}  // namespace orv::cmd
