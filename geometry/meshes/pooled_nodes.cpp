/*
 * Hands out small list nodes from blocks and takes them back, keeping some freed nodes loose for
 * quick reuse. A request takes a loose node first, then one from the first open block, and
 * allocates a block only when both lists are empty. Blocks move between the open and full lists as
 * their free count leaves or reaches zero. The pool is one shared static without a lock, so calls
 * must not overlap.
 */
#include "geometry/meshes/pooled_nodes.h"

#include <initializer_list>
#include <new>

namespace orv::geometry {

struct PooledNodeBlock {
    ListNode<PooledNodeBlock> link;
    IntrusiveList<PooledNode> freeNodes;
    std::uint32_t freeCount = 0;
    PooledNode nodes[kPooledNodesPerBlock];
};

namespace {

// A loose node still counts as taken in its block, so a block can be listed as full while some of
// its nodes lie in the loose list.
struct Pool {
    IntrusiveList<PooledNodeBlock> openBlocks;  // blocks with at least one free node
    IntrusiveList<PooledNodeBlock> fullBlocks;
    IntrusiveList<PooledNode> loose;
    std::uint32_t looseCount = 0;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

template <class T>
std::uint32_t Length(const IntrusiveList<T>& list) {
    std::uint32_t n = 0;
    for (const auto* node = list.first; node != nullptr; node = node->next) ++n;
    return n;
}

}  // namespace

PooledNode* AllocPooledNode() {
    Pool& pool = ThePool();
    PooledNode* node = nullptr;
    if (pool.loose.first != nullptr) {
        node = pool.loose.first->owner;
        UnlinkListNode(pool.loose, &node->link, false);
        --pool.looseCount;
    } else {
        if (pool.openBlocks.first == nullptr) {
            auto* block = new (std::nothrow) PooledNodeBlock();
            if (block == nullptr) return nullptr;
            for (PooledNode& n : block->nodes) {
                n.block = block;
                AppendListNode(block->freeNodes, n.link, &n);
            }
            block->freeCount = kPooledNodesPerBlock;
            AppendListNode(pool.openBlocks, block->link, block);
        }
        PooledNodeBlock* block = pool.openBlocks.first->owner;
        node = block->freeNodes.first->owner;
        UnlinkListNode(block->freeNodes, &node->link, false);
        // A new block goes from 100 to 99 here and stays open; taking its hundredth node reaches 0
        // and moves it to the full list.
        if (--block->freeCount == 0) {
            UnlinkListNode(pool.openBlocks, &block->link, false);
            AppendListNode(pool.fullBlocks, block->link, block);
        }
    }
    node->link.next = node->link.prev = nullptr;
    node->link.owner = node;
    node->data = 0;
    return node;
}

void FreePooledNode(PooledNode* node) {
    if (node == nullptr) return;
    Pool& pool = ThePool();
    if (pool.looseCount < kLooseNodeLimit) {
        AppendListNode(pool.loose, node->link, node);
        ++pool.looseCount;
        return;
    }
    PooledNodeBlock* block = node->block;
    AppendListNode(block->freeNodes, node->link, node);
    // The old count is tested: 0 means the block was listed as full and has just regained a node.
    if (block->freeCount++ == 0) {
        UnlinkListNode(pool.fullBlocks, &block->link, false);
        AppendListNode(pool.openBlocks, block->link, block);
    }
    // Loose nodes are not in this count, so at 100 nothing handed out or loose lies in the block's
    // memory.
    if (block->freeCount == kPooledNodesPerBlock) {
        UnlinkListNode(pool.openBlocks, &block->link, false);
        delete block;
    }
}

PooledNodeCounts CountPooledNodes() {
    const Pool& pool = ThePool();
    return {pool.looseCount, Length(pool.openBlocks), Length(pool.fullBlocks)};
}

void FreeAllPooledNodes() {
    Pool& pool = ThePool();
    // The loose nodes live inside the blocks, so the list is just forgotten before their memory
    // goes.
    pool.loose = {};
    pool.looseCount = 0;
    for (auto* list : {&pool.openBlocks, &pool.fullBlocks})
        while (auto* first = list->first) {
            UnlinkListNode(*list, first, false);
            delete first->owner;
        }
}

}  // namespace orv::geometry
