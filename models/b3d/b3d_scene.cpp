// The entity tree of a B3D load: the root always a mesh entity, every other node a mesh (with a
// mesh), a bone (with bone weights) or a pivot under its parent's entity, named and placed, then
// its surfaces or bone weights, its children in file order, and last its key tracks.
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/shading/vertex_weights.h"
#include "models/b3d/b3d_building.h"
#include "models/common/last_loaded_entity.h"
#include "scene/bones/bone_record.h"
#include "scene/entities/entity_names.h"
#include "scene/entities/entity_relink.h"
#include "scene/transforms/transform_commits.h"

namespace orv::models::b3d {
namespace {

scene::EntityRecord* CreateNodeEntity(B3dLoad& load, B3dNode& node) {
    if (&node == load.root) {
        geometry::MeshEntity* mesh = geometry::CreateMesh(nullptr);
        if (mesh != nullptr) SetLastLoadedEntity(mesh);
        return mesh;
    }
    scene::EntityRecord* e = nullptr;
    if (node.mesh != nullptr)
        e = geometry::CreateMesh(nullptr);
    else if (node.weights != nullptr)
        e = scene::CreateBone(nullptr);
    else
        e = scene::CreatePivot(nullptr);
    if (e != nullptr) scene::ReparentEnt(*e, node.parent->entity, false);
    return e;
}

void ClampMeshWeights(const B3dNode& node) {
    geometry::MeshData& data = *static_cast<geometry::MeshEntity*>(node.entity)->meshData;
    for (std::uint32_t i = 0;; ++i) {
        geometry::SurfaceRecord* surface = geometry::MeshSurfaceAt(data, i);
        if (surface == nullptr) break;
        for (std::uint32_t v = 0; v < surface->vertexCount; ++v) geometry::ClampVertexWeights(*surface, v);
    }
}

bool BuildNode(B3dLoad& load, B3dNode& node) {
    node.entity = CreateNodeEntity(load, node);
    if (node.entity == nullptr) return false;
    scene::EntityRecord& e = *node.entity;
    scene::RenameEnt(e, node.name.c_str(), false);
    scene::SetEntPosition(e, node.position, false);
    scene::SetEntRotation(e, node.rotation, false);
    scene::SetEntScale(e, node.scale);
    if (node.mesh != nullptr) {
        node.mesh->entity = static_cast<geometry::MeshEntity*>(&e);
        if (!BuildB3dSurfaces(load, node)) return false;
    } else if (node.weights != nullptr && load.animated) {
        ApplyB3dBoneWeights(node);
    }
    for (B3dNode* child : node.children)
        if (!BuildNode(load, *child)) return false;
    if (load.animated && node.mesh != nullptr) {
        // Every bone weighting this mesh is below it and built by now.
        ClampMeshWeights(node);
        for (geometry::SurfaceRecord* surface : node.mesh->awaitingNormals) SmoothB3dNormals(*surface);
        node.mesh->awaitingNormals.clear();
    }
    return !load.animated || MergeB3dKeyTracks(load, node);
}

}  // namespace

bool BuildB3dTree(B3dLoad& load) { return load.root != nullptr && BuildNode(load, *load.root); }

}  // namespace orv::models::b3d
