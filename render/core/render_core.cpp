/*
 * Ties the life of passes, target records and pools to the device and the frame loop by running
 * their release steps in a fixed order.
 */
#include "render/core/render_core.h"

#include <new>

#include "render/core/render_passes.h"
#include "render/core/render_pools.h"
#include "render/core/render_state_cache.h"
#include "render/core/render_targets.h"

namespace orv::render::core {

facade::RenderStateCache* CreateRenderStateCache() { return new (std::nothrow) RenderStateCache(); }

void ReleaseRenderCore() {
    ReleaseAllRenderTargetRecords();
    if (RenderStateCache* cache = StateCache()) cache->Clear();
    FreeTargetPools();
    FreeRenderPools();
    // Last, because freeing the pools releases active passes first, and each return still lowers
    // an in-use counter.
    ResetRenderPoolCounters();
}

void EndWindowFrame() {
    ReleaseAllRenderPasses();
    ReleaseAllRenderTargetRecords();
}

void EndDrawnFrame() { TrimRenderPools(); }

}  // namespace orv::render::core
