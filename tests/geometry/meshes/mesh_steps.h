#pragma once
// The meshes' ports (MeshPorts) for the tests. MeshSubsystems is the brush, skinning and batch
// members as one class: a test overrides the steps it plays and SetMeshSubsystems puts them into
// the ports (a step it leaves alone answers as the port's fallback does), leaving the lit-surfaces
// member as it is installed. SetLitSurfacesAccess and LitSurfacesAccess put and read that member
// alone.
#include <cstdint>

#include "geometry/brushes/brush_record.h"
#include "geometry/meshes/mesh_ports.h"

namespace orv::geometry::test {

class MeshSubsystems {
 public:
    virtual ~MeshSubsystems() = default;
    virtual void ApplySurfaceBrush(SurfaceRecord& surface, std::uintptr_t brush) {
        MeshPorts{}.applySurfaceBrush(surface, *reinterpret_cast<const BrushRecord*>(brush));
    }
    virtual void AddEntBatchCount(scene::EntityRecord& entity, std::uint32_t triangles) {
        MeshPorts{}.addEntBatchCount(entity, triangles);
    }
    virtual void RemoveEntBatchCount(scene::EntityRecord& entity, std::uint32_t triangles) {
        MeshPorts{}.removeEntBatchCount(entity, triangles);
    }
    virtual void MakeEntBatchRoot(scene::EntityRecord& entity, std::uint32_t total) {
        MeshPorts{}.makeEntBatchRoot(entity, total);
    }
    virtual void ReleaseEntBatchRoot(scene::EntityRecord& entity, std::uint32_t total) {
        MeshPorts{}.releaseEntBatchRoot(entity, total);
    }
    virtual void FillSkinnedVertexBuffer(SurfaceRecord& surface, render::EngineVertex* destination) {
        MeshPorts{}.fillSkinnedVertexBuffer(surface, destination);
    }
};

inline MeshSubsystems*& InstalledMeshSubsystems() {
    static MeshSubsystems* installed = nullptr;
    return installed;
}

// Puts the steps (not owned) into the meshes' ports, or the fallbacks again with null.
inline void SetMeshSubsystems(MeshSubsystems* subsystems) {
    InstalledMeshSubsystems() = subsystems;
    MeshPorts ports;
    ports.litSurfacesOf = GetMeshPorts().litSurfacesOf;
    if (subsystems != nullptr) {
        ports.applySurfaceBrush = [](SurfaceRecord& surface, const BrushRecord& brush) {
            InstalledMeshSubsystems()->ApplySurfaceBrush(surface, reinterpret_cast<std::uintptr_t>(&brush));
        };
        ports.addEntBatchCount = [](scene::EntityRecord& entity, std::uint32_t triangles) {
            InstalledMeshSubsystems()->AddEntBatchCount(entity, triangles);
        };
        ports.removeEntBatchCount = [](scene::EntityRecord& entity, std::uint32_t triangles) {
            InstalledMeshSubsystems()->RemoveEntBatchCount(entity, triangles);
        };
        ports.makeEntBatchRoot = [](scene::EntityRecord& entity, std::uint32_t total) {
            InstalledMeshSubsystems()->MakeEntBatchRoot(entity, total);
        };
        ports.releaseEntBatchRoot = [](scene::EntityRecord& entity, std::uint32_t total) {
            InstalledMeshSubsystems()->ReleaseEntBatchRoot(entity, total);
        };
        ports.fillSkinnedVertexBuffer = [](SurfaceRecord& surface, render::EngineVertex* destination) {
            InstalledMeshSubsystems()->FillSkinnedVertexBuffer(surface, destination);
        };
    }
    SetMeshPorts(ports);
}

using LitSurfacesOfLight = IntrusiveList<scene::LitSurfaceLink>* (*)(scene::EntityRecord& light);

inline LitSurfacesOfLight LitSurfacesAccess() { return GetMeshPorts().litSurfacesOf; }
// Null puts the fallback back (no light has a list).
inline void SetLitSurfacesAccess(LitSurfacesOfLight access) {
    MeshPorts ports = GetMeshPorts();
    ports.litSurfacesOf = access != nullptr ? access : MeshPorts{}.litSurfacesOf;
    SetMeshPorts(ports);
}

}  // namespace orv::geometry::test
