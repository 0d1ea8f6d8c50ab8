#pragma once
// The entity's two sets of axis-aligned boxes (the mesh set and the sound-range set, six blocks
// each) and its two triangle counters, which mark subtrees of 64 or more triangles as batch roots
// for the renderer's occlusion tests.
#include <array>
#include <cstdint>

#include "render/core/occlusion.h"
#include "render/math/math_types.h"

namespace orv::scene {

// An axis-aligned box; an invalid box's extents mean nothing.
struct BoundingBoxRecord {
    std::uint8_t valid = 0;
    std::uint8_t cornersValid = 0;  // 0: the corners below are stale
    render::Vector3 low{};
    render::Vector3 high{};
};

// A box with its eight corners: corner i has x = low for i in {0, 1, 4, 5}, y = high for i < 4, and
// z = low for odd i. A block made by a transform keeps the exact transformed corners of its source
// and their hull as extents.
struct BoundingBlock {
    BoundingBoxRecord box;
    std::array<render::Vector3, 8> corners{};
};

// The six blocks of one set, in the record's order.
enum BoundingBlockIndex : int {
    kBlockSwept,          // swept box, parent space
    kBlockBox,            // own box turned by the local matrix (parent space)
    kBlockSweptSource,    // children swept boxes with the own geometry, or the own box (local)
    kBlockOwn,            // children box with the own geometry (local)
    kBlockChildrenSwept,  // union of the children's swept boxes, or their boxes (local)
    kBlockChildren,       // union of the children's boxes in parent space, or the custom box (local)
    kBlocksPerSet
};

// The two sets: 0 the mesh set, 1 the sound-range set.
enum BoundingSet : int { kSetMesh, kSetSound, kSetCount };

// A triangle counter. The flags word is the occlusion holder's (bit 0x2 occluded, owned by the
// occlusion code) with bit 0x4 marking a batch root. A children counter also counts the children
// whose subtree holds a batch root: its root mark stands while that number is above 0 or its own
// count is 64 or more.
struct BatchCounterRecord : render::core::OcclusionHolder {
    std::uint32_t triangles = 0;
    std::uint32_t rootedChildren = 0;
};

inline constexpr std::uint32_t kBatchRootFlag = 0x4;
inline constexpr std::uint32_t kBatchThresholdTriangles = 64;

}  // namespace orv::scene
