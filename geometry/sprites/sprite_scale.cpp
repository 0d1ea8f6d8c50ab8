// A sprite's scale and angle: the values before the first change in a frame are kept for tweening,
// the sprite matrix follows every change, and the scale sets the sprite's extent and box.
#include <algorithm>

#include "geometry/meshes/mesh_data.h"
#include "geometry/sprites/sprites.h"
#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"
#include "scene/scene_state.h"

namespace orv::geometry {
namespace {

// The first change in a frame keeps the values it changes.
void KeepPreviousValues(MeshEntity& sprite) {
    std::uint32_t& stamp = sprite.frameStamps[scene::kStampSpriteScale];
    if (stamp == scene::FrameCounter()) return;
    sprite.sprite.previousScale = sprite.sprite.scale;
    sprite.sprite.previousAngle = sprite.sprite.angle;
    stamp = scene::FrameCounter();
}

// Scale x, scale y and 1 on the diagonal, times the rotation about z by the angle.
void RebuildSpriteMatrix(SpriteState& state) {
    render::Matrix4x4 scale;
    render::Mat4Identity(scale);
    scale(0, 0) = state.scale.x;
    scale(1, 1) = state.scale.y;
    render::Matrix4x4 turn;
    render::MatrixRotationZ(turn, state.angle);
    render::Mat3x3Multiply(state.spriteMatrix, scale, turn);
}

}  // namespace

void ApplySpriteScale(MeshEntity& sprite, float x, float y) {
    KeepPreviousValues(sprite);
    SpriteState& state = sprite.sprite;
    state.scale = {x, y, 1.0f};
    const float extent = std::max(x, state.previousScale.x) + std::max(y, state.previousScale.y);
    sprite.spriteExtent = extent;
    if (MeshData* mesh = sprite.meshData; mesh != nullptr) {
        SwitchMeshCustomBounding(*mesh, 1);
        const float box[6] = {-extent, -extent, -extent, extent, extent, extent};
        std::copy(box, box + 6, mesh->customBox);
        MarkMeshDataBoundingDirty(*mesh);
    }
    RebuildSpriteMatrix(state);
}

void RotateSpriteTo(MeshEntity& sprite, float angle) {
    KeepPreviousValues(sprite);
    sprite.sprite.angle = angle;
    RebuildSpriteMatrix(sprite.sprite);
}

void TurnSpriteBy(MeshEntity& sprite, float delta) { RotateSpriteTo(sprite, sprite.sprite.angle + delta); }

void CopySpriteState(MeshEntity& copy, const MeshEntity& source) {
    copy.frameStamps[scene::kStampSpriteScale] = source.frameStamps[scene::kStampSpriteScale];
    copy.sprite.viewMode = source.sprite.viewMode;
    copy.sprite.angle = source.sprite.angle;
    copy.sprite.previousAngle = source.sprite.previousAngle;
    copy.sprite.previousScale = source.sprite.previousScale;
    ApplySpriteScale(copy, source.sprite.scale.x, source.sprite.scale.y);
}

}  // namespace orv::geometry
