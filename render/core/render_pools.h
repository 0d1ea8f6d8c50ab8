#pragma once
// The six render pools and the small records they hold: occlusion box items, effect groups, light
// groups, light sets, render items and render passes. A pool keeps what it allocated in an idle list
// and counts kept, in-use and peak objects; after each drawn frame it gives back 1% of its surplus,
// so a steady scene allocates nothing and a one-off peak is returned slowly.
#include <array>
#include <cstdint>
#include <new>

#include "render/core/intrusive_list.h"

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
    ListLink<OcclusionBoxItem> poolLink;  // the idle pool, or a bucket's box list
    OcclusionRecord* record = nullptr;
    void* entity = nullptr;
    BoundingBox box;
};

// The list of lights of a render item; its entries belong to the renderer's pooled-node store.
// Pool 4.
struct LightSet {
    ListLink<LightSet> poolLink;
    void* firstEntry = nullptr;
    void* lastEntry = nullptr;
    std::uint32_t count = 0;
};

// Pool 5: one surface of one entity to draw, with its light set. Items of a sorted list also carry
// their key and their children in the list's tree.
struct RenderItem {
    ListLink<RenderItem> poolLink;  // the idle pool, or the list it is filed in
    void* surface = nullptr;
    void* entity = nullptr;
    LightSet* lights = nullptr;
    float sortKey = 0.0f;
    RenderItem* left = nullptr;
    RenderItem* right = nullptr;
};
using RenderItemList = IntrusiveList<RenderItem, &RenderItem::poolLink>;

// Pool 2: an effect with the items drawn with it.
struct EffectGroup {
    ListLink<EffectGroup> poolLink;
    void* effect = nullptr;     // the shader of the first surface filed, which the group steps
    const void* key = nullptr;  // the effect that every surface of the group shares
    RenderItemList items;
};

// Pool 3: one light with its two keys, its place in a bucket's light-group tree and one item list
// per light slot.
struct LightGroup {
    ListLink<LightGroup> poolLink;  // the idle pool, or a bucket's light-group list
    void* light = nullptr;
    std::int32_t firstKey = 0;
    std::uint32_t secondKey = 0;
    LightGroup* left = nullptr;
    LightGroup* right = nullptr;
    std::array<RenderItemList, 8> slotItems;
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
    IntrusiveList<T, &T::poolLink> idle_;
    PoolCounters counters_;
};

struct RenderPass;

RenderPool<OcclusionBoxItem>& BoxItemPool();
RenderPool<EffectGroup>& EffectGroupPool();
RenderPool<LightGroup>& LightGroupPool();
RenderPool<LightSet>& LightSetPool();
RenderPool<RenderItem>& RenderItemPool();
RenderPool<RenderPass>& RenderPassPool();

// The light set of an item without lights: shared, never pooled.
LightSet* SharedEmptyLightSet();

// Zeroes every pool's counters and the light-pass slot marks, and forgets the current item.
void ResetRenderPoolCounters();
// After a frame that drew a window: every pool gives back 1% of its surplus.
void TrimRenderPools();
// Releases every active pass, then deletes every idle object of the six pools.
void FreeRenderPools();

}  // namespace orv::render::core
