// The commands that make and destroy entities, and the scene-graph commands on parents, children,
// worlds, z-groups and visibility.
#include <algorithm>

#include "gen/commands/scene.h"
#include "scene/command_args.h"
#include "scene/entities/entity_relink.h"
#include "scene/graph/scene_graph.h"
#include "scene/scene_state.h"

namespace orv::cmd {

using namespace orv::scene;
using namespace orv::scene::args;

// A zero parent gives a top-level pivot; a null result from CreatePivot goes back as a handle
// through ToHandle.
std::uintptr_t MakePivot(std::uintptr_t parent) { return ToHandle(CreatePivot(EntOrNull(parent))); }

void KillEnt(std::uintptr_t entity) { DestroyEnt(Ent(entity)); }

// World 0 means the current world. The loop asks for index 0 each time because DestroyEnt unlinks
// the entity it is given, which brings the next one to the front.
void KillAllEnts(std::uintptr_t world) {
    WorldRecord* target = world != 0 ? &World(world) : CurrentWorld();
    if (target == nullptr) return;
    while (EntityRecord* top = GetWorldEntAt(target->root, 0)) DestroyEnt(*top);
}

void SetEntParent(std::uintptr_t entity, std::uintptr_t parent, std::int32_t keepGlobal) {
    // With keepGlobal, ReparentEnt reads the global position and rotation before the relink and
    // writes them back after it; scale is not restored.
    ReparentEnt(Ent(entity), EntOrNull(parent), Truth(keepGlobal));
}

void SetEntVisible(std::uintptr_t entity, std::int32_t visible, std::int32_t recursive) {
    ApplyEntVisibility(Ent(entity), Truth(visible), Truth(recursive));
}

void SetEntWorld(std::uintptr_t entity, std::uintptr_t world) {
    WorldRecord* target = world != 0 ? &World(world) : CurrentWorld();
    // MoveEntToWorld relinks with no parent, so a child becomes a top-level entity of the new
    // world. If it is already in that world, nothing happens and it keeps its parent.
    if (target != nullptr) MoveEntToWorld(Ent(entity), target->root);
}

void SetEntZGroup(std::uintptr_t entity, std::int32_t z, std::int32_t recursive) {
    ApplyEntZGroup(Ent(entity), z, Truth(recursive));
}

void ReleaseEntChildren(std::uintptr_t entity, std::int32_t kill) {
    scene::ReleaseEntChildren(Ent(entity), Truth(kill));
}

std::int32_t SetCurrentZGroup(std::int32_t z) {
    // Stored with the offset added, so after the clamp the value runs from 0 to twice
    // kZGroupOffset and is never negative; z 0 is stored as kZGroupOffset itself.
    Scene().currentZGroup = std::clamp(z, -kZGroupOffset, kZGroupOffset) + kZGroupOffset;
    return Scene().currentZGroup;
}

std::int32_t GetCurrentZGroup() { return Scene().currentZGroup - kZGroupOffset; }

std::uintptr_t GetEntParent(std::uintptr_t entity) { return ToHandle(Ent(entity).Parent()); }

std::int32_t GetEntVisible(std::uintptr_t entity) {
    const EntityRecord& e = Ent(entity);
    // Asks through the entity's hook instead of reading the node flag, since InitEntity lets a
    // kind keep hooks of its own.
    return Answer(e.getVisible(e));
}

std::uintptr_t GetEntWorld(std::uintptr_t entity) { return ToHandle(WorldRecordOf(Ent(entity))); }

std::int32_t GetEntZGroup(std::uintptr_t entity) { return Ent(entity).node.zGroup - kZGroupOffset; }

std::int32_t GetEntChildCount(std::uintptr_t entity) { return static_cast<std::int32_t>(Ent(entity).node.childCount); }

std::uintptr_t GetEntChild(std::uintptr_t entity, std::int32_t index) {
    // The cast below would turn -1 into 4294967295, so negative indexes are answered here.
    if (index < 0) return 0;
    return ToHandle(GetEntChildAt(Ent(entity), static_cast<std::uint32_t>(index)));
}

}  // namespace orv::cmd
