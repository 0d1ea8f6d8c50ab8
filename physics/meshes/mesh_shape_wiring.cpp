// How the mesh shapes plug into the bodies, the executor and the geometry.
#include "physics/meshes/mesh_collision_data.h"

namespace orv::physics {

void FillMeshShapeBodyPorts(MeshShapePorts& ports) {
    ports.updateMeshShapeUse = [](scene::EntityRecord& entity) {
        if (geometry::MeshEntity* mesh = geometry::AsMesh(&entity)) UpdateEntMeshShapeUse(*mesh);
    };
    ports.runMeshShapeQueues = [] { RunMeshShapeQueues(); };
}

void FillMeshShapeExecutorPorts(ExecutorPorts& ports) {
    ports.applyShapeSwaps = [] { ApplyPendingShapeSwaps(); };
}

void FillMeshShapePorts(geometry::MeshPorts& ports) {
    // The leaving instance stops using the mesh as a shape while it still names its mesh data; its
    // mesh-shape record keeps the data it refers to.
    ports.leaveMeshShapeUse = [](scene::EntityRecord& entity) {
        geometry::MeshEntity* mesh = geometry::AsMesh(&entity);
        if (mesh == nullptr || (mesh->meshFlags & geometry::kMeshUsesShape) == 0) return;
        const bool wanted = mesh->wantsMeshShape;
        mesh->wantsMeshShape = false;
        UpdateEntMeshShapeUse(*mesh);
        mesh->wantsMeshShape = wanted;
    };
    ports.releaseMeshCollisionData = [](geometry::MeshData& mesh) {
        geometry::MarkMeshCollisionDirty(&mesh);
        RebuildMeshCollisionData(mesh);
    };
}

}  // namespace orv::physics
