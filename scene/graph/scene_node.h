#pragma once
// The scene graph's records: the node every entity carries, the per-z-group slots that count a
// subtree's visible and hidden entities per kind, the per-world groups that list the top-level
// slots, and the world's scene root that the nodes hang from.
#include <array>
#include <cstdint>

#include "base/intrusive_list.h"

namespace orv::scene {

struct EntityRecord;
struct WorldRecord;
struct WorldGroup;
struct SceneRoot;

// z-groups -32..32 for the program, stored as 0..64.
inline constexpr int kZGroupCount = 65;
inline constexpr std::int32_t kZGroupOffset = 32;
// Count arrays are indexed by entity kind 1..7; index 0 is never counted.
inline constexpr int kKindSlots = 8;

inline constexpr std::uint32_t kNodeVisible = 0x1;

struct ZGroupSlot {
    WorldGroup* group = nullptr;  // set only while the owner is at the top level of a world
    std::int32_t zGroup = 0;
    std::uint32_t useCount = 0;
    std::array<std::uint32_t, kKindSlots> visible{};
    std::array<std::uint32_t, kKindSlots> hidden{};
    std::array<ListNode<ZGroupSlot>, kKindSlots> kindLinks{};  // in the group's list A[k] or B[k]
    ListNode<ZGroupSlot> poolLink;
    struct SceneNode* owner = nullptr;
};

struct WorldGroup {
    SceneRoot* world = nullptr;
    std::int32_t zGroup = 0;
    std::uint32_t useCount = 0;
    ListNode<WorldGroup> poolLink;
    std::array<IntrusiveList<ZGroupSlot>, kKindSlots> withVisible{};  // A[k]: attached slots whose V[k] > 0
    std::array<IntrusiveList<ZGroupSlot>, kKindSlots> allHidden{};    // B[k]: attached slots whose V[k] = 0
};

// The links that walks up and down the tree follow come first (one cache line where the entity
// record places the node), the z-group slots last.
struct SceneNode {
    EntityRecord* owner = nullptr;
    SceneNode* parent = nullptr;
    ListNode<SceneNode> siblingLink;  // in the parent's children
    IntrusiveList<SceneNode> children;
    // The world whose top-level list holds the node; kept on top-level nodes only (a child's world
    // is its top-level ancestor's).
    SceneRoot* world = nullptr;
    std::uint32_t flags = 0;  // kNodeVisible
    std::int32_t kind = 0;
    std::int32_t zGroup = 0;  // 0..64
    float customTime = 0.0f;  // the owning entity's custom time
    std::uint32_t childCount = 0;
    ListNode<SceneNode> worldLink;  // in the world's top-level list while the node has no parent
    std::array<ZGroupSlot*, kZGroupCount> slots{};
};

// What the scene graph calls a world.
struct SceneRoot {
    WorldRecord* world = nullptr;
    float timeScale = 1.0f;
    std::uint32_t topLevelCount = 0;
    std::array<WorldGroup*, kZGroupCount> groups{};
    IntrusiveList<SceneNode> topLevel;
};

}  // namespace orv::scene
