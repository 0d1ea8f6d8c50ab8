// The tree operations of the entity material commands: the walk of mesh_tree_walk.h with one
// surface operation each.
#include "geometry/materials/entity_material_tree.h"

#include "geometry/meshes/mesh_tree_walk.h"
#include "geometry/shading/surface_material.h"

namespace orv::geometry {

namespace {

// Applies one material or state change to the surfaces reached from an entity. Each update
// function wraps its arguments in a lambda, and Walk hands that lambda to ForEachTreeSurface,
// which calls it with one surface at a time. Some lambdas write a brush property directly through
// Props; others go through a surface setter, where the change has further effects or conditions.
// The functions return nothing, so a caller does not learn whether a surface was reached. The
// lambdas capture arguments by reference and are usable only until the update function returns.
template <class Apply>
void Walk(scene::EntityRecord& entity, bool recursive, Apply&& apply) {
    // The callable is passed on as an lvalue and not forwarded, because the same one is applied to
    // many surfaces and must not be moved from.
    ForEachTreeSurface(entity, recursive, apply);
}

// Returns a reference into the surface's own brush, so that assignments in the lambdas change the
// surface in place. A copy would lose them.
BrushProperties& Props(SurfaceRecord& surface) { return surface.brush.properties; }

}  // namespace

void UpdateEntMeshDataLock(scene::EntityRecord& entity, bool locked, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetSurfaceDataLockedState(s, locked); });
}
void UpdateEntSoftwareBones(scene::EntityRecord& entity, bool on, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetSoftwareBonesState(s, on); });
}
void UpdateEntDynamicTris(scene::EntityRecord& entity, bool on, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetSurfaceDynamicTrisState(s, on); });
}
void UpdateEntDynamicVerts(scene::EntityRecord& entity, bool on, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetSurfaceDynamicVertsState(s, on); });
}

void UpdateEntAddLight(scene::EntityRecord& entity, scene::EntityRecord* light, bool recursive) {
    // Tested once before the walk, so LinkSurfaceLight is never handed a null light from here.
    if (light == nullptr) return;
    Walk(entity, recursive, [&](SurfaceRecord& s) { LinkSurfaceLight(s, light); });
}
void UpdateEntRemoveLight(scene::EntityRecord& entity, scene::EntityRecord* light, bool recursive) {
    if (light == nullptr) return;
    Walk(entity, recursive, [&](SurfaceRecord& s) { UnlinkSurfaceLight(s, light); });
}

// The brush is held by reference and read again for each surface, so it must stay alive and
// unchanged until the walk ends.
void UpdateEntPaint(scene::EntityRecord& entity, const BrushRecord& brush, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { PaintSurfaceWithBrush(s, brush); });
}

// The packed value is split into the brush's separate channels: 33023 is 255 + 256 x 128, so red
// 255, green 128 and blue 0.
void UpdateEntColor(scene::EntityRecord& entity, std::int32_t colour, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetPackedColour(Props(s).colour, colour); });
}
// Uses a surface setter where the other alphas are plain writes, because this alpha decides how
// the surface is classified. Writing the field directly would leave the old classification in
// place.
void UpdateEntColorAlpha(scene::EntityRecord& entity, std::int32_t alpha, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetSurfaceColourAlphaByte(s, alpha); });
}
void UpdateEntAmbient(scene::EntityRecord& entity, std::int32_t colour, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetPackedColour(Props(s).ambient, colour); });
}
// Only the low byte counts, so 384 (256 + 128) has the same effect as 128. No reclassification
// follows, unlike with the colour alpha.
void UpdateEntAmbientAlpha(scene::EntityRecord& entity, std::int32_t alpha, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { Props(s).ambient.alpha = ChannelFromByte(alpha); });
}
void UpdateEntSpecular(scene::EntityRecord& entity, std::int32_t colour, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetPackedColour(Props(s).specular, colour); });
}
void UpdateEntSpecularAlpha(scene::EntityRecord& entity, std::int32_t alpha, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { Props(s).specular.alpha = ChannelFromByte(alpha); });
}
void UpdateEntEmissive(scene::EntityRecord& entity, std::int32_t colour, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetPackedColour(Props(s).emissive, colour); });
}
void UpdateEntEmissiveAlpha(scene::EntityRecord& entity, std::int32_t alpha, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { Props(s).emissive.alpha = ChannelFromByte(alpha); });
}
// The power is stored as given, with no range applied, so limits are up to the caller.
void UpdateEntSpecularPower(scene::EntityRecord& entity, float power, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { Props(s).specularPower = power; });
}

// A null texture is passed on rather than rejected as a null light is, because here it has a
// meaning: it clears the layer.
void UpdateEntTexture(scene::EntityRecord& entity, TextureHandle* texture, std::uint32_t layer, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetSurfaceLayerTexture(s, texture, layer); });
}
void UpdateEntShader(scene::EntityRecord& entity, ShaderHandle* shader, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetSurfaceShaderHandle(s, shader); });
}

void UpdateEntAlphaSort(scene::EntityRecord& entity, bool on, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetSurfaceBrushFlag(s, kBrushAlphaSort, on); });
}
// Goes through a setter and not through Props, since the blend mode takes part in classifying the
// surface.
void UpdateEntBlend(scene::EntityRecord& entity, std::int32_t blend, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetSurfaceBlendMode(s, blend); });
}
void UpdateEntColorBuffer(scene::EntityRecord& entity, std::int32_t mask, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetSurfaceColourMask(s, mask); });
}
// A plain field write: the value is neither checked nor followed by a reclassification. Fill mode,
// shading, fog mode and the z flags are handled the same way.
void UpdateEntCulling(scene::EntityRecord& entity, std::int32_t culling, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { Props(s).culling = culling; });
}
void UpdateEntFillMode(scene::EntityRecord& entity, std::int32_t mode, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { Props(s).fillMode = mode; });
}
void UpdateEntFullBright(scene::EntityRecord& entity, bool on, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetSurfaceBrushFlag(s, kBrushFullBright, on); });
}
void UpdateEntShading(scene::EntityRecord& entity, std::int32_t shading, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { Props(s).shading = shading; });
}
void UpdateEntFogMode(scene::EntityRecord& entity, std::int32_t mode, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { Props(s).fogMode = mode; });
}
// The fog colour stays one packed integer in the brush, whereas the colour, ambient, specular and
// emissive values are split into channels. Code that reads it has to expect the packed form.
void UpdateEntFogColor(scene::EntityRecord& entity, std::int32_t colour, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { Props(s).fogColour = colour; });
}
void UpdateEntFogDense(scene::EntityRecord& entity, float density, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { Props(s).fogDensity = density; });
}
// Near and far are set by separate calls and not compared with each other, so either order works
// and the caller keeps near below far.
void UpdateEntFogNear(scene::EntityRecord& entity, float distance, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { Props(s).fogNear = distance; });
}
void UpdateEntFogFar(scene::EntityRecord& entity, float distance, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { Props(s).fogFar = distance; });
}
void UpdateEntZFlags(scene::EntityRecord& entity, std::int32_t flags, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { Props(s).zFlags = flags; });
}
// Vertex colour and vertex alpha use SetSurfaceClassFlag because they affect classification;
// vertex specular below needs only the ordinary brush flag setter.
void UpdateEntUseVertexColor(scene::EntityRecord& entity, bool on, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetSurfaceClassFlag(s, kBrushUseVertexColour, on); });
}
void UpdateEntUseVertexColorAlpha(scene::EntityRecord& entity, bool on, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetSurfaceClassFlag(s, kBrushUseVertexAlpha, on); });
}
void UpdateEntUseVertexSpecular(scene::EntityRecord& entity, bool on, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetSurfaceBrushFlag(s, kBrushUseVertexSpecular, on); });
}
void UpdateEntAsStairs(scene::EntityRecord& entity, bool on, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetSurfaceBrushFlag(s, kBrushAsStairs, on); });
}

// Without force the outcome is decided per surface, so one call can leave a mesh with occluding
// opaque surfaces beside transparent ones that do not occlude.
void UpdateEntOccludes(scene::EntityRecord& entity, bool on, bool force, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetSurfaceOccludesState(s, on, true, force); });
}
// Because software bones follow this switch, a separate UpdateEntSoftwareBones choice has to be
// made after this call to last.
void UpdateEntCastsShadows(scene::EntityRecord& entity, bool on, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetSurfaceCastsShadowsState(s, on); });
}
// Factor and index are checked by the surface operation, not here, so a call with index 1 still
// walks the tree but changes no factor.
void UpdateEntTessellationFactor(scene::EntityRecord& entity, float factor, std::int32_t index, bool recursive) {
    Walk(entity, recursive, [&](SurfaceRecord& s) { SetSurfaceTessellation(s, factor, index); });
}

}  // namespace orv::geometry
