// Painting, layer and shader changes, occludes and casts-shadows of a surface's own brush.
#include "geometry/shading/surface_material.h"

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/shadow_caster.h"
#include "geometry/shading/surface_tangents.h"

namespace orv::geometry {
namespace {

// SetSurfaceOccludesState classifies the surface again just before it asks this, so that the flag
// fits the current brush.
bool Transparent(const SurfaceRecord& surface) { return (surface.flags & kSurfTransparent) != 0; }

// The instances of the surface's mesh gain or lose a caster reference when its casts-shadows state
// changes.
void FollowCastsShadows(SurfaceRecord& surface, bool on) {
    // The old state is read from the surface's own brush, so callers must come here before they
    // overwrite that flag; afterwards the two states would look equal and the references would
    // drift.
    const bool was = (surface.brush.properties.flags & kBrushCastsShadows) != 0;
    if (surface.owner != nullptr && on != was) AdjustInstanceShadowCasters(*surface.owner, on);
}

// The mesh's collision data keep a copy of each surface's stairs flag: a change, by a flag or by a
// painted brush, builds them anew.
void FollowStairsFlag(SurfaceRecord& surface, std::uint32_t flagsBefore) {
    // The exclusive or leaves a bit set only where old and new flags differ, so repainting with
    // the same stairs state does not cause a rebuild.
    if ((surface.brush.properties.flags ^ flagsBefore) & kBrushAsStairs) MarkMeshCollisionDirty(surface.owner);
}

// A shader whose effect brought no tangents of its own has them computed once, splitting unless
// an earlier computation already split.
void TangentsForShader(SurfaceRecord& surface, const ShaderHandle* shader) {
    if (shader == nullptr || (ShaderEffectFlags(shader) & kEffectOwnTangents) != 0) return;
    // Tangents already present are kept, which makes repeated paints with such shaders cheap.
    if (surface.flags & kSurfTangents) return;
    UpdateSurfaceTangents(surface, (surface.flags & kSurfTangentsSplit) == 0);
}

}  // namespace

void ClassifySurfaceMaterial(SurfaceRecord& surface) {
    const BrushRecord& brush = surface.brush;
    const std::uint32_t flags = brush.properties.flags;
    SurfaceMaterialBits& m = surface.material;
    m.blend = brush.properties.blend;
    m.usesVertexColours = (flags & kBrushUseVertexColour) != 0;
    m.usesVertexAlpha = (flags & kBrushUseVertexAlpha) != 0;
    m.occludes = (flags & kBrushOccludes) != 0;
    m.castsShadows = (flags & kBrushCastsShadows) != 0;
    m.colourAlpha = brush.properties.colour.alpha;
    m.anyLayerTransparentTexture = false;
    m.anyLayerTextureFlag2 = false;
    // Only layers in use are looked at. The loop can set the two layer flags but not clear them,
    // hence the reset above it.
    for (int i = 0; i < brush.activeCount; ++i) {
        const TextureMapping& mapping = brush.activeLayers[i]->record->mapping;
        // A layer counts here only with a blend from 1 to 10 and bit 0 of its mapping flags; with
        // blend 0 that bit alone changes nothing.
        if (mapping.blend >= 1 && mapping.blend <= 10 && (mapping.flags & 0x1) != 0)
            m.anyLayerTransparentTexture = true;
        if (mapping.flags & 0x2) m.anyLayerTextureFlag2 = true;
    }
    // This goes last because it works from the inputs gathered above.
    ClassifySurfaceRender(surface);
}

void PaintSurfaceWithBrush(SurfaceRecord& surface, const BrushRecord& brush) {
    SetSoftwareBonesState(surface, (brush.properties.flags & kBrushCastsShadows) != 0);
    // This must precede the brush copy, which replaces the old casts-shadows flag it compares
    // with.
    FollowCastsShadows(surface, (brush.properties.flags & kBrushCastsShadows) != 0);
    const std::uint32_t before = surface.brush.properties.flags;
    // The surface leaves the users of its old textures while its brush still names them, and joins
    // those of the new ones after the copy.
    LeaveSurfaceTextureUsers(surface);
    CopyBrushInto(surface.brush, brush, true);
    JoinSurfaceTextureUsers(surface);
    ClassifySurfaceMaterial(surface);
    TangentsForShader(surface, surface.brush.shader);
    FollowStairsFlag(surface, before);
}

void SetSurfaceLayerTexture(SurfaceRecord& surface, TextureHandle* texture, std::uint32_t layer) {
    // A negative layer from the program arrives as a huge unsigned number, -1 as 4294967295, and
    // is turned away here too.
    if (layer >= static_cast<std::uint32_t>(kTextureLayers)) return;
    LeaveSurfaceTextureUsers(surface);
    SetBrushLayerTexture(surface.brush, texture, layer);
    JoinSurfaceTextureUsers(surface);
    ClassifySurfaceMaterial(surface);
}

void SetSurfaceShaderHandle(SurfaceRecord& surface, ShaderHandle* shader) {
    TangentsForShader(surface, shader);
    SetBrushShaderHandle(surface.brush, shader);
}

void SetSurfaceOccludesState(SurfaceRecord& surface, bool on, bool checkTransparency, bool force) {
    std::uint32_t& flags = surface.brush.properties.flags;
    if (on == ((flags & kBrushOccludes) != 0)) return;
    // The render class is refreshed first, because plain field writes may have gone by without a
    // classification.
    ClassifySurfaceMaterial(surface);
    if (on && checkTransparency && Transparent(surface) && !force) return;
    // The early return proved that the bit differs from `on`, so flipping it is the same as
    // setting it to `on`. The second classification then carries it into the material bits.
    flags ^= kBrushOccludes;
    ClassifySurfaceMaterial(surface);
}

void SetSurfaceCastsShadowsState(SurfaceRecord& surface, bool on) {
    SetSoftwareBonesState(surface, on);
    // As in painting, the caster references are settled while the brush still holds the old flag.
    FollowCastsShadows(surface, on);
    std::uint32_t& flags = surface.brush.properties.flags;
    if (on) {
        flags |= kBrushCastsShadows;
    } else {
        flags &= ~kBrushCastsShadows;
    }
    // The material's copy is written directly, without a full classification.
    surface.material.castsShadows = on;
}

bool SetSurfaceBrushFlag(SurfaceRecord& surface, std::uint32_t bit, bool on) {
    std::uint32_t& flags = surface.brush.properties.flags;
    const std::uint32_t before = flags;
    if (on) {
        flags |= bit;
    } else {
        flags &= ~bit;
    }
    FollowStairsFlag(surface, before);
    // Setting a bit that is already set returns false, which lets SetSurfaceClassFlag skip the
    // classification.
    return flags != before;
}

void SetSurfaceClassFlag(SurfaceRecord& surface, std::uint32_t bit, bool on) {
    if (SetSurfaceBrushFlag(surface, bit, on)) ClassifySurfaceMaterial(surface);
}

void SetSurfaceColourAlphaByte(SurfaceRecord& surface, std::int32_t value) {
    surface.brush.properties.colour.alpha = ChannelFromByte(value);
    ClassifySurfaceMaterial(surface);
}

void SetSurfaceBlendMode(SurfaceRecord& surface, std::int32_t blend) {
    surface.brush.properties.blend = blend;
    ClassifySurfaceMaterial(surface);
}

void SetSurfaceColourMask(SurfaceRecord& surface, std::int32_t mask) {
    std::uint32_t& flags = surface.brush.properties.flags;
    // The old mask bits are cleared before the new ones go in: a mask of 0x15 keeps 5 and stores
    // 0x50, leaving the other switches alone.
    flags = (flags & ~kBrushColourMask) | ((static_cast<std::uint32_t>(mask) & 0xFu) << kBrushColourMaskShift);
}

std::int32_t SurfaceColourMask(const SurfaceRecord& surface) {
    return static_cast<std::int32_t>((surface.brush.properties.flags & kBrushColourMask) >> kBrushColourMaskShift);
}

void SetSurfaceTessellation(SurfaceRecord& surface, float factor, std::int32_t index) {
    // A factor of 0.25 is stored as 1.0, while 3.5 is stored as it is.
    if (index == 0) surface.brush.properties.tessellationFactor = factor < 1.0f ? 1.0f : factor;
}

float SurfaceTessellation(const SurfaceRecord& surface, std::int32_t index) {
    return index == 0 ? surface.brush.properties.tessellationFactor : 0.0f;
}

}  // namespace orv::geometry
