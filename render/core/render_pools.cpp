/*
 * Holds the six pools as function-local statics, each built on first use, and runs their upkeep
 * together.
 */
#include "render/core/render_pools.h"

#include "render/core/render_passes.h"

namespace orv::render::core {

RenderPool<OcclusionBoxItem>& BoxItemPool() {
    static RenderPool<OcclusionBoxItem> pool;
    return pool;
}
RenderPool<EffectGroup>& EffectGroupPool() {
    static RenderPool<EffectGroup> pool;
    return pool;
}
RenderPool<TextureGroup>& TextureGroupPool() {
    static RenderPool<TextureGroup> pool;
    return pool;
}
RenderPool<InstanceGroup>& InstanceGroupPool() {
    static RenderPool<InstanceGroup> pool;
    return pool;
}
RenderPool<RenderItem>& RenderItemPool() {
    static RenderPool<RenderItem> pool;
    return pool;
}
RenderPool<RenderPass>& RenderPassPool() {
    static RenderPool<RenderPass> pool;
    return pool;
}

// Recognised by its address when an item is released, so callers must pass this very object, not a
// copy.
InstanceGroup* SharedEmptyInstanceGroup() {
    static InstanceGroup empty;
    return &empty;
}

// Touches the counters alone; idle objects stay in their pools.
void ResetRenderPoolCounters() {
    BoxItemPool().ResetCounters();
    EffectGroupPool().ResetCounters();
    TextureGroupPool().ResetCounters();
    InstanceGroupPool().ResetCounters();
    RenderItemPool().ResetCounters();
    RenderPassPool().ResetCounters();
    ClearTexturePassLayers();
    GetRendererPorts().clearCurrentItem();
}

// With 1000 kept and a peak of 300, a pool deletes (1000 - 300) / 100 = 7 objects and keeps 993. A
// surplus below 100 frees nothing.
void TrimRenderPools() {
    BoxItemPool().Trim();
    EffectGroupPool().Trim();
    TextureGroupPool().Trim();
    InstanceGroupPool().Trim();
    RenderItemPool().Trim();
    RenderPassPool().Trim();
}

void FreeRenderPools() {
    // Active passes hold objects of the other pools, so releasing them first puts those on the
    // idle lists emptied below.
    ReleaseAllRenderPasses();
    BoxItemPool().FreeIdle();
    EffectGroupPool().FreeIdle();
    TextureGroupPool().FreeIdle();
    InstanceGroupPool().FreeIdle();
    RenderItemPool().FreeIdle();
    RenderPassPool().FreeIdle();
}

}  // namespace orv::render::core
