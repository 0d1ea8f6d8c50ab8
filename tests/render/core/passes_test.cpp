// Render passes and pools: pools reuse their records and give back 1% of their surplus per frame;
// entity trees drain in draw order (equal orders in filing order); a released pass returns all it
// holds; a flush turns a pending clear request into capture passes.
#include <array>
#include <map>

#include "render/core/render_core.h"
#include "render/core/render_passes.h"
#include "render/core/render_pools.h"
#include "render/core/render_state_cache.h"
#include "tests/render/core/core_fixture.h"

namespace orv::render::core::test {
namespace {

using Passes = CoreTest;

TEST_F(Passes, PoolsReuseTheirRecords) {
    RenderPool<RenderItem>& pool = RenderItemPool();
    pool.ResetCounters();
    RenderItem* first = pool.Take();
    RenderItem* second = pool.Take();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.Counters().inUse, 2u);
    pool.Give(first);
    pool.Give(second);
    EXPECT_EQ(pool.Counters().inUse, 0u);
    EXPECT_EQ(pool.Counters().peak, 2u);
    // The first idle record comes back first, cleared.
    int stand = 1;
    first->surface = StandIn<geometry::SurfaceRecord>(stand);
    RenderItem* again = pool.Take();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->surface, nullptr);
    pool.Give(again);
    pool.FreeIdle();
}

TEST_F(Passes, TrimmingGivesBackOnePercentOfTheSurplus) {
    struct Case {
        std::uint32_t kept, peak, idle;
        std::uint32_t keptAfter, idleAfter;
    };
    const Case cases[] = {
        {150, 40, 150, 149, 149},   // floor(110 x 0.01) = 1
        {120, 40, 120, 120, 120},   // a surplus under 100 is kept
        {150, 200, 150, 200, 150},  // a higher peak becomes the kept count
        {400, 0, 400, 396, 396},
    };
    RenderPool<OcclusionBoxItem>& pool = BoxItemPool();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kept " << c.kept << " peak " << c.peak);
        pool.FreeIdle();
        pool.ResetCounters();
        std::vector<OcclusionBoxItem*> items;
        for (std::uint32_t i = 0; i < c.idle; ++i) items.push_back(pool.Take());
        for (OcclusionBoxItem* item : items) pool.Give(item);
        pool.Counters() = PoolCounters{c.kept, 0, c.peak};
        pool.Trim();
        EXPECT_EQ(pool.Counters().kept, c.keptAfter);
        EXPECT_EQ(pool.Counters().peak, 0u);
        EXPECT_EQ(pool.IdleCount(), c.idleAfter);
    }
    pool.FreeIdle();
    pool.ResetCounters();
}

TEST_F(Passes, TreesDrainInDrawOrderWithEqualOrdersInFilingOrder) {
    RenderPass* pass = TakeRenderPass();
    ASSERT_NE(pass, nullptr);
    int names[] = {1, 2, 3, 4};
    const std::int32_t orders[] = {5, 1, 5, 3};
    PassEntity entities[4];
    for (int i = 0; i < 4; ++i) {
        entities[i].drawOrder = orders[i];
        entities[i].entity = StandIn<scene::EntityRecord>(names[i]);
        InsertPassItemSortedA(*pass, entities[i]);
    }
    ExecutePassPhases(*pass);
    EXPECT_EQ(renderer.trace, (std::vector<std::string>{"entity 2", "entity 4", "entity 1", "entity 3"}));
    EXPECT_EQ(pass->treeA.root, nullptr);
    ReleaseRenderPass(pass);
}

TEST_F(Passes, FilingInAscendingOrderNeverDescends) {
    RenderPass* pass = TakeRenderPass();
    PassEntity entities[5];
    for (int i = 0; i < 5; ++i) {
        entities[i].drawOrder = i / 2;  // 0, 0, 1, 1, 2
        InsertPassItemSortedB(*pass, entities[i]);
    }
    // Each entity hangs right of the one before: a chain, each found at the old maximum.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(entities[i].right, &entities[i + 1]);
    for (const PassEntity& entity : entities) EXPECT_EQ(entity.left, nullptr);
    EXPECT_EQ(pass->treeB.maximum, &entities[4]);
    EXPECT_EQ(pass->treeB.counter, 5u);
    ReleaseRenderPass(pass);
}

TEST_F(Passes, AReleasedPassReturnsEverythingItHolds) {
    ResetRenderPoolCounters();
    RenderPass* pass = TakeRenderPass();
    for (std::uint32_t bucket = 1; bucket <= kPassBuckets; ++bucket) {
        pass->Bucket(bucket).items.PushBack(*RenderItemPool().Take());
        pass->Bucket(bucket).boxes.PushBack(*BoxItemPool().Take());
        TextureGroup* group = TextureGroupPool().Take();
        group->layerItems[3].PushBack(*RenderItemPool().Take());
        pass->Bucket(bucket).textureGroups.PushBack(*group);
        EffectGroup* effects = EffectGroupPool().Take();
        effects->items.PushBack(*RenderItemPool().Take());
        pass->Bucket(bucket).effectGroups.PushBack(*effects);
    }
    PassEntity entity;
    InsertPassItemSortedA(*pass, entity);
    ReleaseRenderPass(pass);
    EXPECT_EQ(RenderItemPool().Counters().inUse, 0u);
    EXPECT_EQ(BoxItemPool().Counters().inUse, 0u);
    EXPECT_EQ(TextureGroupPool().Counters().inUse, 0u);
    EXPECT_EQ(EffectGroupPool().Counters().inUse, 0u);
    EXPECT_EQ(RenderPassPool().Counters().inUse, 0u);
    EXPECT_TRUE(PassChainList().Empty());
    EXPECT_FALSE(decltype(EntityTreeA::list)::Contains(entity));
    EXPECT_EQ(renderer.trace, std::vector<std::string>{});  // nothing was drawn
    EXPECT_EQ(RenderItemPool().IdleCount(), 21u);
}

TEST_F(Passes, PassesLinkAfterTheCurrentPassAndReleaseBackToThePrevious) {
    RenderPass* first = TakeRenderPass();
    RenderPass* second = TakeRenderPass();
    ReleaseRenderPass(second);
    EXPECT_EQ(CurrentPass(), first);
    RenderPass* third = TakeRenderPass();
    EXPECT_EQ(third, second);  // pool 6 gave the same record back
    EXPECT_EQ(PassChain::Previous(*third), first);
    ReleaseAllRenderPasses();
    EXPECT_EQ(CurrentPass(), nullptr);
}

TEST_F(Passes, AFlushWithoutWorkOnlyTurnsStencilOffAndKeepsTheCamera) {
    Cache().StoreAppliedRenderState(kRsStencilEnable, 1);
    renderer.camera.frameStamp = 9;
    FlushRenderPasses();
    EXPECT_EQ(renderer.trace, (std::vector<std::string>{"camera saved 9", "camera 9"}));
    EXPECT_EQ(Cache().renderStates[kRsStencilEnable].pending, 0u);
    EXPECT_TRUE(PassChainList().Empty());
    EXPECT_FALSE(FlushingPasses());
}

TEST_F(Passes, APendingClearRequestBecomesCapturePassesThatClearAndDraw) {
    TextureDescription description;
    description.width = description.height = 64;
    description.kind = kResourceRenderTarget;
    auto* surface = new facade::IMosk3DSurface9(Device().CreateTexture(description), true);
    RenderTargetRecord* colour = AcquireRenderTargetRecord(surface);
    Cache().targets.requestedColour = colour;
    ClearRequest request;
    request.flags = kClearRequestColour | kClearRequestViewport | kClearRequestCamera;
    request.colour = 0x123456;
    request.viewport = DeviceViewport{0, 0, 32, 32, 0.0f, 1.0f};
    renderer.request = &request;
    renderer.camera.frameStamp = 4;
    FlushRenderPasses();
    // The request is used up (its camera bit stays); the colour clear waits for the state flush.
    EXPECT_EQ(request.flags, kClearRequestCamera);
    EXPECT_EQ(Cache().targets.requestedViewport.width, 32);
    EXPECT_TRUE(PassChainList().Empty());
    Cache().Flush();
    ASSERT_EQ(Log().Count("Pipeline.Clear"), 1u);
    EXPECT_EQ(Log().Last("Pipeline.Clear")->Int(1), 0x123456);
    EXPECT_EQ(RenderPassPool().Counters().inUse, 0u);
    ReleaseRenderTargetRecord(colour);
    surface->Release();
}

TEST_F(Passes, APassDrainsInItsFixedPhaseOrder) {
    RenderPass* pass = TakeRenderPass();
    int names[] = {1, 2, 3, 4, 5, 6, 7};
    auto file = [&](RenderItemList& list, int& name) {
        RenderItem* item = RenderItemPool().Take();
        item->surface = StandIn<geometry::SurfaceRecord>(name);
        list.PushBack(*item);
    };
    // Filed out of order: the drain order decides. Bucket 5's second list is not drained.
    file(pass->Bucket(6).items, names[5]);
    file(pass->Bucket(7).items, names[4]);
    file(pass->Bucket(4).items, names[3]);
    file(pass->Bucket(3).secondItems, names[2]);
    file(pass->Bucket(2).items, names[1]);
    file(pass->Bucket(5).secondItems, names[6]);
    PassEntity first;
    PassEntity last;
    first.entity = StandIn<scene::EntityRecord>(names[0]);
    last.entity = StandIn<scene::EntityRecord>(names[6]);
    InsertPassItemSortedB(*pass, first);
    InsertPassItemSortedA(*pass, last);
    ExecutePassPhases(*pass);
    EXPECT_EQ(renderer.trace,
              (std::vector<std::string>{"entity 1", "item 2", "item 3", "item 4", "item 5", "item 6", "entity 7"}));
    ReleaseRenderPass(pass);
    EXPECT_EQ(RenderItemPool().Counters().inUse, 0u);
}

TEST_F(Passes, TexturePassesOrderItemsByTheirImagesWithTiesToTheLowerLayer) {
    // Items of image X's layer-0 list; each item's images by layer (layer 0 is X).
    using Images = std::array<geometry::TextureImage*, 8>;
    struct ImageSteps : RecordingRenderer {
        std::map<const void*, std::pair<std::int32_t, std::uint32_t>> keys;
        std::map<const void*, Images> imagesOf;  // by surface
        void ItemTextureImages(const RenderItem& item, Images& images) override { images = imagesOf.at(item.surface); }
        void TextureImageKeys(geometry::TextureImage* image, std::int32_t& first, std::uint32_t& second) override {
            first = keys.at(image).first;
            second = keys.at(image).second;
        }
    };
    ImageSteps steps;
    SetRendererSteps(&steps);
    int x = 0, a = 0, b = 0, p = 0, q = 0;
    auto* X = StandIn<geometry::TextureImage>(x);
    auto* A = StandIn<geometry::TextureImage>(a);
    auto* B = StandIn<geometry::TextureImage>(b);
    auto* P = StandIn<geometry::TextureImage>(p);
    auto* Q = StandIn<geometry::TextureImage>(q);
    steps.keys = {{X, {9, 0}}, {A, {5, 0}}, {B, {7, 0}}, {P, {3, 1}}, {Q, {3, 1}}};
    int surfaces[5] = {1, 2, 3, 4, 5};
    steps.imagesOf = {
        {&surfaces[0], {X, A}},          {&surfaces[1], {X, B}},
        {&surfaces[2], {X, A}},          {&surfaces[3], {X, P, Q}},  // P and Q tie: the lower layer, P, is chosen
        {&surfaces[4], {X, nullptr, A}},                             // the list ends at the empty entry
    };
    ResetRenderPoolCounters();
    RenderPass* root = TakeRenderPass();
    PassBucket& bucket = root->Bucket(3);
    TextureGroup* group = TextureGroupPool().Take();
    group->image = X;
    bucket.textureGroups.PushBack(*group);
    bucket.textureGroupRoot = group;
    for (int& surface : surfaces) {
        RenderItem* item = RenderItemPool().Take();
        item->surface = StandIn<geometry::SurfaceRecord>(surface);
        item->instances = SharedEmptyInstanceGroup();
        group->layerItems[0].PushBack(*item);
    }
    // A sixth item with Q alone besides X: had the fourth chosen Q, the group of Q would hold both.
    int sixth = 6;
    steps.imagesOf[&sixth] = {X, Q};
    RenderItem* item = RenderItemPool().Take();
    item->surface = StandIn<geometry::SurfaceRecord>(sixth);
    item->instances = SharedEmptyInstanceGroup();
    group->layerItems[0].PushBack(*item);

    ASSERT_TRUE(BuildTexturePasses(bucket));
    std::vector<int> order;
    for (RenderItem* i = root->Bucket(3).secondItems.First(); i != nullptr; i = RenderItemList::Next(*i))
        order.push_back(NumberOf(i->surface));
    // Groups drain largest key first, equal keys later-filed first: B {2}, A {1, 3}, Q {6}, P {4}.
    // An item without another image (5: its list ends at the empty layer 1) is filed at once.
    EXPECT_EQ(order, (std::vector<int>{5, 2, 1, 3, 6, 4}));
    EXPECT_TRUE(bucket.textureGroups.Empty());
    EXPECT_EQ(CurrentPass(), root);
    EXPECT_EQ(TextureGroupPool().Counters().inUse, 0u);
    EXPECT_EQ(RenderItemPool().Counters().inUse, 6u);  // the six items, now in the root's list
    EXPECT_EQ(RenderPassPool().Counters().inUse, 1u);
    ReleaseRenderPass(root);
    SetRendererSteps(&renderer);
}

}  // namespace
}  // namespace orv::render::core::test
