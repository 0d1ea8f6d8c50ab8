#pragma once
// Camera set-ups: the nine camera matrices made from an entity (a scene camera, or a light that an
// effect renders from) with a given projection, each step pushed to the render-space history so that
// render matrices are re-based to the new view, the capture taken for the next pass, and the
// matrices handed to the drawing.
#include "render/math/math_types.h"

namespace orv::render::Axe {
class LegacyPipeline;
}
namespace orv::scene {
struct CameraRecord;
struct EntityRecord;
}  // namespace orv::scene

namespace orv::pipeline {

// Pushes the matrix to the render-space history with `base` as the new space matrix, forgets the
// device transform, takes the capture and hands the matrices to the drawing. False when the history
// cannot grow.
bool PushCameraSpace(const render::Matrix4x4& pushed, const render::Matrix4x4& base);
// Hands the current camera matrices to the drawing (after every camera set-up and restore).
void ApplyDrawCamera();
// Gives the legacy pipeline the six camera transforms of a camera matrix set's slots: view,
// projection, view-projection and their inverses.
void SetPipelineCameraTransforms(render::Axe::LegacyPipeline& pipeline, const render::Matrix4x4* slots);

// The camera set-up for the entity: its rotation (its own and its ancestors', no scale), position
// and the projection given. `camera` is the entity as a scene camera, or null for a light, which
// becomes the light camera instead. False when the history cannot grow (the matrices are then left
// as far as they were made).
bool SetUpCameraMatrices(scene::EntityRecord& entity, const render::Matrix4x4& projection,
                         const render::Matrix4x4& inverseProjection, scene::CameraRecord* camera);

// The camera's Euler angles (degrees) from its accumulated rotation matrix, with the poles held
// at pitch +-90 and roll 0.
render::EulerAngles CameraEulerAngles(const render::Matrix4x4& rotation);
// The product of the rotation matrices of the entity and all its ancestors.
render::Matrix4x4 AccumulatedRotation(scene::EntityRecord& entity);

}  // namespace orv::pipeline
