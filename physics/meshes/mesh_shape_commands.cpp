// The mesh-shape commands: a mesh entity's triangles as its static or dynamic shape.
#include "gen/commands/mesh_shape_commands.h"

#include "base/handles.h"
#include "physics/meshes/mesh_shapes.h"

namespace orv::cmd {

void AddEntMeshShape(std::uintptr_t handle, std::int32_t recursive) {
    physics::AttachEntMeshShape(*FromHandle<scene::EntityRecord>(handle), false, recursive != 0);
}

void AddEntMeshDynamicShape(std::uintptr_t handle, std::int32_t recursive) {
    physics::AttachEntMeshShape(*FromHandle<scene::EntityRecord>(handle), true, recursive != 0);
}

}  // namespace orv::cmd
