#pragma once
// Render passes: the scene renderer files what it finds into passes (item buckets and two entity
// trees ordered by draw order) and FlushRenderPasses draws them later in a fixed order. Capture
// passes carry a target switch, a clear or a camera change into the chain.
#include <array>
#include <cstdint>

#include "base/intrusive_list.h"
#include "render/core/render_pools.h"
#include "render/core/renderer_ports.h"

namespace orv::scene {
struct EntityRecord;
struct WorldGroup;
struct WorldRecord;
}  // namespace orv::scene

namespace orv::render::core {

// What an entity carries to be filed into a pass tree: its draw order, one threaded-list link per
// tree and the two child pointers (an entity is in at most one tree at a time), and the entity.
struct PassEntity {
    std::int32_t drawOrder = 0;
    ListNode<PassEntity> listA;
    ListNode<PassEntity> listB;
    PassEntity* left = nullptr;
    PassEntity* right = nullptr;
    scene::EntityRecord* entity = nullptr;
};

// An entity tree ordered by draw order: smallest first, equal orders in filing order.
template <ListNode<PassEntity> PassEntity::*Member>
struct EntityTree {
    CountedList<PassEntity, Member> list;
    std::uint32_t counter = 0;
    PassEntity* root = nullptr;
    PassEntity* minimum = nullptr;
    PassEntity* maximum = nullptr;
};
using EntityTreeA = EntityTree<&PassEntity::listA>;
using EntityTreeB = EntityTree<&PassEntity::listB>;

inline constexpr std::uint32_t kPassBuckets = 7;

struct PassBucket {
    CountedList<OcclusionBoxItem, &OcclusionBoxItem::poolLink> boxes;
    RenderItemList items;
    RenderItemList secondItems;
    CountedList<TextureGroup, &TextureGroup::poolLink> textureGroups;
    CountedList<EffectGroup, &EffectGroup::poolLink> effectGroups;
    TextureGroup* textureGroupRoot = nullptr;
    RenderItem* sortRoot = nullptr;  // the tree of a sorted item list (bucket 7)
};

// Places a group whose two keys are set in the bucket's texture-group tree and list: a smaller key
// pair (first signed, then second unsigned) goes left and before, an equal or larger one right and
// after, so the list stays in key order with equal keys in arrival order.
void PlaceTextureGroup(PassBucket& bucket, TextureGroup& group);

// Capture flags.
inline constexpr std::uint32_t kPassColourCapture = 1;
inline constexpr std::uint32_t kPassTargetCapture = 2;
inline constexpr std::uint32_t kPassClearRequest = 4;
inline constexpr std::uint32_t kPassCamera = 8;

struct RenderPass {
    ListNode<RenderPass> poolLink;  // the pass chain while active, pool 6 when idle
    RenderPass* parent = nullptr;
    std::array<PassBucket, kPassBuckets> buckets;  // buckets[0] is bucket 1
    std::uint32_t captureFlags = 0;
    scene::WorldRecord* shadowWorld = nullptr;  // the shadow world whose volumes follow the pass
    std::uintptr_t shadowArgument = 0;
    scene::WorldGroup* lightSource = nullptr;  // the z-group whose lights the pass gathers
    std::uintptr_t lightArgument = 0;
    std::uint32_t sequence = 0;
    ClearRequest clear;
    CameraSnapshot camera;
    ListNode<RenderPass> colourCaptureLink;
    ListNode<RenderPass> targetCaptureLink;
    ListNode<RenderPass> clearRequestLink;
    EntityTreeA treeA;
    EntityTreeB treeB;

    PassBucket& Bucket(std::uint32_t number) { return buckets.at(number - 1); }
};

using PassChain = CountedList<RenderPass, &RenderPass::poolLink>;

// Zeroes the pass and links it after the current pass (at the end of the chain when there is
// none); it becomes the current pass.
void InitRenderPass(RenderPass& pass);
// A pass from pool 6, initialised; null when memory runs out.
RenderPass* TakeRenderPass();
// Returns every bucket's contents and the trees' entities, makes the previous pass current, unlinks
// the pass from the chain and its capture list, and returns it to pool 6.
void ReleaseRenderPass(RenderPass* pass);
// Files the entity into tree A or B of the pass.
void InsertPassItemSortedA(RenderPass& pass, PassEntity& entity);
void InsertPassItemSortedB(RenderPass& pass, PassEntity& entity);
// Turns a pending clear request into capture passes, then executes every target-capture pass.
void FlushRenderPasses();
// Queues a pair made by the scene renderer for the next flush: `colour` as a colour capture (its
// phases run before the target pass's), `target` as a target capture with the next capture
// sequence number; with `request` (the pending clear request, when it holds any flag) the target
// pass takes it over (with `capture` when the request names the camera) and the request's flags are
// cleared.
void QueueCapturePair(RenderPass& colour, RenderPass& target, ClearRequest* request, const CameraSnapshot& capture);
// Whether a target-capture pass waits for the flush.
bool TargetCapturesQueued();
// Draws the occlusion boxes, trees, effect groups and item lists of the pass in the drain order.
void ExecutePassPhases(RenderPass& pass);

// Orders the bucket's texture-grouped items by the texture images of their layers, so that items
// drawn one after another share the images of as many layers as can be: every item ends in the
// second item list of bucket 3 of the root of the current pass's parent chain. False when memory
// runs out.
bool BuildTexturePasses(PassBucket& bucket);
// Frees the eight layer marks of the texture passes.
void ClearTexturePassLayers();

// The chain and its insertion point.
PassChain& PassChainList();
RenderPass* CurrentPass();
// Makes the pass the current one (the light passes build on the current pass).
void SetCurrentPass(RenderPass* pass);
bool FlushingPasses();
// Releases every pass in the chain (the frame's end).
void ReleaseAllRenderPasses();

}  // namespace orv::render::core
