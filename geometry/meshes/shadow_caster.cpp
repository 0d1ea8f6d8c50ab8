// Shadow casters: acquisition and release, the per-surface blocks kept in step with the mesh data,
// the companion shadow world and the caster lists per z-group.
#include "geometry/meshes/shadow_caster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "render/facade/windows/dx_window_record.h"
#include "scene/entities/entity_relink.h"
#include "scene/graph/scene_graph.h"
#include "scene/worlds/world_record.h"

namespace orv::geometry {
namespace {

std::uint32_t g_casters = 0;

template <class T>
T* Allocate(std::size_t count) {
    return static_cast<T*>(std::malloc(count * sizeof(T)));
}

// The z-group index (0..64) of the entity, and the world its caster list belongs to: the world of
// its top-level ancestor.
std::int32_t ZIndexOf(const scene::EntityRecord& entity) { return entity.node.zGroup; }

IntrusiveList<scene::EntityRecord>& CasterList(scene::WorldRecord& companion, std::int32_t zIndex) {
    return companion.renderLists[static_cast<std::size_t>(std::clamp(zIndex, 0, scene::kZGroupCount - 1))];
}

// The world's companion shadow world, made (empty: the entities a new world starts with are
// destroyed) when there is none yet and a DX window exists.
scene::WorldRecord* CompanionOf(scene::WorldRecord& world) {
    if (world.companion != nullptr) return world.companion;
    if (world.companionOwner != nullptr) return nullptr;  // a companion world has none of its own
    if (!render::facade::DxWindowsExist()) return nullptr;
    scene::WorldRecord* companion = scene::InitWorld();
    if (companion == nullptr) return nullptr;
    scene::AttachCompanionWorld(world, *companion);
    if (scene::EntityRecord* light = companion->defaultLight) {
        companion->defaultLight = nullptr;
        scene::DestroyEnt(*light);
    }
    while (scene::EntityRecord* entity = scene::GetWorldEntAt(companion->root, 0)) scene::DestroyEnt(*entity);
    return companion;
}

bool SurfacesStillExist(const ShadowCaster& caster) { return caster.surfaceGeneration == AllSurfacesDeletedCount(); }

void FreeBlock(ShadowCaster& caster, ShadowSurfaceBlock& block) {
    for (ShadowSlot& slot : block.slots) {
        DestroyShadowSlotSurfaces(caster, slot);
        FreeShadowScratch(slot.scratch);
    }
}

// The caster's hidden mesh goes to the companion world and z-group of the entity, and its link to
// that caster list; false when the world has no companion and none can be made.
bool PlaceCaster(MeshEntity& entity, ShadowCaster& caster) {
    scene::WorldRecord* world = scene::WorldRecordOf(entity);
    scene::WorldRecord* companion = world != nullptr ? CompanionOf(*world) : nullptr;
    if (companion == nullptr) return false;
    const std::int32_t z = ZIndexOf(entity);
    if (caster.world != companion || caster.zIndex != z) {
        if (caster.world != nullptr)
            UnlinkListNode(CasterList(*caster.world, caster.zIndex), &entity.casterLink, false);
        AppendListNode(CasterList(*companion, z), entity.casterLink, &entity);
        caster.world = companion;
        caster.zIndex = z;
    }
    scene::MoveEntToWorld(*caster.mesh, companion->root);
    if (caster.mesh->node.zGroup != z) scene::ApplyEntZGroup(*caster.mesh, z - scene::kZGroupOffset, false);
    return true;
}

// Takes the caster down: its volume surfaces and scratch sets, its link, its hidden mesh (unless
// that is being destroyed already). The count is left alone.
void TearDown(MeshEntity& entity, bool destroyMesh) {
    ShadowCaster* caster = entity.caster;
    if (caster == nullptr) return;
    entity.caster = nullptr;
    --g_casters;
    for (auto& block : caster->blocks) FreeBlock(*caster, *block);
    caster->blocks.clear();
    if (caster->world != nullptr) UnlinkListNode(CasterList(*caster->world, caster->zIndex), &entity.casterLink, false);
    if (MeshEntity* mesh = caster->mesh) {
        mesh->shadowOwner = nullptr;
        if (destroyMesh) DestroyMeshEnt(*mesh);
    }
    delete caster;
}

// Makes the caster of an entity that has none; false (nothing left behind) on any failure.
bool MakeCaster(MeshEntity& entity) {
    const std::uint32_t surfaces = entity.meshData != nullptr ? entity.meshData->surfaceCount : 0;
    auto* caster = new (std::nothrow) ShadowCaster();
    if (caster == nullptr) return false;
    caster->surfaceGeneration = AllSurfacesDeletedCount();
    for (std::uint32_t i = 0; i < surfaces; ++i) {
        auto* block = new (std::nothrow) ShadowSurfaceBlock();
        if (block == nullptr) {
            delete caster;
            return false;
        }
        caster->blocks.emplace_back(block);
    }
    scene::WorldRecord* world = scene::WorldRecordOf(entity);
    if (world == nullptr || CompanionOf(*world) == nullptr) {
        delete caster;
        return false;
    }
    caster->mesh = CreateMesh(nullptr);
    if (caster->mesh == nullptr) {
        delete caster;
        return false;
    }
    caster->mesh->shadowOwner = &entity;
    entity.caster = caster;
    ++g_casters;
    if (!PlaceCaster(entity, *caster)) {
        TearDown(entity, true);
        return false;
    }
    return true;
}

}  // namespace

void FreeShadowScratch(ShadowScratch& scratch) {
    std::free(scratch.edges);
    std::free(scratch.edgeNext);
    std::free(scratch.edgeHeads);
    std::free(scratch.indices);
    std::free(scratch.vertices);
    scratch = ShadowScratch{};
}

bool SizeShadowScratch(ShadowScratch& scratch, std::uint32_t triangles) {
    FreeShadowScratch(scratch);
    if (triangles == 0) return false;
    const std::size_t vertices = std::size_t{triangles} * kShadowVerticesPerTriangle;
    const std::size_t edges = std::size_t{triangles} * 3;
    std::uint32_t heads = 16;
    while (heads < edges) heads *= 2;
    const std::size_t indices = std::min<std::size_t>(vertices, kShadowSurfaceVertexLimit);
    scratch.vertices = Allocate<render::EngineVertex>(vertices);
    scratch.indices = Allocate<std::uint16_t>(indices);
    scratch.edges = Allocate<ShadowEdge>(edges);
    scratch.edgeNext = Allocate<std::uint32_t>(edges);
    scratch.edgeHeads = Allocate<std::uint32_t>(heads);
    if (scratch.vertices == nullptr || scratch.indices == nullptr || scratch.edges == nullptr ||
        scratch.edgeNext == nullptr || scratch.edgeHeads == nullptr) {
        FreeShadowScratch(scratch);
        return false;
    }
    scratch.capacity = static_cast<std::uint32_t>(vertices);
    scratch.headCount = heads;
    std::memset(static_cast<void*>(scratch.vertices), 0, vertices * sizeof(render::EngineVertex));
    for (std::size_t i = 0; i < vertices; ++i) scratch.vertices[i].diffuse = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < indices; ++i) scratch.indices[i] = static_cast<std::uint16_t>(i);
    std::memset(scratch.edgeHeads, 0xFF, std::size_t{heads} * sizeof(std::uint32_t));
    return true;
}

void DestroyShadowSlotSurfaces(ShadowCaster& caster, ShadowSlot& slot) {
    if (SurfacesStillExist(caster)) {
        for (SurfaceRecord* surface : slot.surfaces) {
            // The arrays are the scratch set's: the surface lets go of them before it goes.
            surface->vertices = nullptr;
            surface->indices = nullptr;
            MarkMeshCollisionDirty(surface->owner);
            DeleteSurfaceRecord(surface);
        }
    }
    slot.surfaces.clear();
}

void AcquireShadowCaster(MeshEntity& entity) {
    if (entity.caster == nullptr) MakeCaster(entity);
    ++entity.casterCount;
}

void ReleaseShadowCaster(MeshEntity& entity) {
    if (entity.casterCount <= 0) return;
    if (--entity.casterCount > 0) return;
    TearDown(entity, true);
}

void DropShadowCaster(MeshEntity& entity) {
    if (entity.casterCount <= 0) return;
    entity.casterCount = 1;
    ReleaseShadowCaster(entity);
}

void AdjustInstanceShadowCasters(MeshData& mesh, bool acquire) {
    ForEachInstance(mesh, [&](scene::EntityRecord& instance) {
        MeshEntity& entity = *static_cast<MeshEntity*>(&instance);
        if (entity.shadowOwner != nullptr) return;  // a hidden mesh never casts itself
        if (acquire)
            AcquireShadowCaster(entity);
        else
            ReleaseShadowCaster(entity);
    });
}

void AddShadowBlocks(MeshData& mesh) {
    ForEachInstance(mesh, [&](scene::EntityRecord& instance) {
        MeshEntity& entity = *static_cast<MeshEntity*>(&instance);
        if (entity.caster == nullptr) return;
        auto* block = new (std::nothrow) ShadowSurfaceBlock();
        if (block != nullptr) {
            entity.caster->blocks.emplace_back(block);
            return;
        }
        DropShadowCaster(entity);
    });
}

void RemoveShadowBlocks(MeshData& mesh, std::uint32_t index) {
    ForEachInstance(mesh, [&](scene::EntityRecord& instance) {
        ShadowCaster* caster = static_cast<MeshEntity*>(&instance)->caster;
        if (caster == nullptr || index >= caster->blocks.size()) return;
        FreeBlock(*caster, *caster->blocks[index]);
        caster->blocks.erase(caster->blocks.begin() + index);
    });
}

void CopyShadowCaster(MeshEntity& copy, const MeshEntity& source) {
    if (source.casterCount <= 0) return;
    AcquireShadowCaster(copy);
    copy.casterCount = source.casterCount;
}

void RegroupShadowCasters(scene::EntityRecord& entity, bool subtree) {
    if (g_casters == 0) return;
    if (subtree) scene::ForEachChild(entity, [](scene::EntityRecord& child) { RegroupShadowCasters(child, true); });
    MeshEntity* mesh = AsMesh(&entity);
    if (mesh == nullptr || mesh->caster == nullptr) return;
    if (!PlaceCaster(*mesh, *mesh->caster)) TearDown(*mesh, true);
}

// The hidden mesh of a caster destroyed by someone else (its world going): the caster forgets it.
void ForgetShadowCasterMesh(MeshEntity& hidden) {
    MeshEntity* owner = hidden.shadowOwner;
    if (owner == nullptr || owner->caster == nullptr || owner->caster->mesh != &hidden) return;
    TearDown(*owner, false);
}

}  // namespace orv::geometry
