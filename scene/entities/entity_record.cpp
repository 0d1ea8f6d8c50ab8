/*
 * Builds the record that all kinds of entity share, takes it apart again, and queues entities for
 * the deferred update. InitEntity links a new record hidden at the top level of a world; its
 * creator then parents and shows it. DestroyEnt picks the routine for the kind, ReleaseEntRecord
 * removes children and unlinks the entity, and FreeEntRecord must come last because it can delete
 * the record. Queued entities hang in their parent's dirty list, and top-level ones in one global
 * list.
 */
#include "scene/entities/entity_record.h"

#include <new>

#include "base/engine_memory.h"
#include "render/core/occlusion.h"
#include "render/facade/windows/dx_window_record.h"
#include "scene/entities/entity_relink.h"
#include "scene/graph/scene_graph.h"
#include "scene/scene_ports.h"
#include "scene/scene_state.h"
#include "scene/transforms/transform_commits.h"
#include "scene/worlds/world_record.h"

namespace orv::scene {
namespace {

IntrusiveList<EntityRecord> g_dirtyRoots;

// Fetches the first child afresh each time, because DestroyEnt frees the record that a saved link
// would lie in.
void DestroyChildren(EntityRecord& entity) {
    while (EntityRecord* child = FirstChild(entity)) DestroyEnt(*child);
}

// Entity destruction holds the body-movement, command-queue and entity-transform locks from the
// removal of the body to the unlinking of the scene node, so that the physics thread never sees a
// half-destroyed entity.
struct DestructionLocks {
    DestructionLocks() { GetScenePorts().lockForDestruction(); }
    ~DestructionLocks() { GetScenePorts().unlockAfterDestruction(); }
    DestructionLocks(const DestructionLocks&) = delete;
    DestructionLocks& operator=(const DestructionLocks&) = delete;
};

}  // namespace

EntityRecord::EntityRecord(host::HandleType kindTag)
    : header(host::HandleType::Entity, this), kindHeader(kindTag, this) {
    // List walks get from a link back to its record through owner, so the links are set before any
    // list can hold them.
    dirtyLink.owner = copyLink.owner = physicsMovedLink.owner = animatedLink.owner = this;
    for (auto& link : renderLinks) link.owner = this;
}

const char* EntityKindWord(std::int32_t kind) {
    static constexpr const char* kWords[] = {"Pivot", "Mesh", "Bone", "Camera", "Light", "Sound", "Listener"};
    // Kinds start at 1 and the table at 0: kind 1 gives kWords[0], "Pivot", and kind 7 gives
    // "Listener", while 0 and 8 give null.
    return kind >= kKindPivot && kind <= kKindListener ? kWords[kind - 1] : nullptr;
}

bool InitEntity(EntityRecord& entity, std::int32_t kind, SceneRoot* worldRoot, bool keepDefaults) {
    if (!render::facade::DxWindowsExist()) return false;
    entity.kind = kind;
    entity.animationSpeed = 1.0;
    entity.orbitCentre = {0.0f, 0.0f, 0.0f};
    entity.orbitAxis = {0.0f, 1.0f, 0.0f};
    if (worldRoot == nullptr) {
        WorldRecord* current = CurrentWorld();
        if (current == nullptr) return false;  // no world to live in (the engine is not started)
        worldRoot = &current->root;
    }
    // Resets the node, which would lose existing links, so this must come before LinkSceneNode.
    entity.node = SceneNode{};
    entity.node.owner = &entity;
    entity.node.kind = kind;
    entity.node.worldLink.owner = &entity.node;
    entity.node.siblingLink.owner = &entity.node;
    if (!LinkSceneNode(entity.node, Scene().currentZGroup, nullptr, worldRoot)) return false;
    // With keepDefaults these fields stay as the caller left them. The hooks start out null, so
    // such a caller must supply its own before visibility is set or asked.
    if (!keepDefaults) {
        entity.body.shapeScale = {1.0f, 1.0f, 1.0f};
        entity.setVisible = SetNodeVisible;
        entity.getVisible = GetNodeVisible;
        entity.scale = entity.previousScale = {1.0f, 1.0f, 1.0f};
    }
    // One behind the counter, so no stamp looks as if its work was done this frame: at frame 100
    // they hold 99. At 0 the value wraps to 4294967295, which still differs.
    const std::uint32_t before = FrameCounter() - 1;
    entity.frameStamps.fill(before);
    entity.ownSweptStamp = before;
    entity.animationRenderStamp = Scene().renderFrameNumber;
    entity.lastSeenRenderFrame = Scene().renderFrameNumber;
    // Not yet stepped on this tick: a new entity that starts playing is stepped on the next one.
    entity.lastAnimatedTick = Scene().tickNumber - 1;
    entity.drawnStamp = Scene().renderFrameNumber - 1;
    entity.body.linearFactor = {1.0f, 1.0f, 1.0f};
    entity.body.angularFactor = 1.0f;
    entity.body.maxSlope = 45.0f;
    entity.body.gravityFactor = 1.0f;
    return true;
}

void DestroyEnt(EntityRecord& entity) {
    if (entity.kind == kKindPivot) {
        DestroyPivot(entity);
        return;
    }
    // True means the kind's own routine has dealt with the entity, so it must not be touched
    // afterwards. Otherwise the common teardown runs here.
    if (GetScenePorts().destroyKindEntity(entity)) return;
    ReleaseEntRecord(entity);
    FreeEntRecord(&entity, true);
}

void ReleaseEntRecord(EntityRecord& entity) {
    const ScenePorts& ports = GetScenePorts();
    // Done before the locks below, so that each child's teardown finishes its own locking first.
    DestroyChildren(entity);
    // A world's default light killed by the program leaves no dangling pointer in its world.
    if (entity.kind == kKindLight) ForgetDefaultLight(entity);
    {
        DestructionLocks locks;
        ports.releaseEntPhysics(entity);
        SceneState& state = Scene();
        // This state is shared by the scene, so it is raised only around the call that hands the
        // entity its own scale again.
        state.scaleSync = true;
        SetEntScale(entity, entity.scale);
        state.scaleSync = false;
        ports.releaseEntTracks(entity);
        ports.releaseEntTweenSteps(entity);
        FreeEngineMemory(entity.name);
        entity.name = nullptr;
        // A second pass, so the node has no children when it is unlinked even if one was attached
        // since the first.
        DestroyChildren(entity);
        // Must precede UnlinkSceneNode: it needs the parent to find the dirty list that holds the
        // entity and to mark the parent's boxes for rebuilding.
        DetachEntFromParent(entity);
        UnlinkSceneNode(entity.node, true);
    }
    entity.header.Release();
}

void FreeEntRecord(EntityRecord* entity, bool del) {
    entity->kindHeader.Release();
    render::core::ReleaseHolderOcclusionRecords(entity->ownBatch);
    render::core::ReleaseHolderOcclusionRecords(entity->childrenBatch);
    if (del) delete entity;
}

EntityRecord* CreatePivot(EntityRecord* parent) {
    auto* entity = new (std::nothrow) EntityRecord(host::HandleType::Pivot);
    if (entity == nullptr) return nullptr;
    if (!InitEntity(*entity, kKindPivot, nullptr, false)) {
        // ReleaseEntRecord would normally release this tag, but it is not run for an entity that
        // was never linked.
        entity->header.Release();
        FreeEntRecord(entity, true);
        return nullptr;
    }
    // The pivot already sits at the top level of the current world, so keeping its global
    // placement leaves it where it was.
    if (parent != nullptr) ReparentEnt(*entity, parent, true);
    entity->setVisible(*entity, true);
    return entity;
}

void DestroyPivot(EntityRecord& entity) {
    ReleaseEntRecord(entity);
    FreeEntRecord(&entity, true);
}

// Sums the changes of all entities, while cullRevision counts those of one.
constinit std::uint64_t gEntCullChanges = 0;

void SetNodeVisible(EntityRecord& entity, bool visible) {
    const bool now = (entity.node.flags & kNodeVisible) != 0;
    // The toggle and the counts below rely on a real change: showing a visible node again would
    // hide it.
    if (now == visible) return;
    entity.node.flags ^= kNodeVisible;
    UpdateNodeVisibleCounts(entity.node, visible);
}

bool GetNodeVisible(const EntityRecord& entity) { return (entity.node.flags & kNodeVisible) != 0; }

// The entity must not be queued already, or its link would be appended twice. Marking the parent
// queues it in turn, so the calls climb until they meet a queued ancestor or a root. For a
// grandchild C under B under A, A joins the root list, B joins A's list and C joins B's.
void QueueDirtyEnt(EntityRecord& entity) {
    entity.flags |= kEntQueued;
    if (EntityRecord* parent = entity.Parent()) {
        MarkEntDirty(*parent, kEntChildQueued);
        AppendListNode(parent->dirtyChildren, entity.dirtyLink, &entity);
    } else {
        AppendListNode(DirtyRoots(), entity.dirtyLink, &entity);
    }
}

IntrusiveList<EntityRecord>& DirtyRoots() { return g_dirtyRoots; }

}  // namespace orv::scene
