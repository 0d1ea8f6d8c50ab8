#include "pipeline/frame/viewport_scene.h"

#include <cmath>

#include "pipeline/effects/drawing/effect_stepping.h"
#include "pipeline/frame/draw_seam.h"
#include "pipeline/queue/item_queue.h"
#include "pipeline/queue/renderer_state.h"
#include "pipeline/queue/visibility_tests.h"
#include "render/core/render_state_cache.h"
#include "render/facade/windows/dx_window_record.h"
#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"
#include "scene/transforms/transforms.h"
#include "scene/tweening/render_matrix.h"
#include "scene/tweening/render_space.h"
#include "scene/view/camera_record.h"
#include "scene/view/view_queries.h"
#include "scene/view/view_shaders.h"
#include "scene/view/viewport_record.h"
#include "scene/worlds/world_record.h"

namespace orv::pipeline {

namespace {

using render::Matrix4x4;
using namespace render::core;

void CallWindowCallback(scene::ViewportRecord& viewport, std::int32_t phase) {
    render::facade::DXWindowRecord* window = Renderer().currentWindow;
    if (window == nullptr || window->drawCallback == 0) return;
    reinterpret_cast<WindowDrawCallback>(window->drawCallback)(reinterpret_cast<std::uintptr_t>(&viewport), phase, 0);
    if (RenderStateCache* cache = StateCache()) cache->ReapplyCurrentStates();
}

scene::SceneRoot* WorldRootOf(scene::EntityRecord& entity) {
    scene::WorldRecord* world = scene::WorldRecordOf(entity);
    return world != nullptr ? &world->root : nullptr;
}

// Steps a screen effect until it ends: verdict 1 draws what is inside it, 2 the scene itself; any
// other verdict just calls again.
template <typename Inner, typename Scene>
void StepScreenEffect(ShaderHandle* handle, Inner inner, Scene sceneItself) {
    for (;;) {
        const std::uint32_t verdict = handle != nullptr ? StepEffectScript(*handle) : kVerdictDone;
        if (verdict == kVerdictDone) return;
        const ScreenEffectScope scope(handle);
        if (verdict == kVerdictExternal)
            inner();
        else if (verdict == kVerdictDraw)
            sceneItself();
    }
}
ShaderHandle* CameraLinkHandle(ListNode<scene::CameraShaderLink>* link) { return link->owner->handle; }
ShaderHandle* ViewportEntryHandle(ListNode<scene::ViewportShaderEntry>* entry) { return entry->owner->handle; }

// The camera's pre-processing effects, the first added outermost, around its world's items.
void RenderCameraPreEffects(ListNode<scene::CameraShaderLink>* link, scene::SceneRoot& root) {
    if (link == nullptr) {
        QueueNodeRenderItems(root);
        return;
    }
    StepScreenEffect(
        CameraLinkHandle(link), [&] { RenderCameraPreEffects(link->next, root); }, [&] { QueueNodeRenderItems(root); });
}

// The viewport's pre-processing effects, the first added outermost, then the camera's (when there is
// one) around the items of the root.
void RenderViewportPreEffects(scene::SceneRoot& root, ListNode<scene::ViewportShaderEntry>* entry,
                              scene::CameraRecord* camera) {
    if (entry == nullptr) {
        if (camera != nullptr)
            RenderCameraPreEffects(camera->preShaders.first, root);
        else
            QueueNodeRenderItems(root);
        return;
    }
    StepScreenEffect(
        ViewportEntryHandle(entry), [&] { RenderViewportPreEffects(root, entry->next, camera); },
        [&] { QueueNodeRenderItems(root); });
}

// The camera's post-processing effects, the last added outermost, around the pre-processing ones.
void RenderEffectChain(scene::CameraRecord& camera, ListNode<scene::CameraShaderLink>* link, scene::SceneRoot& root,
                       scene::ViewportRecord& viewport) {
    auto end = [&] { RenderViewportPreEffects(root, viewport.preShaders.first, &camera); };
    if (link == nullptr) {
        end();
        return;
    }
    StepScreenEffect(
        CameraLinkHandle(link), [&] { RenderEffectChain(camera, link->prev, root, viewport); }, end);
}

void SetUpCamera(scene::CameraRecord& camera, scene::ViewportRecord& viewport) {
    FrameRenderState& state = Renderer();
    scene::UpdateViewportProjection(viewport);
    state.nearPlane = camera.rangeNear;
    state.farPlane = camera.rangeFar;
    // The far plane of the camera being drawn is the one the program's view queries test against.
    scene::SetCurrentFarDistance(camera.rangeFar);
    if (!SetUpCameraMatrices(camera, viewport.projection, viewport.inverseProjection, &camera)) return;
    // The camera's scene, walked with the real visibility tests; the trivial ones come back after.
    state.sceneDrawn = true;
    InstallVisibilityTests(true);
    if (scene::SceneRoot* root = WorldRootOf(camera))
        RenderEffectChain(camera, camera.postShaders.last, *root, viewport);
    InstallVisibilityTests(false);
    CallWindowCallback(viewport, 0);
}

void DrawOverlay(scene::ViewportRecord& viewport) {
    FrameRenderState& state = Renderer();
    scene::WorldRecord* world = viewport.World();
    if (world == nullptr) return;
    CameraMatrixSet& set = state.matrices;
    for (int slot : {kCameraRotation, kCameraPitchYaw, kCameraYaw, kCameraView, kCameraInverseView})
        set.slots[slot] = render::IdentityMatrix4x4();
    set.slots[kCameraViewProjection] = set.slots[kCameraProjection] = viewport.viewProjection2D;
    set.slots[kCameraInverseProjection] = set.slots[kCameraInverseViewProjection] = viewport.inverseViewProjection2D;
    state.nearPlane = 0.0f;
    state.farPlane = 1200.0f;
    state.currentCamera3D = nullptr;
    state.lightCamera = nullptr;
    if (!PushCameraSpace(render::IdentityMatrix4x4(), render::IdentityMatrix4x4())) return;
    state.currentCamera = nullptr;
    InstallVisibilityTests(false);
    // The viewport's pre-processing effects apply to the overlay only when no 3D scene was drawn.
    if (state.sceneDrawn)
        QueueNodeRenderItems(world->root);
    else
        RenderViewportPreEffects(world->root, viewport.preShaders.first, nullptr);
    CallWindowCallback(viewport, 1);
}

}  // namespace

void RenderViewScene(scene::CameraRecord* camera) {
    FrameRenderState& state = Renderer();
    scene::ViewportRecord* viewport = state.currentViewport;
    if (viewport == nullptr) return;
    RenderViewSceneThrough(camera, viewport->postShaders.last);
}

void RenderViewSceneThrough(scene::CameraRecord* camera, ListNode<scene::ViewportShaderEntry>* effect) {
    FrameRenderState& state = Renderer();
    scene::ViewportRecord* viewport = state.currentViewport;
    if (viewport == nullptr) return;
    auto drawScene = [&] {
        state.sceneDrawn = false;
        state.currentCamera = camera;
        if (camera != nullptr && (camera->getVisible == nullptr || camera->getVisible(*camera)))
            SetUpCamera(*camera, *viewport);
        DrawOverlay(*viewport);
    };
    // The viewport's post-processing effects, the last added outermost: each asks for what is
    // inside it (the next effect, or the scene) or for the scene itself.
    if (effect == nullptr) {
        drawScene();
        return;
    }
    ShaderHandle* handle = effect->owner->handle;
    for (;;) {
        const std::uint32_t verdict = handle != nullptr ? StepEffectScript(*handle) : kVerdictDone;
        if (verdict == kVerdictDone) break;
        const ScreenEffectScope scope(handle);
        if (verdict == kVerdictExternal)
            RenderViewSceneThrough(camera, effect->prev);
        else if (verdict == kVerdictDraw)
            drawScene();
    }
}

}  // namespace orv::pipeline
