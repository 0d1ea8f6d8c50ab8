// Surfaces of a B3D mesh node: each triangle set of each vertex set fills surfaces of at most
// 65,535 triangles and 65,533 vertices, a file vertex taking the next surface vertex number on its
// first use in a surface. A static load carries vertices and normals into the root's space and
// gathers every surface in the root's mesh. A vertex set without normals gets smoothed ones: at
// once in a static load, after the mesh's bone weights in an animated one.
#include <algorithm>
#include <cstring>

#include "geometry/merging/surface_merging.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/shading/surface_material.h"
#include "geometry/shading/surface_normals.h"
#include "models/b3d/b3d_building.h"
#include "render/facade/windows/dx_window_record.h"
#include "render/math/matrix_ops.h"
#include "scene/transforms/transforms.h"

namespace orv::models::b3d {
namespace {

constexpr std::uint32_t kSurfaceTriangles = 65535;
constexpr std::uint32_t kSurfaceVertices = 65533;

struct SpaceChange {
    bool apply = false;
    render::Matrix4x4 position{};
    render::Matrix4x4 normal{};
};

float F32At(const std::uint8_t* p, std::uint32_t offset) {
    float f;
    std::memcpy(&f, p + offset, 4);
    return f;
}

void FillVertex(const B3dVertexSet& set, std::uint32_t fileVertex, const SpaceChange& space,
                geometry::EngineVertex& out, std::int32_t& alphaVertices) {
    std::memset(&out, 0, sizeof out);
    const std::uint8_t* p = set.bytes.data() + std::size_t{fileVertex} * set.vertexSize;
    std::uint32_t at = 0;
    render::Vector3 position{F32At(p, 0), F32At(p, 4), F32At(p, 8)};
    at = 12;
    if (space.apply) render::TransformCoord(position, space.position);
    out.position[0] = position.x;
    out.position[1] = position.y;
    out.position[2] = position.z;
    if (set.flags & kVertexNormals) {
        render::Vector3 normal{F32At(p, at), F32At(p, at + 4), F32At(p, at + 8)};
        at += 12;
        if (space.apply) render::TransformCoord(normal, space.normal);
        out.normal[0] = normal.x;
        out.normal[1] = normal.y;
        out.normal[2] = normal.z;
    }
    out.diffuse = 0xFFFFFFFFu;
    if (set.flags & kVertexColours) {
        const std::uint32_t r = ChannelToByte(F32At(p, at));
        const std::uint32_t g = ChannelToByte(F32At(p, at + 4));
        const std::uint32_t b = ChannelToByte(F32At(p, at + 8));
        const std::uint32_t a = ChannelToByte(F32At(p, at + 12));
        at += 16;
        out.diffuse = a << 24 | r << 16 | g << 8 | b;
        if (a < 255) ++alphaVertices;
    }
    for (std::uint32_t t = 0; t < set.sets; ++t, at += 4 * set.size) {
        float* uv = out.TexCoord(static_cast<int>(t));
        if (set.size > 0) uv[0] = F32At(p, at);
        if (set.size > 1) uv[1] = F32At(p, at + 4);
    }
}

// A new surface in the entity's mesh; null without a DX window or memory.
geometry::SurfaceRecord* AddSurface(geometry::MeshEntity& entity) {
    if (!render::facade::DxWindowsExist()) return nullptr;
    geometry::SurfaceRecord* surface = geometry::NewSurface();
    if (surface == nullptr) return nullptr;
    if (geometry::AttachSurfaceToMeshData(*entity.meshData, *surface) == 0) {
        geometry::DeleteSurfaceRecord(surface);
        return nullptr;
    }
    return surface;
}

// Fills one surface from the triangles of `set` starting at `first`; returns the triangle after
// the last one taken. `slots` (file vertex to surface vertex plus one) is left all zero again.
bool FillSurface(B3dLoad& load, B3dNode& node, const B3dVertexSet& vertices, const B3dTriangleSet& set,
                 std::uint32_t& triangle, std::vector<std::uint32_t>& slots, const SpaceChange& space,
                 geometry::SurfaceRecord& surface) {
    const std::uint32_t total = static_cast<std::uint32_t>(set.indices.size() / 3);
    const std::uint32_t first = triangle;
    std::vector<std::uint32_t> fileOf;
    std::vector<std::uint16_t> indices;
    while (triangle < total && triangle - first < kSurfaceTriangles && fileOf.size() < kSurfaceVertices) {
        for (int k = 0; k < 3; ++k) {
            std::uint32_t index = set.indices[3 * std::size_t{triangle} + k];
            if (index >= vertices.count) index = vertices.count - 1;
            if (slots[index] == 0) {
                fileOf.push_back(index);
                slots[index] = static_cast<std::uint32_t>(fileOf.size());
            }
            indices.push_back(static_cast<std::uint16_t>(slots[index] - 1));
        }
        ++triangle;
    }
    const auto vertexCount = static_cast<std::uint32_t>(fileOf.size());
    const std::uint32_t triangleCount = triangle - first;
    B3dSurfaceRemap remap;
    if (node.anim != nullptr) {
        remap.surface = &surface;
        remap.byFileVertex.reserve(vertexCount);
        for (std::uint32_t v = 0; v < vertexCount; ++v) remap.byFileVertex.emplace_back(fileOf[v], v);
        std::sort(remap.byFileVertex.begin(), remap.byFileVertex.end());
    }
    for (const std::uint32_t index : fileOf) slots[index] = 0;
    if (!geometry::ReserveSurfaceArrays(surface, vertexCount + 1, triangleCount + 1)) return false;
    std::int32_t alphaVertices = 0;
    for (std::uint32_t v = 0; v < vertexCount; ++v)
        FillVertex(vertices, fileOf[v], space, surface.vertices[v], alphaVertices);
    std::copy(indices.begin(), indices.end(), surface.indices);
    surface.vertexCount = vertexCount;
    surface.triangleCount = triangleCount;
    surface.alphaVertexCount = alphaVertices;
    const std::int32_t brushIndex = set.brush >= 0 ? set.brush : node.mesh->brush;
    if (geometry::BrushRecord* brush = B3dBrushOf(load, brushIndex)) geometry::PaintSurfaceWithBrush(surface, *brush);
    geometry::ClassifySurfaceRender(surface);
    geometry::SyncSurfaceTriangleCount(surface);
    geometry::RecomputeSurfaceBounding(surface);
    geometry::FlushSurfaceBounds(surface);
    surface.vertexDataDirty = true;
    surface.indexDataDirty = true;
    surface.anyDirty = true;
    if (node.anim != nullptr) node.mesh->remaps.push_back(std::move(remap));
    // Smoothing splits a vertex at a sharp edge and joins equal vertices, so the surface's vertices
    // no longer follow `fileOf`: an animated load smooths after the bone weights went on through the
    // remap (which also keeps apart the vertices that the weights tell apart).
    if ((vertices.flags & kVertexNormals) == 0) {
        if (load.animated)
            node.mesh->awaitingNormals.push_back(&surface);
        else
            SmoothB3dNormals(surface);
    }
    return true;
}

}  // namespace

void SmoothB3dNormals(geometry::SurfaceRecord& surface) {
    geometry::RecalculateSurfaceNormals(surface, true, 60.0f);
    geometry::FlushSurfaceBounds(surface);  // the box's holders, after vertices laid out anew
}

bool BuildB3dSurfaces(B3dLoad& load, B3dNode& node) {
    geometry::MeshEntity& entity = *node.mesh->entity;
    SpaceChange space;
    if (!load.animated) {
        scene::EntityRecord& root = *load.root->entity;
        space.apply = true;
        render::Mat4Multiply(space.position, scene::GetEntWorldMatrix(entity), scene::GetEntInverseLocalMatrix(root));
        render::Mat4Multiply(space.normal, scene::GetEntWorldRotationMatrix(entity),
                             scene::GetEntInverseLocalRotationMatrix(root));
    }
    for (const B3dVertexSet& vertices : node.mesh->vertexSets) {
        std::vector<std::uint32_t> slots(vertices.count, 0);
        for (const B3dTriangleSet& set : vertices.triangleSets) {
            if (set.indices.size() < 3) continue;
            const auto total = static_cast<std::uint32_t>(set.indices.size() / 3);
            std::uint32_t triangle = 0;
            while (triangle < total) {
                geometry::SurfaceRecord* surface = AddSurface(entity);
                if (surface == nullptr) return false;
                if (vertices.count == 0) break;  // nothing to take: the surface stays empty
                if (!FillSurface(load, node, vertices, set, triangle, slots, space, *surface)) return false;
            }
        }
    }
    if (load.animated) return true;
    geometry::MergeMeshSurfacesByBrush(entity, true);
    if (&entity == load.root->entity) return true;
    geometry::MeshData& rootMesh = *static_cast<geometry::MeshEntity*>(load.root->entity)->meshData;
    while (geometry::SurfaceRecord* surface = geometry::MeshSurfaceAt(*entity.meshData, 0))
        if (geometry::AttachSurfaceToMeshData(rootMesh, *surface) == 0) return false;
    return true;
}

}  // namespace orv::models::b3d
