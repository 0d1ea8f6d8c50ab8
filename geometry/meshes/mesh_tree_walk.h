#pragma once
// The walk of the whole-entity surface commands: with `recursive`, every child in child-list order
// first (each again recursively, so a subtree is handled children first), then the entity itself
// when it is a mesh entity with mesh data. Other kinds only pass the walk on to their children.
#include <cstdint>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "scene/entities/entity_record.h"

namespace orv::geometry {

// Calls visit(mesh entity) for every mesh entity of the walk.
template <class Visit>
void ForEachTreeMesh(scene::EntityRecord& entity, bool recursive, Visit&& visit) {
    if (recursive) ForEachChild(entity, [&](scene::EntityRecord& child) { ForEachTreeMesh(child, true, visit); });
    MeshEntity* mesh = AsMesh(&entity);
    if (mesh != nullptr && mesh->meshData != nullptr) visit(*mesh);
}

// Calls visit(surface) for every surface of the walk's meshes, each mesh's surfaces in index order
// up to the surface count read before its first surface.
template <class Visit>
void ForEachTreeSurface(scene::EntityRecord& entity, bool recursive, Visit&& visit) {
    ForEachTreeMesh(entity, recursive, [&](MeshEntity& mesh) {
        const std::uint32_t count = mesh.meshData->surfaceCount;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (SurfaceRecord* surface = MeshSurfaceAt(*mesh.meshData, i)) visit(*surface);
        }
    });
}

}  // namespace orv::geometry
