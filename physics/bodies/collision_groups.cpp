/*
 * Keeps a table of masks indexed by group minus one and stores each pair on both sides, so a
 * reader needs just its own group's entry.
 */
#include "physics/bodies/collision_groups.h"

#include <array>

namespace orv::physics {
namespace {

std::array<std::uint32_t, kCollisionGroups> g_masks{};

bool InRange(std::int32_t group) { return group >= 1 && group <= kCollisionGroups; }

}  // namespace

std::uint32_t CollisionGroupBit(std::int32_t group) {
    return InRange(group) ? std::uint32_t{1} << static_cast<std::uint32_t>(group - 1) : 0u;
}

std::uint32_t CollisionMaskOf(std::int32_t group) {
    return InRange(group) ? g_masks[static_cast<std::size_t>(group - 1)] : 0u;
}

void SetCollisions(std::int32_t a, std::int32_t b) {
    if (!InRange(a) || !InRange(b)) return;
    // SetCollisions(1, 3) sets value 4 in entry 0 and value 1 in entry 2.
    g_masks[static_cast<std::size_t>(a - 1)] |= CollisionGroupBit(b);
    g_masks[static_cast<std::size_t>(b - 1)] |= CollisionGroupBit(a);
}

void ClearCollisions() { g_masks.fill(0); }

}  // namespace orv::physics
