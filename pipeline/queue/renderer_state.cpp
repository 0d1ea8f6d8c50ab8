/*
 * Owns the one frame state and hands it out by reference, so changes made through Renderer() are
 * seen by all its callers. The two counters are read from the scene's state instead, so a reset
 * here leaves them alone.
 */
#include "pipeline/queue/renderer_state.h"

#include "render/math/matrix_ops.h"
#include "scene/scene_state.h"
#include "scene/tweening/render_space.h"

namespace orv::pipeline {

namespace {

// With identity matrices, the camera position reads as (0, 0, 0) until a camera is set.
FrameRenderState Fresh() {
    FrameRenderState state;
    for (Matrix4x4& m : state.matrices.slots) render::Mat4Identity(m);
    for (Matrix4x4& m : state.capture.matrices) render::Mat4Identity(m);
    return state;
}

FrameRenderState g_state = Fresh();

}  // namespace

FrameRenderState& Renderer() { return g_state; }

std::uint32_t RenderFrameNumber() { return scene::Scene().renderFrameNumber; }
std::uint32_t CameraStateSerial() { return scene::RenderSpaceState().index; }

render::Vector3 CurrentCameraPosition() {
    const Matrix4x4& w = g_state.matrices.slots[render::core::kCameraInverseView];
    return {w(3, 0), w(3, 1), w(3, 2)};
}

void CaptureCamera() {
    g_state.capture.frameStamp = CameraStateSerial();
    for (int i = 0; i < render::core::kCameraSlots; ++i) g_state.capture.matrices[i] = g_state.matrices.slots[i];
    // Added to the flags already pending, so earlier clear requests survive.
    g_state.pending.flags |= render::core::kClearRequestCamera;
}

void ResetFrameRenderState() { g_state = Fresh(); }

}  // namespace orv::pipeline
