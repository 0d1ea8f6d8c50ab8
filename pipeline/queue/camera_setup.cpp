// Camera set-ups.
#include "pipeline/queue/camera_setup.h"

#include <cmath>

#include "pipeline/draw/draw_item.h"
#include "pipeline/queue/renderer_state.h"
#include "render/core/renderer_ports.h"
#include "render/facade/device/facade_state.h"
#include "render/interfaces/legacy_pipeline.h"
#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"
#include "scene/entities/entity_record.h"
#include "scene/transforms/transforms.h"
#include "scene/tweening/render_matrix.h"
#include "scene/tweening/render_space.h"
#include "scene/view/camera_record.h"

namespace orv::pipeline {

namespace {

using render::Matrix4x4;
using namespace render::core;

}  // namespace

// The order matters: a failed push returns before the space matrix, capture or draw camera is
// touched. The slots of the matrix set must already hold the new matrices, because ApplyDrawCamera
// reads them from the renderer state and not from the arguments.
bool PushCameraSpace(const Matrix4x4& pushed, const Matrix4x4& base) {
    if (!scene::PushRenderSpace(pushed)) return false;
    scene::SetRenderSpaceBase(base);
    ForgetTransformEntity();
    CaptureCamera();
    ApplyDrawCamera();
    return true;
}

void ApplyDrawCamera() {
    FrameRenderState& state = Renderer();
    const Matrix4x4* slots = state.matrices.slots;
    SetDrawCamera(state.currentCamera3D, &slots[kCameraView], &slots[kCameraProjection]);
    SetDrawCameraMatrices(slots);
    // The camera transforms of the legacy pipeline (the back-end keeps those it uses).
    render::facade::IMosk3DDevice9* device = render::facade::Facade().device;
    // Without a device or its pipeline only the legacy transforms are skipped; the drawing already
    // has its matrices.
    if (device == nullptr || device->pipeline == nullptr) return;
    SetPipelineCameraTransforms(*device->pipeline, slots);
}

// `slots` is a whole set indexed by the kCamera constants, not an array of six; the rotation,
// pitch-yaw and yaw slots are not passed on.
void SetPipelineCameraTransforms(render::Axe::LegacyPipeline& pipeline, const Matrix4x4* slots) {
    pipeline.SetViewTransform(slots[kCameraView].m);
    pipeline.SetInverseViewTransform(slots[kCameraInverseView].m);
    pipeline.SetProjectionTransform(slots[kCameraProjection].m);
    pipeline.SetInverseProjectionTransform(slots[kCameraInverseProjection].m);
    pipeline.SetViewProjectionTransform(slots[kCameraViewProjection].m);
    pipeline.SetInverseViewProjectionTransform(slots[kCameraInverseViewProjection].m);
}

bool SetUpCameraMatrices(scene::EntityRecord& entity, const Matrix4x4& projection, const Matrix4x4& inverseProjection,
                         scene::CameraRecord* camera) {
    FrameRenderState& state = Renderer();
    CameraMatrixSet& set = state.matrices;
    for (Matrix4x4& m : set.slots) m = render::IdentityMatrix4x4();
    // An identity space first, so that the render matrix read next is not relative to the previous
    // camera's view. With the push at the end, a successful set-up adds two history entries. If
    // this one fails, the slots stay identity and the current camera is unchanged.
    if (!PushCameraSpace(render::IdentityMatrix4x4(), render::IdentityMatrix4x4())) return false;
    const Matrix4x4& render = scene::ComputeEntRenderMatrix(entity);
    const Matrix4x4 rotation = AccumulatedRotation(entity);
    const render::EulerAngles angles = CameraEulerAngles(rotation);
    const float yaw = angles.yaw * render::kDegreesToRadians;
    const float pitch = angles.pitch * render::kDegreesToRadians;
    Matrix4x4 y = render::IdentityMatrix4x4();
    y(0, 0) = y(2, 2) = std::cos(yaw);
    y(0, 2) = -std::sin(yaw);
    y(2, 0) = std::sin(yaw);
    Matrix4x4 p = render::IdentityMatrix4x4();
    p(1, 1) = p(2, 2) = std::cos(pitch);
    p(1, 2) = std::sin(pitch);
    p(2, 1) = -std::sin(pitch);
    // Row vectors: pitch is applied first, then yaw, and roll is left out.
    render::Mat3x3Multiply(p, p, y);
    Matrix4x4 world;
    // The rotation is rebuilt from the angles, so it follows the pole handling of
    // CameraEulerAngles; only the position comes from the render matrix.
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
    set.slots[kCameraProjection] = projection;
    set.slots[kCameraInverseProjection] = inverseProjection;
    render::Mat4Multiply(set.slots[kCameraViewProjection], view, projection);
    // The inverse of view * projection is the inverses in reverse order, and `world` is already
    // the inverse of the view.
    render::Mat4Multiply(set.slots[kCameraInverseViewProjection], inverseProjection, world);
    // Set before the last push, which hands currentCamera3D to the drawing. One of the two
    // pointers is null after each set-up.
    state.currentCamera3D = camera;
    state.lightCamera = camera != nullptr ? nullptr : &entity;
    return PushCameraSpace(world, view);
}

render::EulerAngles CameraEulerAngles(const Matrix4x4& r) {
    constexpr double kDegrees = 57.29577791868205;
    // The sine of the pitch. Beyond 0.998, about 86.4 degrees, the pitch snaps to 90, so 88
    // degrees also gives 90; values that rounding takes past 1 land there too and never reach
    // asin.
    const double q = -r(2, 1);
    // At a pole the first row is the yaw's alone (Y00 = cos, Y02 = -sin): its yaw is atan2(-R02,
    // R00), so that a camera looking straight down keeps the turn it was given.
    if (q > 0.998) return {90.0f, static_cast<float>(std::atan2(-r(0, 2), r(0, 0)) * kDegrees), 0.0f};
    if (q < -0.998) return {-90.0f, static_cast<float>(std::atan2(-r(0, 2), r(0, 0)) * kDegrees), 0.0f};
    // Away from the poles, row 2 holds cos(pitch) times the sine and cosine of the yaw: r(2, 0) =
    // 1 with r(2, 2) = 0 gives yaw 90.
    return {static_cast<float>(std::asin(q) * kDegrees), static_cast<float>(std::atan2(r(2, 0), r(2, 2)) * kDegrees),
            static_cast<float>(std::atan2(r(0, 1), r(1, 1)) * kDegrees)};
}

// Multiplies from the entity up to its root, local * parent * grandparent, so the entity's own
// turn is applied first.
Matrix4x4 AccumulatedRotation(scene::EntityRecord& entity) {
    Matrix4x4 r = render::IdentityMatrix4x4();
    for (scene::EntityRecord* e = &entity; e != nullptr; e = e->Parent())
        render::Mat3x3Multiply(r, r, scene::GetEntLocalRotationMatrix(*e));
    return r;
}

}  // namespace orv::pipeline
