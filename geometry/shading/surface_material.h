#pragma once
// The material side of a surface: painting a brush onto it, changing one texture layer or the
// shader of its own brush, and keeping its render class, texture users, software bones and
// tangents in step with that brush.
#include <cstdint>

#include "geometry/meshes/surface_record.h"

namespace orv::geometry {

// Effect flag of a shader loaded with precomputed tangents: painting it computes none.
inline constexpr std::uint32_t kEffectOwnTangents = 0x4;

// The render-class inputs read again from the surface brush, then ClassifySurfaceRender.
void ClassifySurfaceMaterial(SurfaceRecord& surface);

// The brush application: software bones follow casts-shadows, the brush is copied into the
// surface brush with handles of its own, the texture users and the render class follow, and a
// shader that needs tangents gets them.
void PaintSurfaceWithBrush(SurfaceRecord& surface, const BrushRecord& brush);

// Layer 0 to 7 takes a new handle on the texture's record; no texture clears it; other layers do
// nothing.
void SetSurfaceLayerTexture(SurfaceRecord& surface, TextureHandle* texture, std::uint32_t layer);

// A new handle on the shader's effect becomes the brush shader; none, or a full-screen effect,
// clears it. A shader that needs tangents gets them first.
void SetSurfaceShaderHandle(SurfaceRecord& surface, ShaderHandle* shader);

// Occludes: with `force` off a transparent surface does not become an occluder.
void SetSurfaceOccludesState(SurfaceRecord& surface, bool on, bool checkTransparency, bool force);

// Casts shadows: software bones follow so that the deformed positions exist in memory.
void SetSurfaceCastsShadowsState(SurfaceRecord& surface, bool on);

// A switch of the brush's flags word set or cleared; true when it changed.
bool SetSurfaceBrushFlag(SurfaceRecord& surface, std::uint32_t bit, bool on);
// A switch that the render class reads (vertex colours, vertex alpha): reclassified when it changed.
void SetSurfaceClassFlag(SurfaceRecord& surface, std::uint32_t bit, bool on);
// Colour alpha from the value's low byte, and blend mode: both reclassify the surface.
void SetSurfaceColourAlphaByte(SurfaceRecord& surface, std::int32_t value);
void SetSurfaceBlendMode(SurfaceRecord& surface, std::int32_t blend);
// The colour-buffer mask: flag bits 4 to 7 hold the value's low four bits.
void SetSurfaceColourMask(SurfaceRecord& surface, std::int32_t mask);
std::int32_t SurfaceColourMask(const SurfaceRecord& surface);
// Tessellation factor number 0 only (others do nothing, read 0.0); factors below 1.0 become 1.0.
void SetSurfaceTessellation(SurfaceRecord& surface, float factor, std::int32_t index);
float SurfaceTessellation(const SurfaceRecord& surface, std::int32_t index);

}  // namespace orv::geometry
