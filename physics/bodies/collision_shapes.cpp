/*
 * Creates, lists and frees the counted records behind an entity's collision shapes. A change to
 * the shape list or the character flag runs between TearDown, which remembers the group and
 * constraint kinds, and Rebuild, which applies them again. List edits update shapeCount first and
 * then call ApplyEntShapeBaseScale, which chooses by the new count. A record dies with its last
 * count, and its release passes on to the compound children and data records it holds counts on.
 */
#include "physics/bodies/collision_shapes.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "geometry/meshes/mesh_entity.h"
#include "physics/bodies/body_lifecycle.h"
#include "physics/core/aligned_new.h"
#include "physics/core/physics_locks.h"
#include "physics/joints/ports/constraint_ports.h"
#include "physics/meshes/ports/mesh_shape_ports.h"
#include "scene/scene_state.h"
#include "scene/transforms/transform_commits.h"

namespace orv::physics {
namespace {

IntrusiveList<CollisionShapeRecord> g_pendingSwaps;

// The smallest scale component a shape gets: small enough to be "nothing" to a game, large enough
// to divide by.
constexpr float kSmallestScale = 1e-4f;

// The absolute value comes first, so -2 becomes 2 instead of being raised to the minimum; 0
// becomes 0.0001. The isfinite test is needed for NaN, which would pass the less-than comparison.
float SafeComponent(float v) {
    v = std::fabs(v);
    if (!std::isfinite(v) || v < kSmallestScale) return kSmallestScale;
    return v;
}

btCollisionShape* NewPrimitive(PrimitiveShape kind) {
    switch (kind) {
        case PrimitiveShape::Box:
            return NewAligned<btBoxShape>(btVector3(1, 1, 1));
        case PrimitiveShape::Cylinder:
            return NewAligned<btCylinderShape>(btVector3(1, 1, 1));
        case PrimitiveShape::Capsule:
            return NewAligned<btCapsuleShape>(1, 1);
        case PrimitiveShape::Cone:
            return NewAligned<btConeShape>(1, 1);
        case PrimitiveShape::Sphere:
            return NewAligned<btSphereShape>(1);
    }
    // A kind outside the enumeration gives null, which the caller handles like a failed
    // allocation.
    return nullptr;
}

// What a shape change tears down and builds again: the group, and the constraint kinds of the
// entity and its children, which the teardown clears and the new body joins again.
struct KeptBody {
    std::int32_t group = 0;
    std::vector<std::pair<scene::EntityRecord*, std::int32_t>> constraintKinds;
};

// Tears the body down before a shape change.
KeptBody TearDown(scene::EntityRecord& entity) {
    KeptBody kept;
    kept.group = entity.collisionGroup;
    // Group 0 means there is no body to take down. Rebuild also returns at once for it, so the
    // change then touches just the shape data.
    if (kept.group == 0) return kept;
    auto keep = [&](scene::EntityRecord& e) {
        // The kinds are copied before the group is set to 0 below, because that call clears them.
        if (e.body.constraintKind != 0) kept.constraintKinds.emplace_back(&e, e.body.constraintKind);
    };
    scene::ForEachChild(entity, keep);
    keep(entity);
    ApplyEntCollisionGroup(entity, 0, false);
    return kept;
}

// Sets the scale the entity already has, with scaleSync on for the duration of the call. The
// former flag value is put back, so a caller that had it on keeps it on.
void RefreshScale(scene::EntityRecord& entity) {
    scene::SceneState& state = scene::Scene();
    const bool saved = state.scaleSync;
    state.scaleSync = true;
    scene::SetEntScale(entity, entity.scale);
    state.scaleSync = saved;
}

void Rebuild(scene::EntityRecord& entity, const KeptBody& kept) {
    const std::int32_t group = kept.group;
    if (group == 0) return;
    RefreshScale(entity);
    // A group outside 1 to 32 is applied as 0: 33 and -1 both become 0, while 32 stays 32.
    ApplyEntCollisionGroup(entity, group < 0 || group > 32 ? 0 : group, false);
    RefreshScale(entity);
    for (const auto& [e, kind] : kept.constraintKinds) GetConstraintPorts().applyEntConstraintKind(*e, kind);
}

// The entity no longer uses its mesh as a shape: flags cleared, record forgotten, use given back.
void ForgetMeshShape(geometry::MeshEntity& mesh, bool clearDynamic) {
    // This drops just the mesh's pointer; the record stays in the entity's list until the caller
    // unlinks and releases it. The port call comes last, so it gets a mesh whose fields are
    // already cleared.
    mesh.wantsMeshShape = false;
    if (clearDynamic) mesh.dynamicMeshShape = false;
    mesh.meshShape = nullptr;
    GetMeshShapePorts().updateMeshShapeUse(mesh);
}

// Runs once the count has reached zero. The record leaves the swap list first, so the list keeps
// no pointer to freed memory. After that each shape is deleted before the data record it uses is
// released.
void ReleaseCollisionShapeContents(CollisionShapeRecord* record) {
    {
        std::lock_guard command(CommandLock());
        if (record->swapQueued) UnlinkListNode(g_pendingSwaps, &record->swapLink, false);
        record->swapQueued = false;
    }
    if (record->shape != nullptr) {
        if ((record->flags & kShapeCompound) != 0) {
            auto* compound = static_cast<btCompoundShape*>(record->shape);
            // Removing index 0 until none are left reaches every child, whatever order the library
            // gives the rest. The record is read from the child's user pointer before the removal.
            while (compound->getNumChildShapes() > 0) {
                auto* child = static_cast<CollisionShapeRecord*>(compound->getChildShape(0)->getUserPointer());
                compound->removeChildShapeByIndex(0);
                if (child == nullptr) continue;
                // A newer compound may have overwritten this pointer, and then it must stay.
                if (child->compound == compound) child->compound = nullptr;
                --child->compoundUses;
                ReleaseCollisionShape(child);
            }
        } else if ((record->flags & kShapeOwnsTriangles) != 0) {
            // The tree shape refers to the array: it goes first.
            delete record->shape;
            // Cleared so that the common delete below does nothing for this branch.
            record->shape = nullptr;
            DestroyTriangleArray(record->triangleArray);
            record->triangleArray = nullptr;
        }
        delete record->shape;
    }
    ReleaseCollisionShape(record->dataRecord);
    // One count on the staged data record serves both staged shapes, so it is released once.
    // Deleting a null shape does nothing.
    if (record->pendingScaledShape != nullptr || record->pendingConvexShape != nullptr) {
        delete record->pendingScaledShape;
        delete record->pendingConvexShape;
        ReleaseCollisionShape(record->pendingDataRecord);
    }
    for (auto& [shape, data] : record->retired) {
        delete shape;
        ReleaseCollisionShape(data);
    }
}

}  // namespace

// Both lists reach a record through its node's owner, so the links must point back here before
// either is queued.
CollisionShapeRecord::CollisionShapeRecord() {
    entityLink.owner = this;
    swapLink.owner = this;
}

IntrusiveList<CollisionShapeRecord>& PendingShapeSwaps() { return g_pendingSwaps; }

void DestroyTriangleArray(btTriangleIndexVertexArray* array) {
    if (array == nullptr) return;
    IndexedMeshArray& parts = array->getIndexedMeshArray();
    for (int i = 0; i < parts.size(); ++i) {
        // The blocks are released with free, so they must come from malloc. They go before the
        // array, which holds the only list of them used here.
        std::free(const_cast<unsigned char*>(parts[i].m_triangleIndexBase));
        std::free(const_cast<unsigned char*>(parts[i].m_vertexBase));
    }
    delete array;
}

btVector3 SafeLocalScaling(const btVector3& s) {
    return btVector3(SafeComponent(s.x()), SafeComponent(s.y()), SafeComponent(s.z()));
}

void ReleaseCollisionShape(CollisionShapeRecord* record) {
    // fetch_sub returns the count before the drop: 2 means another holder remains, 1 means this
    // was the last. Counts are dropped on two threads, and the acquire-release order makes the
    // other thread's earlier writes visible before the delete.
    if (record == nullptr || record->references.fetch_sub(1, std::memory_order_acq_rel) > 1) return;
    ReleaseCollisionShapeContents(record);
    delete record;
}

CollisionShapeRecord* MakeCompoundShapeRecord(scene::EntityRecord& entity) {
    auto* record = new (std::nothrow) CollisionShapeRecord;
    auto* compound = NewAligned<btCompoundShape>(true, static_cast<int>(entity.body.shapeCount));
    if (record == nullptr || compound == nullptr) {
        delete record;
        delete compound;
        return nullptr;
    }
    record->flags = kShapeCompound;
    record->shape = compound;
    compound->setUserPointer(record);
    btTransform identity;
    identity.setIdentity();
    for (auto* node = entity.body.shapes.first; node != nullptr; node = node->next) {
        auto* child = node->owner;
        // This count belongs to the compound and is given back when the compound's record is
        // released.
        ++child->references;
        child->compound = compound;
        ++child->compoundUses;
        // Reset before the child is added, because addChildShape takes the child's current bounds
        // into the compound's bounds.
        child->shape->setLocalScaling(btVector3(1, 1, 1));
        compound->addChildShape(identity, child->shape);
    }
    return record;
}

CollisionShapeRecord* MakeDefaultShapeRecord() {
    auto* record = new (std::nothrow) CollisionShapeRecord;
    if (record == nullptr) return nullptr;
    auto* sphere = NewAligned<btSphereShape>(1.0f);
    if (sphere == nullptr) {
        delete record;
        return nullptr;
    }
    sphere->setMargin(1.0f);
    sphere->setUserPointer(record);
    record->shape = sphere;
    return record;
}

// Expects shapeCount to be updated already. No shapes gives unit scale; one shape takes either the
// given scale or, after a removal, the scaling of the shape that remains. With two or more the
// physics scale stays as it was, so the size given with a second shape is not used.
void ApplyEntShapeBaseScale(scene::EntityRecord& entity, render::Vector3 scale, bool removed) {
    scene::RigidBodySettings& body = entity.body;
    if (body.shapeCount == 0) {
        body.shapeScale = {1, 1, 1};
    } else if (body.shapeCount == 1) {
        if (removed) {
            // A torn-down body may still use the shape until the executor deletes it.
            std::lock_guard step(StepLock());
            auto* remaining = body.shapes.first->owner;
            // A reference into the shape, so the values are copied out before the reset below
            // overwrites them. A remaining shape scaled (2, 3, 2) leaves shapeScale at (2, 3, 2)
            // and itself at (1, 1, 1), so the size is not applied twice.
            const btVector3& s = remaining->shape->getLocalScaling();
            body.shapeScale = {s.x(), s.y(), s.z()};
            remaining->shape->setLocalScaling(btVector3(1, 1, 1));
        } else {
            body.shapeScale = scale;
        }
    }
}

void AttachEntPrimitiveShape(scene::EntityRecord& entity, PrimitiveShape kind, render::Vector3 size, bool recursive) {
    if (recursive)
        scene::ForEachChild(entity,
                            [&](scene::EntityRecord& child) { AttachEntPrimitiveShape(child, kind, size, true); });
    auto* record = new (std::nothrow) CollisionShapeRecord;
    btCollisionShape* shape = NewPrimitive(kind);
    // Both allocations are checked before TearDown, so a failure leaves this entity's body and
    // list untouched.
    if (record == nullptr || shape == nullptr) {
        delete record;
        delete shape;
        return;
    }
    shape->setUserPointer(record);
    record->shape = shape;
    const KeptBody kept = TearDown(entity);
    // The list takes over the count of one that the record was created with.
    AppendListNode(entity.body.shapes, record->entityLink, record);
    ++entity.body.shapeCount;
    ApplyEntShapeBaseScale(entity, size, false);
    Rebuild(entity, kept);
}

void RemoveAllEntShapes(scene::EntityRecord& entity, bool recursive) {
    if (recursive) scene::ForEachChild(entity, [](scene::EntityRecord& child) { RemoveAllEntShapes(child, true); });
    const KeptBody kept = TearDown(entity);
    if (geometry::MeshEntity* mesh = geometry::AsMesh(&entity); mesh != nullptr && mesh->wantsMeshShape)
        ForgetMeshShape(*mesh, false);
    while (entity.body.shapes.first != nullptr) {
        auto* record = entity.body.shapes.first->owner;
        // Unlinked before the release, since the link lies inside the record and may be freed with
        // it.
        UnlinkListNode(entity.body.shapes, &record->entityLink, false);
        ReleaseCollisionShape(record);
    }
    entity.body.shapeCount = 0;
    // With the count at zero this sets unit scale; the zero vector is not read.
    ApplyEntShapeBaseScale(entity, {0, 0, 0}, true);
    Rebuild(entity, kept);
}

void RemoveEntShapeAt(scene::EntityRecord& entity, std::int32_t index, bool recursive) {
    if (recursive)
        scene::ForEachChild(entity, [&](scene::EntityRecord& child) { RemoveEntShapeAt(child, index, true); });
    const KeptBody kept = TearDown(entity);
    auto* node = entity.body.shapes.first;
    // An index past the end leaves node null. A negative index skips the loop and leaves the first
    // node, which is why the test below also checks the sign.
    for (std::int32_t i = 0; node != nullptr && i < index; ++i) node = node->next;
    if (index >= 0 && node != nullptr) {
        auto* record = node->owner;
        // Unlike RemoveAllEntShapes, this clears the dynamic flag as well.
        if ((record->flags & kShapeMesh) != 0) ForgetMeshShape(*geometry::AsMesh(&entity), true);
        UnlinkListNode(entity.body.shapes, &record->entityLink, false);
        ReleaseCollisionShape(record);
        --entity.body.shapeCount;
        ApplyEntShapeBaseScale(entity, {0, 0, 0}, true);
    }
    Rebuild(entity, kept);
}

void ApplyEntShapeAsCharacter(scene::EntityRecord& entity, bool on, bool recursive) {
    if (recursive)
        scene::ForEachChild(entity, [&](scene::EntityRecord& child) { ApplyEntShapeAsCharacter(child, on, true); });
    // Tested after the recursion, so descendants are switched even when this entity already has
    // the wanted value.
    if (entity.body.character == on) return;
    const KeptBody kept = TearDown(entity);
    // Changed while the body is down, so the new body is built with the new flag.
    entity.body.character = on;
    Rebuild(entity, kept);
}

}  // namespace orv::physics
