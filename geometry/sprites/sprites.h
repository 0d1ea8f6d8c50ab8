#pragma once
// Sprites: mesh entities whose mesh data (kind 2) holds one copy of a 2 x 2 template quad in the
// x-y plane. The sprite part of the mesh entity keeps a 2D scale and an angle in the quad's plane,
// from which the sprite matrix (scale x rotation about z) is rebuilt at every change, and the values
// they had before the first change in the current frame, for tweening. The sprite's box is a custom
// box of the extent that scale implies.
#include <cstdint>

#include "geometry/meshes/mesh_entity.h"

namespace orv::geometry {

inline constexpr std::int32_t kMeshKindSprite = 2;

// The MakeSprite core: a full-bright, unculled, locked sprite of scale 1 and view mode 1 under the
// parent (none: at the top of the current world). Null without a DX window or memory.
MeshEntity* CreateSprite(scene::EntityRecord* parent);

// The LoadSprite core: a sprite under the parent showing the image file on texture layer 0, scaled
// so that one texel covers one unit (half the image's width and height). The sprite's surface holds
// its own handle on the texture, so the texture goes with the sprite. Null when the image does not
// load or the sprite cannot be made (nothing stays allocated then).
MeshEntity* LoadSpriteFromFile(const char* file, std::int32_t flags, scene::EntityRecord* parent);

// The ScaleSprite core: scale (x, y, 1); the extent (the larger of current and previous x plus the
// larger of current and previous y) becomes the entity's sprite extent and the half-size of its
// custom box, custom bounding being switched on when it is off.
void ApplySpriteScale(MeshEntity& sprite, float x, float y);
// The RotateSprite and TurnSprite cores: the angle set, or turned by the delta (never reduced to
// 0..360); the box stays as it is.
void RotateSpriteTo(MeshEntity& sprite, float angle);
void TurnSpriteBy(MeshEntity& sprite, float delta);

// A sprite copy's step: the source's view mode, angles, previous scales and frame stamp, then the
// source's scale applied.
void CopySpriteState(MeshEntity& copy, const MeshEntity& source);

// The template quad, made at the first sprite's creation and kept until every surface is deleted
// (the last DX window closes, which deletes it too); the next sprite then makes it again. Null when
// it cannot be made.
SurfaceRecord* SpriteTemplate();

}  // namespace orv::geometry
