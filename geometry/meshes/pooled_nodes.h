#pragma once
// The pool of small list nodes that per-frame render lists take their nodes from: blocks of 100
// nodes, a list of blocks with free nodes, a list of full blocks, and up to 100 loose free nodes,
// so that a steady frame allocates nothing.
#include <cstdint>

#include "base/intrusive_list.h"

namespace orv::geometry {

struct PooledNodeBlock;

struct PooledNode {
    ListNode<PooledNode> link;  // owner: the node itself while handed out
    std::uintptr_t data = 0;
    PooledNodeBlock* block = nullptr;
};

inline constexpr std::uint32_t kPooledNodesPerBlock = 100;
inline constexpr std::uint32_t kLooseNodeLimit = 100;

// A cleared node, or null without memory.
PooledNode* AllocPooledNode();
void FreePooledNode(PooledNode* node);

// What the pool holds now: loose free nodes, blocks with free nodes, full blocks.
struct PooledNodeCounts {
    std::uint32_t loose = 0;
    std::uint32_t openBlocks = 0;
    std::uint32_t fullBlocks = 0;
};
PooledNodeCounts CountPooledNodes();
// Frees every block and loose node (shutdown); nodes still handed out must not be used after.
void FreeAllPooledNodes();

}  // namespace orv::geometry
