#pragma once
// Light gathering: the light table holds at most 8 shown light entities for the z-group being
// drawn, taken structurally in scene order (the z-group's own lights first, then those of z-group
// 0), without any test of distance or range.
#include <array>
#include <cstdint>

namespace orv::scene {
struct LightRecord;
struct SceneNode;
struct WorldGroup;
}  // namespace orv::scene

namespace orv::pipeline {

inline constexpr std::uint32_t kLightTableSize = 8;

struct LightGathering {
    std::array<scene::LightRecord*, kLightTableSize> table{};
    // Slots filled by the gathering under way; 8 once it ended.
    std::uint32_t count = 0;
    // The z-group (0..64) being gathered and the node being visited.
    std::int32_t zIndex = 32;
    scene::SceneNode* node = nullptr;
};

LightGathering& GatheredLights();

// Fills the table for the world group (and the draw's light table with the same lights), whose z-group the current
// light z-group names (set it first); always true. The caller's current light z-group is kept.
bool GatherLights(scene::WorldGroup& group);
// Visits the current light node for the current light z-group; false once the table is full.
bool WalkLightTree();

}  // namespace orv::pipeline
