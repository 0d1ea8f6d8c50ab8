#include "pipeline/draw/item_lights.h"

#include <algorithm>
#include <array>

#include "pipeline/draw/draw_item.h"
#include "pipeline/draw/draw_state.h"
#include "render/core/renderer_ports.h"
#include "render/math/matrix_ops.h"
#include "scene/view/light_record.h"

namespace orv::pipeline {
namespace {

// The lights named so far in this placement: a light both linked and gathered is named once, so
// that it takes one slot.
struct Wanted {
    std::array<const render::core::CacheLight*, render::core::kLightSlots> lights{};
    std::uint32_t count = 0;

    bool Add(render::core::RenderStateCache& cache, scene::LightRecord& light) {
        const auto end = lights.begin() + count;
        if (std::find(lights.begin(), end, &light.render) != end) return false;
        lights[count++] = &light.render;
        cache.UseLight(light.render);
        return true;
    }
    bool Full() const { return count >= render::core::kLightSlots; }
};

}  // namespace

void CollectItemLights(render::core::RenderStateCache& cache, const geometry::SurfaceRecord& surface) {
    Wanted wanted;
    std::uint32_t links = 0;
    for (scene::EntityRecord* entity : surface.lights) {
        if (links >= surface.lightCount || wanted.Full()) break;
        scene::LightRecord* light = scene::AsLight(entity);
        if (light == nullptr) continue;
        ++links;
        if ((light->lightFlags & scene::kLightVisible) == 0) continue;
        wanted.Add(cache, *light);
    }
    // The gathered lights fill what the links left, in table order up to the first free entry; one
    // that is linked as well is named once and leaves its place to the next.
    for (scene::EntityRecord* entity : LightTable()) {
        if (wanted.Full()) break;
        scene::LightRecord* light = scene::AsLight(entity);
        if (light == nullptr) break;
        wanted.Add(cache, *light);
    }
}

render::Matrix4x4 LightPlacementMatrix(const render::core::CacheLight& light) {
    return light.entity != nullptr ? RefreshedRenderMatrix(*light.entity) : render::IdentityMatrix4x4();
}

}  // namespace orv::pipeline
