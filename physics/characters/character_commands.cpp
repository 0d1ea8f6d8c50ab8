// The character commands: the ellipsoid radius (stored only), the steepest walkable slope, the
// share of world gravity a character feels and how it responds to a hit. A vector argument is the
// address of three floats; a recursive flag applies the value to every descendant first.
#include "gen/commands/character_commands.h"

#include "base/handles.h"
#include "physics/characters/character_settings.h"

namespace orv::cmd {
namespace {

scene::EntityRecord& Ent(std::uintptr_t handle) { return *FromHandle<scene::EntityRecord>(handle); }
bool Truth(std::int32_t value) { return (value & 0xFF) != 0; }

}  // namespace

void SetEntRadius(std::uintptr_t entity, float x, float y, float z, std::int32_t recursive) {
    physics::ApplyEntRadius(Ent(entity), {x, y, z}, Truth(recursive));
}
void SetEntRadiusEx(std::uintptr_t entity, float* radius, std::int32_t recursive) {
    physics::ApplyEntRadius(Ent(entity), {radius[0], radius[1], radius[2]}, Truth(recursive));
}
void GetEntRadiusEx(std::uintptr_t entity, float* out) {
    const render::Vector3& r = Ent(entity).body.radius;
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.z;
}
float GetEntRadiusX(std::uintptr_t entity) { return Ent(entity).body.radius.x; }
float GetEntRadiusY(std::uintptr_t entity) { return Ent(entity).body.radius.y; }
float GetEntRadiusZ(std::uintptr_t entity) { return Ent(entity).body.radius.z; }

void SetEllipMaxSlope(std::uintptr_t entity, float slope) {
    physics::ApplyEntCharacterMaxSlope(Ent(entity), slope, false);
}
void SetEntCharacterMaxSlope(std::uintptr_t entity, float slope, std::int32_t recursive) {
    physics::ApplyEntCharacterMaxSlope(Ent(entity), slope, Truth(recursive));
}
float GetEntCharacterMaxSlope(std::uintptr_t entity) { return Ent(entity).body.maxSlope; }

void SetEntCharacterGravityFactor(std::uintptr_t entity, float factor, std::int32_t recursive) {
    physics::ApplyEntCharacterGravityFactor(Ent(entity), factor, Truth(recursive));
}
float GetEntCharacterGravityFactor(std::uintptr_t entity) { return Ent(entity).body.gravityFactor; }

void SetEntCharacterResponse(std::uintptr_t entity, std::int32_t mode, std::int32_t recursive) {
    physics::ApplyEntCharacterResponse(Ent(entity), mode, Truth(recursive));
}
std::int32_t GetEntCharacterResponse(std::uintptr_t entity) { return Ent(entity).body.characterResponse; }

}  // namespace orv::cmd
