#pragma once
// A ray: a line segment whose hits a program reads, nearest first. Rays are engine objects (tag 70)
// kept in one of three lists under the ray lock: pending (waiting for the physics thread's ray pass),
// finished (results readable) and the pool of released records, which are reused.
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cstdint>

#include "base/intrusive_list.h"
#include "host/binding/handle_type.h"

namespace orv::physics {

struct BodyLink;

// One hit: the object and the counted link to its body, the world-space normal and point, the
// fraction along the ray (0 at the from point), and the shape part (a mesh's surface) and triangle.
struct RayHit {
    const btCollisionObject* object = nullptr;
    BodyLink* link = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    float fraction = 0.0f;
    std::int32_t part = 0;
    std::int32_t triangle = 0;
};

// Every hit along the whole segment (the closest fraction stays 1), kept sorted by fraction as the
// library reports them; hits at one fraction keep the library's order. The library's own all-hits
// callback keeps no shape parts, triangles or body links.
class RayHitCollector : public btCollisionWorld::RayResultCallback {
 public:
    // Starts a cast: no hits, the ray's ends, the filter (group 1 to 32: that group's bit, else all).
    void Begin(const btVector3& from, const btVector3& to, std::int32_t groupFilter);
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;

    btAlignedObjectArray<RayHit> hits;
    btVector3 from{0, 0, 0};
    btVector3 to{0, 0, 0};
};

// Ray flags.
inline constexpr std::uint8_t kRayPending = 1;
inline constexpr std::uint8_t kRayCasting = 2;
inline constexpr std::uint8_t kRayKillRequested = 4;
inline constexpr std::uint8_t kRayForEntity = 8;

struct RayRecord {
    RayRecord() { link.owner = this; }

    // Tag 70 and the record's own address while the handle is valid; both 0 in the pool and once a
    // kill was requested.
    host::HandleType tag = host::HandleType::None;
    std::uintptr_t self = 0;
    ListNode<RayRecord> link;
    // Changed under the ray lock; read without it by IsRayReady and the waiter.
    std::atomic<std::uint8_t> flags{0};
    std::int32_t groupFilter = 0;
    RayHitCollector hits;
    btCollisionWorld* world = nullptr;
    // A single-entity ray: a count on the entity's body link (the body and its shape are taken when
    // the ray is cast) and the entity's transform when the ray was made.
    BodyLink* target = nullptr;
    btTransform targetTransform = btTransform::getIdentity();
    btVector3 from{0, 0, 0};
    btVector3 to{0, 0, 0};
};

}  // namespace orv::physics
