/*
 * Computes the vertices of a wavy grid and has the model library save them as a one-frame
 * hierarchy. The writer fills a mesh's locked buffers from GridPointAt and ForEachGridCell, then
 * wraps the mesh in a container and frame on its own stack, which need to last only for the save
 * call.
 */
#include "bench/support/model_grid.h"

#include <cmath>
#include <cstddef>

#include "platform/d3d9/device9.h"
#include "platform/d3dx9/model/model_functions.h"

namespace orv::bench {

namespace d3dx = platform::d3dx9;

GridPoint GridPointAt(int s, int r, int c) {
    GridPoint p{};
    // The surfaces share their border: column 125 of surface 0 and column 0 of surface 1 both give
    // x = 1.375.
    const float x = static_cast<float>(s * kGridColumns + c) * 0.731f - 90.0f;
    const float z = static_cast<float>(r) * 0.577f - 50.5f;
    p.position[0] = x;
    p.position[1] = 12.5f * std::sin(x * 0.05f) * std::cos(z * 0.07f);
    p.position[2] = z;
    // The normal is (-dy/dx, 1, -dy/dz) before scaling, so its factors follow from the height's:
    // 12.5 * 0.05 = 0.625 and 12.5 * 0.07 = 0.875. Change them together.
    const float nx = -0.625f * std::cos(x * 0.05f) * std::cos(z * 0.07f);
    const float nz = 0.875f * std::sin(x * 0.05f) * std::sin(z * 0.07f);
    const float length = std::sqrt(nx * nx + 1.0f + nz * nz);
    p.normal[0] = nx / length;
    p.normal[1] = 1.0f / length;
    p.normal[2] = nz / length;
    p.u = static_cast<float>(c) / kGridColumns;
    p.v = static_cast<float>(r) / kGridRows;
    return p;
}

bool WriteGridXFile(const std::string& path, d3dx::DWORD format) {
    static char deviceCell;
    auto* device = reinterpret_cast<platform::d3d9::Device9*>(&deviceCell);
    d3dx::XMesh* mesh = nullptr;
    if (d3dx::D3DXCreateMeshFVF(kGridModelTriangles, kGridSurfaces * kGridVertices, 0x111, 0x112, device, &mesh) != 0)
        return false;
    void* vertexBytes = nullptr;
    void* indexBytes = nullptr;
    d3dx::DWORD* attributes = nullptr;
    mesh->LockVertexBuffer(0, &vertexBytes);
    mesh->LockIndexBuffer(0, &indexBytes);
    mesh->LockAttributeBuffer(0, &attributes);
    // These casts must agree with the index width and vertex layout the mesh was created with.
    auto* vertices = static_cast<GridPoint*>(vertexBytes);
    auto* indices = static_cast<std::uint32_t*>(indexBytes);
    std::size_t face = 0;
    for (int s = 0; s < kGridSurfaces; ++s) {
        // Cells are numbered within their surface, so surface 1's indices are shifted by 126 * 201
        // = 25326.
        const auto base = static_cast<std::uint32_t>(s * kGridVertices);
        for (int r = 0; r <= kGridRows; ++r)
            for (int c = 0; c <= kGridColumns; ++c) vertices[base + r * (kGridColumns + 1) + c] = GridPointAt(s, r, c);
        ForEachGridCell([&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
            indices[3 * face] = base + a;
            indices[3 * face + 1] = base + b;
            indices[3 * face + 2] = base + c;
            // The surface number is the face's subset and picks its entry in materials; face runs
            // on across surfaces, so surface 1 starts at 50000.
            attributes[face++] = static_cast<d3dx::DWORD>(s);
        });
    }
    mesh->UnlockAttributeBuffer();
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();
    d3dx::XMaterial materials[kGridSurfaces] = {};
    for (d3dx::XMaterial& m : materials) m.MatD3D.Diffuse = {1, 1, 1, 1};
    char name[8] = "grid";
    d3dx::XMeshContainer container{};
    container.Name = name;
    container.MeshData = {d3dx::D3DXMESHTYPE_MESH, mesh};
    container.pMaterials = materials;
    container.NumMaterials = kGridSurfaces;
    d3dx::XFrame frame{};
    frame.Name = name;
    frame.TransformationMatrix = platform::d3d9::kIdentityMatrix9;
    frame.pMeshContainer = &container;
    const bool saved = d3dx::D3DXSaveMeshHierarchyToFileA(path.c_str(), format, &frame, nullptr, nullptr) == 0;
    mesh->Release();
    return saved;
}

}  // namespace orv::bench
