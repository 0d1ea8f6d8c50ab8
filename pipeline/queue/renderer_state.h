#pragma once
// The scene renderer's shared state: the pending clears, viewport and camera that the next main pass
// takes over, the camera capture that goes with them, the nine current camera matrices, the current
// viewport and camera, the entity whose world transform is on the device, and the frame counters
// (the render frame number and the camera-state serial, each kept where its other users read it).
#include <cstdint>

#include "render/core/renderer_ports.h"
#include "render/math/math_types.h"

namespace orv::render::facade {
struct DXWindowRecord;
}
namespace orv::scene {
struct CameraRecord;
struct EntityRecord;
struct ViewportRecord;
}  // namespace orv::scene

namespace orv::pipeline {

using render::Matrix4x4;

// Pending flags: 1 colour clear, 2 depth clear, 4 viewport, 8 camera captured.
using PendingPassState = render::core::ClearRequest;
// The camera-state serial and the nine matrices in slot order (render/core/renderer_ports.h).
using CameraCapture = render::core::CameraSnapshot;

struct CameraMatrixSet {
    Matrix4x4 slots[render::core::kCameraSlots]{};
};

struct FrameRenderState {
    PendingPassState pending;
    CameraCapture capture;
    CameraMatrixSet matrices;
    scene::ViewportRecord* currentViewport = nullptr;
    // The camera being drawn, and the camera of the last 3D set-up (none during a 2D overlay).
    scene::CameraRecord* currentCamera = nullptr;
    scene::CameraRecord* currentCamera3D = nullptr;
    // The light whose view the camera matrices hold instead (an effect's render port), or none.
    scene::EntityRecord* lightCamera = nullptr;
    float nearPlane = 1.0f;
    float farPlane = 3000.0f;
    // Set once the camera's scene has been walked for the viewport being drawn.
    bool sceneDrawn = false;
    // The window being drawn.
    render::facade::DXWindowRecord* currentWindow = nullptr;
};

FrameRenderState& Renderer();

// The frame counters.
std::uint32_t RenderFrameNumber();
std::uint32_t CameraStateSerial();

// The camera's position in the current render space: the translation row of the inverse view.
render::Vector3 CurrentCameraPosition();

// Takes the capture anew: the current serial and the nine current matrices; flag 8 is set.
void CaptureCamera();

// Puts the frame state back to its start (the last DX window, and tests).
void ResetFrameRenderState();

}  // namespace orv::pipeline
