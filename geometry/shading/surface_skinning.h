#pragma once
// CPU skinning: vertices whose bones the device cannot blend are moved by their bones' palette
// matrices (mesh space) while a vertex buffer is filled.
#include "geometry/meshes/surface_record.h"
#include "geometry/shading/vertex_weights.h"
#include "render/math/math_types.h"

namespace orv::geometry {

// One vertex: the position becomes the weighted sum of the position moved by the palette of each
// of its four bones (bone byte 0: the position unmoved), the fourth weight being what the three
// stored weights leave. Normals, tangents and colours are copied unchanged. So that the device does
// not blend the result again, indexed blending gets bone bytes 0, other blending weights 0.
void SkinVertex(EngineVertex& out, const EngineVertex& in, const render::Matrix4x4* palettes, bool indexedBlending);

// Fills `destination` with the surface's vertices: every vertex skinned when all vertices are
// marked or software bones are on, else only the marked ones (unmarked runs are copied a word or a
// byte of bits at a time). `palettes` holds one matrix per slot 0 to 110.
void FillSkinnedVertices(SurfaceRecord& surface, const render::Matrix4x4* palettes, EngineVertex* destination);

// Per draw: for every bound slot in order, combined = offset x the bone's render matrix and
// palette = combined x the inverse of the mesh matrix (the instance's render matrix with animation
// tweening, else its world matrix); slots below the hardware matrix count go to the device's bone
// palette. The palette is in mesh space, so it is worked out for the first instance of the mesh
// data and serves every instance; on Direct3D 9 the surface's bone entity, when it is another
// instance, then gets its own world matrices (SetInstanceBoneMatrices). Nothing happens without
// bound slots or without an instance.
void SetSurfaceBoneMatrices(SurfaceRecord& surface);
// Direct3D 9 only: for the first min(bound, hardware + offset) bound slots, palette x the
// instance's drawn matrix becomes the world matrix of the slot (less the offset).
void SetInstanceBoneMatrices(SurfaceRecord& surface, scene::EntityRecord& instance);

// Fills a locked vertex buffer: a still-valid cached derived array is copied as it is (upload-again
// set unless it is the frame cache); a surface without bound slots is copied; otherwise the bone
// matrices are brought up to date and the vertices skinned (FillSkinnedVertices).
void FillSkinnedVertexBuffer(SurfaceRecord& surface, EngineVertex* destination);

}  // namespace orv::geometry
