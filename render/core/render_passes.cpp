/*
 * Collects items and entities in a chain of passes and draws them at flush time. New passes are
 * linked after the current one, an insertion point that moves back as passes are released. Capture
 * passes come in pairs, one in the colour list and one in the target list, matched by position
 * alone, so both lists must grow and shrink together. A flush takes the first pair, applies the
 * target pass's clear and camera, draws the colour pass and then the target pass if the latter has
 * a light source, and releases both. Drawing empties what it draws; releasing hands back whatever
 * remains.
 */
#include "render/core/render_passes.h"

#include "platform/gfx/context.h"
#include "render/core/occlusion.h"
#include "render/core/render_state_cache.h"

namespace orv::render::core {

namespace {

PassChain g_chain;
RenderPass* g_current = nullptr;
CountedList<RenderPass, &RenderPass::colourCaptureLink> g_colourCaptures;
CountedList<RenderPass, &RenderPass::targetCaptureLink> g_targetCaptures;
CountedList<RenderPass, &RenderPass::clearRequestLink> g_clearRequests;
// Advances by two per capture pair, so successive target passes are numbered 0, 2, 4.
std::uint32_t g_captureSequence = 0;
// True from the start of a flush until the last pair is released and the saved camera is back.
bool g_flushing = false;

// Files the entity in a binary tree and a list at once: the descent finds its neighbour, and it is
// linked directly before or after that neighbour, so draining needs no tree walk. The tree is not
// rebalanced. With orders 5 and 9 filed, a 7 goes right from 5, becomes the left child of 9 and is
// listed before 9.
template <ListNode<PassEntity> PassEntity::*Member>
void InsertSorted(EntityTree<Member>& tree, PassEntity& entity) {
    // Trees A and B share these two pointers, so clearing them for an entity still filed in a tree
    // would cut off its children there.
    entity.left = entity.right = nullptr;
    ++tree.counter;
    if (tree.root == nullptr) {
        tree.root = tree.minimum = tree.maximum = &entity;
        tree.list.PushBack(entity);
        return;
    }
    const std::int32_t key = entity.drawOrder;
    PassEntity* node = tree.root;
    // The maximum has no right child, so an order at or above it is attached in one step, and a
    // tie lands after it.
    if (key >= tree.maximum->drawOrder) {
        node = tree.maximum;
        tree.maximum = &entity;
    } else if (key <= tree.minimum->drawOrder) {
        // A tie with the minimum descends into its right subtree and lands after the equal orders
        // already there, so the minimum itself changes just for a smaller order.
        node = tree.minimum;
        if (key < tree.minimum->drawOrder) tree.minimum = &entity;
    }
    for (;;) {
        if (key < node->drawOrder) {
            if (node->left == nullptr) {
                node->left = &entity;
                tree.list.InsertBefore(node, entity);
                return;
            }
            node = node->left;
        } else {
            if (node->right == nullptr) {
                node->right = &entity;
                tree.list.InsertAfter(node, entity);
                return;
            }
            node = node->right;
        }
    }
}

// Empties the tree in list order, with or without drawing. The entities go to no pool; with their
// links cut they can be filed again. The child pointers and the root do not match the list until
// the loop ends, so nothing may be inserted into this tree while it drains.
template <ListNode<PassEntity> PassEntity::*Member>
void DrainTree(EntityTree<Member>& tree, bool draw) {
    while (PassEntity* entity = tree.list.First()) {
        entity->left = entity->right = nullptr;
        if (draw) GetRendererPorts().drawTreeEntity(entity->entity);
        tree.list.Remove(*entity);
    }
    tree.counter = 0;
    tree.root = tree.minimum = tree.maximum = nullptr;
}

// The shared empty group is a static object: on the idle list it could be handed out or deleted.
// For a pooled group the entries are given back first, because Give resets the pointers to them.
void ReleaseItem(RenderItem* item) {
    if (item->instances != nullptr && item->instances != SharedEmptyInstanceGroup()) {
        GetRendererPorts().releaseInstanceGroup(item->instances);
        InstanceGroupPool().Give(item->instances);
    }
    RenderItemPool().Give(item);
}

// The records of the items drawn after this one are asked for while it is drawn, which takes far
// longer than memory takes to answer: the item three on, the entity and surface of the one two on,
// and what those of the next one point to.
void WarmFollowing(const RenderItem& item) {
    RenderItem* next = RenderItemList::Next(item);
    if (next == nullptr) return;
    const RendererPorts& ports = GetRendererPorts();
    ports.warmQueuedItem(next->surface, next->entity, true);
    RenderItem* later = RenderItemList::Next(*next);
    if (later == nullptr) return;
    ports.warmQueuedItem(later->surface, later->entity, false);
    if (RenderItem* last = RenderItemList::Next(*later)) __builtin_prefetch(last);
}

void DrainItems(RenderItemList& items, bool draw) {
    while (RenderItem* item = items.First()) {
        if (draw) {
            // Has to run before the removal, since it finds the following items through this
            // item's link.
            WarmFollowing(*item);
            GetRendererPorts().drawQueuedItem(item->surface, item->entity, item->instances);
        }
        // Give overwrites the whole item, its link included, so the item must be off the list by
        // then.
        items.Remove(*item);
        ReleaseItem(item);
    }
}

// Every successful step of the group's shader draws all its items again: two steps over three
// items make six draws. The items therefore stay listed until the stepping ends and are then
// drained without drawing.
void DrainEffectGroups(CountedList<EffectGroup, &EffectGroup::poolLink>& groups, bool draw) {
    while (EffectGroup* group = groups.First()) {
        if (draw)
            while (GetRendererPorts().stepGroupEffect(group->shader))
                for (RenderItem* item = group->items.First(); item != nullptr; item = RenderItemList::Next(*item))
                    GetRendererPorts().drawGroupItem(item->surface, item->entity, item->instances);
        DrainItems(group->items, false);
        groups.Remove(*group);
        EffectGroupPool().Give(group);
    }
}

void ReleaseTextureGroups(PassBucket& bucket) {
    while (TextureGroup* group = bucket.textureGroups.First()) {
        // The layer lists are emptied first, because returning the group resets them and items
        // still inside would never reach their pool.
        for (RenderItemList& items : group->layerItems) DrainItems(items, false);
        bucket.textureGroups.Remove(*group);
        TextureGroupPool().Give(group);
    }
    // The root pointed at a group that is now idle and may be handed out again.
    bucket.textureGroupRoot = nullptr;
}

void ReleaseBoxes(PassBucket& bucket) {
    while (OcclusionBoxItem* item = bucket.boxes.PopFront()) BoxItemPool().Give(item);
}

// Leaves each list it draws empty, which lets ExecutePassPhases run the phases a second time on
// the same pass.
void FirstPhase(RenderPass& pass) {
    DrawOcclusionBoxes(pass.Bucket(2).boxes);
    DrainTree(pass.treeB, true);
    DrainEffectGroups(pass.Bucket(1).effectGroups, true);
    DrainItems(pass.Bucket(2).items, true);
    DrainItems(pass.Bucket(3).secondItems, true);
    DrainItems(pass.Bucket(4).items, true);
}

void SecondPhase(RenderPass& pass) {
    DrainItems(pass.Bucket(7).items, true);
    DrainEffectGroups(pass.Bucket(5).effectGroups, true);
    DrainItems(pass.Bucket(6).items, true);
    DrainTree(pass.treeA, true);
}

}  // namespace

PassChain& PassChainList() { return g_chain; }
RenderPass* CurrentPass() { return g_current; }
void SetCurrentPass(RenderPass* pass) { g_current = pass; }
bool FlushingPasses() { return g_flushing; }

// Overwrites the whole pass, links included, so it must not be in a list on entry. Passes taken in
// a row keep their order: with P current, taking A and then B gives P, A, B.
void InitRenderPass(RenderPass& pass) {
    pass = RenderPass{};
    g_chain.InsertAfter(g_current != nullptr ? g_current : g_chain.Last(), pass);
    g_current = &pass;
}

RenderPass* TakeRenderPass() {
    RenderPass* pass = RenderPassPool().Take();
    if (pass != nullptr) InitRenderPass(*pass);
    return pass;
}

void ReleaseRenderPass(RenderPass* pass) {
    // A flush may find a target pass without a colour partner and passes the null on.
    if (pass == nullptr) return;
    // Every bucket's contents go back, so that a pass released before it ran leaves nothing behind.
    for (PassBucket& bucket : pass->buckets) {
        ReleaseBoxes(bucket);
        DrainItems(bucket.items, false);
        DrainItems(bucket.secondItems, false);
        ReleaseTextureGroups(bucket);
        DrainEffectGroups(bucket.effectGroups, false);
    }
    DrainTree(pass->treeA, false);
    DrainTree(pass->treeB, false);
    if (PassChain::Contains(*pass)) {
        // With P, colour and target in the chain, releasing colour and then target makes P current
        // both times, so the insertion point is back where it was before the pair.
        g_current = PassChain::Previous(*pass);
        g_chain.Remove(*pass);
    }
    // The pass leaves the capture lists before Give, which resets the links they run through.
    g_colourCaptures.Remove(*pass);
    g_targetCaptures.Remove(*pass);
    g_clearRequests.Remove(*pass);
    RenderPassPool().Give(pass);
}

void ReleaseAllRenderPasses() {
    while (RenderPass* pass = g_chain.Last()) ReleaseRenderPass(pass);
    g_current = nullptr;
}

// Queues both passes in one call, so that they hold the same position in their lists.
void QueueCapturePair(RenderPass& colour, RenderPass& target, ClearRequest* request, const CameraSnapshot& capture) {
    colour.captureFlags |= kPassColourCapture;
    g_colourCaptures.PushBack(colour);
    target.captureFlags |= kPassTargetCapture;
    g_targetCaptures.PushBack(target);
    target.sequence = g_captureSequence;
    g_captureSequence += 2;
    if (request == nullptr || request->flags == 0) return;
    target.captureFlags |= kPassClearRequest;
    g_clearRequests.PushBack(target);
    // Copied with its flags intact, because the flush reads them from the pass; the request is
    // emptied afterwards so that it is not queued twice.
    target.clear = *request;
    if ((request->flags & kClearRequestCamera) != 0) {
        target.captureFlags |= kPassCamera;
        target.camera = capture;
    }
    request->flags = 0;
}

bool TargetCapturesQueued() { return !g_targetCaptures.Empty(); }

void InsertPassItemSortedA(RenderPass& pass, PassEntity& entity) { InsertSorted(pass.treeA, entity); }
void InsertPassItemSortedB(RenderPass& pass, PassEntity& entity) { InsertSorted(pass.treeB, entity); }

// The phases empty what they draw, so the second round draws what prepareEntitiesForPass has filed
// for the shadow world and does not repeat the first.
void ExecutePassPhases(RenderPass& pass) {
    FirstPhase(pass);
    SecondPhase(pass);
    if (pass.shadowWorld != nullptr) {
        scene::WorldRecord* shadowWorld = pass.shadowWorld;
        const std::uintptr_t argument = pass.shadowArgument;
        // Taken off the pass before the callback gets it, so one setting of the shadow world is
        // drawn once, even if the pass is executed again.
        pass.shadowWorld = nullptr;
        pass.shadowArgument = 0;
        const RendererPorts& renderer = GetRendererPorts();
        renderer.prepareEntitiesForPass(pass, shadowWorld, argument);
        DrawOcclusionBoxes(pass.Bucket(2).boxes);
        renderer.resetRenderStateCacheToPassDefaults(pass);
        DrawOcclusionBoxes(pass.Bucket(2).boxes);
        FirstPhase(pass);
        SecondPhase(pass);
        renderer.resetPassStates();
    }
}

void FlushRenderPasses() {
    // The flush's clears, state changes and draws all reach OpenGL: the context is held once around
    // them, so that each device call does not make it current and release it again.
    platform::gfx::CurrentContext context;
    const RendererPorts& renderer = GetRendererPorts();
    g_flushing = true;
    ClearRequest* request = renderer.pendingClearRequest();
    // A camera bit alone makes no pair; it merely accompanies a clear or a viewport change.
    if (request != nullptr &&
        (request->flags & (kClearRequestColour | kClearRequestDepth | kClearRequestViewport)) != 0) {
        const CameraSnapshot camera = renderer.currentCamera();
        if (RenderPass* colour = TakeRenderPass()) {
            colour->captureFlags |= kPassColourCapture;
            g_colourCaptures.PushBack(*colour);
            if (RenderPass* target = TakeRenderPass()) {
                target->captureFlags |= kPassTargetCapture | kPassClearRequest;
                g_targetCaptures.PushBack(*target);
                target->sequence = g_captureSequence;
                g_captureSequence += 2;
                target->clear = *request;
                g_clearRequests.PushBack(*target);
                if ((request->flags & kClearRequestCamera) != 0) {
                    target->captureFlags |= kPassCamera;
                    target->camera = camera;
                }
                // The camera bit stays: the renderer's camera is still the one the request named.
                request->flags &= kClearRequestCamera;
            } else {
                // A colour pass left without a target would pair up with the wrong target pass
                // later. The request keeps its flags here, so a later flush can take it up again.
                ReleaseRenderPass(colour);
            }
        }
    }
    // Passes may install their own cameras in the loop, so the present one is kept and made
    // current again at the end.
    const CameraSnapshot saved = renderer.currentCamera();
    RenderStateCache* cache = StateCache();
    if (cache != nullptr) cache->SetRenderState(kRsStencilEnable, 0);
    // Releasing the pair at the end of the body takes it off both lists, which is what advances
    // this loop.
    while (RenderPass* pass = g_targetCaptures.First()) {
        RenderPass* colour = g_colourCaptures.First();
        if (cache != nullptr) {
            TargetState& targets = cache->targets;
            if ((pass->clear.flags & kClearRequestViewport) != 0) {
                targets.requestedViewport = pass->clear.viewport;
                targets.viewportChanged = true;
            }
            // The clear values are stored on the acquired bindings. A depth clear also needs a
            // requested depth target, and is skipped without one.
            if ((pass->clear.flags & kClearRequestColour) != 0)
                if (TargetBinding* binding = AcquireTargetBinding(false)) binding->clearColour = pass->clear.colour;
            if ((pass->clear.flags & kClearRequestDepth) != 0 && targets.requestedDepth != nullptr)
                if (TargetBinding* binding = AcquireTargetBinding(true)) {
                    binding->clearDepth = pass->clear.depth;
                    binding->clearStencil = targets.stencilClearValue;
                }
        }
        if ((pass->captureFlags & kPassCamera) != 0) renderer.makeCameraCurrent(pass->camera);
        // Without a light source the pair just applies its state: neither pass is executed, and
        // anything filed in them goes back undrawn on release.
        if (pass->lightSource != nullptr) {
            if (cache != nullptr && cache->targets.requestedDepth != nullptr)
                if (TargetBinding* binding = AcquireTargetBinding(true)) {
                    binding->clearDepth = 1.0f;
                    binding->clearStencil = cache->targets.stencilClearValue;
                }
            // Gathered once for the pair, so the colour pass is drawn with the lights of its
            // target pass.
            renderer.gatherLights(pass->lightSource, pass->lightArgument);
            renderer.clearCurrentItem();
            if (colour != nullptr) ExecutePassPhases(*colour);
            ExecutePassPhases(*pass);
            if (cache != nullptr) cache->ResetLightSlots();
        }
        ReleaseRenderPass(colour);
        ReleaseRenderPass(pass);
    }
    renderer.makeCameraCurrent(saved);
    g_flushing = false;
}

}  // namespace orv::render::core
