#pragma once
// Limits that every model loader applies to what a file asks it to build: the walks over an entity
// tree recurse once per level, and an animation track keeps one cell per frame, so a file may not
// make a tree deeper, or a track longer, than these.
#include <cstdint>

namespace orv::models {

// Levels below a loaded root: an entity whose chain of ancestors in the file is longer is refused.
inline constexpr std::uint32_t kMaxModelHierarchyDepth = 512;
// Frames of one animation track (2^20: over 18 minutes at 960 frames a second).
inline constexpr std::uint32_t kMaxModelTrackFrames = 1u << 20;
// Frames of all the tracks one load builds together (16 times the frames of one track).
inline constexpr std::uint64_t kMaxModelLoadFrames = std::uint64_t{16} << 20;

}  // namespace orv::models
