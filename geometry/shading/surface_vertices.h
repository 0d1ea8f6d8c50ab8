#pragma once
// Vertex-array steps that the shading passes share: appending a copy of a vertex, and the
// skinned-vertex bits that mark vertices the device cannot blend.
#include <cstdint>

#include "geometry/meshes/surface_record.h"

namespace orv::geometry {

// Appends the vertex as the last one, with its alpha-vertex count, box and skinned-vertex bit
// (taken from `bitOf` when given: a copy needs skinning exactly when its original does). False,
// and nothing changed, on a locked or full surface or without memory.
bool AppendSurfaceVertexCopy(SurfaceRecord& surface, const EngineVertex& vertex, std::int32_t bitOf = -1);

bool SkinnedBit(const SurfaceRecord& surface, std::uint32_t vertex);
// Sets or clears a vertex's bit, making the bits (sized for the vertex count) when the first one
// is set and freeing them when the last one is cleared; the vertex-buffer mode follows. False
// without memory (nothing changed).
bool SetSkinnedBit(SurfaceRecord& surface, std::uint32_t vertex, bool on);

}  // namespace orv::geometry
