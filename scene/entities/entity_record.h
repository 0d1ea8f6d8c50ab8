#pragma once
// The entity record: one common part for every kind of 3D object (pivot, mesh, bone, camera, light,
// 3D sound, listener) with its kind number, the scene node, the transform and its eight cached
// matrices; creation, the base teardown and the pivot, the kind without an extension.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "base/intrusive_list.h"
#include "base/record_arena.h"
#include "host/binding/object_header.h"
#include "render/math/math_types.h"
#include "scene/entities/bounding_block.h"
#include "scene/graph/scene_node.h"

namespace orv::physics {
struct CollisionShapeRecord;
}

namespace orv::scene {

struct AnimTrackLink;

using render::EulerAngles;
using render::Matrix4x4;
using render::Vector3;

enum EntityKind : std::int32_t {
    kKindPivot = 1,
    kKindMesh = 2,
    kKindBone = 3,
    kKindCamera = 4,
    kKindLight = 5,
    kKindSound = 6,
    kKindListener = 7,
};

// Flags word.
inline constexpr std::uint32_t kEntIgnoresWorldTime = 0x4;
inline constexpr std::uint32_t kEntUsesCustomTime = 0x8;
inline constexpr std::uint32_t kEntFrustumTestOff = 0x10;
inline constexpr std::uint32_t kEntSurfaceTestMark = 0x20;  // its surfaces are tested one by one when drawn
inline constexpr std::uint32_t kEntQueued = 0x40;           // queued for the deferred update
inline constexpr std::uint32_t kEntChildQueued = 0x80;
inline constexpr std::uint32_t kEntTransformChanged = 0x100;
inline constexpr std::uint32_t kEntChildrenBoxesChanged = 0x2000 | 0x4000;
inline constexpr std::uint32_t kEntPendingBoundingBits = 0x1ff80;
// Animation playback.
inline constexpr std::uint32_t kEntAnimListed = 0x20000;  // in one of the two animated lists
inline constexpr std::uint32_t kEntAnimPlaying = 0x40000;
inline constexpr std::uint32_t kEntAnimPaused = 0x80000;
inline constexpr std::uint32_t kEntAnimLoop = 0x100000;  // play mode 1
inline constexpr std::uint32_t kEntAnimAutoPause = 0x200000;
inline constexpr std::uint32_t kEntAnimAutoPaused = 0x400000;  // not drawn in the last render frame
inline constexpr std::uint32_t kEntAnimIgnore = 0x800000;      // the track advances without being applied
// The entity has a transform hook. Kept in the flags word, which every transform change reads
// anyway, so that a change of an entity without a hook does not read the hook's line.
inline constexpr std::uint32_t kEntHasTransformHook = 0x1000000;

// The eight matrix caches, in the record's order.
enum CacheIndex : int {
    kCacheWorld,
    kCacheInverseWorld,
    kCacheWorldRotation,
    kCacheInverseWorldRotation,
    kCacheLocal,
    kCacheInverseLocal,
    kCacheLocalRotation,
    kCacheInverseLocalRotation,
    kCacheCount
};

// Bits of the valid-cache mask, bit i for cache i: the four world caches (each counts in R) and
// the two of them that depend on position (each counts in P as well).
inline constexpr std::uint8_t kWorldCacheBits = 0x0f;
inline constexpr std::uint8_t kWorldPositionCacheBits = 0x03;

// The two body transforms that the physics thread writes and the main-loop step reads. The current
// index and the valid bytes cross threads, so they are atomics: the writer fills an entry and then
// publishes it with a release store, the reader takes it with an acquire load.
// The matrices come first, so that in the record (which places the buffer at the start of a cache
// line) each takes one line and the fields the copy-back reads follow them on one line, with the
// first body field after them. An entry's position is its matrix's translation row.
// For an entity without a parent, each entry's normalised rotation is EulerRoundTrip of
// MatrixToEuler of its matrix (which depends on nothing else), which the copy-back sets. A writer
// on a physics thread fills it; a body that moved without turning takes it from the last entry.
// Without a physics thread the writer leaves it to the copy-back, on the same thread, which fills
// it for the entry it applies (under the entity transform lock, as the
// writer's), so that an entry no copy-back applies is never read back. An entry whose body did
// not turn since the last entry, which is not filled, is marked as having the last entry's
// rotation rows: whichever of the two is filled first gives the other its rotation, and the next
// write over the last entry ends the mark. A child's copy-back turns the matrix itself into its
// parent's space, so a child's entries are left as their matrices.
inline constexpr std::uint8_t kReadbackNone = 0;        // only the matrix: the reader forms the rotation
inline constexpr std::uint8_t kReadbackNormalised = 2;  // the normalised rotation is filled
inline constexpr std::uint8_t kReadbackLikeOther = 3;   // not filled; the other entry's rotation rows
struct PhysicsDoubleBuffer {
    std::array<Matrix4x4, 2> transforms{};
    std::atomic<std::uint32_t> current{0};
    std::array<std::atomic<std::uint8_t>, 2> valid{};
    std::array<std::uint8_t, 2> readback{};  // whether the entry's rotation is filled (kReadback...)
    std::array<EulerAngles, 2> normalised{};
};

// An entry's position: the translation row of its matrix, which the writer copies from the body's
// origin.
inline Vector3 PhysicsEntryPosition(const PhysicsDoubleBuffer& buffer, std::uint32_t index) {
    const Matrix4x4& m = buffer.transforms[index];
    return {m.m[12], m.m[13], m.m[14]};
}

// Bit of the list flags: the entity's body is kept out of its world.
inline constexpr std::uint32_t kListDeactivated = 0x2;

// The rigid-body settings; the physics code owns their meaning.
struct RigidBodySettings {
    // First, on the line of the transform buffer's current index and rotations placed just before
    // these settings: the context the copy-back of a moved body checks; then the motion state
    // contact reads go through.
    void* sweepContext = nullptr;
    void* motionState = nullptr;
    float mass = 0.0f;
    float angularFactor = 1.0f;
    float maxSlope = 45.0f;
    float gravityFactor = 1.0f;
    std::int32_t characterResponse = 0;  // 0 slide with the slope limit, 1 slide without it, 2 stop
    Vector3 radius{};                    // stored only
    Vector3 shapeScale{1.0f, 1.0f, 1.0f};
    Vector3 linearFactor{1.0f, 1.0f, 1.0f};
    Vector3 localInertia{};  // the inertia of the last mass given with a body, used by the next build
    bool feedback = false;   // the entity records its contacts
    bool character = false;  // the body is moved as a character
    IntrusiveList<physics::CollisionShapeRecord> shapes;
    std::uint32_t shapeCount = 0;
    void* constraint = nullptr;
    std::int32_t constraintKind = 0;
    std::int32_t savedConstraintKind = 0;  // held while a relink is under way
    std::uint32_t sphereColliders = 0;
    std::uint32_t physicsDescendants = 0;
    std::uint32_t lastRefreshTick = 0;
};

// Frame stamps (frame counter values).
enum FrameStamp : int {
    kStampSnapshot,
    kStampRotationChange,
    kStampSpriteScale,
    kStampPreviousLocal,
    kStampTweenStep,
    kStampSweptBox,
    kStampCount
};

struct EntityRecord;
struct AnimTrack;
struct TweenStep;
struct KeyFrame;
using SetVisibleHook = void (*)(EntityRecord& entity, bool visible);
using GetVisibleHook = bool (*)(const EntityRecord& entity);
using TransformHook = void (*)(EntityRecord& entity);

// The fields are grouped by how often they are touched: every tick a moved body's copy-back and
// the transform changes it makes read and write the first group (four cache lines, ending with the
// links of the scene node, which the node keeps at its front), the transform buffer with the two
// body fields after it, and some of the matrix caches; the rest lies beyond them, and last the
// fields the scene renderer reads of every entity in every frame. The record starts on a cache
// line, so the groups keep to as few lines as their sizes allow.
struct alignas(64) EntityRecord {
    std::uint32_t flags = 0;
    // Which of the eight caches hold their matrix, bit i for CacheIndex i (kept in one byte so that
    // a change clears them in one store).
    std::uint8_t validCaches = 0;
    bool moveAxesValid = false;
    std::uint32_t positionDependants = 0;  // P
    std::uint32_t rotationDependants = 0;  // R
    Vector3 position{};
    // The stamps and the cull count share the first line with the flags and the position: a
    // position change reads and writes only them there, and the scene renderer's kept walk reads
    // the snapshot stamp and the cull count together.
    std::array<std::uint32_t, kStampCount> frameStamps{};
    // Advanced by every change that can move or resize where a top-level mesh is drawn without
    // relinking its scene node (transform, mesh box, frustum-test flag, rigid body): the scene
    // renderer keeps such an entity's world box between frames while this count stays as it was.
    std::uint32_t cullRevision = 0;
    // The second line: rotation and scale, and the transform the first change of a tick keeps.
    EulerAngles rotation{};
    Vector3 scale{1.0f, 1.0f, 1.0f};
    Vector3 previousPosition{};
    EulerAngles previousRotation{};
    Vector3 previousScale{1.0f, 1.0f, 1.0f};
    std::uint32_t snapshotRenderStamp = 0;
    TransformHook transformHook = nullptr;  // called after every transform change (kEntHasTransformHook)
    ListNode<EntityRecord> dirtyLink;
    ListNode<EntityRecord> physicsMovedLink;
    // In the physics-moved list. A field of its own, guarded by the physics code's entity transform
    // lock: the stepping thread sets it, so it shares no word with flags the main thread writes.
    bool physicsMovedQueued = false;
    SceneNode node;
    // Type tag 9 ("entity") and self, registered at construction; cleared by the base teardown.
    host::ObjectHeader header;
    IntrusiveList<EntityRecord> dirtyChildren;
    // Written by the stepping thread for every moved body, read by the copy-back and the renderer.
    alignas(64) PhysicsDoubleBuffer physicsBuffer;
    RigidBodySettings body;
    alignas(64) std::array<Matrix4x4, kCacheCount> caches{};
    std::uint32_t customBoxFlags = 0;
    std::uint32_t listFlags = 0;  // kListDeactivated
    ListNode<EntityRecord> copyLink;
    std::array<ListNode<EntityRecord>, 2> renderLinks{};
    EntityRecord* copyResult = nullptr;
    std::int32_t collisionGroup = 0;
    char* name = nullptr;  // runtime heap
    // Animation playback: the position on the current track in frames (negative while a blend
    // into a new frame runs), the speed in frames per tick, the tick of the last step, the link in
    // an animated list, the current track (one of the linked ones), the key the entity heads for
    // (one reference held), the linked tracks in the order they were attached, and the frames a
    // change blends over. (The render frame in which the renderer last reached the entity is kept
    // with the renderer's fields at the end.)
    double animationFrame = 0.0;
    double animationSpeed = 1.0;
    std::uint32_t lastAnimatedTick = 0;
    ListNode<EntityRecord> animatedLink;
    AnimTrack* currentTrack = nullptr;
    KeyFrame* currentKey = nullptr;
    IntrusiveList<AnimTrackLink> trackLinks;
    std::int32_t trackCount = 0;
    std::int32_t tweenFrames = 0;
    // How many of the two counters below are batch roots.
    std::int32_t batchRootCount = 0;
    BatchCounterRecord ownBatch;
    BatchCounterRecord childrenBatch;
    // The mesh set and the sound-range set, six blocks each (BoundingBlockIndex).
    std::array<std::array<BoundingBlock, kBlocksPerSet>, kSetCount> bounds{};
    // The frame counter value of the last build of the entity's own swept box (the swept-box frame
    // stamp records the last change of its children swept box).
    std::uint32_t ownSweptStamp = 0;
    Vector3 orbitCentre{};
    Vector3 orbitAxis{0.0f, 1.0f, 0.0f};
    std::array<Vector3, 3> moveAxes{};  // forward, right, up turned by the local rotation
    // On a line of its own: the scene renderer builds and reads it for every entity it draws.
    alignas(64) Matrix4x4 renderMatrix{};
    // The poses recorded within the tick named by the tween-step stamp, by ascending fraction.
    TweenStep* tweenSteps = nullptr;
    Matrix4x4 previousLocalMatrix{};
    Matrix4x4 renderRotation{};
    SetVisibleHook setVisible = nullptr;
    GetVisibleHook getVisible = nullptr;
    // The kind's handle tag and self (8 for a pivot although its kind number is 1).
    host::ObjectHeader kindHeader;
    // Last, on a cache line of their own: what the scene renderer reads of every entity it queues
    // and draws each frame (the kind, the draw order, the stamps of its steps and a sprite's size),
    // so that a frame touches one line for them. The record's fields end 32 bytes into that line,
    // and a kind's own fields continue on it (a mesh entity puts there what the renderer reads of it).
    alignas(64) std::int32_t kind = 0;
    std::int32_t order = 0;
    // The render frame in which the renderer last reached the entity (animation playback).
    std::uint32_t lastSeenRenderFrame = 0;
    std::uint32_t renderStepStamp = 0;
    // The size the scene renderer gives a sprite, kept by the sprite commands: the larger of current
    // and previous scale x plus the larger of current and previous scale y; 0 for other entities.
    float spriteExtent = 0.0f;
    std::uint32_t animationRenderStamp = 0;
    std::uint32_t renderSpaceIndex = 0;
    std::uint32_t drawnStamp = 0;

    // A cleared record carrying both handle tags; InitEntity fills it.
    explicit EntityRecord(host::HandleType kindTag);
    EntityRecord(const EntityRecord&) = delete;
    EntityRecord& operator=(const EntityRecord&) = delete;
    // Kinds with an extension derive from the record and are freed through this.
    virtual ~EntityRecord() = default;

    // Every kind's records lie in the record heap, which the renderer's walk over thousands of
    // them a frame reads with far fewer address translations.
    ORV_RECORD_ARENA_OPERATORS

    EntityRecord* Parent() const { return node.parent != nullptr ? node.parent->owner : nullptr; }
};

// A position change touches only the first line for the fields above (see frameStamps). The
// record has a virtual destructor, so offsetof is conditionally supported; GCC and Clang give the
// layout's offsets.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(EntityRecord, cullRevision) + sizeof(std::uint32_t) <= 64);
static_assert(offsetof(EntityRecord, rotation) == 64);
// The copy-back reads the buffer's current index, valid bytes and rotations and the sweep context
// from one line.
static_assert(offsetof(EntityRecord, physicsBuffer) % 64 == 0);
static_assert(offsetof(EntityRecord, body) + sizeof(void*) <= offsetof(EntityRecord, physicsBuffer) + 3 * 64);
#pragma GCC diagnostic pop

// Notes a change of what the scene renderer's kept world box depends on (see cullRevision); the
// count of all such changes tells the renderer whether any entity needs to be looked at again.
// Inline: every transform change notes one.
extern std::uint64_t gEntCullChanges;
inline void NoteEntCullChange(EntityRecord& entity) {
    ++entity.cullRevision;
    ++gEntCullChanges;
}
inline std::uint64_t EntCullChanges() { return gEntCullChanges; }

// The first child in link order, or null.
inline EntityRecord* FirstChild(const EntityRecord& entity) {
    const auto* first = entity.node.children.first;
    return first != nullptr ? first->owner->owner : nullptr;
}

// Calls visit(child) for every child in link order.
template <class Visit>
void ForEachChild(const EntityRecord& entity, Visit visit) {
    for (auto* c = entity.node.children.first; c != nullptr; c = c->next) visit(*c->owner->owner);
}

// The kind word that GetEntKindStr reports ("Pivot", "Mesh", ...); null for an unknown kind.
const char* EntityKindWord(std::int32_t kind);

// Fills the common part and links the scene node at the top level of a world (null: the current
// world) in the current z-group, hidden. False when no DX window exists or the node cannot be
// linked; the record is then unchanged apart from its handle tags.
bool InitEntity(EntityRecord& entity, std::int32_t kind, SceneRoot* worldRoot, bool keepDefaults);

// Destroys an entity of any kind through its kind's destroy routine.
void DestroyEnt(EntityRecord& entity);
// The base teardown that every kind's destroy routine runs first: children, physics, name,
// parent, scene node, then the entity handle tag.
void ReleaseEntRecord(EntityRecord& entity);
// The last step: the kind tag goes and, with del, the record is freed.
void FreeEntRecord(EntityRecord* entity, bool del);

// The MakePivot core; null without a DX window or memory.
EntityRecord* CreatePivot(EntityRecord* parent);
void DestroyPivot(EntityRecord& entity);

// The default visibility hooks: the node's visible bit.
void SetNodeVisible(EntityRecord& entity, bool visible);
bool GetNodeVisible(const EntityRecord& entity);

// Queues an entity not yet queued for the deferred update: its ancestors are queued with 0x80 up
// to a root of the global dirty-root list.
void QueueDirtyEnt(EntityRecord& entity);
// Marks the entity with `bits` for the deferred update, queueing it if it is not queued yet (an
// entity already queued, the common case for one changed several times a tick, only takes the
// bits).
inline void MarkEntDirty(EntityRecord& entity, std::uint32_t bits) {
    entity.flags |= bits;
    if ((entity.flags & kEntQueued) == 0) QueueDirtyEnt(entity);
}
// The global list of queued top-level entities.
IntrusiveList<EntityRecord>& DirtyRoots();

}  // namespace orv::scene
