// Mesh entities: creation, destruction, instances sharing mesh data, and the buffer uploads of
// whole meshes.
#include "geometry/meshes/mesh_entity.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "geometry/meshes/mesh_ports.h"
#include "geometry/meshes/shadow_caster.h"
#include "geometry/meshes/surface_record.h"
#include "gui/fonts/quon_font.h"
#include "scene/entities/entity_relink.h"
#include "scene/view/create_2d.h"

namespace orv::geometry {
namespace {

// The instance joins the mesh data: box pointer, instance list, batch counters.
void JoinMeshData(MeshData& mesh, MeshEntity& entity) {
    ++mesh.instanceCount;
    AppendListNode(mesh.instances, entity.instanceLink, &entity);
    entity.meshData = &mesh;
    entity.box = &mesh.box;
    scene::NoteEntCullChange(entity);
    const MeshPorts& ports = GetMeshPorts();
    ports.addEntBatchCount(entity, mesh.triangleTotal);
    if (mesh.flags & kMeshBatchRoot) ports.makeEntBatchRoot(entity, mesh.triangleTotal);
}

// Frees the record, its bank and its font use. Surfaces and instances must be gone already; after
// a failed bank allocation there were none, and the bank pointer is null.
void DeleteMeshData(MeshData* mesh) {
    UnlinkListNode(BoundingDirtyMeshData(), &mesh->boundingDirtyLink, false);
    UnlinkListNode(CollisionDirtyMeshData(), &mesh->collisionDirtyLink, false);
    UnlinkListNode(AllMeshData(), &mesh->meshDataLink, false);
    services::DeleteBank(mesh->surfaces);
    gui::CQuonFont::ReleaseRef(mesh->font);
    delete mesh;
}

// The entity's kind part goes: out of the mesh-entity list, kind tag cleared, freed.
void DestructMeshEnt(MeshEntity& entity) {
    UnlinkListNode(MeshEntities(), &entity.meshEntityLink, false);
    scene::FreeEntRecord(&entity, true);
}

}  // namespace

void CopySurfaceVertices(SurfaceRecord& surface, EngineVertex* destination) {
    // An empty surface may have no vertex array, and memcpy must not get a null pointer even for
    // zero bytes.
    if (surface.vertexCount != 0)
        std::memcpy(destination, surface.vertices, std::size_t{surface.vertexCount} * sizeof(EngineVertex));
    surface.verticesFinal = surface.noHardwareBlending;
}

MeshEntity::MeshEntity() : scene::EntityRecord(host::HandleType::Mesh) {
    scene::EntityRecord* self = this;
    // List walks reach the entity through a node's owner, so all five links name it.
    meshEntityLink.owner = instanceLink.owner = boneRemapLink.owner = meshShapeLink.owner = casterLink.owner = self;
    AppendListNode(MeshEntities(), meshEntityLink, self);
}

IntrusiveList<scene::EntityRecord>& MeshEntities() {
    static IntrusiveList<scene::EntityRecord> list;
    return list;
}

MeshEntity* AsMesh(scene::EntityRecord* entity) {
    if (entity == nullptr || entity->kind != scene::kKindMesh) return nullptr;
    return static_cast<MeshEntity*>(entity);
}

MeshData* AcquireMeshDataForEnt(MeshEntity& entity) {
    auto* mesh = new (std::nothrow) MeshData();
    if (mesh == nullptr) return nullptr;
    mesh->meshDataLink.owner = mesh->boundingDirtyLink.owner = mesh->collisionDirtyLink.owner = mesh;
    // Linked before the bank is made, since DeleteMeshData undoes both on failure; the entity
    // joins last, so a failed call leaves it untouched.
    AppendListNode(AllMeshData(), mesh->meshDataLink, mesh);
    mesh->surfaces = services::NewBank(0);
    if (mesh->surfaces == nullptr) {
        DeleteMeshData(mesh);
        return nullptr;
    }
    JoinMeshData(*mesh, entity);
    return mesh;
}

// The mesh reference is dead once the last instance has left. With two instances the count goes
// from 2 to 1 and the surfaces stay; the next call reaches 0 and destroys them with the mesh data.
void ReleaseEntMeshData(MeshData& mesh, MeshEntity& entity) {
    const MeshPorts& ports = GetMeshPorts();
    // The port runs while the entity still points to its mesh data, before the fields below are
    // cleared.
    ports.leaveMeshShapeUse(entity);
    UnlinkListNode(mesh.instances, &entity.instanceLink, false);
    entity.meshData = nullptr;
    entity.box = nullptr;
    scene::NoteEntCullChange(entity);
    if (--mesh.instanceCount > 0) return;
    while (mesh.surfaceCount > 0) DetachSurfaceFromMeshData(mesh, 0, true);
    ports.releaseMeshCollisionData(mesh);
    DeleteMeshData(&mesh);
}

MeshData* CloneMeshDataForEnt(const MeshData& source, MeshEntity& entity) {
    MeshData* mesh = AcquireMeshDataForEnt(entity);
    if (mesh == nullptr) return nullptr;
    mesh->kind = source.kind;
    mesh->text = source.text;
    mesh->font = source.font;
    // DeleteMeshData gives back one font use, so the copied pointer needs a use of its own, taken
    // before a surface copy can fail.
    if (mesh->font != nullptr) mesh->font->AddRef();
    std::copy(source.customBox, source.customBox + 6, mesh->customBox);
    // Custom bounding and the buffers-made bit last; queue and class bits follow the new mesh's own state.
    mesh->flags |= source.flags & (kMeshCustomBounding | kMeshBuffersMade);
    for (std::uint32_t i = 0; i < source.surfaceCount; ++i) {
        // The entity is the sole instance here, so releasing it takes the count from 1 to 0 and
        // destroys the surfaces copied so far.
        if (CopySurfaceRecord(*MeshSurfaceAt(source, i), &entity) == nullptr) {
            ReleaseEntMeshData(*mesh, entity);
            return nullptr;
        }
    }
    return mesh;
}

bool ShareMeshDataWithCopy(MeshEntity& copy, MeshEntity& source) {
    if (source.meshData == nullptr) return false;
    JoinMeshData(*source.meshData, copy);
    // The join has to come first: a new caster makes one block per surface of the copy's mesh
    // data, and would get none while that pointer is null.
    CopyShadowCaster(copy, source);
    return true;
}

IntrusiveList<scene::EntityRecord>& BoneRemapMeshes() {
    static IntrusiveList<scene::EntityRecord> list;
    return list;
}

MeshEntity* NewMeshEntity() {
    auto* entity = new (std::nothrow) MeshEntity();
    if (entity == nullptr) return nullptr;
    if (!scene::InitEntity(*entity, scene::kKindMesh, nullptr, false)) {
        // No mesh data or caster exists yet, so this path unlinks and frees directly instead of
        // going through DestroyMeshEnt.
        entity->header.Release();
        DestructMeshEnt(*entity);
        return nullptr;
    }
    return entity;
}

MeshEntity* CreateMesh(scene::EntityRecord* parent) {
    MeshEntity* entity = NewMeshEntity();
    if (entity == nullptr) return nullptr;
    if (AcquireMeshDataForEnt(*entity) == nullptr) {
        DestroyMeshEnt(*entity);
        return nullptr;
    }
    if (parent != nullptr) scene::ReparentEnt(*entity, parent, true);
    entity->setVisible(*entity, true);
    return entity;
}

MeshEntity* CreateMesh2D(scene::ViewportRecord* viewport) {
    return scene::Create2D(viewport, [] { return CreateMesh(nullptr); });
}

void DestroyMeshEnt(MeshEntity& entity) {
    DropShadowCaster(entity);
    // When a caster's hidden mesh is destroyed from outside, its owner drops the caster without
    // destroying this mesh a second time. This precedes the release of the mesh data, because the
    // caster still points to its volume surfaces. TearDown clears shadowOwner before its own call,
    // which therefore skips this step.
    if (entity.shadowOwner != nullptr) ForgetShadowCasterMesh(entity);
    UnlinkListNode(BoneRemapMeshes(), &entity.boneRemapLink, false);
    if (entity.meshData != nullptr) ReleaseEntMeshData(*entity.meshData, entity);
    scene::ReleaseEntRecord(entity);
    DestructMeshEnt(entity);
}

bool DestroyMeshKindEntity(scene::EntityRecord& entity) {
    MeshEntity* mesh = AsMesh(&entity);
    if (mesh == nullptr) return false;
    DestroyMeshEnt(*mesh);
    return true;
}

// Restarts from the list head each time, because destroying one mesh can also destroy its caster's
// hidden mesh, which a saved next pointer might name.
void KillAllMeshes() {
    while (auto* first = MeshEntities().first) DestroyMeshEnt(*static_cast<MeshEntity*>(first->owner));
}

void UploadEntSurfaceBuffers(scene::EntityRecord& entity, bool recursive) {
    if (MeshEntity* mesh = AsMesh(&entity); mesh != nullptr && mesh->meshData != nullptr) {
        MeshData& data = *mesh->meshData;
        // ReleaseSurfaceBuffers leaves this bit set, and UploadMeshBuffers uses it to choose what
        // to refill after a device reset.
        data.flags |= kMeshBuffersMade;
        for (std::uint32_t i = 0; i < data.surfaceCount; ++i) {
            SurfaceRecord& surface = *MeshSurfaceAt(data, i);
            surface.boneEntity = mesh;
            surface.boneMatricesSet = false;
            // Vertex bytes plus three 16-bit indices per triangle: 100 vertices of stride 32 and
            // 50 triangles give 3200 + 300 = 3500.
            surface.expectedDataSize = surface.vertexCount * surface.stride + surface.triangleCount * 6;
            // Software skinning is set aside for the upload and marks both buffers dirty again.
            const bool software = (surface.flags & kSurfSoftwareBones) != 0;
            if (software) surface.flags &= ~kSurfSoftwareBones;
            SyncSurfaceGpuBuffers(surface);
            if (software) {
                surface.flags |= kSurfSoftwareBones;
                surface.anyDirty = surface.vertexDataDirty = surface.indexDataDirty = true;
            }
        }
    }
    if (recursive)
        scene::ForEachChild(entity, [](scene::EntityRecord& child) { UploadEntSurfaceBuffers(child, true); });
}

void UploadMeshBuffers() {
    for (auto* n = AllMeshData().first; n != nullptr; n = n->next) {
        MeshData& mesh = *n->owner;
        // One instance is enough, since all instances share the surfaces. Children are left out
        // because their mesh data has its own place in this list.
        if ((mesh.flags & kMeshBuffersMade) && mesh.instances.first != nullptr)
            UploadEntSurfaceBuffers(*mesh.instances.first->owner, false);
    }
}

void ReleaseSurfaceBuffers() {
    for (auto* n = Surfaces().first; n != nullptr; n = n->next) {
        SurfaceRecord& surface = *n->owner;
        ReleaseSurfaceGpuBuffers(surface);
        // Marked dirty so that the dropped buffers are not taken for current at the next upload.
        surface.anyDirty = surface.vertexDataDirty = surface.indexDataDirty = true;
    }
}

}  // namespace orv::geometry
