#pragma once
// The render core's life around the device and the frames: what the device lifecycle, the engine's
// shutdown and the scene renderer's frame loop call.
namespace orv::render::facade {
struct RenderStateCache;
}

namespace orv::render::core {

// A new render-state cache for the facade to own (null when memory runs out).
facade::RenderStateCache* CreateRenderStateCache();

// The 3D engine's shutdown (or the last DX window): the cache back to its start (the facade frees
// its storage with the device), every target record released and every pooled record and binding
// freed, every pass released and the render pools emptied with their counters zeroed.
void ReleaseRenderCore();

// The scene renderer's frame loop: after each window's frame every pass still in the chain and
// every active target record are released; after a frame that drew a window the pools are trimmed.
void EndWindowFrame();
void EndDrawnFrame();

}  // namespace orv::render::core
