#pragma once
// Drawing one queued render item: the surface of the current draw entity, drawn once for that
// entity and once more for each further entity of its instance group. One call picks the lights
// the surface wants, sets the world-view transform, turns the brush into fixed-function states,
// chooses where the vertices come from (memory or the surface's GPU buffers) and how bones deform
// them, sends the deferred states and issues the draws.
//
// The callers set the renderer's inputs first: the camera in force (SetDrawCamera, with every
// camera change), the lights gathered for the z-group (LightTable) and the item (SetDrawItem); the
// pass execution then calls DrawRenderItem.
#include <array>
#include <cstdint>

#include "render/math/math_types.h"

namespace orv::scene {
struct EntityRecord;
struct CameraRecord;
}  // namespace orv::scene

namespace orv::geometry {
struct SurfaceRecord;
}

namespace orv::pipeline {

// The camera the items are drawn for: the camera entity (null when none is current; its fog
// settings apply), and the current view matrix V and projection P, read through the pointers at
// each draw (the caller keeps them alive and current). Null matrices read as the identity.
void SetDrawCamera(scene::CameraRecord* camera, const render::Matrix4x4* view, const render::Matrix4x4* projection);
scene::CameraRecord* DrawCamera();
// The nine camera matrices in the render core's slot order (render/core/renderer_ports.h:
// rotation with ancestors, pitch-yaw, yaw, view, inverse view, ...), read through the pointer at
// each draw; the sprites turn by them. Null reads every slot as the identity.
void SetDrawCameraMatrices(const render::Matrix4x4* slots);
const render::Matrix4x4& DrawCameraMatrix(int slot);
const render::Matrix4x4& DrawView();
const render::Matrix4x4& DrawProjection();

// The lights gathered for the z-group being drawn (light entities, or null for a free entry);
// light gathering fills it and the draw reads it.
std::array<scene::EntityRecord*, 8>& LightTable();

// The item to draw: the current draw entity and the current surface. The surface's instance group
// (SurfaceRecord::instanceGroup) names the further entities.
void SetDrawItem(scene::EntityRecord* entity, geometry::SurfaceRecord* surface);

// Draws the current item (see above). Without vertices to draw nothing is drawn and the surface
// stays queued; otherwise the surface's queued-in pass is cleared whatever happened.
void DrawRenderItem();

// The entity whose world transform is on the device; the camera set-ups, the queueing and the
// pass starts forget it (ForgetTransformEntity) so that the next draw sets the transform again.
scene::EntityRecord* TransformEntity();
void ForgetTransformEntity();

// The frame's count of drawn triangles (GetTrisRendered); the window frame zeroes it, and other
// draws of the frame (the occlusion boxes) add theirs.
std::uint32_t TrianglesRenderedCount();
void ResetTrianglesRendered();
void AddTrianglesRendered(std::uint32_t triangles);

// Whether the last draw used the surface's GPU buffers (false: system memory).
bool DrawFromBuffers();

}  // namespace orv::pipeline
