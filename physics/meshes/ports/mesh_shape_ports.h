#pragma once
// What the body code asks of the mesh shapes (physics/meshes): removing shapes keeps the entity's
// use of its mesh data in line with its mesh-shape flag, and the frame preparation runs the
// mesh-shape queues. Without mesh shapes both do nothing.
#include "scene/entities/entity_record.h"

namespace orv::physics {

struct MeshShapePorts {
    void (*updateMeshShapeUse)(scene::EntityRecord& entity) = [](scene::EntityRecord&) {};
    void (*runMeshShapeQueues)() = [] {};
};

const MeshShapePorts& GetMeshShapePorts();
void SetMeshShapePorts(const MeshShapePorts& ports);

}  // namespace orv::physics
