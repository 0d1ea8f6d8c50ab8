/*
 * Keeps the list of worlds and the current and default world, and makes and destroys worlds with
 * what hangs on them. InitWorld lists a new world, fills whichever of the two roles is vacant and
 * adds a default light. ReleaseWorld detaches light, viewports, entities and companion before the
 * world leaves the list, and DeleteWorld then frees the record if asked. A lost current world is
 * replaced by the first one left, while a lost default stays null until the next InitWorld.
 */
#include "scene/worlds/world_record.h"

#include <new>

#include "scene/entities/entity_record.h"
#include "scene/entities/entity_relink.h"
#include "scene/graph/scene_graph.h"
#include "scene/scene_ports.h"
#include "scene/transforms/transform_commits.h"

namespace orv::scene {
namespace {

IntrusiveList<WorldRecord> g_worlds;
std::uint32_t g_worldCount = 0;
WorldRecord* g_current = nullptr;
WorldRecord* g_default = nullptr;

// A failed light is tolerated: the world then simply has a null defaultLight.
void MakeDefaultLight(WorldRecord& world) {
    const ScenePorts& ports = GetScenePorts();
    EntityRecord* light = ports.createDefaultLight();
    if (light == nullptr) return;
    MoveEntToWorld(*light, world.root);
    ApplyEntZGroup(*light, 0, true);
    SetEntRotation(*light, {45.0f, -25.0f, 0.0f}, false);
    ResetEntState(*light, true);
    ports.setLightWorld(*light, &world);
    world.defaultLight = light;
}

// Index 0 is fetched again on each pass, so the loop relies on DestroyEnt taking the entity out of
// the root.
void DestroyTopLevelEntities(WorldRecord& world) {
    while (EntityRecord* entity = GetWorldEntAt(world.root, 0)) DestroyEnt(*entity);
}

}  // namespace

// The root's pointer back to its record is what WorldRecordOf follows from an entity.
WorldRecord::WorldRecord() { root.world = this; }

WorldRecord* WorldRecordOf(const EntityRecord& entity) {
    const SceneRoot* root = WorldOfEnt(entity);
    return root != nullptr ? root->world : nullptr;
}

WorldRecord* InitWorld() {
    auto* world = new (std::nothrow) WorldRecord();
    if (world == nullptr) return nullptr;
    AppendListNode(g_worlds, world->worldLink, world);
    ++g_worldCount;
    if (g_current == nullptr) g_current = world;
    if (g_default == nullptr) g_default = world;
    MakeDefaultLight(*world);
    return world;
}

void ReleaseWorld(WorldRecord& world) {
    if (EntityRecord* light = world.defaultLight) {
        // Cleared before the light is destroyed, so the world does not point to a freed entity.
        world.defaultLight = nullptr;
        GetScenePorts().setLightWorld(*light, nullptr);
        DestroyEnt(*light);
    }
    while (auto* viewport = world.viewports.first) {
        // The viewport outlives the world and merely loses it; its World() is null from here on.
        viewport->owner->world = nullptr;
        UnlinkListNode(world.viewports, viewport, false);
    }
    DestroyTopLevelEntities(world);
    if (WorldRecord* companion = world.companion) {
        // Both directions are cut before the recursive delete, so the companion's own release
        // finds no owner to write to. A companion that is the default world survives.
        world.companion = nullptr;
        companion->companionOwner = nullptr;
        if (companion != g_default) DeleteWorld(companion, true);
    }
    if (WorldRecord* owner = world.companionOwner) {
        owner->companion = nullptr;
        world.companionOwner = nullptr;
    }
    UnlinkListNode(g_worlds, &world.worldLink, false);
    --g_worldCount;
    // Runs after the unlinking, so the first entry cannot be the world being released.
    if (g_current == &world) g_current = g_worlds.first != nullptr ? g_worlds.first->owner : nullptr;
    if (g_default == &world) g_default = nullptr;
    world.header.Release();
    // A second sweep takes any top-level entity that entered the root during the steps above.
    DestroyTopLevelEntities(world);
}

void DeleteWorld(WorldRecord* world, bool del) {
    if (world == nullptr) return;
    ReleaseWorld(*world);
    if (del) delete world;
}

void DeleteAllWorlds() {
    // With no default set, a companion is not spared and goes with its owner. The loop rereads the
    // list head because one delete can remove several worlds.
    g_default = nullptr;
    while (g_worlds.first != nullptr) DeleteWorld(g_worlds.first->owner, true);
}

void KillWorld(WorldRecord& world) {
    // The default world always stays; a companion world belongs to its owner, which makes and
    // destroys it (killing it would leave the owner's link pointing at a freed world).
    if (&world == g_default || world.companionOwner != nullptr) return;
    DeleteWorld(&world, true);
}

void ForgetDefaultLight(const EntityRecord& light) {
    for (auto* n = g_worlds.first; n != nullptr; n = n->next)
        if (WorldRecord* world = n->owner; world->defaultLight == &light) world->defaultLight = nullptr;
}

// Both directions are set because ReleaseWorld follows either one, and companionOwner is what
// makes KillWorld refuse the companion.
void AttachCompanionWorld(WorldRecord& owner, WorldRecord& companion) {
    owner.companion = &companion;
    companion.companionOwner = &owner;
}

std::uint32_t WorldCount() { return g_worldCount; }

// Walks the list from its head and gives null past the end: with two worlds, index 2 steps twice
// and finds no node.
WorldRecord* GetWorldAt(std::uint32_t index) {
    auto* node = g_worlds.first;
    for (std::uint32_t i = 0; i < index && node != nullptr; ++i) node = node->next;
    return node != nullptr ? node->owner : nullptr;
}

WorldRecord* CurrentWorld() { return g_current; }
void SetCurrentWorld(WorldRecord& world) { g_current = &world; }
WorldRecord* DefaultWorld() { return g_default; }

}  // namespace orv::scene
