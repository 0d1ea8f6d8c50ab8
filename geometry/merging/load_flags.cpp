// The entity file flags word and the scoped override of it and of the device's blend values.
#include "geometry/merging/load_flags.h"

#include <algorithm>
#include <cassert>

#include "geometry/meshes/surface_bones.h"
#include "render/facade/device/facade_state.h"

namespace orv::geometry {
namespace {

// Holds the flags word and lets a scope replace it together with the blend limits in the render
// state cache. The constructor saves the old values before writing, and the destructor puts them
// back, so nested scopes must end in reverse order.
std::int32_t g_entFileFlags = 0;

}  // namespace

std::int32_t EntFileFlags() { return g_entFileFlags; }
void SetEntFileFlags(std::int32_t flags) { g_entFileFlags = flags; }

BlendValues CurrentBlendValues() {
    const BlendCapacity device = DeviceBlendCapacity();
    // With both values zero there is no blending to describe, so the palette reads 0 too.
    if (device.matrices == 0 && device.highestIndex == 0) return {};
    return {device.matrices, device.highestIndex, HardwareMatrixCount()};
}

ScopedEntFileOverride::ScopedEntFileOverride(std::int32_t flags, const BlendValues& blend)
    : savedFlags_(g_entFileFlags) {
    // For 3 matrices and highest index 0 the palette must be max(0 + 1, 3) = 3.
    assert(blend.palette == std::max(blend.highestIndex + 1, blend.matrices));
    g_entFileFlags = flags;
    render::facade::RenderStateCache* cache = render::facade::Facade().stateCache;
    if (cache == nullptr) return;
    savedMatrices_ = cache->caps.maxVertexBlendMatrices;
    savedHighestIndex_ = cache->caps.maxVertexBlendMatrixIndex;
    cache->caps.maxVertexBlendMatrices = blend.matrices;
    cache->caps.maxVertexBlendMatrixIndex = blend.highestIndex;
    blendOverridden_ = true;
}

ScopedEntFileOverride::~ScopedEntFileOverride() {
    g_entFileFlags = savedFlags_;
    render::facade::RenderStateCache* cache = render::facade::Facade().stateCache;
    // The cache is looked up anew, and its limits are written only if the constructor saved some.
    if (!blendOverridden_ || cache == nullptr) return;
    cache->caps.maxVertexBlendMatrices = savedMatrices_;
    cache->caps.maxVertexBlendMatrixIndex = savedHighestIndex_;
}

}  // namespace orv::geometry
