/*
 * Gives mesh entities their mesh shape by marking the use, rebuilding the mesh's collision data,
 * building the shape and linking its record into the body's shape list, all while the collision
 * group is set to 0.
 */
#include "physics/meshes/mesh_shapes.h"

#include "physics/bodies/body_lifecycle.h"
#include "physics/meshes/mesh_collision_data.h"
#include "scene/scene_state.h"
#include "scene/transforms/transform_commits.h"

namespace orv::physics {
namespace {

// Sets the scale the entity already has, with scaleSync on for this one call; the previous setting
// then returns.
void RefreshScale(scene::EntityRecord& entity) {
    scene::SceneState& state = scene::Scene();
    const bool saved = state.scaleSync;
    state.scaleSync = true;
    scene::SetEntScale(entity, entity.scale);
    state.scaleSync = saved;
}

}  // namespace

void AttachEntMeshShape(scene::EntityRecord& entity, bool dynamic, bool recursive) {
    if (recursive)
        scene::ForEachChild(entity, [&](scene::EntityRecord& child) { AttachEntMeshShape(child, dynamic, true); });
    geometry::MeshEntity* mesh = geometry::AsMesh(&entity);
    // A second call for the same entity stops here, after its children have been visited.
    if (mesh == nullptr || mesh->meshShape != nullptr) return;
    const std::int32_t group = entity.collisionGroup;
    if (group != 0) ApplyEntCollisionGroup(entity, 0, false);
    mesh->wantsMeshShape = true;
    mesh->dynamicMeshShape = dynamic;
    UpdateEntMeshShapeUse(*mesh);
    if (mesh->meshData != nullptr) RebuildMeshCollisionData(*mesh->meshData);
    BuildEntMeshShape(*mesh, false);
    if (CollisionShapeRecord* record = MeshShapeOf(*mesh)) {
        AppendListNode(entity.body.shapes, record->entityLink, record);
        ++entity.body.shapeCount;
        ApplyEntShapeBaseScale(entity, {1, 1, 1}, false);
    }
    if (group != 0) {
        RefreshScale(entity);
        // A group outside 1 to 32 is put back as 0, for example 33 or -1.
        ApplyEntCollisionGroup(entity, group < 0 || group > 32 ? 0 : group, false);
        RefreshScale(entity);
    }
}

}  // namespace orv::physics
