#include "scene/entities/entity_relink.h"

#include "scene/entities/batch_counters.h"
#include "scene/entities/entity_record.h"
#include "scene/graph/scene_graph.h"
#include "scene/scene_ports.h"
#include "scene/transforms/transform_commits.h"
#include "scene/transforms/transforms.h"

namespace orv::scene {
namespace {

// The entity-transform lock around a relink, because the physics thread reads the hierarchy when
// it writes body transforms back.
struct EntityTransformLock {
    EntityTransformLock() { GetScenePorts().lockEntityTransforms(); }
    ~EntityTransformLock() { GetScenePorts().unlockEntityTransforms(); }
    EntityTransformLock(const EntityTransformLock&) = delete;
    EntityTransformLock& operator=(const EntityTransformLock&) = delete;
};

}  // namespace

void DetachEntFromParent(EntityRecord& entity) {
    const ScenePorts& ports = GetScenePorts();
    entity.body.savedConstraintKind = entity.body.constraintKind;
    ports.detachEntPhysics(entity);
    EntityRecord* parent = entity.Parent();
    DetachEntBatchCounts(entity);
    if ((entity.flags & kEntQueued) != 0) {
        entity.flags &= ~kEntQueued;
        if (parent != nullptr)
            UnlinkListNode(parent->dirtyChildren, &entity.dirtyLink, false);
        else
            UnlinkListNode(DirtyRoots(), &entity.dirtyLink, false);
    }
    // The parent loses a child whether or not the child was queued: its children boxes are rebuilt.
    if (parent != nullptr) MarkEntDirty(*parent, kEntChildrenBoxesChanged);
    InvalidateEntLocalCaches(entity);
}

void AfterRelinkEnt(EntityRecord& entity) {
    if (EntityRecord* parent = entity.Parent()) {
        // The entity's boxes are rebuilt in its new parent's space (a top-level entity keeps none of
        // its own), and the new parent gains a child whether or not the child had pending work.
        MarkEntDirty(entity, kEntTransformChanged);
        MarkEntDirty(*parent, kEntChildrenBoxesChanged);
    } else if ((entity.flags & kEntPendingBoundingBits) != 0 && (entity.flags & kEntQueued) == 0) {
        MarkEntDirty(entity, 0);  // queued again as a root with its pending bits
    }
    const std::int32_t group = entity.collisionGroup;
    entity.collisionGroup = 0;  // the reset must not rebuild the body
    ResetEntState(entity, true);
    entity.collisionGroup = group;
    AttachEntBatchCounts(entity);
    GetScenePorts().enableEntPhysics(entity);
}

void ReparentEnt(EntityRecord& entity, EntityRecord* parent, bool keepGlobal) {
    Vector3 position{};
    EulerAngles rotation{};
    if (keepGlobal) {
        GetEntPosition(entity, position, true);
        GetEntRotation(entity, rotation, true);
    }
    {
        EntityTransformLock lock;
        RelinkSceneNode(entity.node, parent != nullptr ? &parent->node : nullptr, nullptr);
    }
    GetScenePorts().entityRegrouped(entity, true);
    if (keepGlobal) {
        SetEntPosition(entity, position, true);
        SetEntRotation(entity, rotation, true);
        ResetEntState(entity, true);
    }
}

void MoveEntToWorld(EntityRecord& entity, SceneRoot& world) {
    if (WorldOfEnt(entity) == &world) return;
    {
        EntityTransformLock lock;
        RelinkSceneNode(entity.node, nullptr, &world);
    }
    GetScenePorts().entityRegrouped(entity, true);
}

void ReleaseEntChildren(EntityRecord& entity, bool kill) {
    while (EntityRecord* child = FirstChild(entity)) {
        if (kill)
            DestroyEnt(*child);
        else
            ReparentEnt(*child, nullptr, true);
    }
}

void ApplyEntZGroup(EntityRecord& entity, std::int32_t programZ, bool recursive) {
    if (recursive) ForEachChild(entity, [programZ](EntityRecord& child) { ApplyEntZGroup(child, programZ, true); });
    SetNodeZGroup(entity.node, programZ, false);
    GetScenePorts().entityRegrouped(entity, false);
}

void ApplyEntVisibility(EntityRecord& entity, bool visible, bool recursive) {
    if (recursive) ForEachChild(entity, [visible](EntityRecord& child) { ApplyEntVisibility(child, visible, true); });
    entity.setVisible(entity, visible);
}

EntityRecord* GetEntChildAt(const EntityRecord& entity, std::uint32_t index) {
    if (index >= entity.node.childCount) return nullptr;
    auto* c = entity.node.children.first;
    for (std::uint32_t i = 0; i < index && c != nullptr; ++i) c = c->next;
    return c != nullptr ? c->owner->owner : nullptr;
}

SceneRoot* WorldOfEnt(const EntityRecord& entity) { return WorldOfNode(entity.node); }

}  // namespace orv::scene
