#pragma once
// Stencil shadow volumes: the silhouette of the triangles of a surface that face a light, each
// silhouette edge extruded away from the light into a quad. No caps are built: a camera inside a
// volume sees it wrong.
#include <cstdint>

#include "geometry/meshes/shadow_caster.h"
#include "render/interfaces/engine_vertex.h"

namespace orv::geometry {
struct SurfaceRecord;
}

namespace orv::pipeline {

inline constexpr std::int32_t kShadowOutOfMemory = static_cast<std::int32_t>(0x8007000Eu);
// An extruded vertex lies on the ray from the light through the silhouette vertex, this many times
// as far from the light again.
inline constexpr float kShadowExtrusion = 10000.0f;

// Appends the volume of `surface` lit from (lx, ly, lz) (the light in the surface's own space) to the
// scratch set's vertices after the `used` ones: six vertices per silhouette edge, in the order A, B,
// A', B, B', A'; only positions are written. Positions come from `vertices` when given, else from
// the surface. A triangle faces the light when its normal (P2 - P1) x (P1 - P0) has a non-negative
// dot product with the light's position taken as a vector. 0, or kShadowOutOfMemory (nothing
// changed) when the set has no edge array or is too small for the surface.
std::int32_t BuildShadowVolume(geometry::ShadowScratch& record, const geometry::SurfaceRecord& surface, float lx,
                               float ly, float lz, const render::EngineVertex* vertices);

// Empties the edge list's hash (the list itself is the caller's count).
void ClearSilhouetteEdges(geometry::ShadowScratch& record);
// When the list of `count` edges holds (a, b) or (b, a), that edge is removed (the last edge takes
// its place) and the count falls by one; otherwise (a, b) is appended. The edge is found through the
// hash, not by a search of the list.
void ToggleSilhouetteEdge(geometry::ShadowScratch& record, std::uint32_t& count, std::uint16_t a, std::uint16_t b);

}  // namespace orv::pipeline
