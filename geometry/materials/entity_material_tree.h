#pragma once
// One material operation on every surface of a mesh entity's mesh data and, with `recursive`, of
// every mesh below it: the entity material commands and the builders of meshes (primitives, text,
// loaders) call these. Children are handled first in child-list order, each recursively; then the
// entity's own surfaces when it is a mesh. Other kinds only pass the walk on to their children.
// Each surface gets exactly the effect of the surface command of the same name. A change reaches
// every instance that shares the mesh data.
#include <cstdint>

#include "geometry/brushes/brush_record.h"
#include "scene/entities/entity_record.h"

namespace orv::geometry {

struct TextureHandle;
struct ShaderHandle;

// Surface state: data lock (flag 0x200), software bones, dynamic triangles and vertices.
void UpdateEntMeshDataLock(scene::EntityRecord& entity, bool locked, bool recursive);
void UpdateEntSoftwareBones(scene::EntityRecord& entity, bool on, bool recursive);
void UpdateEntDynamicTris(scene::EntityRecord& entity, bool on, bool recursive);
void UpdateEntDynamicVerts(scene::EntityRecord& entity, bool on, bool recursive);

// Light links: at most 16 per surface, none twice; a null light links nothing and unlinks nothing.
void UpdateEntAddLight(scene::EntityRecord& entity, scene::EntityRecord* light, bool recursive);
void UpdateEntRemoveLight(scene::EntityRecord& entity, scene::EntityRecord* light, bool recursive);

// The whole brush, applied as painting one surface applies it.
void UpdateEntPaint(scene::EntityRecord& entity, const BrushRecord& brush, bool recursive);

// Colours packed as red + 256 x green + 65536 x blue; alphas from the value's low byte. The colour
// alpha reclassifies the surface.
void UpdateEntColor(scene::EntityRecord& entity, std::int32_t colour, bool recursive);
void UpdateEntColorAlpha(scene::EntityRecord& entity, std::int32_t alpha, bool recursive);
void UpdateEntAmbient(scene::EntityRecord& entity, std::int32_t colour, bool recursive);
void UpdateEntAmbientAlpha(scene::EntityRecord& entity, std::int32_t alpha, bool recursive);
void UpdateEntSpecular(scene::EntityRecord& entity, std::int32_t colour, bool recursive);
void UpdateEntSpecularAlpha(scene::EntityRecord& entity, std::int32_t alpha, bool recursive);
void UpdateEntEmissive(scene::EntityRecord& entity, std::int32_t colour, bool recursive);
void UpdateEntEmissiveAlpha(scene::EntityRecord& entity, std::int32_t alpha, bool recursive);
void UpdateEntSpecularPower(scene::EntityRecord& entity, float power, bool recursive);

// Texture layer 0 to 7 (others do nothing; no texture clears the layer) and the shader.
void UpdateEntTexture(scene::EntityRecord& entity, TextureHandle* texture, std::uint32_t layer, bool recursive);
void UpdateEntShader(scene::EntityRecord& entity, ShaderHandle* shader, bool recursive);

// Brush fields and switches. Blend reclassifies; the vertex colour and vertex alpha switches
// reclassify when they change.
void UpdateEntAlphaSort(scene::EntityRecord& entity, bool on, bool recursive);
void UpdateEntBlend(scene::EntityRecord& entity, std::int32_t blend, bool recursive);
void UpdateEntColorBuffer(scene::EntityRecord& entity, std::int32_t mask, bool recursive);
void UpdateEntCulling(scene::EntityRecord& entity, std::int32_t culling, bool recursive);
void UpdateEntFillMode(scene::EntityRecord& entity, std::int32_t mode, bool recursive);
void UpdateEntFullBright(scene::EntityRecord& entity, bool on, bool recursive);
void UpdateEntShading(scene::EntityRecord& entity, std::int32_t shading, bool recursive);
void UpdateEntFogMode(scene::EntityRecord& entity, std::int32_t mode, bool recursive);
void UpdateEntFogColor(scene::EntityRecord& entity, std::int32_t colour, bool recursive);
void UpdateEntFogDense(scene::EntityRecord& entity, float density, bool recursive);
void UpdateEntFogNear(scene::EntityRecord& entity, float distance, bool recursive);
void UpdateEntFogFar(scene::EntityRecord& entity, float distance, bool recursive);
void UpdateEntZFlags(scene::EntityRecord& entity, std::int32_t flags, bool recursive);
void UpdateEntUseVertexColor(scene::EntityRecord& entity, bool on, bool recursive);
void UpdateEntUseVertexColorAlpha(scene::EntityRecord& entity, bool on, bool recursive);
void UpdateEntUseVertexSpecular(scene::EntityRecord& entity, bool on, bool recursive);
void UpdateEntAsStairs(scene::EntityRecord& entity, bool on, bool recursive);

// Occluding: without `force` a transparent surface does not become an occluder.
void UpdateEntOccludes(scene::EntityRecord& entity, bool on, bool force, bool recursive);
// Casting shadows, with software bones following.
void UpdateEntCastsShadows(scene::EntityRecord& entity, bool on, bool recursive);
// Tessellation factor number 0 only, at least 1.0.
void UpdateEntTessellationFactor(scene::EntityRecord& entity, float factor, std::int32_t index, bool recursive);

}  // namespace orv::geometry
