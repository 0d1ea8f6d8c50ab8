#pragma once
// An entity's collision shapes: counted records that each hold one library shape. Primitive shapes
// are built at unit size; their size is the entity's physics scale, which the body multiplies with
// the entity's world scale and hands to the library as the shape's local scaling.
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/intrusive_list.h"
#include "scene/entities/entity_record.h"

namespace orv::physics {

class xrMotionState;

// Record flags.
inline constexpr std::uint32_t kShapeCompound = 1;       // the shape is a compound of other records' shapes
inline constexpr std::uint32_t kShapeMesh = 2;           // an entity's mesh-shape record
inline constexpr std::uint32_t kShapeOwnsTriangles = 4;  // a data record: owns its triangle array

struct CollisionShapeRecord {
    CollisionShapeRecord();
    ListNode<CollisionShapeRecord> entityLink;
    ListNode<CollisionShapeRecord> swapLink;
    bool swapQueued = false;  // in the pending shape-swap list (command lock)
    std::uint32_t flags = 0;
    btCollisionShape* shape = nullptr;
    // The entity's list holds a count and so does each body built on the record; a body's count
    // is dropped by the executor on the stepping thread, the list's on the main thread.
    std::atomic<std::int32_t> references{1};
    xrMotionState* directUser = nullptr;  // the motion state whose body uses the shape directly
    btCompoundShape* compound = nullptr;  // the latest compound that holds the shape as a child
    std::int32_t compoundUses = 0;        // compounds that hold the shape (command lock)

    // Mesh shapes. A mesh-shape record counts the data record whose triangle tree (or triangle
    // array) its shape uses; a rebuilt mesh stages the replacement here until the swap pass.
    CollisionShapeRecord* dataRecord = nullptr;
    CollisionShapeRecord* pendingDataRecord = nullptr;
    btCollisionShape* pendingScaledShape = nullptr;
    btCollisionShape* pendingConvexShape = nullptr;
    // A data record: its tree shape (the same object as `shape`) and the triangle array it owns.
    btBvhTriangleMeshShape* bvhShape = nullptr;
    btTriangleIndexVertexArray* triangleArray = nullptr;
    // A data record: one flag a part of its triangle array, whether that part's surface was stairs
    // when the data were built. The character sweep reads these on the stepping thread instead of
    // the mesh's surfaces, which the main thread changes meanwhile.
    std::unique_ptr<bool[]> stairsParts;
    void* meshData = nullptr;  // a mesh-shape record's mesh data
    // Shapes swapped out of a compound, with the data records they use: an older compound may still
    // hold them, so they go with the record.
    std::vector<std::pair<btCollisionShape*, CollisionShapeRecord*>> retired;
};

// Drops one count; the last one deletes the library shape and the record (a compound's last count
// first releases the records of its children; a data record's frees its triangle array; pending
// and retired shapes go too).
void ReleaseCollisionShape(CollisionShapeRecord* record);

// Frees the copied index and vertex blocks of every part of the array, then the array.
void DestroyTriangleArray(btTriangleIndexVertexArray* array);

// The records whose replacement shape waits for the executor's swap pass (command lock).
IntrusiveList<CollisionShapeRecord>& PendingShapeSwaps();

enum class PrimitiveShape { Box, Cylinder, Capsule, Cone, Sphere };

// Adds a unit primitive to the entity's shape list (first to every descendant when recursive) and
// rebuilds the body of an entity with a collision group. `size` is the table's physics scale:
// box and cylinder (x, y, z); capsule and cone (radius, height, radius); sphere (r, r, r).
void AttachEntPrimitiveShape(scene::EntityRecord& entity, PrimitiveShape kind, render::Vector3 size, bool recursive);
void RemoveAllEntShapes(scene::EntityRecord& entity, bool recursive);
// Removes the shape at the 0-based index (none when the index is outside the list) and rebuilds.
void RemoveEntShapeAt(scene::EntityRecord& entity, std::int32_t index, bool recursive);
// Switches the character flag; a change rebuilds the body.
void ApplyEntShapeAsCharacter(scene::EntityRecord& entity, bool on, bool recursive);

// Sets the entity's physics scale after a shape was added with `scale`, or after one was removed.
void ApplyEntShapeBaseScale(scene::EntityRecord& entity, render::Vector3 scale, bool removed);

// A local scaling the library's shapes can take: the library divides by the previous scaling when
// it sets a new one, so a zero or non-finite component would poison every later scaling. Each
// component becomes its absolute value, and zero or non-finite ones a small positive value.
btVector3 SafeLocalScaling(const btVector3& scaling);

// The body shape of an entity with two or more shapes: a compound (with its dynamic tree) whose
// children are the listed shapes in list order at the identity transform, each record counted once
// more. The children start at unit scaling: the compound's scaling multiplies theirs. The step must
// be excluded (a previous body may still use the children). Null when an allocation fails.
CollisionShapeRecord* MakeCompoundShapeRecord(scene::EntityRecord& entity);

// The default collider of an entity without shapes: a sphere of radius 1 and margin 1 (with the
// physics scale 0.1).
CollisionShapeRecord* MakeDefaultShapeRecord();

}  // namespace orv::physics
