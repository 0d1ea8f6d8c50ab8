#include "pipeline/shadows/volume_preparation.h"

#include <algorithm>

#include "geometry/brushes/brush_record.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/shadow_caster.h"
#include "geometry/meshes/surface_record.h"
#include "pipeline/queue/item_queue.h"
#include "pipeline/queue/light_gathering.h"
#include "pipeline/shadows/shadow_volume.h"
#include "render/core/render_passes.h"
#include "render/facade/windows/dx_window_record.h"
#include "render/math/matrix_ops.h"
#include "scene/graph/scene_node.h"
#include "scene/scene_state.h"
#include "scene/tweening/render_matrix.h"
#include "scene/view/light_record.h"
#include "scene/worlds/world_record.h"

namespace orv::pipeline {
namespace {

using geometry::ShadowCaster;
using geometry::ShadowSlot;
using geometry::SurfaceRecord;

struct LightPosition {
    bool casts = false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// A new shadow-volume surface of the hidden mesh; null without memory.
SurfaceRecord* NewShadowSurface(geometry::MeshEntity& hidden) {
    if (hidden.meshData == nullptr) return nullptr;
    SurfaceRecord* surface = geometry::NewSurface();
    if (surface == nullptr) return nullptr;
    surface->flags |= geometry::kSurfShadowVolume;
    if (geometry::AttachSurfaceToMeshData(*hidden.meshData, *surface) == 0) {
        geometry::DeleteSurfaceRecord(surface);
        return nullptr;
    }
    return surface;
}

// One shadow surface takes a run of the volume's vertices: counts, arrays, bounds and buffers.
void Show(SurfaceRecord& surface, geometry::ShadowScratch& scratch, std::uint32_t first, std::uint32_t count) {
    surface.vertices = scratch.vertices + first;
    surface.indices = scratch.indices;
    surface.vertexCount = count;
    surface.triangleCount = count / 3;
    if ((surface.flags & geometry::kSurfLive) && !(surface.flags & geometry::kSurfBoundsListed)) {
        AppendListNode(geometry::SurfaceBoundsList(), surface.boundsLink, &surface);
        surface.flags |= geometry::kSurfBoundsListed;
    }
    surface.boundsStale = true;
    surface.anyDirty = surface.vertexDataDirty = surface.indexDataDirty = true;
    geometry::SyncSurfaceTriangleCount(surface);
}

// Builds the volume of one caster surface for one light slot into its scratch set and spreads it
// over as many shadow surfaces as 16-bit indices need. A slot that cannot be built this frame keeps
// no surface that could point at freed arrays.
void Rebuild(ShadowCaster& caster, ShadowSlot& slot, SurfaceRecord& source, const LightPosition& light) {
    geometry::ShadowScratch& scratch = slot.scratch;
    const std::uint64_t wanted = std::uint64_t{source.triangleCount} * geometry::kShadowVerticesPerTriangle;
    if (scratch.capacity != wanted && !geometry::SizeShadowScratch(scratch, source.triangleCount)) {
        geometry::DestroyShadowSlotSurfaces(caster, slot);
        return;
    }
    scratch.used = 0;
    const render::EngineVertex* positions = geometry::GetReadySkinnedVertices(source);
    if (BuildShadowVolume(scratch, source, light.x, light.y, light.z, positions) < 0) return;
    const std::uint32_t limit = geometry::kShadowSurfaceVertexLimit;
    const std::size_t needed = std::max<std::size_t>(1, (scratch.used + limit - 1) / limit);
    while (slot.surfaces.size() > needed) {
        ShadowSlot extra;
        extra.surfaces.push_back(slot.surfaces.back());
        slot.surfaces.pop_back();
        geometry::DestroyShadowSlotSurfaces(caster, extra);
    }
    while (slot.surfaces.size() < needed) {
        SurfaceRecord* made = render::facade::DxWindowsExist() ? NewShadowSurface(*caster.mesh) : nullptr;
        if (made == nullptr) break;
        slot.surfaces.push_back(made);
    }
    for (std::size_t k = 0; k < slot.surfaces.size(); ++k) {
        const std::uint32_t first = static_cast<std::uint32_t>(k) * limit;
        const std::uint32_t count = first < scratch.used ? std::min(limit, scratch.used - first) : 0;
        Show(*slot.surfaces[k], scratch, first, count);
    }
}

void PrepareCaster(geometry::MeshEntity& entity, const std::array<LightPosition, kLightTableSize>& lightsInView) {
    ShadowCaster& caster = *entity.caster;
    caster.stamp = scene::Scene().tickNumber;
    const render::Matrix4x4 renderMatrix = scene::ComputeEntRenderMatrix(entity);
    // The light in the caster's own space: its place in view space through the inverse of the
    // caster's render matrix (world times view).
    render::Matrix4x4 inverse;
    render::Mat4Inverse(inverse, renderMatrix);
    std::array<LightPosition, kLightTableSize> lights = lightsInView;
    for (LightPosition& l : lights) {
        const float x = l.x, y = l.y, z = l.z;
        l.x = x * inverse(0, 0) + y * inverse(1, 0) + z * inverse(2, 0) + inverse(3, 0);
        l.y = x * inverse(0, 1) + y * inverse(1, 1) + z * inverse(2, 1) + inverse(3, 1);
        l.z = x * inverse(0, 2) + y * inverse(1, 2) + z * inverse(2, 2) + inverse(3, 2);
    }
    geometry::MeshData* mesh = entity.meshData;
    const std::uint32_t surfaces =
        mesh != nullptr ? std::min<std::uint32_t>(mesh->surfaceCount, static_cast<std::uint32_t>(caster.blocks.size()))
                        : 0;
    for (std::uint32_t i = surfaces; i-- > 0;) {
        SurfaceRecord* source = geometry::MeshSurfaceAt(*mesh, i);
        if (source == nullptr || !(source->brush.properties.flags & geometry::kBrushCastsShadows)) continue;
        geometry::ShadowSurfaceBlock& block = *caster.blocks[i];
        for (std::uint32_t s = 0; s < geometry::kShadowLightSlots; ++s) {
            ShadowSlot& slot = block.slots[s];
            if (!lights[s].casts) {
                geometry::DestroyShadowSlotSurfaces(caster, slot);
                continue;
            }
            if (slot.surfaces.empty() && !render::facade::DxWindowsExist()) continue;
            Rebuild(caster, slot, *source, lights[s]);
        }
    }
    caster.mesh->renderMatrix = renderMatrix;
}

// Queues the shadow world's z-group into the executed pass: every volume surface is filed with
// the trivial visibility tests (a hidden mesh stands at its world's origin while its volumes are
// drawn with its caster's render matrix, so its own box says nothing) and without occlusion tests.
void QueueShadowGroup(render::core::RenderPass& pass, scene::WorldGroup& group, std::int32_t zIndex) {
    QueueState& queue = Queue();
    const QueueState saved = queue;
    queue.zIndex = zIndex;
    queue.passA = queue.passB = &pass;
    ++queue.passSerial;
    queue.tests = VisibilityTests{};
    queue.occlusion = false;
    queue.partlyOutside = false;
    for (auto* n = group.withVisible[scene::kKindMesh].first; n != nullptr; n = n->next) {
        queue.node = n->owner->owner;
        if (queue.node != nullptr && !QueueNodeCulled()) break;
    }
    render::core::RenderPass* current = render::core::CurrentPass();
    render::core::SetCurrentPass(&pass);
    render::core::BuildTexturePasses(pass.Bucket(3));
    render::core::SetCurrentPass(current);
    const std::uint32_t serial = queue.passSerial;
    queue = saved;
    queue.passSerial = serial;
}

}  // namespace

void PrepareEntitiesForPass(render::core::RenderPass& pass, scene::WorldRecord& shadowWorld, std::int32_t zIndex) {
    if (zIndex < 0 || zIndex >= scene::kZGroupCount) return;
    // The lights of the table in view space (the translation of their render matrices).
    std::array<LightPosition, kLightTableSize> lights{};
    const LightGathering& gathered = GatheredLights();
    for (std::uint32_t s = 0; s < kLightTableSize; ++s) {
        scene::LightRecord* light = gathered.table[s];
        if (light == nullptr) continue;
        const render::Matrix4x4& m = scene::ComputeEntRenderMatrix(*light);
        lights[s] = {(light->lightFlags & scene::kLightCastsShadows) != 0, m(3, 0), m(3, 1), m(3, 2)};
    }
    auto& casters = shadowWorld.renderLists[static_cast<std::size_t>(zIndex)];
    for (auto* n = casters.first; n != nullptr; n = n->next) {
        geometry::MeshEntity* entity = geometry::AsMesh(n->owner);
        if (entity != nullptr && entity->caster != nullptr && entity->caster->mesh != nullptr)
            PrepareCaster(*entity, lights);
    }
    geometry::DrainChangedSurfaces();
    geometry::DrainDirtyMeshBounds();
    scene::WorldGroup* group = shadowWorld.root.groups[static_cast<std::size_t>(zIndex)];
    if (group != nullptr && group->withVisible[scene::kKindMesh].first != nullptr)
        QueueShadowGroup(pass, *group, zIndex);
}

}  // namespace orv::pipeline
