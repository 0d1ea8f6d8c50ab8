/*
 * Works out what the z-group records of a world should be from its nodes alone and compares that
 * with the stored ones, without changing anything. Run walks the top-level nodes and hands each to
 * Check, which descends to the children first and builds a node's expected counts from theirs. Run
 * then holds the top-level slots against the world's groups. Differences are collected as text and
 * the walk goes on, so one failure can show several of them; an empty text means that everything
 * agreed.
 */
#include "tests/scene/scene_invariants.h"

#include <array>
#include <sstream>

#include "scene/entities/entity_record.h"

namespace orv::scene::test {
namespace {

using Counts = std::array<std::array<std::uint32_t, kKindSlots>, kZGroupCount>;

// What the slots of one node should hold, indexed by stored z-group and then by kind. Kind 0 is
// not compared: the loops start at 1.
struct Expected {
    Counts visible{};
    Counts hidden{};
};

template <class T>
bool InList(const IntrusiveList<T>& list, const ListNode<T>* node) {
    for (const auto* n = list.first; n != nullptr; n = n->next)
        if (n == node) return true;
    return false;
}

class Checker {
 public:
    explicit Checker(const WorldRecord& world) : world_(world) {}

    std::string Run() {
        std::array<std::uint32_t, kZGroupCount> attached{};
        std::uint32_t topLevel = 0;
        for (const auto* n = world_.root.topLevel.first; n != nullptr; n = n->next) {
            const SceneNode& node = *n->owner;
            ++topLevel;
            if (node.parent != nullptr) Fail("a top-level node has a parent");
            if (node.world != &world_.root) Fail("a top-level node does not name its world");
            // Runs before the group checks below, which rely on the slot's own visible counts.
            Check(node, true);
            for (int z = 0; z < kZGroupCount; ++z) {
                const ZGroupSlot* slot = node.slots[static_cast<std::size_t>(z)];
                if (slot == nullptr) continue;
                ++attached[static_cast<std::size_t>(z)];
                const WorldGroup* group = world_.root.groups[static_cast<std::size_t>(z)];
                if (slot->group != group || group == nullptr) {
                    Fail("a top-level slot is not attached to its world's group");
                    // Without a matching group there are no lists to search, and the pointer may
                    // be null.
                    continue;
                }
                for (int k = 1; k < kKindSlots; ++k) {
                    const bool inA = InList(group->withVisible[k], &slot->kindLinks[k]);
                    const bool inB = InList(group->allHidden[k], &slot->kindLinks[k]);
                    // The slot must be in exactly one of the two lists, and in withVisible only if
                    // its visible count is above 0. A kind with both counts 0 therefore belongs in
                    // allHidden.
                    if (inA == inB || inA != (slot->visible[k] > 0)) Fail("a slot is in the wrong list of its group");
                }
            }
        }
        if (topLevel != world_.root.topLevelCount) Fail("the top-level count is wrong");
        for (int z = 0; z < kZGroupCount; ++z) {
            const WorldGroup* group = world_.root.groups[static_cast<std::size_t>(z)];
            const std::uint32_t expected = attached[static_cast<std::size_t>(z)];
            // A group lives exactly as long as some top-level node has a slot in its z-group, and
            // its use count is the number of those slots.
            if ((group != nullptr) != (expected > 0)) Fail("a group exists without slots, or slots without a group");
            if (group != nullptr && group->useCount != expected) Fail("a group's use count is wrong");
        }
        return failures_.str();
    }

 private:
    // The node's expected counts, after checking its subtree and its own slots against them.
    Expected Check(const SceneNode& node, bool top) {
        Expected mine;
        std::array<std::uint32_t, kZGroupCount> uses{};
        std::uint32_t children = 0;
        for (const auto* c = node.children.first; c != nullptr; c = c->next) {
            const SceneNode& child = *c->owner;
            ++children;
            if (child.parent != &node) Fail("a child does not name its parent");
            const Expected sub = Check(child, false);
            for (int z = 0; z < kZGroupCount; ++z)
                for (int k = 1; k < kKindSlots; ++k) {
                    const auto zz = static_cast<std::size_t>(z);
                    // A child's whole subtree adds one per z-group and kind, not one per entity,
                    // and a single visible entity makes it count as visible. If a child's counts
                    // are 2 visible and 1 hidden meshes, this node gains 1 visible and 0 hidden.
                    if (sub.visible[zz][k] > 0)
                        ++mine.visible[zz][k];
                    else if (sub.hidden[zz][k] > 0)
                        ++mine.hidden[zz][k];
                    else
                        continue;
                    // One use for each pair of child and kind: a child pivot with a mesh below it
                    // in the same z-group gives two.
                    ++uses[zz];
                }
        }
        if (children != node.childCount) Fail("a child count is wrong");
        const auto own = static_cast<std::size_t>(node.zGroup);
        // The node itself is a use, so it has a slot in its own z-group even without children.
        ++uses[own];
        if ((node.flags & kNodeVisible) != 0)
            ++mine.visible[own][node.kind];
        else
            ++mine.hidden[own][node.kind];
        for (int z = 0; z < kZGroupCount; ++z) {
            const auto zz = static_cast<std::size_t>(z);
            const ZGroupSlot* slot = node.slots[zz];
            if ((slot != nullptr) != (uses[zz] > 0)) {
                Fail("slot presence differs at z " + std::to_string(z));
                continue;
            }
            if (slot == nullptr) continue;
            if (slot->useCount != uses[zz]) Fail("use count differs at z " + std::to_string(z));
            if (slot->zGroup != z || slot->owner != &node) Fail("a slot names the wrong z-group or owner");
            // Entities further down reach the world's group only through the counts of their
            // top-level ancestor.
            if (!top && slot->group != nullptr) Fail("a slot below the top level is attached to a group");
            for (int k = 1; k < kKindSlots; ++k)
                if (slot->visible[k] != mine.visible[zz][k] || slot->hidden[k] != mine.hidden[zz][k])
                    Fail("counts differ at z " + std::to_string(z) + " kind " + std::to_string(k));
        }
        return mine;
    }

    void Fail(const std::string& what) { failures_ << what << "\n"; }

    const WorldRecord& world_;
    std::ostringstream failures_;
};

}  // namespace

::testing::AssertionResult ZGroupCountsHold(const WorldRecord& world) {
    const std::string failures = Checker(world).Run();
    if (failures.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << failures;
}

}  // namespace orv::scene::test
