#pragma once
// Instance groups: a surface shared by several entities through one mesh data is queued once; its
// render item's group (the render core's pooled InstanceGroup record) lists the further entities as
// pooled nodes whose payload is the entity. The group's count is 1 (the item's own entity) plus
// its entries; a null group, or the core's shared empty set, is the not-instanced marker.
#include <cstdint>

#include "geometry/meshes/pooled_nodes.h"
#include "render/core/render_pools.h"
#include "scene/entities/entity_record.h"

namespace orv::pipeline {

// A group taken from the render core's pool with count 1 and no entries; null without memory.
render::core::InstanceGroup* TakeInstanceGroup();
// Appends an entity; false (nothing changed) without memory.
bool AppendInstance(render::core::InstanceGroup& group, scene::EntityRecord* entity);
// The number of entities drawn: 1 for the marker.
std::uint32_t InstanceCount(const render::core::InstanceGroup* group);
bool IsInstanced(const render::core::InstanceGroup* group);
// Gives the entries back to the pooled-node store (the group itself goes back with its item).
void ReleaseInstanceEntries(render::core::InstanceGroup& group);

// Calls visit(entity) for every further entity in the order they were appended.
template <class Visit>
void ForEachInstanceEntity(const render::core::InstanceGroup* group, Visit visit) {
    if (!IsInstanced(group)) return;
    for (geometry::PooledNode* node = group->firstEntry; node != nullptr;) {
        geometry::PooledNode* next = node->link.NextOwner();
        visit(*reinterpret_cast<scene::EntityRecord*>(node->data));
        node = next;
    }
}

}  // namespace orv::pipeline
