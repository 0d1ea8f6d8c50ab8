// The entity material setters: each converts its arguments and runs the tree operation of the same
// setting. The entity has been checked as a live entity and a light, brush, texture or shader as
// live or 0 by the validating entries. Switches and `recursive` are read from their low byte.
#include "base/handles.h"
#include "gen/commands/entity_materials.h"
#include "geometry/materials/entity_material_tree.h"

namespace orv::cmd {

using geometry::BrushRecord;
using scene::EntityRecord;

namespace {

// Dereferences without a null test, relying on the check made before the command runs.
EntityRecord& Ent(std::uintptr_t entity) { return *FromHandle<EntityRecord>(entity); }
// Bits above the low byte are dropped: 1 and 257 are true, while 0 and 256 are false.
bool Truth(std::int32_t value) { return (value & 0xFF) != 0; }

}  // namespace

// Both the switch and `rec` pass through Truth here, the pattern the other on/off setters follow.
void LockMeshData(std::uintptr_t e, std::int32_t locked, std::int32_t rec) {
    geometry::UpdateEntMeshDataLock(Ent(e), Truth(locked), Truth(rec));
}
void SetMeshSoftwareBones(std::uintptr_t e, std::int32_t on, std::int32_t rec) {
    geometry::UpdateEntSoftwareBones(Ent(e), Truth(on), Truth(rec));
}
// The light stays a pointer, so a handle of 0 is passed on for the tree operation to deal with.
void AddEntLight(std::uintptr_t e, std::uintptr_t light, std::int32_t rec) {
    geometry::UpdateEntAddLight(Ent(e), FromHandle<EntityRecord>(light), Truth(rec));
}
void RemoveEntLight(std::uintptr_t e, std::uintptr_t light, std::int32_t rec) {
    geometry::UpdateEntRemoveLight(Ent(e), FromHandle<EntityRecord>(light), Truth(rec));
}
void PaintEnt(std::uintptr_t e, std::uintptr_t brush, std::int32_t rec) {
    // The paint operation takes the brush by reference, so 0 has to be stopped here; the call then
    // changes nothing.
    if (brush != 0) geometry::UpdateEntPaint(Ent(e), *FromHandle<BrushRecord>(brush), Truth(rec));
}

// Colour values go on as the full 32-bit integer, not cut to the low byte as the switches are. Any
// limiting or unpacking is up to the tree operation, and the same goes for the ambient, specular
// and emissive setters below.
void SetEntColor(std::uintptr_t e, std::int32_t v, std::int32_t rec) {
    geometry::UpdateEntColor(Ent(e), v, Truth(rec));
}
// Alpha is set by a call of its own, apart from the colour, and the three other colour kinds are
// paired in the same way.
void SetEntColorAlpha(std::uintptr_t e, std::int32_t v, std::int32_t rec) {
    geometry::UpdateEntColorAlpha(Ent(e), v, Truth(rec));
}
void SetEntAmbient(std::uintptr_t e, std::int32_t v, std::int32_t rec) {
    geometry::UpdateEntAmbient(Ent(e), v, Truth(rec));
}
void SetEntAmbientAlpha(std::uintptr_t e, std::int32_t v, std::int32_t rec) {
    geometry::UpdateEntAmbientAlpha(Ent(e), v, Truth(rec));
}
void SetEntSpecular(std::uintptr_t e, std::int32_t v, std::int32_t rec) {
    geometry::UpdateEntSpecular(Ent(e), v, Truth(rec));
}
void SetEntSpecularAlpha(std::uintptr_t e, std::int32_t v, std::int32_t rec) {
    geometry::UpdateEntSpecularAlpha(Ent(e), v, Truth(rec));
}
void SetEntEmissive(std::uintptr_t e, std::int32_t v, std::int32_t rec) {
    geometry::UpdateEntEmissive(Ent(e), v, Truth(rec));
}
void SetEntEmissiveAlpha(std::uintptr_t e, std::int32_t v, std::int32_t rec) {
    geometry::UpdateEntEmissiveAlpha(Ent(e), v, Truth(rec));
}
// A float passed on as it is, with no range applied at this level.
void SetEntSpecularPower(std::uintptr_t e, float v, std::int32_t rec) {
    geometry::UpdateEntSpecularPower(Ent(e), v, Truth(rec));
}

void SetEntTexture(std::uintptr_t e, std::uintptr_t texture, std::int32_t layer, std::int32_t rec) {
    // The cast turns a negative layer into a very large one: -1 becomes 4294967295. The layer is
    // not tested here. The texture stays a pointer, so 0 gets through, unlike the brush in
    // PaintEnt.
    geometry::UpdateEntTexture(Ent(e), FromHandle<geometry::TextureHandle>(texture), static_cast<std::uint32_t>(layer),
                               Truth(rec));
}
// Like the texture, the shader may be 0 and is passed on as a pointer.
void SetEntShader(std::uintptr_t e, std::uintptr_t shader, std::int32_t rec) {
    geometry::UpdateEntShader(Ent(e), FromHandle<geometry::ShaderHandle>(shader), Truth(rec));
}

void SetEntAlphaSort(std::uintptr_t e, std::int32_t on, std::int32_t rec) {
    geometry::UpdateEntAlphaSort(Ent(e), Truth(on), Truth(rec));
}
// A mode number rather than a switch, so it skips Truth and keeps all its bits; the other modes
// and masks below are treated alike.
void SetEntBlend(std::uintptr_t e, std::int32_t v, std::int32_t rec) {
    geometry::UpdateEntBlend(Ent(e), v, Truth(rec));
}
void SetEntColorBuffer(std::uintptr_t e, std::int32_t v, std::int32_t rec) {
    geometry::UpdateEntColorBuffer(Ent(e), v, Truth(rec));
}
void SetEntCulling(std::uintptr_t e, std::int32_t v, std::int32_t rec) {
    geometry::UpdateEntCulling(Ent(e), v, Truth(rec));
}
void SetEntFillMode(std::uintptr_t e, std::int32_t v, std::int32_t rec) {
    geometry::UpdateEntFillMode(Ent(e), v, Truth(rec));
}
// A switch among the mode setters, so 256 counts as off here, whereas a mode of 256 would be
// passed on whole.
void SetEntFullBright(std::uintptr_t e, std::int32_t on, std::int32_t rec) {
    geometry::UpdateEntFullBright(Ent(e), Truth(on), Truth(rec));
}
void SetEntShading(std::uintptr_t e, std::int32_t v, std::int32_t rec) {
    geometry::UpdateEntShading(Ent(e), v, Truth(rec));
}
void SetEntFogMode(std::uintptr_t e, std::int32_t v, std::int32_t rec) {
    geometry::UpdateEntFogMode(Ent(e), v, Truth(rec));
}
void SetEntFogColor(std::uintptr_t e, std::int32_t v, std::int32_t rec) {
    geometry::UpdateEntFogColor(Ent(e), v, Truth(rec));
}
// The three fog distances and densities are floats and go on unchanged. Nothing here compares near
// with far, so a caller may set them in either order.
void SetEntFogDense(std::uintptr_t e, float v, std::int32_t rec) { geometry::UpdateEntFogDense(Ent(e), v, Truth(rec)); }
void SetEntFogNear(std::uintptr_t e, float v, std::int32_t rec) { geometry::UpdateEntFogNear(Ent(e), v, Truth(rec)); }
void SetEntFogFar(std::uintptr_t e, float v, std::int32_t rec) { geometry::UpdateEntFogFar(Ent(e), v, Truth(rec)); }
void SetEntZFlags(std::uintptr_t e, std::int32_t v, std::int32_t rec) {
    geometry::UpdateEntZFlags(Ent(e), v, Truth(rec));
}
// The vertex colour, vertex alpha and vertex specular switches are separate settings; changing one
// here passes nothing on for the others.
void SetEntUseVertexColor(std::uintptr_t e, std::int32_t on, std::int32_t rec) {
    geometry::UpdateEntUseVertexColor(Ent(e), Truth(on), Truth(rec));
}
void SetEntUseVertexColorAlpha(std::uintptr_t e, std::int32_t on, std::int32_t rec) {
    geometry::UpdateEntUseVertexColorAlpha(Ent(e), Truth(on), Truth(rec));
}
void SetEntUseVertexSpecular(std::uintptr_t e, std::int32_t on, std::int32_t rec) {
    geometry::UpdateEntUseVertexSpecular(Ent(e), Truth(on), Truth(rec));
}
void SetEntDynamicTris(std::uintptr_t e, std::int32_t on, std::int32_t rec) {
    geometry::UpdateEntDynamicTris(Ent(e), Truth(on), Truth(rec));
}
void SetEntDynamicVerts(std::uintptr_t e, std::int32_t on, std::int32_t rec) {
    geometry::UpdateEntDynamicVerts(Ent(e), Truth(on), Truth(rec));
}

// The four-argument slot; the three-argument one fixes recursive at 1. Force is any non-zero
// value, as the surface command reads it.
void SetEntOccludes(std::uintptr_t e, std::int32_t on, std::int32_t force, std::int32_t rec) {
    // The two switches are read differently: a value of 256 leaves `on` false but makes `force`
    // true.
    geometry::UpdateEntOccludes(Ent(e), Truth(on), force != 0, Truth(rec));
}
void SetEntAsStairs(std::uintptr_t e, std::int32_t on, std::int32_t rec) {
    geometry::UpdateEntAsStairs(Ent(e), Truth(on), Truth(rec));
}
void SetEntTessellationFactor(std::uintptr_t e, float factor, std::int32_t index, std::int32_t rec) {
    // The factor comes before its index, and the index is passed on signed and untested.
    geometry::UpdateEntTessellationFactor(Ent(e), factor, index, Truth(rec));
}
void SetEntCastsShadows(std::uintptr_t e, std::int32_t on, std::int32_t rec) {
    geometry::UpdateEntCastsShadows(Ent(e), Truth(on), Truth(rec));
}

}  // namespace orv::cmd
