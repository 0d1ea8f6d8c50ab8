/*
 * Builds and empties the lists of further entities drawn with one surface. A group's count
 * includes the surface's own entity, so it is one more than the number of entries: two appended
 * entities give 3.
 */
#include "pipeline/draw/instance_groups.h"

namespace orv::pipeline {

render::core::InstanceGroup* TakeInstanceGroup() {
    render::core::InstanceGroup* group = render::core::InstanceGroupPool().Take();
    if (group != nullptr) group->count = 1;
    return group;
}

// Returns false with the group unchanged when no node is available. Duplicates are not checked
// for.
bool AppendInstance(render::core::InstanceGroup& group, scene::EntityRecord* entity) {
    geometry::PooledNode* node = geometry::AllocPooledNode();
    if (node == nullptr) return false;
    node->data = reinterpret_cast<std::uintptr_t>(entity);
    node->link.owner = node;
    node->link.next = nullptr;
    geometry::PooledNode* last = group.lastEntry;
    node->link.prev = last != nullptr ? &last->link : nullptr;
    if (last != nullptr)
        last->link.next = &node->link;
    else
        group.firstEntry = node;
    group.lastEntry = node;
    ++group.count;
    return true;
}

bool IsInstanced(const render::core::InstanceGroup* group) {
    return group != nullptr && group != render::core::SharedEmptyInstanceGroup() && group->firstEntry != nullptr;
}

// A null, shared empty or entryless group counts as 1, the entity itself.
std::uint32_t InstanceCount(const render::core::InstanceGroup* group) { return IsInstanced(group) ? group->count : 1; }

void ReleaseInstanceEntries(render::core::InstanceGroup& group) {
    if (&group == render::core::SharedEmptyInstanceGroup()) return;
    for (geometry::PooledNode* node = group.firstEntry; node != nullptr;) {
        // The next node is read before this one is freed, as its link goes with it.
        geometry::PooledNode* next = node->link.NextOwner();
        geometry::FreePooledNode(node);
        node = next;
    }
    group.firstEntry = group.lastEntry = nullptr;
    group.count = 1;
}

}  // namespace orv::pipeline
