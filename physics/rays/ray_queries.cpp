#include "physics/rays/ray_queries.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

#include "host/binding/live_records.h"
#include "physics/bodies/body_link.h"
#include "physics/bodies/motion_state.h"
#include "physics/bodies/rigid_body.h"
#include "physics/core/physics_locks.h"
#include "physics/core/physics_world.h"
#include "physics/core/work_signal.h"
#include "render/facade/windows/dx_window_record.h"
#include "scene/transforms/transforms.h"
#include "scene/view/camera_record.h"

namespace orv::physics {
namespace {

// All guarded by the ray lock.
IntrusiveList<RayRecord> g_pending;
IntrusiveList<RayRecord> g_finished;
IntrusiveList<RayRecord> g_pool;
RayRecord* g_passEnd = nullptr;  // the last ray the running pass casts; null between passes
std::size_t g_live = 0;
std::size_t g_pooled = 0;
// Signalled under the ray lock whenever a cast ends.
std::condition_variable_any g_castDone;

RayRecord* Ray(ListNode<RayRecord>* node) { return node != nullptr ? node->owner : nullptr; }

bool DxWindowExists() { return !render::facade::DxWindows().empty(); }

// A record from the pool (or new), reset, with its handle, in the finished list. Ray lock held.
RayRecord* TakeRecord() {
    RayRecord* ray = Ray(g_pool.first);
    if (ray != nullptr) {
        UnlinkListNode(g_pool, &ray->link, false);
        --g_pooled;
    } else {
        ray = new (std::nothrow) RayRecord;
        if (ray == nullptr) return nullptr;
    }
    ray->flags.store(0, std::memory_order_relaxed);
    ray->groupFilter = 0;
    ray->world = nullptr;
    ray->target = nullptr;
    ray->targetTransform.setIdentity();
    ray->tag = host::HandleType::Ray;
    ray->self = reinterpret_cast<std::uintptr_t>(ray);
    host::RegisterLiveRecord(ray->self, host::HandleType::Ray);
    ++g_live;
    AppendListNode(g_finished, ray->link, ray);
    return ray;
}

void EndHandle(RayRecord& ray) {
    if (ray.self == 0) return;
    host::UnregisterLiveRecord(ray.self, host::HandleType::Ray);
    ray.tag = host::HandleType::None;
    ray.self = 0;
    --g_live;
}

// Drops the hits' counts on their body links and the target's, and pools the record. Ray lock held.
void KillRayRecord(RayRecord& ray) {
    for (int i = 0; i < ray.hits.hits.size(); ++i) ReleaseBodyLink(ray.hits.hits[i].link);
    ray.hits.hits.resize(0);
    ReleaseBodyLink(ray.target);
    ray.target = nullptr;
    const std::uint8_t flags = ray.flags.load(std::memory_order_relaxed);
    UnlinkListNode((flags & kRayPending) != 0 ? g_pending : g_finished, &ray.link, false);
    EndHandle(ray);
    ray.flags.store(0, std::memory_order_relaxed);
    AppendListNode(g_pool, ray.link, &ray);
    ++g_pooled;
}

// The cast itself, outside the ray lock, on the stepping thread or with the step excluded.
void CastRay(RayRecord& ray) {
    RayHitCollector& hits = ray.hits;
    hits.Begin(ray.from, ray.to, ray.groupFilter);
    if ((ray.flags.load(std::memory_order_relaxed) & kRayForEntity) != 0) {
        // The body as it is now: a body gone (or leaving its entity) since the ray was made gives
        // no hits. Only the stepping thread deletes bodies, and the cast runs on it or excludes it.
        xrMotionState* motion =
            ray.target != nullptr ? ray.target->motionState.load(std::memory_order_acquire) : nullptr;
        if (motion != nullptr) {
            std::lock_guard transforms(EntityTransformLock());
            if (motion->entity == nullptr) motion = nullptr;
        }
        if (motion != nullptr && motion->body != nullptr) {
            btTransform from = btTransform::getIdentity();
            btTransform to = btTransform::getIdentity();
            from.setOrigin(ray.from);
            to.setOrigin(ray.to);
            btCollisionWorld::rayTestSingle(from, to, motion->body, motion->body->getCollisionShape(),
                                            ray.targetTransform, hits);
        }
    } else if (ray.world != nullptr) {
        ray.world->rayTest(ray.from, ray.to, hits);
    }
    for (int i = 0; i < hits.hits.size(); ++i)
        if (BodyLink* link = hits.hits[i].link) link->count.fetch_add(1, std::memory_order_relaxed);
}

// After a cast, ray lock held: the record pooled when its kill was requested, else finished.
void FinishCast(RayRecord& ray) {
    if ((ray.flags.load(std::memory_order_relaxed) & kRayKillRequested) != 0) {
        KillRayRecord(ray);
    } else {
        UnlinkListNode(g_pending, &ray.link, false);
        AppendListNode(g_finished, ray.link, &ray);
        ray.flags.fetch_and(static_cast<std::uint8_t>(~(kRayPending | kRayCasting)), std::memory_order_release);
    }
    g_castDone.notify_all();
}

// Casts a pending ray that nobody casts, on the calling thread with the step excluded.
void CastNow(RayRecord& ray) {
    std::lock_guard step(StepLock());
    std::unique_lock rays(RayLock());
    const std::uint8_t flags = ray.flags.load(std::memory_order_relaxed);
    if ((flags & kRayPending) == 0 || (flags & kRayCasting) != 0) return;
    if (g_passEnd == &ray) g_passEnd = Ray(ray.link.prev);
    ray.flags.fetch_or(kRayCasting, std::memory_order_relaxed);
    rays.unlock();
    CastRay(ray);
    rays.lock();
    FinishCast(ray);
}

void QueueRay(RayRecord& ray) {
    {
        std::lock_guard rays(RayLock());
        ray.flags.fetch_or(kRayPending, std::memory_order_relaxed);
        UnlinkListNode(g_finished, &ray.link, false);
        AppendListNode(g_pending, ray.link, &ray);
    }
    // With the thread, its next ray pass casts the ray. Without it (or once it was told to stop,
    // after its last pass may have run) the ray is cast here.
    if (scene::PhysicsThreadRunning()) {
        SignalPhysicsWork();
        return;
    }
    CastNow(ray);
}

}  // namespace

RayRecord* CreateRay(const btVector3& from, const btVector3& to, std::int32_t groupFilter, scene::WorldRecord* world) {
    if (!DxWindowExists()) return nullptr;
    if (world == nullptr) world = scene::CurrentWorld();
    if (world == nullptr || world->physicsWorld == nullptr) return nullptr;
    RayRecord* ray = nullptr;
    {
        std::lock_guard rays(RayLock());
        ray = TakeRecord();
        if (ray == nullptr) return nullptr;
        ray->from = from;
        ray->to = to;
        ray->groupFilter = groupFilter;
        ray->world = world->physicsWorld;
    }
    QueueRay(*ray);
    return ray;
}

RayRecord* CreateEntRay(const btVector3& from, const btVector3& to, scene::EntityRecord* entity) {
    if (!DxWindowExists() || entity == nullptr) return nullptr;
    auto* motion = static_cast<xrMotionState*>(entity->body.motionState);
    scene::WorldRecord* world = scene::WorldRecordOf(*entity);
    if (motion == nullptr || world == nullptr || world->physicsWorld == nullptr) return nullptr;
    // The pose now: the rotation transposed into the library's convention, as bodies are built.
    const render::Matrix4x4& rotation = scene::GetEntWorldRotationMatrix(*entity);
    const render::Matrix4x4& matrix = scene::GetEntWorldMatrix(*entity);
    btTransform pose;
    pose.setBasis(btMatrix3x3(rotation.m[0], rotation.m[4], rotation.m[8], rotation.m[1], rotation.m[5], rotation.m[9],
                              rotation.m[2], rotation.m[6], rotation.m[10]));
    pose.setOrigin(btVector3(matrix.m[12], matrix.m[13], matrix.m[14]));
    RayRecord* ray = nullptr;
    {
        std::lock_guard rays(RayLock());
        ray = TakeRecord();
        if (ray == nullptr) return nullptr;
        ray->from = from;
        ray->to = to;
        ray->world = world->physicsWorld;
        ray->flags.fetch_or(kRayForEntity, std::memory_order_relaxed);
        ray->target = motion->link;
        ray->target->count.fetch_add(1, std::memory_order_relaxed);
        ray->targetTransform = pose;
    }
    QueueRay(*ray);
    return ray;
}

namespace {

bool ViewportEnds(float x, float y, float depth, scene::ViewportRecord*& viewport, btVector3& from, btVector3& to) {
    if (viewport == nullptr) viewport = scene::DefaultViewport();
    if (viewport == nullptr || viewport->camera == nullptr) return false;
    render::Vector3 a{}, b{};
    scene::ConvertViewportPointTo3D(viewport, x, y, a, 0.0f);
    scene::ConvertViewportPointTo3D(viewport, x, y, b, depth);
    from = btVector3(a.x, a.y, a.z);
    to = btVector3(b.x, b.y, b.z);
    return true;
}

}  // namespace

RayRecord* CreateViewportRay(float x, float y, float depth, scene::ViewportRecord* viewport, std::int32_t groupFilter) {
    btVector3 from, to;
    if (!ViewportEnds(x, y, depth, viewport, from, to)) return nullptr;
    return CreateRay(from, to, groupFilter, scene::WorldRecordOf(*viewport->camera));
}

RayRecord* CreateViewportEntRay(float x, float y, scene::EntityRecord* entity, float depth,
                                scene::ViewportRecord* viewport) {
    btVector3 from, to;
    if (!ViewportEnds(x, y, depth, viewport, from, to)) return nullptr;
    return CreateEntRay(from, to, entity);
}

void CastPendingRays() {
    std::unique_lock rays(RayLock());
    RayRecord* ray = Ray(g_pending.first);
    g_passEnd = Ray(g_pending.last);
    while (ray != nullptr) {
        ray->flags.fetch_or(kRayCasting, std::memory_order_relaxed);
        rays.unlock();
        CastRay(*ray);
        rays.lock();
        const bool last = ray == g_passEnd;
        FinishCast(*ray);
        if (last) break;
        ray = Ray(g_pending.first);
    }
    g_passEnd = nullptr;
}

void CastPendingRaysOf(const btCollisionWorld& world) {
    std::unique_lock rays(RayLock());
    for (;;) {
        // The list may change while a cast runs outside the lock: each round starts at the head.
        RayRecord* ray = nullptr;
        for (auto* node = g_pending.first; node != nullptr && ray == nullptr; node = node->next) {
            RayRecord* candidate = Ray(node);
            if (candidate->world == &world && (candidate->flags.load(std::memory_order_relaxed) & kRayCasting) == 0)
                ray = candidate;
        }
        if (ray == nullptr) return;
        if (g_passEnd == ray) g_passEnd = Ray(ray->link.prev);
        ray->flags.fetch_or(kRayCasting, std::memory_order_relaxed);
        rays.unlock();
        CastRay(*ray);
        rays.lock();
        FinishCast(*ray);
    }
}

bool IsRayReady(const RayRecord& ray) { return (ray.flags.load(std::memory_order_acquire) & kRayPending) == 0; }

void WaitForRay(RayRecord& ray) {
    if (IsRayReady(ray)) return;
    std::unique_lock rays(RayLock());
    // The ray moves to the head of the pending list, so that the next pass casts it first. A ray
    // that ends the running pass hands that end to its predecessor, unless the predecessor is being
    // cast (the pass then still ends at this ray).
    const std::uint8_t flags = ray.flags.load(std::memory_order_relaxed);
    if ((flags & kRayPending) != 0 && (flags & kRayCasting) == 0 && g_pending.first != &ray.link) {
        if (g_passEnd == &ray) {
            RayRecord* previous = Ray(ray.link.prev);
            if ((previous->flags.load(std::memory_order_relaxed) & kRayCasting) == 0) g_passEnd = previous;
        }
        UnlinkListNode(g_pending, &ray.link, false);
        InsertListNodeBefore(g_pending, ray.link, &ray, g_pending.first);
    }
    while (!IsRayReady(ray)) {
        if (g_castDone.wait_for(rays, std::chrono::milliseconds(2), [&] { return IsRayReady(ray); })) break;
        // A ray queued while the physics thread stopped has nobody else to cast it.
        if ((ray.flags.load(std::memory_order_relaxed) & kRayCasting) == 0 && !scene::PhysicsThreadRunning()) {
            rays.unlock();
            CastNow(ray);
            rays.lock();
        }
    }
}

void ReleaseRay(RayRecord& ray) {
    std::lock_guard rays(RayLock());
    if ((ray.flags.load(std::memory_order_relaxed) & kRayCasting) != 0) {
        ray.flags.fetch_or(kRayKillRequested, std::memory_order_relaxed);
        EndHandle(ray);
        return;
    }
    if (g_passEnd == &ray) g_passEnd = Ray(ray.link.prev);
    KillRayRecord(ray);
}

void ReleaseAllRays() {
    std::lock_guard rays(RayLock());
    for (auto* list : {&g_finished, &g_pending}) {
        for (auto* node = list->first; node != nullptr;) {
            RayRecord& ray = *Ray(node);
            node = node->next;
            ReleaseRay(ray);
        }
    }
}

void FreeAllRays() {
    std::lock_guard rays(RayLock());
    for (auto* list : {&g_pending, &g_finished}) {
        while (RayRecord* ray = Ray(list->first)) {
            ray->flags.fetch_and(static_cast<std::uint8_t>(~kRayCasting), std::memory_order_relaxed);
            KillRayRecord(*ray);
        }
    }
    while (RayRecord* ray = Ray(g_pool.first)) {
        UnlinkListNode(g_pool, &ray->link, false);
        delete ray;
    }
    g_pooled = 0;
    g_passEnd = nullptr;
}

std::size_t LiveRayCount() {
    std::lock_guard rays(RayLock());
    return g_live;
}

std::size_t PooledRayCount() {
    std::lock_guard rays(RayLock());
    return g_pooled;
}

scene::EntityRecord* RayHitEntity(const RayHit& hit) {
    if (hit.link == nullptr) return nullptr;
    std::lock_guard transforms(EntityTransformLock());
    xrMotionState* motion = hit.link->motionState.load(std::memory_order_acquire);
    return motion != nullptr ? motion->entity : nullptr;
}

void FillRayExecutorPorts(ExecutorPorts& ports) {
    ports.castPendingRays = [] { CastPendingRays(); };
    ports.beforeWorldDelete = [](btCollisionWorld& world) { CastPendingRaysOf(world); };
    ports.shutdown = [] { FreeAllRays(); };
}

}  // namespace orv::physics
