/*
 * Builds the view-space matrix of a sprite's quad from an orientation, a roll, a scale and the
 * entity's position. Orientation picks a camera matrix or the entity's own rotation by view mode;
 * ComputeSpriteRenderMatrix puts roll and scale in front of it, works out the position in world
 * space and applies the view last. The camera matrices and the entity's render matrix have to be
 * up to date before the call.
 */
#include "pipeline/draw/sprite_matrix.h"

#include <cmath>

#include "geometry/meshes/mesh_entity.h"
#include "pipeline/draw/draw_item.h"
#include "render/core/renderer_ports.h"
#include "render/facade/frame/frame_state.h"
#include "render/math/matrix_ops.h"
#include "scene/scene_state.h"
#include "scene/transforms/transforms.h"

namespace orv::pipeline {

namespace {

using render::Matrix4x4;

// Plain linear blending without wrapping: angles of 350 and 10 at t = 0.5 give 180, not 0.
float Blend(float previous, float current, float t) { return previous + (current - previous) * t; }

const Matrix4x4& Orientation(geometry::MeshEntity& sprite, std::uint32_t tick) {
    switch (sprite.sprite.viewMode) {
        case 2:
            return DrawCameraMatrix(render::core::kCameraPitchYaw);
        case 3:
            return DrawCameraMatrix(render::core::kCameraYaw);
        case 4:
            // The rotation the render matrix was tweened with, while it belongs to this tick.
            if (sprite.frameStamps[scene::kStampRotationChange] == tick &&
                sprite.frameStamps[scene::kStampSnapshot] == tick)
                return sprite.renderRotation;
            return scene::GetEntLocalRotationMatrix(sprite);
        default:
            return DrawCameraMatrix(render::core::kCameraRotation);
    }
}

}  // namespace

void ComputeSpriteRenderMatrix(geometry::MeshEntity& sprite) {
    const geometry::SpriteState& state = sprite.sprite;
    const std::uint32_t tick = scene::FrameCounter();
    const Matrix4x4& orientation = Orientation(sprite, tick);
    Matrix4x4 r;
    if (sprite.frameStamps[scene::kStampSpriteScale] == tick) {
        const float t = render::facade::Frame().tweenFraction;
        const float angle = Blend(state.previousAngle, state.angle, t) * render::kDegreesToRadians;
        Matrix4x4 roll;
        render::Mat4Identity(roll);
        roll(0, 0) = roll(1, 1) = std::cos(angle);
        roll(0, 1) = std::sin(angle);
        roll(1, 0) = -std::sin(angle);
        render::Mat3x3Multiply(r, roll, orientation);
        Matrix4x4 scale;
        render::Mat4Identity(scale);
        scale(0, 0) = Blend(state.previousScale.x, state.scale.x, t);
        scale(1, 1) = Blend(state.previousScale.y, state.scale.y, t);
        scale(2, 2) = Blend(state.previousScale.z, state.scale.z, t);
        // Vectors are rows here, so the leftmost factor acts first: the quad is scaled along its
        // own axes, then rolled, then oriented.
        render::Mat3x3Multiply(r, scale, r);
    } else {
        // Outside the tick of a change nothing needs blending, and spriteMatrix takes the place of
        // the scale and roll product.
        render::Mat3x3Multiply(r, state.spriteMatrix, orientation);
    }
    // The entity's origin in view space, carried back to the world by the camera matrix.
    render::Vector3 position{sprite.renderMatrix(3, 0), sprite.renderMatrix(3, 1), sprite.renderMatrix(3, 2)};
    render::TransformCoord(position, DrawCameraMatrix(render::core::kCameraInverseView));
    // The products above are 3x3, so the fourth column and the translation row are set by hand.
    r(0, 3) = r(1, 3) = r(2, 3) = 0.0f;
    r(3, 0) = position.x;
    r(3, 1) = position.y;
    r(3, 2) = position.z;
    r(3, 3) = 1.0f;
    render::Mat4Multiply(sprite.sprite.renderMatrix, r, DrawView());
}

}  // namespace orv::pipeline
