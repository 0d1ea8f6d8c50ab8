#include "pipeline/draw/item_prefetch.h"

#include <cstddef>
#include <cstdint>

#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "scene/entities/entity_record.h"

namespace orv::pipeline {
namespace {

constexpr std::size_t kLine = 64;

void Ask(const void* at) { __builtin_prefetch(at); }

// The lines of `bytes` bytes from `first`, at most `limit` of them.
void AskRange(const void* first, std::size_t bytes, std::size_t limit) {
    const auto start = reinterpret_cast<std::uintptr_t>(first);
    const std::uintptr_t end = start + bytes;
    std::size_t n = 0;
    for (std::uintptr_t at = start & ~(kLine - 1); at < end && n < limit; at += kLine, ++n)
        Ask(reinterpret_cast<const void*>(at));
}

}  // namespace

void WarmQueuedItem(geometry::SurfaceRecord* surface, scene::EntityRecord* entity, bool near) {
    if (!near) {
        if (entity != nullptr) {
            // Flags and cached-matrix bits; the tick stamps; the body transform's slots and the body;
            // the local matrix a rebuilt render matrix starts from; the render matrix; the kind
            // with the render stamps, the sprite extent and the mesh's data, box and tested-matrix
            // note.
            Ask(&entity->flags);
            Ask(&entity->frameStamps);
            Ask(&entity->physicsBuffer.current);
            Ask(&entity->body.motionState);
            Ask(&entity->caches[scene::kCacheLocal]);
            Ask(&entity->renderMatrix);
            Ask(&entity->kind);
        }
        // The surface from its flags to its last field: brush, counts, arrays, lights, bones, the
        // queueing marks and the instance group.
        if (surface != nullptr) {
            const auto* first = reinterpret_cast<const char*>(&surface->flags);
            const auto* last = reinterpret_cast<const char*>(&surface->drawVertexSource + 1);
            AskRange(first, static_cast<std::size_t>(last - first), 16);
        }
        return;
    }
    if (entity != nullptr && entity->spriteExtent != 0.0f) {
        if (geometry::MeshEntity* sprite = geometry::AsMesh(entity)) {
            AskRange(&sprite->sprite, sizeof sprite->sprite, 4);
        }
    }
    if (surface != nullptr && surface->vertices != nullptr) {
        AskRange(surface->vertices, sizeof(render::EngineVertex) * surface->vertexCount, 8);
        if (surface->indices != nullptr)
            AskRange(surface->indices, sizeof(std::uint16_t) * 3 * surface->triangleCount, 4);
    }
}

}  // namespace orv::pipeline
