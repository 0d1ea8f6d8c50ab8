/*
 * Turns the surfaces of a mesh into one shared triangle tree and gives each entity that collides
 * with it a shape of its own over that tree. Work passes through two queues: dirty mesh data is
 * rebuilt first, which queues its users, and then each queued entity gets its shape. An entity
 * without a mesh-shape record gets one directly, while an existing record has the new shape staged
 * for a later swap. A flag on the mesh or entity mirrors membership in its queue, and reference
 * counts keep the shared data while entity records name it.
 */
#include "physics/meshes/mesh_collision_data.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "geometry/brushes/brush_record.h"
#include "geometry/meshes/surface_record.h"
#include "physics/bodies/body_lifecycle.h"
#include "physics/core/aligned_new.h"
#include "physics/core/physics_locks.h"
#include "physics/meshes/convex_mesh_shape.h"
#include "scene/scene_state.h"
#include "scene/transforms/transform_commits.h"

namespace orv::physics {
namespace {

IntrusiveList<scene::EntityRecord> g_meshShapeQueue;

// The unchecked downcast relies on the queue holding nothing but mesh entities, which is what
// QueueForShape appends.
geometry::MeshEntity& AsMeshEntity(ListNode<scene::EntityRecord>* node) {
    return *static_cast<geometry::MeshEntity*>(node->owner);
}

// Sets the scale the entity already has, with scaleSync forced on for that one call. The former
// setting is put back rather than cleared, so a caller that had it on keeps it on.
void RefreshScale(scene::EntityRecord& entity) {
    scene::SceneState& state = scene::Scene();
    const bool saved = state.scaleSync;
    state.scaleSync = true;
    scene::SetEntScale(entity, entity.scale);
    state.scaleSync = saved;
}

// The flag and the list membership change together. A second request returns early, because
// appending a node that is already linked would break the list.
void QueueForShape(geometry::MeshEntity& entity) {
    if ((entity.meshFlags & geometry::kMeshShapeQueued) != 0) return;
    entity.meshFlags |= geometry::kMeshShapeQueued;
    AppendListNode(g_meshShapeQueue, entity.meshShapeLink, &entity);
}

void LeaveShapeQueue(geometry::MeshEntity& entity) {
    if ((entity.meshFlags & geometry::kMeshShapeQueued) == 0) return;
    entity.meshFlags &= ~geometry::kMeshShapeQueued;
    UnlinkListNode(g_meshShapeQueue, &entity.meshShapeLink, false);
}

// Queues mesh data for a build even while it has no collision data (MarkMeshCollisionDirty queues
// only data that exist).
void QueueForBuild(geometry::MeshData& mesh) {
    if ((mesh.flags & geometry::kMeshCollisionDirty) != 0) return;
    mesh.flags |= geometry::kMeshCollisionDirty;
    AppendListNode(geometry::CollisionDirtyMeshData(), mesh.collisionDirtyLink, &mesh);
}

// One part of the triangle array: copies of the surface's indices and vertices. A triangle that
// names a vertex the surface does not have becomes (0, 0, 0), which keeps the triangle numbering
// and gives the tree nothing to read past the vertices. A surface without triangles gets an empty
// part, so that part numbers stay surface numbers. False when the copies cannot be made.
bool AddSurfacePart(btTriangleIndexVertexArray& array, const geometry::SurfaceRecord& surface) {
    btIndexedMesh part;
    part.m_numTriangles = 0;
    part.m_triangleIndexBase = nullptr;
    // Three 16-bit indices per triangle, the same 6 bytes that size the index block below.
    part.m_triangleIndexStride = 6;
    part.m_numVertices = 0;
    part.m_vertexBase = nullptr;
    part.m_vertexStride = static_cast<int>(render::kEngineVertexSize);
    part.m_indexType = PHY_SHORT;
    part.m_vertexType = PHY_FLOAT;
    if (surface.triangleCount != 0 && surface.vertexCount != 0) {
        const std::size_t indexBytes = std::size_t{surface.triangleCount} * 6;
        const std::size_t vertexBytes = std::size_t{surface.vertexCount} * render::kEngineVertexSize;
        auto* indices = static_cast<std::uint16_t*>(std::malloc(indexBytes));
        auto* vertices = static_cast<unsigned char*>(std::malloc(vertexBytes));
        // One of the two allocations may have succeeded, so both are freed; freeing null does
        // nothing.
        if (indices == nullptr || vertices == nullptr) {
            std::free(indices);
            std::free(vertices);
            return false;
        }
        std::memcpy(vertices, surface.vertices, vertexBytes);
        const std::uint32_t count = surface.vertexCount;
        for (std::uint32_t t = 0; t < surface.triangleCount; ++t) {
            const std::uint16_t* source = surface.indices + 3 * t;
            // One bad index voids the whole triangle: with 4 vertices, (1, 2, 4) is stored as (0,
            // 0, 0) because 4 is past the last vertex, 3.
            const bool valid = source[0] < count && source[1] < count && source[2] < count;
            for (int k = 0; k < 3; ++k) indices[3 * t + k] = valid ? source[k] : 0;
        }
        part.m_numTriangles = static_cast<int>(surface.triangleCount);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices);
        part.m_numVertices = static_cast<int>(surface.vertexCount);
        part.m_vertexBase = vertices;
    }
    array.addIndexedMesh(part, PHY_SHORT);
    return true;
}

// The data record of the mesh's current surfaces, or null (no triangles, or no memory). Each
// surface's stairs flag is kept with its part.
CollisionShapeRecord* BuildDataRecord(const geometry::MeshData& mesh) {
    auto* array = NewAligned<btTriangleIndexVertexArray>();
    std::unique_ptr<bool[]> stairs(new (std::nothrow) bool[mesh.surfaceCount]);
    if (array == nullptr || stairs == nullptr) {
        delete array;
        return nullptr;
    }
    // Part numbers start at 0, so 1024 surfaces end at part 1023 and still fit 10 bits; 1025
    // surfaces turn quantization off. A single surface with too many triangles does the same in
    // the loop.
    bool quantized = mesh.surfaceCount <= kQuantizedPartLimit;
    std::uint64_t triangles = 0;
    for (std::uint32_t i = 0; i < mesh.surfaceCount; ++i) {
        const geometry::SurfaceRecord& surface = *geometry::MeshSurfaceAt(mesh, i);
        if (!AddSurfacePart(*array, surface)) {
            DestroyTriangleArray(array);
            return nullptr;
        }
        stairs[i] = (surface.brush.properties.flags & geometry::kBrushAsStairs) != 0;
        // Counts what AddSurfacePart really stored: a surface with triangles but no vertices
        // became an empty part. A total of 0 leaves the record null, and the array is destroyed
        // below.
        if (surface.vertexCount != 0) triangles += surface.triangleCount;
        if (surface.triangleCount > kQuantizedTriangleLimit) quantized = false;
    }
    auto* record = triangles != 0 ? new (std::nothrow) CollisionShapeRecord : nullptr;
    // The last argument makes the constructor build the tree at once, so the parts must all be in
    // the array by now. The tree keeps reading the array afterwards, which is why the record holds
    // both.
    auto* tree = record != nullptr ? NewAligned<btBvhTriangleMeshShape>(array, quantized, true) : nullptr;
    if (tree == nullptr) {
        delete record;
        DestroyTriangleArray(array);
        return nullptr;
    }
    tree->setUserPointer(record);
    record->shape = tree;
    record->bvhShape = tree;
    record->triangleArray = array;
    record->stairsParts = std::move(stairs);
    record->flags = kShapeOwnsTriangles;
    return record;
}

// Takes the entity's mesh-shape record out of its shape list and rebuilds its body without it.
void DropMeshShapeRecord(geometry::MeshEntity& entity) {
    auto* record = MeshShapeOf(entity);
    if (record == nullptr) return;
    // The group is set to 0 while the shape list changes and given back at the end. A value
    // outside 0 to 32 comes back as 0, for example 40 or -1.
    const std::int32_t group = entity.collisionGroup;
    if (group != 0) ApplyEntCollisionGroup(entity, 0, false);
    entity.meshShape = nullptr;
    // A record made with `attach` off may never have joined the shape list. Unlinking it anyway
    // would damage the list and make shapeCount too low, so membership is searched for first.
    bool listed = false;
    for (auto* n = entity.body.shapes.first; n != nullptr && !listed; n = n->next) listed = n == &record->entityLink;
    if (listed) {
        UnlinkListNode(entity.body.shapes, &record->entityLink, false);
        --entity.body.shapeCount;
    }
    ReleaseCollisionShape(record);
    if (listed) ApplyEntShapeBaseScale(entity, {0, 0, 0}, true);
    if (group != 0) {
        RefreshScale(entity);
        ApplyEntCollisionGroup(entity, group < 0 || group > 32 ? 0 : group, false);
        RefreshScale(entity);
    }
}

}  // namespace

CollisionShapeRecord* MeshShapeOf(const geometry::MeshEntity& entity) {
    return static_cast<CollisionShapeRecord*>(entity.meshShape);
}

CollisionShapeRecord* MeshCollisionRecord(const geometry::MeshData& mesh) {
    return static_cast<CollisionShapeRecord*>(mesh.collisionShape);
}

IntrusiveList<scene::EntityRecord>& MeshShapeQueue() { return g_meshShapeQueue; }

// Compares what the entity wants with what has already been counted, kept in kMeshUsesShape, and
// acts on a difference alone. Repeated calls therefore cannot count the same user twice.
void UpdateEntMeshShapeUse(geometry::MeshEntity& entity) {
    const bool wanted = entity.wantsMeshShape && entity.meshData != nullptr;
    const bool using_ = (entity.meshFlags & geometry::kMeshUsesShape) != 0;
    if (wanted == using_) return;
    geometry::MeshData* mesh = entity.meshData;
    if (!wanted) {
        // An entity that stops using the mesh leaves the queue: a build now would give it a shape
        // it no longer wants.
        LeaveShapeQueue(entity);
        entity.meshFlags &= ~geometry::kMeshUsesShape;
        // When the last user leaves, the mesh is marked dirty rather than freed here;
        // RebuildMeshCollisionData then finds no users and builds nothing in place of the old
        // data.
        if (mesh != nullptr && --mesh->meshShapeUsers == 0) geometry::MarkMeshCollisionDirty(mesh);
        return;
    }
    QueueForShape(entity);
    entity.meshFlags |= geometry::kMeshUsesShape;
    ++mesh->meshShapeUsers;
    // A later user finds the tree already there and needs just its own shape. For a first user the
    // order of queueing does not matter, since RunMeshShapeQueues empties the data list before the
    // shape queue.
    if (mesh->collisionShape == nullptr) QueueForBuild(*mesh);
}

// Does nothing for a mesh that is not marked dirty. A failed build is handled like a mesh without
// users or surfaces: the data becomes null, and BuildEntMeshShape then drops the records of the
// queued users.
void RebuildMeshCollisionData(geometry::MeshData& mesh) {
    if ((mesh.flags & geometry::kMeshCollisionDirty) == 0) return;
    mesh.flags &= ~geometry::kMeshCollisionDirty;
    UnlinkListNode(geometry::CollisionDirtyMeshData(), &mesh.collisionDirtyLink, false);
    CollisionShapeRecord* old = MeshCollisionRecord(mesh);
    CollisionShapeRecord* fresh = nullptr;
    if (mesh.meshShapeUsers != 0 && mesh.surfaceCount != 0) fresh = BuildDataRecord(mesh);
    mesh.collisionShape = fresh;
    std::lock_guard command(CommandLock());
    geometry::ForEachInstance(mesh, [](scene::EntityRecord& instance) {
        auto& entity = static_cast<geometry::MeshEntity&>(instance);
        if ((entity.meshFlags & geometry::kMeshUsesShape) != 0) QueueForShape(entity);
    });
    // Gives up the mesh's own hold on the old data, after the new data is in place. Entity records
    // took references of their own in BuildEntMeshShape, so shapes still in use keep the old tree
    // until they are swapped.
    ReleaseCollisionShape(old);
}

void BuildEntMeshShape(geometry::MeshEntity& entity, bool attach) {
    if ((entity.meshFlags & geometry::kMeshShapeQueued) == 0) return;
    // Leaving the queue comes before anything can fail, so an entity whose build fails is not
    // tried again in the same run and the loop in RunMeshShapeQueues ends.
    LeaveShapeQueue(entity);
    CollisionShapeRecord* shared = entity.meshData != nullptr ? MeshCollisionRecord(*entity.meshData) : nullptr;
    CollisionShapeRecord* record = MeshShapeOf(entity);
    bool made = false;
    bool fresh = false;
    if (shared != nullptr) {
        // The staged swap is read by the swap pass on the stepping thread.
        std::lock_guard command(CommandLock());
        btCollisionShape* shape = nullptr;
        if (entity.dynamicMeshShape)
            shape = NewAligned<xrConvexMeshShape>(*shared->triangleArray);
        else
            shape = NewAligned<btScaledBvhTriangleMeshShape>(shared->bvhShape, btVector3(1, 1, 1));
        if (shape != nullptr) {
            // For a first shape the record is still null here; the pointer is set again once the
            // record exists.
            shape->setUserPointer(record);
            // This reference belongs to whichever record takes the shape, as its data record or
            // its pending one. If no record can be made, it is released again below.
            ++shared->references;
            if (record != nullptr) {
                // A shape staged earlier and not yet swapped in is superseded: it goes together
                // with its data reference. At most one of the two pointers is set, and deleting
                // the null one does nothing.
                if (record->pendingScaledShape != nullptr || record->pendingConvexShape != nullptr) {
                    delete record->pendingScaledShape;
                    delete record->pendingConvexShape;
                    ReleaseCollisionShape(record->pendingDataRecord);
                }
                record->pendingDataRecord = shared;
                record->pendingScaledShape = entity.dynamicMeshShape ? nullptr : shape;
                record->pendingConvexShape = entity.dynamicMeshShape ? shape : nullptr;
                // A record that is staged again before the swap pass keeps its one place in the
                // list and simply carries the newer shape.
                if (!record->swapQueued) {
                    record->swapQueued = true;
                    AppendListNode(PendingShapeSwaps(), record->swapLink, record);
                }
                made = true;
            } else if ((record = new (std::nothrow) CollisionShapeRecord) != nullptr) {
                record->shape = shape;
                record->flags = kShapeMesh;
                record->dataRecord = shared;
                record->meshData = entity.meshData;
                shape->setUserPointer(record);
                entity.meshShape = record;
                made = fresh = true;
            } else {
                ReleaseCollisionShape(shared);
                delete shape;
            }
        }
    }
    // Reached without data and also when an allocation failed. An entity that never had a record
    // passes through DropMeshShapeRecord unchanged.
    if (!made) {
        DropMeshShapeRecord(entity);
        return;
    }
    // A staged swap needs none of this, because its record keeps its place in the shape list. A
    // new record is linked while the group is 0, and the group is then restored between two scale
    // refreshes, as in DropMeshShapeRecord.
    if (fresh && attach && entity.wantsMeshShape) {
        const std::int32_t group = entity.collisionGroup;
        if (group != 0) ApplyEntCollisionGroup(entity, 0, false);
        AppendListNode(entity.body.shapes, record->entityLink, record);
        ++entity.body.shapeCount;
        ApplyEntShapeBaseScale(entity, {1, 1, 1}, false);
        if (group != 0) {
            RefreshScale(entity);
            ApplyEntCollisionGroup(entity, group, false);
            RefreshScale(entity);
        }
    }
}

void RunMeshShapeQueues() {
    // The data list must be empty before the shape queue starts: rebuilding queues users, and
    // their shapes read the finished tree. Both loops take the first entry anew each round, since
    // every call unlinks the entry it handles.
    auto& dirty = geometry::CollisionDirtyMeshData();
    while (dirty.first != nullptr) RebuildMeshCollisionData(*dirty.first->owner);
    while (g_meshShapeQueue.first != nullptr) BuildEntMeshShape(AsMeshEntity(g_meshShapeQueue.first), true);
}

}  // namespace orv::physics
