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
RenderPool<LightGroup>& LightGroupPool() {
    static RenderPool<LightGroup> pool;
    return pool;
}
RenderPool<LightSet>& LightSetPool() {
    static RenderPool<LightSet> pool;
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

LightSet* SharedEmptyLightSet() {
    static LightSet empty;
    return &empty;
}

void ResetRenderPoolCounters() {
    BoxItemPool().ResetCounters();
    EffectGroupPool().ResetCounters();
    LightGroupPool().ResetCounters();
    LightSetPool().ResetCounters();
    RenderItemPool().ResetCounters();
    RenderPassPool().ResetCounters();
    ClearLightPassSlots();
    GetRendererPorts().clearCurrentItem();
}

void TrimRenderPools() {
    BoxItemPool().Trim();
    EffectGroupPool().Trim();
    LightGroupPool().Trim();
    LightSetPool().Trim();
    RenderItemPool().Trim();
    RenderPassPool().Trim();
}

void FreeRenderPools() {
    ReleaseAllRenderPasses();
    BoxItemPool().FreeIdle();
    EffectGroupPool().FreeIdle();
    LightGroupPool().FreeIdle();
    LightSetPool().FreeIdle();
    RenderItemPool().FreeIdle();
    RenderPassPool().FreeIdle();
}

}  // namespace orv::render::core
