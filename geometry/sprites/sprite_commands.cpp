// The sprite commands. A sprite handle is any mesh entity: on a mesh that is not a sprite the
// sprite part is written but nothing uses it.
#include <cstdint>

#include "base/handles.h"
#include "gen/commands/sprites.h"
#include "geometry/sprites/sprites.h"

namespace orv::cmd {

using namespace orv::geometry;

namespace {

MeshEntity& Sprite(std::uintptr_t handle) { return *static_cast<MeshEntity*>(FromHandle<scene::EntityRecord>(handle)); }

std::uintptr_t Handle(MeshEntity* sprite) { return ToHandle(static_cast<scene::EntityRecord*>(sprite)); }

}  // namespace

std::uintptr_t LoadSprite(const char* file, std::int32_t flags, std::uintptr_t parent) {
    return Handle(LoadSpriteFromFile(file, flags, FromHandle<scene::EntityRecord>(parent)));
}

std::uintptr_t MakeSprite(std::uintptr_t parent) {
    return Handle(CreateSprite(FromHandle<scene::EntityRecord>(parent)));
}

// Any value is kept; the scene renderer draws values other than 2, 3 and 4 as 1.
void SetSpriteViewMode(std::uintptr_t sprite, std::int32_t mode) { Sprite(sprite).sprite.viewMode = mode; }
std::int32_t GetSpriteViewMode(std::uintptr_t sprite) { return Sprite(sprite).sprite.viewMode; }

void ScaleSprite(std::uintptr_t sprite, float x, float y) { ApplySpriteScale(Sprite(sprite), x, y); }
float GetSpriteScaleX(std::uintptr_t sprite) { return Sprite(sprite).sprite.scale.x; }
float GetSpriteScaleY(std::uintptr_t sprite) { return Sprite(sprite).sprite.scale.y; }

void RotateSprite(std::uintptr_t sprite, float angle) { RotateSpriteTo(Sprite(sprite), angle); }
void TurnSprite(std::uintptr_t sprite, float delta) { TurnSpriteBy(Sprite(sprite), delta); }
float GetSpriteRot(std::uintptr_t sprite) { return Sprite(sprite).sprite.angle; }

}  // namespace orv::cmd
