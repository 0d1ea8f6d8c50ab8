#pragma once
// Viewport scenes: the viewport's post-processing effects around the scene, the camera set-up of
// the current viewport (projection, view and the matrices derived from them), the queueing of the
// camera's world through the camera's post-processing effects, the viewport's and the camera's
// pre-processing effects, then of the viewport's own 2D world, and the window's draw callback after
// each.
#include <cstdint>

#include "base/intrusive_list.h"
#include "pipeline/queue/camera_setup.h"
#include "render/math/math_types.h"

namespace orv::scene {
struct CameraRecord;
struct EntityRecord;
struct ViewportShaderEntry;
}  // namespace orv::scene

namespace orv::pipeline {

// Draws the current viewport through the camera (none: only its 2D overlay), inside the viewport's
// post-processing effects.
void RenderViewScene(scene::CameraRecord* camera);
// The same from the given entry of the viewport's post-processing list inwards (null: the scene).
void RenderViewSceneThrough(scene::CameraRecord* camera, ListNode<scene::ViewportShaderEntry>* effect);

// A DX window's draw callback: called with (viewport, phase, 0), phase 0 after the viewport's 3D
// scene and 1 after its overlay.
using WindowDrawCallback = void (*)(std::uintptr_t viewport, std::int32_t phase, std::int32_t reserved);

}  // namespace orv::pipeline
