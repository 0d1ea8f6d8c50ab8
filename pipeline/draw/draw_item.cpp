// One render item drawn: lights, world transform, material states, geometry source, skinning,
// the deferred states and the draws for the item's entity and its further instances.
#include "pipeline/draw/draw_item.h"

#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/shadow_caster.h"
#include "geometry/meshes/surface_record.h"
#include "pipeline/draw/draw_geometry.h"
#include "pipeline/draw/draw_ports.h"
#include "pipeline/draw/draw_state.h"
#include "pipeline/draw/instance_groups.h"
#include "pipeline/draw/item_lights.h"
#include "pipeline/draw/material_states.h"
#include "pipeline/draw/sprite_matrix.h"
#include "pipeline/draw/tested_matrices.h"
#include "render/core/renderer_ports.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/emulation/state_emulation_tables.h"
#include "render/facade/frame/frame_state.h"
#include "render/math/matrix_ops.h"
#include "scene/scene_state.h"
#include "scene/transforms/transforms.h"

namespace orv::pipeline {
namespace {

using geometry::SurfaceRecord;

bool Bones(const SurfaceRecord& surface) { return surface.boundBoneCount != 0 && surface.boneTables != nullptr; }
bool ShadowVolume(const SurfaceRecord& surface) { return (surface.flags & geometry::kSurfShadowVolume) != 0; }

// Direct3D 9 values of the states between the two stencil passes of a volume.
constexpr std::uint32_t kCullClockwise = 2;
constexpr std::uint32_t kCullCounterClockwise = 3;
constexpr std::uint32_t kStencilIncrement = 7;
constexpr std::uint32_t kStencilDecrement = 8;

// The world-view matrix of an entity: a sprite's sprite render matrix (turned to the camera); with
// bones and without animation tweening its world matrix times the view; else its render matrix.
void SetWorldTransform(const SurfaceRecord& surface, scene::EntityRecord& entity) {
    render::Matrix4x4 worldView;
    geometry::MeshEntity* sprite = entity.spriteExtent != 0.0f ? geometry::AsMesh(&entity) : nullptr;
    if (sprite != nullptr) {
        RefreshedRenderMatrix(entity);
        ComputeSpriteRenderMatrix(*sprite);
        worldView = sprite->sprite.renderMatrix;
    } else if (Bones(surface) && !render::facade::Frame().animationTweening)
        render::Mat4Multiply(worldView, scene::GetEntWorldMatrix(entity), DrawView());
    else if (ShadowVolume(surface))
        worldView = entity.renderMatrix;  // the caster's, copied when the volume was built
    else
        worldView = RefreshedRenderMatrix(entity);
    render::Axe::LegacyPipeline* pipeline = LegacyPipeline();
    if (pipeline == nullptr) return;
    if (!NativeBackEnd()) {
        render::Matrix4x4 product, inverse;
        render::Mat4Multiply(product, worldView, DrawProjection());
        render::Mat4Inverse(inverse, worldView);
        pipeline->SetWorldViewProjection(product.m);
        pipeline->SetWorldViewInverseTranspose(inverse.m);
    } else if (Bones(surface)) {
        render::d3d9::SetTransformD3D9(platform::d3d9::D3DTS_WORLDMATRIX(3), worldView.m);
    }
    pipeline->SetWorldTransform(worldView.m);
}

// Whether SetWorldTransform refreshes the entity's render matrix.
bool TransformTakesRenderMatrix(const SurfaceRecord& surface, const scene::EntityRecord& entity) {
    if (entity.spriteExtent != 0.0f) return true;
    if (Bones(surface) && !render::facade::Frame().animationTweening) return false;
    return !ShadowVolume(surface);
}

// One draw of the chosen source: its triangles are counted, then on Direct3D 11 the states (or the
// current effect) are committed; a failed commit skips this draw only.
void DrawOnce(const SurfaceRecord& surface) {
    Draw().trianglesRendered += DrawnTriangles(surface);
    if (!NativeBackEnd()) {
        const render::core::RendererPorts& renderer = render::core::GetRendererPorts();
        render::Axe::LegacyPipeline* pipeline = LegacyPipeline();
        bool committed = false;
        if (renderer.hasCurrentEffect())
            committed = renderer.commitCurrentEffect();
        else
            committed = pipeline != nullptr && render::facade::ApplyEmulatedStates() && pipeline->CommitState();
        if (!committed) return;
    }
    IssueSurfaceDraw(surface);
}

// Skinning, the deferred states, the draw for the entity and one for each further instance.
void DrawWithInstances(render::core::RenderStateCache* cache, SurfaceRecord& surface, scene::EntityRecord& entity) {
    DrawState& draw = Draw();
    SetUpSkinning(cache, surface, entity);
    // The deferred states, targets and lights go to the device.
    GetDrawPorts().bindEffectTextures();
    if (cache != nullptr) cache->Flush();
    GetDrawPorts().commitItemSemantics();
    DrawOnce(surface);

    const bool paletteBuilt = draw.paletteBuilt;
    ForEachInstanceEntity(surface.instanceGroup, [&](scene::EntityRecord& instance) {
        draw.transformEntity = &instance;
        instance.drawnStamp = scene::Scene().renderFrameNumber;
        SetWorldTransform(surface, instance);
        if (paletteBuilt) {
            surface.boneEntity = &instance;
            PlaceInstanceBones(surface, instance);
        }
        GetDrawPorts().commitItemSemantics();
        DrawOnce(surface);
    });
}

void DrawItem(SurfaceRecord& surface, scene::EntityRecord& entity) {
    DrawState& draw = Draw();
    render::core::RenderStateCache* cache = render::core::StateCache();
    const geometry::BrushProperties& brush = surface.brush.properties;

    // The entity's render matrix is built again rather than re-based at its next refresh. When the
    // world transform set below takes it and the visibility test built it for this queueing, it is
    // what that build would give, and stands.
    const bool setTransform = draw.transformEntity != &entity;
    if (!setTransform || !TransformTakesRenderMatrix(surface, entity) || !TestedRenderMatrixHolds(entity))
        entity.renderStepStamp = ~0u;
    // Drawn in this render frame (IsEntRendered).
    entity.drawnStamp = scene::Scene().renderFrameNumber;

    if (cache != nullptr) {
        cache->BeginLightPlacement();
        if ((brush.flags & geometry::kBrushFullBright) == 0) CollectItemLights(*cache, surface);
    }

    if (setTransform) {
        draw.transformEntity = &entity;
        SetWorldTransform(surface, entity);
    } else if (Bones(surface)) {
        SetWorldTransform(surface, entity);
    }

    // A volume keeps the states of the shadow pass: its material states are not touched.
    const bool volume = ShadowVolume(surface);
    if (!volume)
        draw.blendingActive = cache != nullptr && ApplyMaterialStates(*cache, surface, DrawCamera(), DrawProjection());

    surface.boneEntity = &entity;
    surface.boneMatricesSet = false;
    draw.paletteBuilt = false;
    draw.useCpuVertices = surface.verticesFinal;
    surface.hasInstances = IsInstanced(surface.instanceGroup);
    surface.geometryBytes = surface.vertexCount * surface.stride + surface.triangleCount * 6;
    surface.drawVertexSource = nullptr;
    draw.drawFromBuffers = false;
    if (render::facade::Frame().animationTweening && surface.animatedFrameStamp == scene::FrameCounter()) {
        surface.vertexDataDirty = true;
        surface.anyDirty = true;
    }

    if (!SelectGeometrySource(surface, InstanceCount(surface.instanceGroup))) return;
    DrawWithInstances(cache, surface, entity);
    if (!volume || cache == nullptr) return;
    // The second stencil pass of a volume: its back faces decrement. Then the front-face pass's
    // states wait for the next volume.
    cache->SetRenderState(render::core::kRsCullMode, kCullClockwise);
    cache->SetRenderState(render::core::kRsStencilPass, kStencilDecrement);
    DrawWithInstances(cache, surface, entity);
    cache->SetRenderState(render::core::kRsCullMode, kCullCounterClockwise);
    cache->SetRenderState(render::core::kRsStencilPass, kStencilIncrement);
}

}  // namespace

void DrawRenderItem() {
    DrawState& draw = Draw();
    SurfaceRecord* surface = draw.surface;
    if (surface == nullptr) return;
    if (draw.entity != nullptr) DrawItem(*surface, *draw.entity);
    // Whatever happened, the surface is no longer queued: a pass record taken again for a later
    // z-group or frame must not find it and file another entity into its released item.
    surface->queuedPass = nullptr;
}

}  // namespace orv::pipeline
