// The shape commands: primitive shapes, removing shapes, the character flag and the shape count.
// A vector argument is the address of three floats.
#include "gen/commands/shape_commands.h"

#include <cmath>
#include <cstdint>

#include "base/handles.h"
#include "physics/bodies/collision_shapes.h"

namespace orv::cmd {
namespace {

using physics::PrimitiveShape;

// Dereferences the converted handle directly, so each command below needs the handle of an
// existing entity.
scene::EntityRecord& Ent(std::uintptr_t handle) { return *FromHandle<scene::EntityRecord>(handle); }

// A non-finite size is refused: nothing is added.
void Attach(std::uintptr_t handle, PrimitiveShape kind, render::Vector3 size, std::int32_t recursive) {
    // One NaN or infinite component refuses the whole call, before any child is reached. Zero and
    // negative sizes are finite and go on to AttachEntPrimitiveShape.
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(size.z)) return;
    physics::AttachEntPrimitiveShape(Ent(handle), kind, size, recursive != 0);
}

render::Vector3 Read(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

// The size is laid out per axis with the height on y: radius 0.5 and height 2 become {0.5, 2,
// 0.5}.
void AddEntCapsuleShape(std::uintptr_t handle, float radius, float height, std::int32_t recursive) {
    Attach(handle, PrimitiveShape::Capsule, {radius, height, radius}, recursive);
}

void AddEntConeShape(std::uintptr_t handle, float radius, float height, std::int32_t recursive) {
    Attach(handle, PrimitiveShape::Cone, {radius, height, radius}, recursive);
}

void AddEntBoxShapeEx(std::uintptr_t handle, float* size, std::int32_t recursive) {
    Attach(handle, PrimitiveShape::Box, Read(size), recursive);
}

// The three numbers are passed on as given, with no halving or scaling at this level.
void AddEntBoxShape(std::uintptr_t handle, float x, float y, float z, std::int32_t recursive) {
    Attach(handle, PrimitiveShape::Box, {x, y, z}, recursive);
}

void AddEntCylinderShapeEx(std::uintptr_t handle, float* size, std::int32_t recursive) {
    Attach(handle, PrimitiveShape::Cylinder, Read(size), recursive);
}

void AddEntCylinderShape(std::uintptr_t handle, float x, float y, float z, std::int32_t recursive) {
    Attach(handle, PrimitiveShape::Cylinder, {x, y, z}, recursive);
}

// The radius, not the diameter, fills all three components: 2 becomes {2, 2, 2}.
void AddEntSphereShape(std::uintptr_t handle, float radius, std::int32_t recursive) {
    Attach(handle, PrimitiveShape::Sphere, {radius, radius, radius}, recursive);
}

// Reads the entity's own counter only; shapes on its children are not added in.
std::int32_t GetEntShapeCount(std::uintptr_t handle) { return static_cast<std::int32_t>(Ent(handle).body.shapeCount); }

void RemoveEntShapeByIndex(std::uintptr_t handle, std::int32_t index, std::int32_t recursive) {
    physics::RemoveEntShapeAt(Ent(handle), index, recursive != 0);
}

void RemoveEntShapes(std::uintptr_t handle, std::int32_t recursive) {
    physics::RemoveAllEntShapes(Ent(handle), recursive != 0);
}

// Only the low byte of on is tested: 1, 255 and -1 switch the flag on, while 256 (0x100) has a
// zero low byte and switches it off. The whole of recursive is tested, so 256 there still means
// recursive.
void SetEntShapeAsCharacter(std::uintptr_t handle, std::int32_t on, std::int32_t recursive) {
    physics::ApplyEntShapeAsCharacter(Ent(handle), (on & 0xff) != 0, recursive != 0);
}

std::int32_t GetEntShapeAsCharacter(std::uintptr_t handle) { return Ent(handle).body.character ? 1 : 0; }

}  // namespace orv::cmd
