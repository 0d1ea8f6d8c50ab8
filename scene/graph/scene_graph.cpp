// Linking and unlinking scene nodes. For every z-group in a node's subtree the node owns a slot
// that counts, per kind, its own entity and each child subtree once: as visible when the child's
// slot holds a visible entity of that kind, else as hidden. A change climbs the ancestors only as
// long as an ancestor's summary (empty, hidden, visible) changes.
#include "scene/graph/scene_graph.h"

#include <algorithm>
#include <new>

#include "scene/entities/entity_record.h"
#include "scene/entities/entity_relink.h"

namespace orv::scene {
namespace {

template <class Record>
struct Pool {
    // Holds only records waiting for use, and count is the length of this list: Grow raises it and
    // Take lowers it.
    IntrusiveList<Record> free;
    std::uint32_t count = 0;
};
Pool<ZGroupSlot> g_slotPool;
Pool<WorldGroup> g_groupPool;
std::uint64_t g_revision = 0;

// The count asked for is a total, not an increment: with 5 records waiting, a request for 9 makes
// 4 and a request for 3 makes none. If an allocation fails, the records already made stay in the
// pool for the next call.
template <class Record>
bool Grow(Pool<Record>& pool, std::uint32_t count) {
    while (pool.count < count) {
        auto* record = new (std::nothrow) Record{};
        if (record == nullptr) return false;
        AppendListNode(pool.free, record->poolLink, record);
        ++pool.count;
    }
    return true;
}

template <class Record>
Record* Take(Pool<Record>& pool) {
    // The pools were grown for the worst case before anything changed; a record made here is only
    // a guard against a miscount.
    if (pool.free.first == nullptr) return new Record{};
    auto* node = pool.free.first;
    UnlinkListNode(pool.free, node, false);
    --pool.count;
    return node->owner;
}

template <class Record>
void FreePool(Pool<Record>& pool) {
    while (auto* node = pool.free.first) {
        UnlinkListNode(pool.free, node, false);
        delete node->owner;
    }
    pool.count = 0;
}

// The slot starts with zero counts and no group. The caller has to raise useCount and a kind count
// together, and attach the slot itself when the owner is at the top level.
ZGroupSlot* NewSlot(SceneNode& owner, std::int32_t z) {
    ZGroupSlot* slot = Take<ZGroupSlot>(g_slotPool);
    slot->owner = &owner;
    slot->zGroup = z;
    owner.slots[static_cast<std::size_t>(z)] = slot;
    return slot;
}

// Call this only for an attached slot and only when its visible count for the kind has just gone
// from 0 to 1 or back. The link is taken from the opposite list, so a call without such a crossing
// would unlink it from a list it is not in.
void MoveKindLink(ZGroupSlot& slot, int kind, bool toVisible) {
    WorldGroup& group = *slot.group;
    auto& link = slot.kindLinks[static_cast<std::size_t>(kind)];
    UnlinkListNode(toVisible ? group.allHidden[kind] : group.withVisible[kind], &link, false);
    AppendListNode(toVisible ? group.withVisible[kind] : group.allHidden[kind], link, &slot);
}

void AttachSlotToGroup(ZGroupSlot& slot, SceneRoot* world) {
    if (world == nullptr) return;
    WorldGroup*& group = world->groups[static_cast<std::size_t>(slot.zGroup)];
    if (group == nullptr) {
        group = Take<WorldGroup>(g_groupPool);
        group->world = world;
        group->zGroup = slot.zGroup;
    }
    ++group->useCount;
    // Every kind is linked, even one with no entities, which goes to allHidden. The later moves
    // and the release can therefore rely on each link being in exactly one of the two lists.
    for (int k = 1; k < kKindSlots; ++k)
        AppendListNode(slot.visible[k] > 0 ? group->withVisible[k] : group->allHidden[k], slot.kindLinks[k], &slot);
    slot.group = group;
}

void ReleaseZGroupSlot(ZGroupSlot& slot) {
    WorldGroup* group = slot.group;
    if (group == nullptr) return;
    // The list is chosen from the current visible count, so that count must not have crossed zero
    // since the link was last placed. Change counts either through MoveKindLink or after the
    // release.
    for (int k = 1; k < kKindSlots; ++k)
        UnlinkListNode(slot.visible[k] > 0 ? group->withVisible[k] : group->allHidden[k], &slot.kindLinks[k], false);
    // A group's useCount is the number of slots attached to it. The last one out clears the
    // world's entry as well, so that the next attach makes a new group.
    if (--group->useCount == 0) {
        group->world->groups[static_cast<std::size_t>(group->zGroup)] = nullptr;
        delete group;
    }
    slot.group = nullptr;
}

void DeleteSlot(SceneNode& owner, ZGroupSlot* slot) {
    ReleaseZGroupSlot(*slot);
    owner.slots[static_cast<std::size_t>(slot->zGroup)] = nullptr;
    // Slots are freed and not put back in the pool, which is why each link tops the pool up again
    // first.
    delete slot;
}

// Reserves the worst case of a link: one slot per ancestor level and non-empty z-group, and one
// group per z-group.
bool GrowScenePools(const SceneNode& node, const SceneNode* newParent) {
    // Both counters start at 1, for the node's own level and for a z-group it may newly enter. A
    // node with 2 slots going under a parent that has one ancestor gives 3 levels times 3 slots: 9
    // slots and 3 groups reserved.
    std::uint32_t depth = 1;
    for (const SceneNode* n = newParent; n != nullptr; n = n->parent) ++depth;
    std::uint32_t slots = 1;
    for (const ZGroupSlot* slot : node.slots) slots += slot != nullptr ? 1 : 0;
    return GrowZGroupSlotPool(depth * slots) && GrowWorldGroupPool(slots);
}

// Carries one kind's new contribution of a node's slot at z up the ancestors.
void CarryUp(SceneNode& node, std::int32_t z, int kind, bool isVisible, SceneRoot* world) {
    bool first = true;
    for (SceneNode* a = node.parent; a != nullptr; a = a->parent) {
        ZGroupSlot* t = a->slots[static_cast<std::size_t>(z)];
        if (t == nullptr) {
            t = NewSlot(*a, z);
            // Attaching before the counts rise puts the new slot's links in allHidden, where
            // MoveKindLink expects to find them if the contribution is visible.
            if (a->parent == nullptr) AttachSlotToGroup(*t, world);
        }
        const bool wasV0 = t->visible[kind] == 0;
        const bool wasH0 = t->hidden[kind] == 0;
        if (isVisible) {
            ++t->visible[kind];
            if (!first) --t->hidden[kind];
            if (wasV0 && t->group != nullptr) MoveKindLink(*t, kind, true);
        } else {
            ++t->hidden[kind];
        }
        if (first) {
            ++t->useCount;
            first = wasV0 && wasH0;
        }
        // A visible contribution climbs until it meets an ancestor that already had a visible
        // entity of the kind. A hidden one climbs only through ancestors that had none of the kind
        // at all.
        if (!(isVisible ? wasV0 : first)) break;
    }
}

// Takes one kind's contribution of a node's slot at z out of the ancestors.
void CarryDown(SceneNode& node, std::int32_t z, int kind, bool isVisible) {
    bool first = true;
    for (SceneNode* a = node.parent; a != nullptr; a = a->parent) {
        ZGroupSlot* t = a->slots[static_cast<std::size_t>(z)];
        // The slot's useCount equals the sum of its visible and hidden counts over all kinds, so
        // zero means nothing is left in it. It is deleted with the kind's count still in place,
        // because the release reads that count to find the list. First stays true, since the next
        // ancestor loses this contribution too.
        if (first && --t->useCount == 0) {
            DeleteSlot(*a, t);
            continue;
        }
        if (isVisible) {
            --t->visible[kind];
            // The ancestor below still holds hidden entities of the kind, so its contribution here
            // changes from visible to hidden instead of disappearing.
            if (!first) ++t->hidden[kind];
            if (t->visible[kind] == 0 && t->group != nullptr) MoveKindLink(*t, kind, false);
        } else {
            --t->hidden[kind];
        }
        if (first) first = t->visible[kind] == 0 && t->hidden[kind] == 0;
        if (!(isVisible ? t->visible[kind] == 0 : first)) break;
    }
}

}  // namespace

bool GrowZGroupSlotPool(std::uint32_t count) { return Grow<ZGroupSlot>(g_slotPool, count); }
bool GrowWorldGroupPool(std::uint32_t count) { return Grow<WorldGroup>(g_groupPool, count); }

void FreeScenePools() {
    ++g_revision;
    FreePool<ZGroupSlot>(g_slotPool);
    FreePool<WorldGroup>(g_groupPool);
}

SceneRoot* WorldOfNode(const SceneNode& node) {
    const SceneNode* top = &node;
    while (top->parent != nullptr) top = top->parent;
    return top->world;
}

bool LinkSceneNode(SceneNode& node, std::int32_t z, SceneNode* newParent, SceneRoot* worldRoot) {
    if (!GrowScenePools(node, newParent)) return false;
    ++g_revision;
    bool changed = newParent != node.parent;
    // The world has to be looked up before the unlink, which may clear the parent and world
    // pointers that the lookup follows.
    SceneRoot* world = nullptr;
    if (newParent != nullptr) {
        world = WorldOfNode(*newParent);
    } else if (worldRoot != nullptr) {
        world = worldRoot;
        if (!changed) changed = WorldOfNode(node) != worldRoot;
    } else {
        world = WorldOfNode(node);
    }
    // The top-level slots attach to the groups of this world; a child's slots attach to none.
    SceneRoot* listWorld = newParent != nullptr ? nullptr : world;

    // When the place stays the same, as in a z-group change, only the counts come out. The node
    // keeps its position among its siblings or in the world's list.
    UnlinkSceneNode(node, changed);
    node.parent = newParent;
    // Set only after the unlink, which uses the old value to find the slot that counts the node's
    // own entity.
    node.zGroup = z;
    if (changed) {
        if (newParent != nullptr) {
            AppendListNode(newParent->children, node.siblingLink, &node);
            ++newParent->childCount;
        } else if (listWorld != nullptr) {
            AppendListNode(listWorld->topLevel, node.worldLink, &node);
            ++listWorld->topLevelCount;
            node.world = listWorld;
        }
    }

    // The node's own entity is counted before the slots are attached and carried up, so that the
    // lists and the ancestors see the final counts.
    ZGroupSlot* own = node.slots[static_cast<std::size_t>(z)];
    if (own == nullptr) own = NewSlot(node, z);
    ++own->useCount;
    if ((node.flags & kNodeVisible) != 0)
        ++own->visible[node.kind];
    else
        ++own->hidden[node.kind];

    // The slots already sum up the whole subtree, so a branch moves without visiting its
    // descendants: each ancestor receives at most one contribution per z-group and kind.
    for (std::int32_t zz = 0; zz < kZGroupCount; ++zz) {
        ZGroupSlot* s = node.slots[static_cast<std::size_t>(zz)];
        if (s == nullptr) continue;
        AttachSlotToGroup(*s, listWorld);
        for (int k = 1; k < kKindSlots; ++k)
            if (s->visible[k] > 0 || s->hidden[k] > 0) CarryUp(node, zz, k, s->visible[k] > 0, world);
    }
    return true;
}

void UnlinkSceneNode(SceneNode& node, bool detach) {
    ++g_revision;
    for (std::int32_t z = 0; z < kZGroupCount; ++z) {
        ZGroupSlot* s = node.slots[static_cast<std::size_t>(z)];
        if (s == nullptr) continue;
        for (int k = 1; k < kKindSlots; ++k)
            if (s->visible[k] > 0 || s->hidden[k] > 0) CarryDown(node, z, k, s->visible[k] > 0);
        // The slot leaves its group before the node's own entity is subtracted below, since the
        // release depends on the visible count that the links were placed by.
        ReleaseZGroupSlot(*s);
    }
    if (ZGroupSlot* own = node.slots[static_cast<std::size_t>(node.zGroup)]; own != nullptr) {
        // What remains comes from child subtrees in the same z-group. Those counts stay with the
        // node and are carried up again at its next link.
        if (--own->useCount > 0) {
            if ((node.flags & kNodeVisible) != 0)
                --own->visible[node.kind];
            else
                --own->hidden[node.kind];
        } else {
            DeleteSlot(node, own);
        }
    }
    // Detaching comes last because the counts above climb through node.parent.
    if (!detach) return;
    if (node.parent != nullptr) {
        UnlinkListNode(node.parent->children, &node.siblingLink, false);
        --node.parent->childCount;
        node.parent = nullptr;
    } else if (node.world != nullptr) {
        --node.world->topLevelCount;
        UnlinkListNode(node.world->topLevel, &node.worldLink, false);
        node.world = nullptr;
    }
}

void RelinkSceneNode(SceneNode& node, SceneNode* newParent, SceneRoot* worldRoot) {
    if (newParent == node.parent) {
        if (newParent != nullptr) return;
        // A node already at the top level moves only if a different world is named.
        if (worldRoot == nullptr || WorldOfNode(node) == worldRoot) return;
    }
    for (const SceneNode* n = newParent; n != nullptr; n = n->parent)
        if (n == &node) return;  // the node would become its own ancestor
    DetachEntFromParent(*node.owner);
    LinkSceneNode(node, node.zGroup, newParent, worldRoot);
    AfterRelinkEnt(*node.owner);
}

std::int32_t SetNodeZGroup(SceneNode& node, std::int32_t programZ, bool recursive) {
    // Program values are clamped and then shifted to the stored range: 5 becomes 37, and -40 is
    // held at -32 and becomes 0.
    const std::int32_t z = std::clamp(programZ, -kZGroupOffset, kZGroupOffset) + kZGroupOffset;
    if (z == node.zGroup) return z;
    // Passing the current parent and no world leaves the hierarchy as it is, so only the counts
    // change z-group.
    LinkSceneNode(node, z, node.parent, nullptr);
    if (recursive)
        for (auto* c = node.children.first; c != nullptr; c = c->next) SetNodeZGroup(*c->owner, programZ, true);
    return z;
}

// The node must be linked, and this must run once for each actual flip of its visible bit. Linking
// and unlinking choose the count to change from that bit, so the two have to stay in step.
// useCount is untouched, as an entity only moves between the two counts.
void UpdateNodeVisibleCounts(SceneNode& node, bool visible) {
    ++g_revision;
    const int k = node.kind;
    const auto z = static_cast<std::size_t>(node.zGroup);
    for (SceneNode* a = &node; a != nullptr; a = a->parent) {
        ZGroupSlot& t = *a->slots[z];
        const bool wasV0 = t.visible[k] == 0;
        if (visible) {
            ++t.visible[k];
            --t.hidden[k];
        } else {
            --t.visible[k];
            ++t.hidden[k];
        }
        const bool becameV0 = t.visible[k] == 0;
        // Going from 2 visible to 1 ends the climb here. Going from 1 to 0 makes this subtree
        // hidden for its parent, whose counts must then change as well.
        if (becameV0 == wasV0) return;  // this level's summary did not change
        if (a->parent == nullptr) {
            if (t.group != nullptr) MoveKindLink(t, k, !becameV0);
            return;
        }
    }
}

std::uint64_t SceneGraphRevision() { return g_revision; }

EntityRecord* GetWorldEntAt(const SceneRoot& root, std::uint32_t index) {
    if (index >= root.topLevelCount) return nullptr;
    auto* n = root.topLevel.first;
    for (std::uint32_t i = 0; i < index && n != nullptr; ++i) n = n->next;
    // The first owner is the scene node holding the list link, the second the entity that carries
    // that node.
    return n != nullptr ? n->owner->owner : nullptr;
}

}  // namespace orv::scene
