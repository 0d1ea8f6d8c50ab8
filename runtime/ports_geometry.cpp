// The ports of the geometry: what meshes and surfaces ask of the surface shading and of the lights,
// what texture records ask of the surfaces, and what the editing operations ask of the bone code.
// The shader code is not built: the brushes' ports keep their fallbacks.
#include "geometry/editing/editing_ports.h"
#include "geometry/meshes/mesh_ports.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/shading/surface_material.h"
#include "geometry/shading/surface_skinning.h"
#include "geometry/shading/vertex_weights.h"
#include "geometry/textures/texture_ports.h"
#include "physics/meshes/mesh_collision_data.h"
#include "runtime/port_wiring.h"
#include "scene/entities/batch_counters.h"
#include "scene/entities/entity_record.h"
#include "scene/view/light_record.h"

namespace orv::runtime {

void FillGeometryPorts() {
    // Surfaces are painted and skinned by the surface shading code; a surface's light links sit in
    // the light's lit-surfaces list.
    geometry::MeshPorts meshes;
    meshes.applySurfaceBrush = &geometry::PaintSurfaceWithBrush;
    // Uploads of skinned surfaces skin on the processor what the device cannot blend.
    meshes.fillSkinnedVertexBuffer = &geometry::FillSkinnedVertexBuffer;
    meshes.litSurfacesOf = [](scene::EntityRecord& entity) -> IntrusiveList<scene::LitSurfaceLink>* {
        scene::LightRecord* light = scene::AsLight(&entity);
        return light != nullptr ? &light->litSurfaces : nullptr;
    };
    // The triangles of an instance's geometry count in its own batch counter.
    meshes.addEntBatchCount = [](scene::EntityRecord& e, std::uint32_t n) {
        scene::AddEntBatchCount(e, e.ownBatch, n);
    };
    meshes.removeEntBatchCount = [](scene::EntityRecord& e, std::uint32_t n) {
        scene::RemoveEntBatchCount(e, e.ownBatch, n);
    };
    meshes.makeEntBatchRoot = [](scene::EntityRecord& e, std::uint32_t n) {
        scene::MakeEntBatchRoot(e, e.ownBatch, n);
    };
    meshes.releaseEntBatchRoot = [](scene::EntityRecord& e, std::uint32_t n) {
        scene::ReleaseEntBatchRoot(e, e.ownBatch, n);
    };
    // Mesh collision data follow the instances that use a mesh as a shape.
    physics::FillMeshShapePorts(meshes);
    geometry::SetMeshPorts(meshes);

    // A texture record whose flags change has the surfaces that use it reclassified.
    geometry::TexturePorts textures;
    textures.reclassifySurface = &geometry::ClassifySurfaceMaterial;
    geometry::SetTexturePorts(textures);

    // Vertices added or updated by the editing commands take their bone bytes and weights through
    // the bone code, which keeps the skinned-vertex bits.
    geometry::EditingPorts editing;
    editing.assignVertexBone = &geometry::AssignVertexBone;
    editing.assignVertexWeight = &geometry::AssignVertexWeight;
    geometry::SetEditingPorts(editing);
}

}  // namespace orv::runtime
