#include "pipeline/frame/viewport_scene.h"

#include <cmath>

#include "pipeline/effects/effect_stepping.h"
#include "pipeline/frame/draw_seam.h"
#include "pipeline/queue/item_queue.h"
#include "pipeline/queue/renderer_state.h"
#include "pipeline/queue/visibility_tests.h"
#include "render/core/render_state_cache.h"
#include "render/facade/windows/dx_window_record.h"
#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"
#include "scene/transforms.h"
#include "scene/tweening/render_matrix.h"
#include "scene/tweening/render_space.h"
#include "scene/view/camera_record.h"
#include "scene/view/view_shaders.h"
#include "scene/view/viewport_record.h"
#include "scene/world_record.h"

namespace orv::pipeline {

namespace {

using render::Matrix4x4;
using namespace render::core;

Matrix4x4 Identity() {
    Matrix4x4 m;
    render::Mat4Identity(m);
    return m;
}

// A camera set-up: the matrix pushed to the render-space history, the new space matrix, nothing on
// the device yet, and the capture for the next pass. False when the history cannot grow.
bool SetUpSpace(const Matrix4x4& pushed, const Matrix4x4& base) {
    if (!scene::PushRenderSpace(pushed)) return false;
    scene::SetRenderSpaceBase(base);
    ForgetDeviceTransform();
    CaptureCamera();
    ApplyDrawCamera();
    return true;
}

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

void SetUpCamera(scene::CameraRecord& camera, scene::ViewportRecord& viewport) {
    FrameRenderState& state = Renderer();
    CameraMatrixSet& set = state.matrices;
    scene::UpdateViewportProjection(viewport);
    state.nearPlane = camera.rangeNear;
    state.farPlane = camera.rangeFar;
    for (Matrix4x4& m : set.slots) m = Identity();
    if (!SetUpSpace(Identity(), Identity())) return;
    const Matrix4x4& render = scene::ComputeEntRenderMatrix(camera);
    const Matrix4x4 rotation = AccumulatedRotation(camera);
    const render::EulerAngles angles = CameraEulerAngles(rotation);
    const float yaw = angles.yaw * render::kDegreesToRadians;
    const float pitch = angles.pitch * render::kDegreesToRadians;
    Matrix4x4 y = Identity();
    y(0, 0) = y(2, 2) = std::cos(yaw);
    y(0, 2) = -std::sin(yaw);
    y(2, 0) = std::sin(yaw);
    Matrix4x4 p = Identity();
    p(1, 1) = p(2, 2) = std::cos(pitch);
    p(1, 2) = std::sin(pitch);
    p(2, 1) = -std::sin(pitch);
    render::Mat3x3Multiply(p, p, y);
    Matrix4x4 world;
    render::MatrixRotationEuler(world, angles);
    world(3, 0) = render(3, 0);
    world(3, 1) = render(3, 1);
    world(3, 2) = render(3, 2);
    Matrix4x4 view;
    render::Mat4Inverse(view, world);
    set.slots[kCameraRotation] = rotation;
    set.slots[kCameraPitchYaw] = p;
    set.slots[kCameraYaw] = y;
    set.slots[kCameraView] = view;
    set.slots[kCameraInverseView] = world;
    set.slots[kCameraProjection] = viewport.projection;
    set.slots[kCameraInverseProjection] = viewport.inverseProjection;
    render::Mat4Multiply(set.slots[kCameraViewProjection], view, viewport.projection);
    render::Mat4Multiply(set.slots[kCameraInverseViewProjection], viewport.inverseProjection, world);
    state.currentCamera3D = &camera;
    if (!SetUpSpace(world, view)) return;
    // The camera's scene, walked with the real visibility tests; the trivial ones come back after.
    state.sceneDrawn = true;
    InstallVisibilityTests(true);
    if (scene::SceneRoot* root = WorldRootOf(camera)) QueueNodeRenderItems(*root);
    InstallVisibilityTests(false);
    CallWindowCallback(viewport, 0);
}

void DrawOverlay(scene::ViewportRecord& viewport) {
    FrameRenderState& state = Renderer();
    scene::WorldRecord* world = viewport.World();
    if (world == nullptr) return;
    CameraMatrixSet& set = state.matrices;
    for (int slot : {kCameraRotation, kCameraPitchYaw, kCameraYaw, kCameraView, kCameraInverseView})
        set.slots[slot] = Identity();
    set.slots[kCameraViewProjection] = set.slots[kCameraProjection] = viewport.viewProjection2D;
    set.slots[kCameraInverseProjection] = set.slots[kCameraInverseViewProjection] = viewport.inverseViewProjection2D;
    state.nearPlane = 0.0f;
    state.farPlane = 1200.0f;
    state.currentCamera3D = nullptr;
    if (!SetUpSpace(Identity(), Identity())) return;
    state.currentCamera = nullptr;
    InstallVisibilityTests(false);
    QueueNodeRenderItems(world->root);
    CallWindowCallback(viewport, 1);
}

}  // namespace

render::EulerAngles CameraEulerAngles(const Matrix4x4& r) {
    constexpr double kDegrees = 57.29577791868205;
    const double q = -r(2, 1);
    // At a pole the first row is the yaw's alone (Y00 = cos, Y02 = -sin): its yaw is atan2(-R02,
    // R00), so that a camera looking straight down keeps the turn it was given.
    if (q > 0.998) return {90.0f, static_cast<float>(std::atan2(-r(0, 2), r(0, 0)) * kDegrees), 0.0f};
    if (q < -0.998) return {-90.0f, static_cast<float>(std::atan2(-r(0, 2), r(0, 0)) * kDegrees), 0.0f};
    return {static_cast<float>(std::asin(q) * kDegrees), static_cast<float>(std::atan2(r(2, 0), r(2, 2)) * kDegrees),
            static_cast<float>(std::atan2(r(0, 1), r(1, 1)) * kDegrees)};
}

Matrix4x4 AccumulatedRotation(scene::EntityRecord& entity) {
    Matrix4x4 r = Identity();
    for (scene::EntityRecord* e = &entity; e != nullptr; e = e->Parent())
        render::Mat3x3Multiply(r, r, scene::GetEntLocalRotationMatrix(*e));
    return r;
}

void RenderViewScene(scene::CameraRecord* camera) {
    FrameRenderState& state = Renderer();
    scene::ViewportRecord* viewport = state.currentViewport;
    if (viewport == nullptr) return;
    RenderViewSceneThrough(camera, viewport->postShaders.last);
}

void RenderViewSceneThrough(scene::CameraRecord* camera, ListNode* effect) {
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
    ShaderHandle* handle = effect->OwnerAs<scene::ViewportShaderEntry>()->handle;
    for (;;) {
        const std::uint32_t verdict = handle != nullptr ? StepEffectScript(*handle) : kVerdictDone;
        if (verdict == kVerdictDone) break;
        if (verdict == kVerdictExternal)
            RenderViewSceneThrough(camera, effect->prev);
        else if (verdict == kVerdictDraw)
            drawScene();
    }
}

}  // namespace orv::pipeline
