#pragma once
// The six render pools and the small records they hold: occlusion box items, effect groups, texture
// groups, instance groups, render items and render passes. A pool keeps what it allocated in an idle list
// and counts kept, in-use and peak objects; after each drawn frame it gives back 1% of its surplus,
// so a steady scene allocates nothing and a one-off peak is returned slowly.
#include <array>
#include <cstdint>
#include <new>

#include "base/intrusive_list.h"

// The records of the scene and geometry code that the passes carry: the core files them and hands
// them back to the scene renderer without looking into them.
namespace orv::geometry {
struct PooledNode;
struct ShaderHandle;
struct SurfaceRecord;
struct TextureImage;
}  // namespace orv::geometry
namespace orv::pipeline {
struct ShaderEffect;
}
namespace orv::scene {
struct EntityRecord;
}

namespace orv::render::core {

struct OcclusionRecord;

// An entity's bounding box: a validity flag, then minimum and maximum corners.
struct BoundingBox {
    std::uint32_t valid = 0;
    float minimum[3] = {};
    float maximum[3] = {};
};

// Pool 1: one box to draw inside an occlusion query.
struct OcclusionBoxItem {
    ListNode<OcclusionBoxItem> poolLink;  // the idle pool, or a bucket's box list
    OcclusionRecord* record = nullptr;
    scene::EntityRecord* entity = nullptr;
    BoundingBox box;
};

// The further entities that draw a render item's surface (its instances); its entries are pooled
// nodes of the geometry's store, which the scene renderer appends and gives back. Pool 4.
struct InstanceGroup {
    ListNode<InstanceGroup> poolLink;
    geometry::PooledNode* firstEntry = nullptr;
    geometry::PooledNode* lastEntry = nullptr;
    std::uint32_t count = 0;
};

// Pool 5: one surface of one entity to draw, with its instance group. Items of a sorted list also
// carry their key and their children in the list's tree.
struct RenderItem {
    ListNode<RenderItem> poolLink;  // the idle pool, or the list it is filed in
    geometry::SurfaceRecord* surface = nullptr;
    scene::EntityRecord* entity = nullptr;
    InstanceGroup* instances = nullptr;
    float sortKey = 0.0f;
    RenderItem* left = nullptr;
    RenderItem* right = nullptr;
};
using RenderItemList = CountedList<RenderItem, &RenderItem::poolLink>;

// Pool 2: an effect with the items drawn with it.
struct EffectGroup {
    ListNode<EffectGroup> poolLink;
    geometry::ShaderHandle* shader = nullptr;        // the shader of the first surface filed, which the group steps
    const pipeline::ShaderEffect* effect = nullptr;  // the effect every surface of the group shares; null: the
                                                     // group is the shader's alone
    RenderItemList items;
};

// Pool 3: one texture image with its two keys, its place in a bucket's texture-group tree and one
// item list per texture layer (the layer in which the items' surfaces use the image).
struct TextureGroup {
    ListNode<TextureGroup> poolLink;  // the idle pool, or a bucket's texture-group list
    geometry::TextureImage* image = nullptr;
    std::int32_t firstKey = 0;
    std::uint32_t secondKey = 0;
    TextureGroup* left = nullptr;
    TextureGroup* right = nullptr;
    std::array<RenderItemList, 8> layerItems;
};

// The counters of one pool.
struct PoolCounters {
    std::uint32_t kept = 0;
    std::uint32_t inUse = 0;
    std::uint32_t peak = 0;
};

template <class T>
class RenderPool {
 public:
    // The first idle object, or a new one; null when memory runs out.
    T* Take() {
        T* object = idle_.PopFront();
        if (object == nullptr) object = new (std::nothrow) T();
        if (object == nullptr) return nullptr;
        *object = T{};
        ++counters_.inUse;
        if (counters_.inUse > counters_.peak) counters_.peak = counters_.inUse;
        return object;
    }
    // Appends the (unlinked) object to the idle list.
    void Give(T* object) {
        *object = T{};
        idle_.PushBack(*object);
        if (counters_.inUse > 0) --counters_.inUse;
    }
    // Frees 1% of the surplus over the peak since the last trim, or takes the peak as kept.
    void Trim() {
        if (counters_.peak < counters_.kept) {
            std::uint32_t n = (counters_.kept - counters_.peak) / 100;
            while (n-- > 0) {
                T* object = idle_.PopFront();
                if (object == nullptr) break;
                delete object;
                --counters_.kept;
            }
        } else {
            counters_.kept = counters_.peak;
        }
        counters_.peak = 0;
    }
    void ResetCounters() { counters_ = PoolCounters{}; }
    void FreeIdle() {
        while (T* object = idle_.PopFront()) delete object;
    }
    PoolCounters& Counters() { return counters_; }
    std::uint32_t IdleCount() const { return idle_.Count(); }

 private:
    CountedList<T, &T::poolLink> idle_;
    PoolCounters counters_;
};

struct RenderPass;

RenderPool<OcclusionBoxItem>& BoxItemPool();
RenderPool<EffectGroup>& EffectGroupPool();
RenderPool<TextureGroup>& TextureGroupPool();
RenderPool<InstanceGroup>& InstanceGroupPool();
RenderPool<RenderItem>& RenderItemPool();
RenderPool<RenderPass>& RenderPassPool();

// The instance group of an item drawn by its own entity alone: shared, never pooled.
InstanceGroup* SharedEmptyInstanceGroup();

// Zeroes every pool's counters and the texture passes' layer marks, and forgets the current item.
void ResetRenderPoolCounters();
// After a frame that drew a window: every pool gives back 1% of its surplus.
void TrimRenderPools();
// Releases every active pass, then deletes every idle object of the six pools.
void FreeRenderPools();

}  // namespace orv::render::core
