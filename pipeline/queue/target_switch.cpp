// Switching targets.
#include "pipeline/queue/target_switch.h"

#include "pipeline/queue/renderer_state.h"
#include "render/core/render_passes.h"
#include "render/core/render_state_cache.h"

namespace orv::pipeline {

using render::core::kClearRequestCamera;
using render::core::kClearRequestColour;
using render::core::kClearRequestDepth;
using render::core::kClearRequestViewport;
using render::core::RenderTargetRecord;

// Hands the pending viewport and clears to the targets requested now. During a flush it leaves
// them pending, and with target captures queued it flushes the passes instead of applying them
// here.
void CommitPendingPassState() {
    if (render::core::FlushingPasses()) return;
    if (render::core::TargetCapturesQueued()) {
        render::core::FlushRenderPasses();
        return;
    }
    render::core::RenderStateCache* cache = render::core::StateCache();
    PendingPassState& pending = Renderer().pending;
    if (cache != nullptr) {
        if ((pending.flags & kClearRequestViewport) != 0) {
            cache->targets.requestedViewport = pending.viewport;
            cache->targets.viewportChanged = true;
        }
        if ((pending.flags & kClearRequestColour) != 0)
            if (render::core::TargetBinding* binding = render::core::AcquireTargetBinding(false))
                binding->clearColour = pending.colour;
        // Without a requested depth target the clear is dropped, as its flag goes below all the
        // same.
        if ((pending.flags & kClearRequestDepth) != 0 && cache->targets.requestedDepth != nullptr)
            if (render::core::TargetBinding* binding = render::core::AcquireTargetBinding(true)) {
                binding->clearDepth = pending.depth;
                binding->clearStencil = 0;
            }
    }
    // Only the camera flag outlives the commit; the others go even when there is no state cache.
    pending.flags &= kClearRequestCamera;
}

// Commits first, because pending clears belong to the target being left. The record's full
// viewport then replaces any viewport just committed. A null record still commits but keeps the
// old target.
void BindColourTarget(RenderTargetRecord* record) {
    CommitPendingPassState();
    render::core::RenderStateCache* cache = render::core::StateCache();
    if (cache == nullptr || record == nullptr) return;
    cache->targets.requestedViewport = record->fullViewport;
    cache->targets.viewportChanged = true;
    cache->targets.requestedColour = record;
}

// Unlike the colour target, null is stored here and leaves no depth target requested; the viewport
// stays as it was.
void BindDepthTarget(RenderTargetRecord* record) {
    CommitPendingPassState();
    if (render::core::RenderStateCache* cache = render::core::StateCache()) cache->targets.requestedDepth = record;
}

}  // namespace orv::pipeline
