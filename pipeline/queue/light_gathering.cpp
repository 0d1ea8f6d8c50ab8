/*
 * Collects shown lights by a depth-first walk over the scene nodes and copies them into the draw's
 * light table. GatherLights runs WalkGroup on each group, which hands every top-level node to the
 * recursive WalkLightTree. Node, z-group and count pass between them through the shared g_lights,
 * so only one gathering can be under way at a time.
 */
#include "pipeline/queue/light_gathering.h"

#include "pipeline/draw/draw_item.h"
#include "scene/entities/entity_record.h"
#include "scene/graph/scene_node.h"
#include "scene/view/light_record.h"

namespace orv::pipeline {

namespace {

LightGathering g_lights;

std::uint32_t LightsBelow(const scene::SceneNode& node, std::int32_t z) {
    const scene::ZGroupSlot* slot = node.slots[static_cast<std::size_t>(z)];
    return slot != nullptr ? slot->visible[scene::kKindLight] : 0;
}

// Walks the group's top-level slots holding shown lights; false once the table is full.
bool WalkGroup(scene::WorldGroup& group) {
    for (auto* n = group.withVisible[scene::kKindLight].first; n != nullptr; n = n->next) {
        g_lights.node = n->owner->owner;
        if (g_lights.node != nullptr && !WalkLightTree()) return false;
    }
    return true;
}

}  // namespace

LightGathering& GatheredLights() { return g_lights; }

// Takes the node itself before its children. The local reference matters, since the recursion
// overwrites g_lights.node.
bool WalkLightTree() {
    scene::SceneNode& node = *g_lights.node;
    const std::int32_t z = g_lights.zIndex;
    std::uint32_t taken = 0;
    scene::LightRecord* light = scene::AsLight(node.owner);
    if (light != nullptr && (light->lightFlags & scene::kLightVisible) != 0 && node.zGroup == z) {
        g_lights.table[g_lights.count++] = light;
        // Stops before index 8 could be written; the false ends each walk above this one.
        if (g_lights.count == kLightTableSize) return false;
        taken = 1;
    }
    // The slot's count includes the node itself: a count of 1 on a light just taken leaves nothing
    // below, while 3 sends the walk on to the children.
    if (LightsBelow(node, z) <= taken || node.childCount == 0) return true;
    for (auto* c = node.children.first; c != nullptr; c = c->next) {
        scene::SceneNode* child = c->owner;
        if (LightsBelow(*child, z) == 0) continue;
        g_lights.node = child;
        if (!WalkLightTree()) return false;
    }
    return true;
}

bool GatherLights(scene::WorldGroup& group) {
    const std::int32_t saved = g_lights.zIndex;
    g_lights.count = 0;
    g_lights.table.fill(nullptr);
    bool full = !WalkGroup(group);
    scene::SceneRoot* root = group.world;
    scene::WorldGroup* middle = root != nullptr ? root->groups[scene::kZGroupOffset] : nullptr;
    // Walking the same group twice would enter its lights twice.
    if (!full && middle != nullptr && middle != &group) {
        g_lights.zIndex = scene::kZGroupOffset;
        full = !WalkGroup(*middle);
    }
    // Entries past the lights found stay null from the fill, and copying all 8 clears the previous
    // lights.
    g_lights.count = kLightTableSize;
    g_lights.zIndex = saved;
    std::array<scene::EntityRecord*, kLightTableSize>& drawn = LightTable();
    for (std::uint32_t i = 0; i < kLightTableSize; ++i) drawn[i] = g_lights.table[i];
    return true;
}

}  // namespace orv::pipeline
