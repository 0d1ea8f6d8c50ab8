#pragma once
// A D3DX mesh with its material list turned into surfaces of a mesh entity: one brush per material
// (colours quantised to 1/255 steps, the texture loaded from the current folder), faces gathered
// per material in mesh order, each shared mesh vertex once per surface, and a new surface whenever
// one would pass 65,533 vertices or indices. Faces whose material number names no material go to
// one last surface with the default brush.
#include <cstdint>
#include <vector>

#include "platform/d3dx9/model/model_objects.h"

namespace orv::geometry {
struct MeshEntity;
struct SurfaceRecord;
}  // namespace orv::geometry

namespace orv::models::x {

namespace d3d9 = platform::d3d9;
using platform::d3dx9::DWORD;
using platform::d3dx9::HRESULT;
using platform::d3dx9::XMaterial;
using platform::d3dx9::XMesh;

// The vertex format bits a mesh may have: position, normal, diffuse, specular and up to eight
// two-float texture sets.
inline constexpr DWORD kAcceptedVertexFormatBits = 0x0FD2;
// A surface takes no further face once its vertices or indices reach this count.
inline constexpr std::uint32_t kSurfaceSplitCount = 0xFFFD;

// One emitted surface and, for every mesh vertex, 0 or its vertex number in the surface plus 1.
struct SkinSurfaceMap {
    geometry::SurfaceRecord* surface = nullptr;
    std::vector<std::uint32_t> remap;
};

// What the conversions of one load leave for the loader: the surfaces whose vertices had no
// normals (their normals to be computed), and with skin maps asked for, one map per surface.
struct XConversionLists {
    std::vector<geometry::SurfaceRecord*> pendingNormalSurfaces;
    std::vector<SkinSurfaceMap> skinSurfaceMaps;
};

// A material colour channel as a brush keeps it: clamped to 0..1, times 255 truncated, over 255.
float QuantiseMaterialChannel(float channel);

// False for a refused vertex format, a vertex size of 0, a failed lock or no memory; surfaces
// attached before the failure stay with the entity, which the caller destroys. A null mesh, or one
// without faces or vertices, gives true and no surface. With `keepSkinMaps` every surface gets a
// skin map in `lists`.
bool ConvertXMesh(geometry::MeshEntity& entity, XMesh* mesh, const XMaterial* materials, DWORD materialCount,
                  bool keepSkinMaps, XConversionLists& lists);

}  // namespace orv::models::x
