#pragma once
// Editing a surface's geometry in memory: adding and removing vertices and triangles, bulk updates
// from program memory, whole-surface transforms, merging and flipping. Every operation works on the
// master arrays and only marks the GPU buffers for the next upload.
#include <cstdint>

#include "geometry/meshes/surface_record.h"

namespace orv::geometry {

// What a merge may reach in vertices and in triangles.
inline constexpr std::uint32_t kMaxMergedElements = 65534;

// Appends one triangle (no source) or, from a source of `count` index triples, every triple whose
// three indices are below the vertex count. False (surface unchanged) past 65,535 triangles, for a
// single triangle with an index out of range, or without memory. A locked surface answers true and
// stays as it is.
bool AddSurfaceTriangles(SurfaceRecord& surface, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2,
                         std::uint32_t count, const void* source);

// Appends one white opaque vertex at `position` with the first texture pair (u, v) (no source), or
// `count` whole 112-byte vertices from a source, whose bone bytes and weights go through the bone
// steps. False (surface unchanged) past 65,535 vertices or without memory; locked: true, unchanged.
bool AddSurfaceVertices(SurfaceRecord& surface, const float* position, float u, float v, std::uint32_t count,
                        const void* source);

// One vertex at (x, y, z) with the first texture pair (u, v); the vertex count afterwards.
std::uint32_t AddSurfaceVertexAt(SurfaceRecord& surface, float x, float y, float z, float u, float v);

// Removes one triangle, or one vertex with every triangle that uses it (the later indices move down
// one). False for a number past the end or without memory; locked: true, unchanged.
bool RemoveSurfaceTriangleAt(SurfaceRecord& surface, std::uint32_t triangle);
bool RemoveSurfaceVertexAt(SurfaceRecord& surface, std::uint32_t vertex);

// Copies the bit array `source` of `count` bits into `target` without the bit of `vertex`, the later
// bits one place down; the last bit becomes 0. Target and source may be the same words.
void RemoveVertexBit(std::uint32_t* target, const std::uint32_t* source, std::uint32_t count, std::uint32_t vertex);

// Whole-surface transforms; nothing happens without vertices. Rotation is pitch, yaw, roll in
// degrees and turns positions and normals (normals are not renormalised); scaling leaves normals.
void TranslateSurface(SurfaceRecord& surface, const float offset[3]);
void RotateSurfaceVertices(SurfaceRecord& surface, const float rotation[3]);
void ScaleSurfaceVertices(SurfaceRecord& surface, const float scale[3]);
// Reverses every triangle's winding and negates every normal.
void FlipSurfaceFaces(SurfaceRecord& surface);
// Negates every normal; positions, winding and the box stay. Vertices and triangles go up again.
void FlipSurfaceNormals(SurfaceRecord& surface);

// Appends the source's vertices, triangles (indices raised past the surface's vertices) and skinned
// bits. Nothing happens for no source, the surface itself, an empty source, or when the combined
// vertices or triangles would pass 65,534. `asCompactionStep` leaves the triangle total, bounds and
// caches to the caller. False only without memory (the surface is unchanged).
bool MergeSurfaceGeometry(SurfaceRecord& surface, const SurfaceRecord* source, bool asCompactionStep = false);

// The merge-and-delete step of surface compaction: the source's geometry joins the surface (as a
// compaction step, which leaves the triangle total, bounds and caches to the caller) and the source
// is destroyed. Refused (false, both unchanged) when the source has geometry and either surface is
// transparent, their brushes differ, or the counts did not grow (limits or memory). A source
// without vertices and triangles is destroyed at once (true). No source, or the surface itself: false.
bool MergeSurfaceInto(SurfaceRecord& surface, SurfaceRecord* source);

// Sources and destinations are program memory of any alignment: they are only copied bytewise.

// Reads triangle t of a run of index triples; true when its three indices are below the vertex count.
bool ReadValidTriangle(const SurfaceRecord& surface, const void* source, std::uint32_t t, std::uint16_t (&triangle)[3]);

// Overwrite triangles or vertices from `first` on with up to `count` source elements; positions past
// the end do nothing and counts are cut to what the surface holds.
void UpdateSurfaceTriangles(SurfaceRecord& surface, const void* source, std::uint32_t first, std::uint32_t count);
void UpdateSurfaceVertices(SurfaceRecord& surface, const void* source, std::uint32_t first, std::uint32_t count);

// Copies up to `count` elements from `first` on into `destination`; the number copied.
std::uint32_t CopySurfaceTriangles(const SurfaceRecord& surface, void* destination, std::uint32_t first,
                                   std::uint32_t count);
std::uint32_t CopySurfaceVertices(const SurfaceRecord& surface, void* destination, std::uint32_t first,
                                  std::uint32_t count);

// The render class follows the alpha-vertex count when it moves between zero and non-zero.
void ReclassifyAfterAlphaChange(SurfaceRecord& surface, std::int32_t alphaVerticesBefore);

// Stores the low byte of `alpha` as the vertex's diffuse alpha, keeping the alpha-vertex count and
// the render class in step with the byte stored; the vertex-edit tail follows.
void SetVertexDiffuseAlpha(SurfaceRecord& surface, std::uint32_t vertex, std::int32_t alpha);

// The diffuse alpha byte of a vertex (stored as 0xAARRGGBB).
inline std::uint32_t DiffuseAlpha(const EngineVertex& vertex) { return vertex.diffuse >> 24; }

}  // namespace orv::geometry
