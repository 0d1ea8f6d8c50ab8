#pragma once
// Mesh entities: entities of kind 2 that draw the surfaces of a shared MeshData. Copies made
// outside a mapped copy share the geometry (instances); the mesh data goes with its last instance.
#include <cstdint>

#include "base/intrusive_list.h"
#include "render/interfaces/engine_vertex.h"
#include "scene/entities/entity_record.h"

namespace orv::scene {
struct ViewportRecord;
}  // namespace orv::scene

namespace orv::geometry {

struct MeshData;
struct MeshBox;
struct ShadowCaster;
struct SurfaceRecord;

// The sprite part of a mesh entity: written by the sprite commands on any mesh, used only while its
// mesh data is a sprite's (kind 2). A new mesh holds zeros; a sprite starts with view mode 1 and
// scale 1. The previous values are those before the first change in the current frame (for
// tweening); the sprite matrix is scale x rotation about z by the angle, rebuilt by every change;
// the render matrix is the scene renderer's.
struct SpriteState {
    std::int32_t viewMode = 0;
    render::Vector3 scale{0.0f, 0.0f, 0.0f};
    render::Vector3 previousScale{0.0f, 0.0f, 0.0f};
    float angle = 0.0f;  // degrees, never reduced
    float previousAngle = 0.0f;
    render::Matrix4x4 renderMatrix{};
    render::Matrix4x4 spriteMatrix{};
};

// Where the scene renderer's visibility test last built the entity's render matrix afresh: the
// queueing it was built for (0: none), the render space it was built in and the count of entity
// changes then (pipeline/draw/tested_matrices.h).
struct TestedRenderMatrix {
    std::uint32_t queueing = 0;
    std::uint32_t space = 0;
    std::uint64_t changes = 0;
};

// Mesh flags.
inline constexpr std::uint32_t kMeshUsesShape = 0x1;    // the entity uses its mesh data as a shape
inline constexpr std::uint32_t kMeshShapeQueued = 0x2;  // queued for a mesh-shape build

struct MeshEntity : scene::EntityRecord {
    MeshEntity();

    // First, on the line where the record's renderer fields end: what the scene renderer reads of
    // the mesh every frame.
    MeshData* meshData = nullptr;
    MeshBox* box = nullptr;  // the mesh data's box
    TestedRenderMatrix testedMatrix;
    ListNode<scene::EntityRecord> meshEntityLink;  // in the global mesh-entity list
    ListNode<scene::EntityRecord> instanceLink;    // in its mesh data's instance list
    ListNode<scene::EntityRecord> boneRemapLink;
    ListNode<scene::EntityRecord> meshShapeLink;
    ListNode<scene::EntityRecord> casterLink;  // in its companion shadow world's caster list of its z-group
    std::uint32_t meshFlags = 0;
    // Mesh shapes (physics/meshes): the entity wants its mesh as a shape, that shape is the convex
    // (dynamic) one, and the entity's own mesh-shape record.
    bool wantsMeshShape = false;
    bool dynamicMeshShape = false;
    void* meshShape = nullptr;
    SpriteState sprite;
    // Shadow casting (shadow_caster.h): the acquisitions, the caster while one exists, and on a
    // caster's hidden mesh the entity it holds the volumes of.
    std::int32_t casterCount = 0;
    ShadowCaster* caster = nullptr;
    MeshEntity* shadowOwner = nullptr;
};

// The entity as a mesh entity, or null for any other kind.
MeshEntity* AsMesh(scene::EntityRecord* entity);

// Every mesh entity in creation order.
IntrusiveList<scene::EntityRecord>& MeshEntities();

// The first steps of a mesh entity: the record in the mesh-entity list, initialised in the current
// world (hidden, at the top level), without mesh data. Null without a DX window or memory. An
// entity copy gives it the source's geometry; DestroyMeshEnt takes it down.
MeshEntity* NewMeshEntity();
// The MakeMesh core: a visible mesh entity with empty mesh data under `parent` (or at the top of the
// current world). Null without a DX window or memory.
MeshEntity* CreateMesh(scene::EntityRecord* parent);
// A mesh at the top level of the viewport's 2D world (null: the default viewport); null when there is
// no viewport or it has no 2D world (no mesh is made then).
MeshEntity* CreateMesh2D(scene::ViewportRecord* viewport);
// The mesh kind's destroy routine.
void DestroyMeshEnt(MeshEntity& entity);
// DestroyMeshEnt for a mesh entity; false (nothing done) for any other kind.
bool DestroyMeshKindEntity(scene::EntityRecord& entity);
void KillAllMeshes();

// Gives the entity new, empty mesh data as its first instance; null without memory.
MeshData* AcquireMeshDataForEnt(MeshEntity& entity);
// One instance leaves; the last one takes the mesh data and its surfaces with it.
void ReleaseEntMeshData(MeshData& mesh, MeshEntity& entity);
// A deep copy of the source's geometry as the entity's own new mesh data (the mapped copies of
// CopyMesh and SaveEnt): kind, custom box, lasting flags and a copy of every surface. Null (nothing
// left behind) when any part cannot be made.
MeshData* CloneMeshDataForEnt(const MeshData& source, MeshEntity& entity);
// The mesh step of an entity copy: the copy joins the source's mesh data as another instance.
// (A mapped copy, which gives the copy mesh data of its own, is the entity copy's to build.)
bool ShareMeshDataWithCopy(MeshEntity& copy, MeshEntity& source);

// The mesh entities of a mapped copy whose copied surfaces still hold the source's bones, linked
// through their bone-remap links until the copy rebinds those slots. A mesh entity that goes leaves it.
IntrusiveList<scene::EntityRecord>& BoneRemapMeshes();

// Calls visit(instance) for every mesh entity that shares the entity's mesh data, the entity
// included, in joining order: for code that passes a change to every instance of a geometry.
template <class Visit>
void ForEachMeshInstance(const MeshEntity& entity, Visit visit);

// Fills the GPU buffers of every surface of a mesh entity (and of its children with `recursive`).
void UploadEntSurfaceBuffers(scene::EntityRecord& entity, bool recursive);
// After a device reset: the first instance of every mesh data whose buffers were made once.
void UploadMeshBuffers();
// Before a device reset: every surface drops its buffers.
void ReleaseSurfaceBuffers();

}  // namespace orv::geometry

#include "geometry/meshes/mesh_data.h"

namespace orv::geometry {

template <class Visit>
void ForEachMeshInstance(const MeshEntity& entity, Visit visit) {
    if (entity.meshData == nullptr) return;
    ForEachInstance(*entity.meshData,
                    [&](scene::EntityRecord& instance) { visit(*static_cast<MeshEntity*>(&instance)); });
}

}  // namespace orv::geometry
