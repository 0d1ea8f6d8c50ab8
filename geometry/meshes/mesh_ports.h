#pragma once
// What meshes and surfaces ask of the parts built beside them: the brush application of a surface
// (the brush code copies the brush into the surface, fills its material bits and runs
// ClassifySurfaceRender), the skinning of a surface's vertices on the processor, the batch counters
// of the deferred updates, and where a light keeps the surfaces it lights (the light code owns those
// lists). Each member starts as the fallback that describes "not present": no brush applied, the
// vertices copied as they are, no batch counts, no light lists (linking a light changes nothing).
// The runtime fills the members once when it assembles the engine (runtime/ports_geometry.cpp).
#include <cstdint>

#include "base/intrusive_list.h"
#include "render/interfaces/engine_vertex.h"

namespace orv::scene {
struct EntityRecord;
struct LitSurfaceLink;
}  // namespace orv::scene

namespace orv::geometry {

struct BrushRecord;
struct MeshData;
struct SurfaceRecord;

// Copies the surface's vertices for its vertex buffer as they are, and marks them final when the
// device cannot blend them.
void CopySurfaceVertices(SurfaceRecord& surface, render::EngineVertex* destination);

struct MeshPorts {
    void (*applySurfaceBrush)(SurfaceRecord& surface, const BrushRecord& brush) = [](SurfaceRecord&,
                                                                                     const BrushRecord&) {};
    // Writes the surface's vertices for its vertex buffer, skinned on the processor where the device
    // cannot blend them.
    void (*fillSkinnedVertexBuffer)(SurfaceRecord& surface, render::EngineVertex* destination) = &CopySurfaceVertices;
    // The batch counters of an instance of mesh data.
    void (*addEntBatchCount)(scene::EntityRecord& entity, std::uint32_t triangles) = [](scene::EntityRecord&,
                                                                                        std::uint32_t) {};
    void (*removeEntBatchCount)(scene::EntityRecord& entity, std::uint32_t triangles) = [](scene::EntityRecord&,
                                                                                           std::uint32_t) {};
    void (*makeEntBatchRoot)(scene::EntityRecord& entity, std::uint32_t total) = [](scene::EntityRecord&,
                                                                                    std::uint32_t) {};
    void (*releaseEntBatchRoot)(scene::EntityRecord& entity, std::uint32_t total) = [](scene::EntityRecord&,
                                                                                       std::uint32_t) {};
    // The lit-surfaces list of a light (null: the light has none, and linking it changes nothing).
    // Link node i of a surface sits in the list of the light in slot i.
    IntrusiveList<scene::LitSurfaceLink>* (*litSurfacesOf)(scene::EntityRecord& light) =
        [](scene::EntityRecord&) -> IntrusiveList<scene::LitSurfaceLink>* { return nullptr; };
    // Collision data (physics): an instance about to leave its mesh data stops using it as a shape
    // (its own shape keeps what it refers to); the last instance's mesh data frees its collision
    // data before it goes. Without physics no mesh has any.
    void (*leaveMeshShapeUse)(scene::EntityRecord& entity) = [](scene::EntityRecord&) {};
    void (*releaseMeshCollisionData)(MeshData& mesh) = [](MeshData&) {};
};

const MeshPorts& GetMeshPorts();
// Installs the ports; MeshPorts{} puts the fallbacks back.
void SetMeshPorts(const MeshPorts& ports);

}  // namespace orv::geometry
