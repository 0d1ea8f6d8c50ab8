// The entity material getters: one surface of a mesh entity's mesh data, read by index as the
// surface getters read it. A non-mesh entity, or an index that as an unsigned number is not below
// the surface count, gives 0. Handles handed out belong to the program.
#include "base/handles.h"
#include "gen/commands/entity_materials.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/shading/surface_material.h"
#include "geometry/textures/texture_records.h"

namespace orv::cmd {

using geometry::BrushProperties;
using geometry::SurfaceRecord;

namespace {

// The shared gate of the getters: they read a surface only through this lookup, so its tests for
// the mesh, its data and the index cover them all. The pointer is borrowed from the mesh data and
// is used within the call.
const SurfaceRecord* SurfaceOf(std::uintptr_t entity, std::int32_t index) {
    const geometry::MeshEntity* mesh = geometry::AsMesh(FromHandle<scene::EntityRecord>(entity));
    if (mesh == nullptr || mesh->meshData == nullptr) return nullptr;
    // One unsigned comparison covers both ends, as -1 becomes 4294967295 and fails the test
    // against the count.
    const std::uint32_t i = static_cast<std::uint32_t>(index);
    if (i >= mesh->meshData->surfaceCount) return nullptr;
    return geometry::MeshSurfaceAt(*mesh->meshData, i);
}

// The value read from the surface, or 0 without one.
template <class Reader>
auto Read(std::uintptr_t entity, std::int32_t index, Reader read) {
    // The result type is whatever the reader returns, so a missing surface gives an integer 0 or a
    // float 0 to match. Callers cannot tell that 0 from a stored 0.
    const SurfaceRecord* surface = SurfaceOf(entity, index);
    return surface != nullptr ? read(*surface) : decltype(read(*surface)){};
}
// Returns a reference into the surface's own brush, so nothing is copied for a single field.
const BrushProperties& Props(const SurfaceRecord& s) { return s.brush.properties; }
// Reduces a masked bit to exactly 0 or 1, whatever the bit's position. The brush's property flags
// and the surface's own flags are separate words, so a constant must go with the helper for its
// word.
std::int32_t BrushFlag(const SurfaceRecord& s, std::uint32_t bit) { return (Props(s).flags & bit) != 0 ? 1 : 0; }
std::int32_t SurfaceFlag(const SurfaceRecord& s, std::uint32_t bit) { return (s.flags & bit) != 0 ? 1 : 0; }

}  // namespace

std::uintptr_t GetEntBrush(std::uintptr_t e, std::int32_t i) {
    const SurfaceRecord* surface = SurfaceOf(e, i);
    if (surface == nullptr) return 0;
    // The caller gets a new brush filled from the surface's, so the handle does not refer to the
    // brush stored in the surface. Without a new brush the copy is skipped.
    geometry::BrushRecord* copy = geometry::MakeListedBrush();
    if (copy != nullptr) geometry::CopyBrushInto(*copy, surface->brush, true);
    return ToHandle(copy);
}

std::int32_t GetEntColor(std::uintptr_t e, std::int32_t i) {
    // The colour is packed from its stored channels; the alpha is read by the getter below.
    return Read(e, i, [](const SurfaceRecord& s) { return geometry::PackedColour(Props(s).colour); });
}
std::int32_t GetEntColorAlpha(std::uintptr_t e, std::int32_t i) {
    // The stored channel is converted by ChannelByte, so the result is not the raw field.
    return Read(e, i, [](const SurfaceRecord& s) { return geometry::ChannelByte(Props(s).colour.alpha); });
}
std::int32_t GetEntAmbient(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return geometry::PackedColour(Props(s).ambient); });
}
std::int32_t GetEntAmbientAlpha(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return geometry::ChannelByte(Props(s).ambient.alpha); });
}
std::int32_t GetEntSpecular(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return geometry::PackedColour(Props(s).specular); });
}
std::int32_t GetEntSpecularAlpha(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return geometry::ChannelByte(Props(s).specular.alpha); });
}
std::int32_t GetEntEmissive(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return geometry::PackedColour(Props(s).emissive); });
}
std::int32_t GetEntEmissiveAlpha(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return geometry::ChannelByte(Props(s).emissive.alpha); });
}
float GetEntSpecularPower(std::uintptr_t e, std::int32_t i) {
    // The reader returns the field's own type, which makes the fallback a zero of that type.
    return Read(e, i, [](const SurfaceRecord& s) { return Props(s).specularPower; });
}

// Here the layer comes before the surface index, the other way round from the tessellation getter,
// where the surface index comes first.
std::uintptr_t GetEntTexture(std::uintptr_t e, std::int32_t layer, std::int32_t i) {
    const SurfaceRecord* surface = SurfaceOf(e, i);
    // The layer is tested at both ends before it indexes the brush's layer array.
    if (surface == nullptr || layer < 0 || layer >= geometry::kTextureLayers) return 0;
    const geometry::TextureHandle* handle = surface->brush.layers[layer];
    // A new handle is made on the same texture record at each call, so two calls give separate
    // handles for one texture. An empty layer gives 0 and makes no handle.
    return handle != nullptr ? ToHandle(geometry::NewTextureHandleOnRecord(handle->record)) : 0;
}
std::uintptr_t GetEntShader(std::uintptr_t e, std::int32_t i) {
    const SurfaceRecord* surface = SurfaceOf(e, i);
    // Also makes a handle for the caller, but from the whole brush, since the helper finds the
    // shader itself.
    return surface != nullptr ? ToHandle(geometry::NewBrushShaderHandle(surface->brush)) : 0;
}

std::int32_t GetEntAlphaSort(std::uintptr_t e, std::int32_t i) {
    // A brush flag, so the answer is 0 or 1 and not the bit's value.
    return Read(e, i, [](const SurfaceRecord& s) { return BrushFlag(s, geometry::kBrushAlphaSort); });
}
std::int32_t GetEntBlend(std::uintptr_t e, std::int32_t i) {
    // Mode fields such as this one are returned as stored, without the reduction to 0 or 1 that
    // the flags get.
    return Read(e, i, [](const SurfaceRecord& s) { return Props(s).blend; });
}
std::int32_t GetEntColorBuffer(std::uintptr_t e, std::int32_t i) {
    // The mask is worked out by a helper that takes the whole surface, not read from a brush
    // property here.
    return Read(e, i, [](const SurfaceRecord& s) { return geometry::SurfaceColourMask(s); });
}
std::int32_t GetEntCulling(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return Props(s).culling; });
}
std::int32_t GetEntFillMode(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return Props(s).fillMode; });
}
std::int32_t GetEntFullBright(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return BrushFlag(s, geometry::kBrushFullBright); });
}
std::int32_t GetEntShading(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return Props(s).shading; });
}
std::int32_t GetEntFogMode(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return Props(s).fogMode; });
}
std::int32_t GetEntFogColor(std::uintptr_t e, std::int32_t i) {
    // Unlike the four material colours, the fog colour is returned straight from its field without
    // packing.
    return Read(e, i, [](const SurfaceRecord& s) { return Props(s).fogColour; });
}
float GetEntFogDense(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return Props(s).fogDensity; });
}
float GetEntFogNear(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return Props(s).fogNear; });
}
float GetEntFogFar(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return Props(s).fogFar; });
}
std::int32_t GetEntZFlags(std::uintptr_t e, std::int32_t i) {
    // Returned as a whole value, so a caller has to test its bits itself.
    return Read(e, i, [](const SurfaceRecord& s) { return Props(s).zFlags; });
}
std::int32_t GetEntUseVertexColor(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return BrushFlag(s, geometry::kBrushUseVertexColour); });
}
std::int32_t GetEntUseVertexColorAlpha(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return BrushFlag(s, geometry::kBrushUseVertexAlpha); });
}
std::int32_t GetEntUseVertexSpecular(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return BrushFlag(s, geometry::kBrushUseVertexSpecular); });
}
std::int32_t GetEntOccludes(std::uintptr_t e, std::int32_t i) {
    // Reports the flag alone; the `force` argument of the matching setter has no counterpart here.
    return Read(e, i, [](const SurfaceRecord& s) { return BrushFlag(s, geometry::kBrushOccludes); });
}
std::int32_t GetEntDynamicTris(std::uintptr_t e, std::int32_t i) {
    // The two dynamic settings live in the surface's own flags, not in the brush's, hence
    // SurfaceFlag in place of BrushFlag.
    return Read(e, i, [](const SurfaceRecord& s) { return SurfaceFlag(s, geometry::kSurfDynamicTris); });
}
std::int32_t GetEntDynamicVerts(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return SurfaceFlag(s, geometry::kSurfDynamicVerts); });
}
std::int32_t GetEntAsStairs(std::uintptr_t e, std::int32_t i) {
    // Back to the brush's property flags, as is the shadow setting below.
    return Read(e, i, [](const SurfaceRecord& s) { return BrushFlag(s, geometry::kBrushAsStairs); });
}
float GetEntTessellationFactor(std::uintptr_t e, std::int32_t i, std::int32_t factor) {
    // The lambda captures by reference because it needs `factor`; it runs before Read returns, so
    // the reference stays valid. The factor number is not tested here but handed to the helper,
    // and without a surface the helper is not called.
    return Read(e, i, [&](const SurfaceRecord& s) { return geometry::SurfaceTessellation(s, factor); });
}
std::int32_t GetEntCastsShadows(std::uintptr_t e, std::int32_t i) {
    return Read(e, i, [](const SurfaceRecord& s) { return BrushFlag(s, geometry::kBrushCastsShadows); });
}

}  // namespace orv::cmd
