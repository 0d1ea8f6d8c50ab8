#pragma once
// Ray queries: making rays (between two points, through a viewport pixel, or against one entity's
// body only), casting them (on the physics thread's ray pass, or at once without the thread),
// waiting for them, and releasing them.
#include <cstdint>

#include "physics/core/executor_ports.h"
#include "physics/rays/ray_record.h"
#include "scene/entities/entity_record.h"
#include "scene/view/viewport_record.h"
#include "scene/worlds/world_record.h"

namespace orv::physics {

// A ray in `world` (null: the current world) that hits bodies of the filter's group (1 to 32) or
// of every group. Null without a DX window, without a physics world in the world, or without memory.
RayRecord* CreateRay(const btVector3& from, const btVector3& to, std::int32_t groupFilter, scene::WorldRecord* world);
// A ray that tests only the entity's body, at the entity's pose now, whatever the groups. Null
// without a DX window, for a null entity or one without a body, or without memory.
RayRecord* CreateEntRay(const btVector3& from, const btVector3& to, scene::EntityRecord* entity);
// Rays from the viewport's camera through pixel (x, y) to `depth` (null viewport: the default one).
// Null without a viewport or camera, and as the creators above.
RayRecord* CreateViewportRay(float x, float y, float depth, scene::ViewportRecord* viewport, std::int32_t groupFilter);
RayRecord* CreateViewportEntRay(float x, float y, scene::EntityRecord* entity, float depth,
                                scene::ViewportRecord* viewport);

// The ray pass of the executor: every ray pending when it starts is cast; rays queued meanwhile
// wait for the next pass.
void CastPendingRays();
// Casts the pending rays in the physics world before it is deleted (the executor holds the step
// lock).
void CastPendingRaysOf(const btCollisionWorld& world);

// Returns once the ray's results can be read (at once when it is no longer pending).
void WaitForRay(RayRecord& ray);
// True when the ray's results can be read without waiting.
bool IsRayReady(const RayRecord& ray);

// Ends the ray's handle and pools its record; a ray being cast is pooled when its cast ends.
void ReleaseRay(RayRecord& ray);
void ReleaseAllRays();
// Physics shutdown: every ray released and the pooled records freed.
void FreeAllRays();

// Rays whose handle is valid, and pooled records (for tests).
std::size_t LiveRayCount();
std::size_t PooledRayCount();

// The entity a hit names, or null once its body is gone.
scene::EntityRecord* RayHitEntity(const RayHit& hit);

// The rays' members of the executor's ports: the ray pass, the world deletion and the shutdown.
void FillRayExecutorPorts(ExecutorPorts& ports);

}  // namespace orv::physics
