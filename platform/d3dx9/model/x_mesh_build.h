#pragma once
// Between the scene of a .x file and D3DX meshes: a scene mesh becomes a triangle list (faces split
// into fans, a vertex per distinct position and normal pair), and a D3DX mesh becomes a scene mesh.
#include <cstdint>
#include <vector>

#include "platform/d3dx9/model/mesh_objects.h"
#include "platform/d3dx9/model/x_scene.h"

namespace orv::platform::d3dx9::xfile {

struct BuiltMesh {
    XMesh* mesh = nullptr;         // one reference for the caller
    std::vector<DWORD> adjacency;  // three per triangle: the triangle across each edge, or ~0
    SkinInfo* skin = nullptr;      // one reference for the caller, or null without skin weights
};

// Fails with the mesh creation's result; a mesh without triangles gives S_OK and no mesh. The
// adjacency is worked out only when asked for.
HRESULT BuildMesh(const SceneMesh& source, DWORD options, d3d9::Device9* device, BuiltMesh& out,
                  bool withAdjacency = true);

// The positions, triangles, normals, first texture set, diffuse colours and attributes of a D3DX
// mesh; materials as given.
HRESULT ReadMesh(XMesh& mesh, const XMaterial* materials, DWORD materialCount, SceneMesh& out);

}  // namespace orv::platform::d3dx9::xfile
