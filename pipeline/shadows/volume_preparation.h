#pragma once
// Shadow volume preparation: when a main pass whose world has a companion shadow world is drawn,
// every caster of that z-group gets one volume per shadow-casting surface and shadow-casting light
// of the z-group's light table (built from the light's position in the caster's own space), kept
// as shadow-volume surfaces of its hidden mesh, and the shadow world's z-group is queued into the
// pass, whose phases then draw the volumes into the stencil buffer.
#include <cstdint>

namespace orv::render::core {
struct RenderPass;
}
namespace orv::scene {
struct WorldRecord;
}

namespace orv::pipeline {

void PrepareEntitiesForPass(render::core::RenderPass& pass, scene::WorldRecord& shadowWorld, std::int32_t zIndex);

}  // namespace orv::pipeline
