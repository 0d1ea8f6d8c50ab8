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

}  // namespace orv::geometry
