#pragma once
// Which collision groups collide: one 32-bit mask per group 1 to 32, filled symmetrically by
// SetCollisions and emptied by ClearCollisions. A body copies its group's mask when it is built, so
// a later change reaches only bodies built afterwards.
#include <cstdint>

namespace orv::physics {

inline constexpr std::int32_t kCollisionGroups = 32;

// The group's bit, computed unsigned (group 32 is the top bit); 0 outside 1..32.
std::uint32_t CollisionGroupBit(std::int32_t group);
// The group's mask; 0 outside 1..32.
std::uint32_t CollisionMaskOf(std::int32_t group);
// Groups a and b collide (both ways); nothing unless both are 1..32.
void SetCollisions(std::int32_t a, std::int32_t b);
void ClearCollisions();

}  // namespace orv::physics
