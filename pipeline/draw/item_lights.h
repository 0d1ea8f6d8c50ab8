#pragma once
// The lights one item draw wants: the surface's own shown light links first, then the lights
// gathered for the z-group, eight at most, each light once. The render-state cache keeps a wanted
// light in its slot or places it in a free one when the draw's states are sent.
#include "geometry/meshes/surface_record.h"
#include "render/core/render_state_cache.h"

namespace orv::pipeline {

// Starts a new placement in the cache and names the wanted lights to it.
void CollectItemLights(render::core::RenderStateCache& cache, const geometry::SurfaceRecord& surface);

// A light's render matrix as the cache places it: the light entity's render matrix brought up to
// date for the current view (for the render core's light placement).
render::Matrix4x4 LightPlacementMatrix(const render::core::CacheLight& light);

}  // namespace orv::pipeline
