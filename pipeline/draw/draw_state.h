#pragma once
// The draw's own working state between the steps of one item draw (module state, main thread
// only), and the few facts about the device the steps share.
#include <cstdint>

#include "render/core/render_state_cache.h"
#include "render/facade/device/facade_state.h"
#include "render/math/math_types.h"
#include "scene/entities/entity_record.h"

namespace orv::geometry {
struct SurfaceRecord;
}

namespace orv::pipeline {

struct DrawState {
    scene::EntityRecord* entity = nullptr;  // the current draw entity
    geometry::SurfaceRecord* surface = nullptr;
    scene::EntityRecord* transformEntity = nullptr;
    std::uint32_t trianglesRendered = 0;
    bool blendingActive = false;
    bool drawFromBuffers = false;
    // Whether the vertices are final in memory (no blending on the device), for this draw.
    bool useCpuVertices = false;
    // Whether this call built the bone palette.
    bool paletteBuilt = false;
};

// The draw's state (read at every step of every item draw, so inline).
extern DrawState gDrawState;
inline DrawState& Draw() { return gDrawState; }

// The native Direct3D 9 device is the back-end (false: the Direct3D 11 one, or none).
bool NativeBackEnd();
// The device's legacy pipeline, or null without a device.
render::Axe::LegacyPipeline* LegacyPipeline();

// The entity's render matrix brought up to date through the draw's ports.
const render::Matrix4x4& RefreshedRenderMatrix(scene::EntityRecord& entity);

}  // namespace orv::pipeline
