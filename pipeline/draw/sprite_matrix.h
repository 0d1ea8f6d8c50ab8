#pragma once
// The sprite render matrix: where a sprite's quad is drawn. The quad turns towards the camera in one
// of four ways (view mode 1 and any other value: facing the camera fully; 2: the camera's pitch and
// yaw; 3: the camera's yaw only, staying upright; 4: the entity's own rotation), rolled about the
// view axis by the sprite angle, scaled by the sprite scale and placed at the entity's position;
// the result is in view space, like a render matrix.
namespace orv::geometry {
struct MeshEntity;
}

namespace orv::pipeline {

// Builds sprite.sprite.renderMatrix for the current camera (SetDrawCameraMatrices). The entity's
// render matrix must be current (it gives the position). Within the tick in which the sprite's
// scale or angle changed they are blended from their previous values by the tween fraction.
void ComputeSpriteRenderMatrix(geometry::MeshEntity& sprite);

}  // namespace orv::pipeline
