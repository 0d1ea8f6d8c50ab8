// The shared steps of the primitive builders.
#include "geometry/primitives/primitive_surface.h"

#include <cstring>

#include "geometry/editing/surface_editing.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/shading/surface_normals.h"
#include "render/facade/windows/dx_window_record.h"

namespace orv::geometry {

// The window check comes first, so nothing is allocated without one. From NewSurface on, each
// failure deletes the surface before answering null.
SurfaceRecord* BeginPrimitiveSurface(MeshEntity* entity, std::uint32_t vertices, std::uint32_t triangles) {
    if (!render::facade::DxWindowsExist()) return nullptr;
    SurfaceRecord* surface = NewSurface();
    if (surface == nullptr) return nullptr;
    // An attach result of 0 means failure; without an entity the step is skipped and the caller
    // owns the surface.
    if (entity != nullptr &&
        (entity->meshData == nullptr || AttachSurfaceToMeshData(*entity->meshData, *surface) == 0)) {
        DeleteSurfaceRecord(surface);
        return nullptr;
    }
    if (!ReserveSurfaceArrays(*surface, vertices + 1, triangles + 1)) {
        DeleteSurfaceRecord(surface);
        return nullptr;
    }
    // The counts are set only once the arrays can hold them.
    surface->vertexCount = vertices;
    surface->triangleCount = triangles;
    // SetPrimitiveVertex writes positions and texture coordinates only, so clearing gives the
    // other fields a defined start.
    std::memset(surface->vertices, 0, std::size_t{vertices} * sizeof(EngineVertex));
    std::memset(surface->indices, 0, std::size_t{triangles} * 3 * sizeof(std::uint16_t));
    return surface;
}

void SetPrimitiveVertex(EngineVertex& vertex, double x, double y, double z, double u, double v) {
    vertex.position[0] = static_cast<float>(x);
    vertex.position[1] = static_cast<float>(y);
    vertex.position[2] = static_cast<float>(z);
    for (int set = 0; set < 4; ++set) {
        vertex.TexCoord(set)[0] = static_cast<float>(u);
        vertex.TexCoord(set)[1] = static_cast<float>(v);
    }
}

// Call this after the last change to positions or triangles, since the normals come from them; the
// cone turns its vertices first for that reason.
void AveragePrimitiveNormals(SurfaceRecord& surface) { RecalculateSurfaceNormals(surface, false, 60.0f); }

void FinishPrimitiveSurface(SurfaceRecord& surface) {
    // Every vertex starts with alpha 0 and is counted so; storing alpha 255 in all of them brings
    // the count back to 0, which reclassifies the surface once.
    surface.alphaVertexCount = static_cast<std::int32_t>(surface.vertexCount);
    for (std::uint32_t i = 0; i < surface.vertexCount; ++i) surface.vertices[i].diffuse = 0xFFFFFFFFu;
    // ReclassifyAfterAlphaChange takes the old count as an argument, so it is saved before the
    // field becomes 0. A cone with s = 4 passes 5.
    const std::int32_t before = surface.alphaVertexCount;
    surface.alphaVertexCount = 0;
    ReclassifyAfterAlphaChange(surface, before);
    SyncSurfaceTriangleCount(surface);
    // Positions were written straight into the arrays, so a box or buffer from before no longer
    // matches them.
    MarkSurfaceBoundsStale(surface);
    InvalidateSurfaceVertexCaches(surface);
}

}  // namespace orv::geometry
