// Entity names and kinds, finding entities by name, and the frustum-test switch.
#include "scene/entities/entity_names.h"

#include <strings.h>

#include <cstring>

#include "base/engine_memory.h"
#include "scene/entities/entity_relink.h"
#include "scene/graph/scene_graph.h"
#include "scene/worlds/world_record.h"

namespace orv::scene {
namespace {

// An unnamed entity counts as "", so it matches an empty search name. The name argument itself
// must not be null, which FindEntByName ensures.
bool NameMatches(const EntityRecord& entity, const char* name, bool caseSensitive) {
    const char* own = entity.name != nullptr ? entity.name : "";
    return caseSensitive ? std::strcmp(own, name) == 0 : strcasecmp(own, name) == 0;
}

// Tests the entity before its children, so a parent wins over a descendant with the same name.
// Without recursive only the entity itself is compared.
EntityRecord* SearchFrom(EntityRecord& entity, const char* name, bool recursive, bool caseSensitive) {
    if (NameMatches(entity, name, caseSensitive)) return &entity;
    if (!recursive) return nullptr;
    // A link's owner is the child's scene node, and that node's owner is the entity record.
    for (auto* c = entity.node.children.first; c != nullptr; c = c->next)
        if (EntityRecord* found = SearchFrom(*c->owner->owner, name, true, caseSensitive)) return found;
    return nullptr;
}

EntityRecord* SearchWorld(WorldRecord& world, const char* name, bool recursive, bool caseSensitive) {
    // No count is needed: the loop ends at the first index for which GetWorldEntAt has no entity.
    for (std::uint32_t i = 0;; ++i) {
        EntityRecord* top = GetWorldEntAt(world.root, i);
        if (top == nullptr) return nullptr;
        if (EntityRecord* found = SearchFrom(*top, name, recursive, caseSensitive)) return found;
    }
}

}  // namespace

EntityRecord* FindEntByName(EntityRecord* start, const char* name, bool recursive, bool caseSensitive,
                            WorldRecord* world) {
    if (name == nullptr) name = "";
    // A start entity settles the search: a miss below it returns null and world is not consulted.
    if (start != nullptr) return SearchFrom(*start, name, recursive, caseSensitive);
    if (world != nullptr) return SearchWorld(*world, name, recursive, caseSensitive);
    for (std::uint32_t i = 0; i < WorldCount(); ++i)
        if (EntityRecord* found = SearchWorld(*GetWorldAt(i), name, recursive, caseSensitive)) return found;
    return nullptr;
}

void RenameEnt(EntityRecord& entity, const char* name, bool recursive) {
    if (recursive) ForEachChild(entity, [name](EntityRecord& child) { RenameEnt(child, name, true); });
    // Each entity gets a copy of its own, because ReleaseEntRecord frees names one entity at a
    // time. A null name is stored as an allocated empty text, and a failed copy ends this call
    // before the old name is freed.
    char* copy = CopyTextToEngineMemory(name != nullptr ? name : "");
    if (copy == nullptr) return;
    FreeEngineMemory(entity.name);
    entity.name = copy;
}

char* EntKindText(const EntityRecord& entity) {
    const char* word = EntityKindWord(entity.kind);
    return word != nullptr ? CopyTextToEngineMemory(word) : nullptr;
}

// The flag records that the test is off, so switching the test on clears the bit. Children are
// handled first, each through its own call.
void ApplyEntFrustumTest(EntityRecord& entity, bool on, bool recursive) {
    if (recursive) ForEachChild(entity, [on](EntityRecord& child) { ApplyEntFrustumTest(child, on, true); });
    if (on)
        entity.flags &= ~kEntFrustumTestOff;
    else
        entity.flags |= kEntFrustumTestOff;
    // The renderer's kept world box depends on this flag, so the change must be counted. It is
    // noted even when the flag already had the wanted value.
    NoteEntCullChange(entity);
}

}  // namespace orv::scene
