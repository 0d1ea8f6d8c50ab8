#pragma once
// Where one surface draw takes its vertices from, and how bones deform them. Geometry below 2,512
// bytes (all instances counted) and surfaces skinned on the processor are drawn from memory;
// larger geometry from the surface's GPU buffers, grown and refilled on demand. Bones deform the
// vertices on the processor (a ready skinned copy, or skinning into a scratch copy or the vertex
// buffer) or on the device (vertex blending with the bone matrices).
#include <cstdint>

#include "geometry/meshes/surface_record.h"
#include "render/core/render_state_cache.h"
#include "scene/entities/entity_record.h"

namespace orv::pipeline {

// Geometry byte size times instances below this is drawn from memory.
inline constexpr std::uint64_t kBufferDrawThreshold = 2512;

// Chooses the vertex source for this draw and binds the buffers for a buffer draw; false when
// there is nothing to draw from.
bool SelectGeometrySource(geometry::SurfaceRecord& surface, std::uint32_t instances);

// The vertex blending states and, for a surface the device deforms, the bone matrices (built once
// per draw through the mesh's first instance, then placed for the entity being drawn).
void SetUpSkinning(render::core::RenderStateCache* cache, geometry::SurfaceRecord& surface,
                   scene::EntityRecord& entity);
// For a further instance on Direct3D 9: the bone matrices placed at the instance's transform.
void PlaceInstanceBones(geometry::SurfaceRecord& surface, scene::EntityRecord& instance);

// The triangles one draw of the chosen source draws, and the draw itself.
std::uint32_t DrawnTriangles(const geometry::SurfaceRecord& surface);
void IssueSurfaceDraw(const geometry::SurfaceRecord& surface);

}  // namespace orv::pipeline
