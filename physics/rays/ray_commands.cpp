// The ray commands: making rays, reading their hits (nearest first; every read first waits for the
// cast) and releasing them. A vector argument is the address of three floats.
#include "gen/commands/ray_commands.h"

#include "base/handles.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "physics/rays/ray_queries.h"

namespace orv::cmd {
namespace {

using physics::RayHit;
using physics::RayRecord;

btVector3 Read(const float* v) { return btVector3(v[0], v[1], v[2]); }

// A creator returns null when it refuses the ray, and the caller then sees handle 0. Otherwise
// self is the handle that was registered when the record was taken.
std::uintptr_t Handle(RayRecord* ray) { return ray != nullptr ? ray->self : 0; }

// Hit n of the ray once it is cast, or null; n is compared unsigned with the count.
const RayHit* Hit(std::uintptr_t handle, std::int32_t n) {
    RayRecord& ray = *FromHandle<RayRecord>(handle);
    // The wait must come before the array is touched: the cast appends and swaps hits outside the
    // ray lock, so an earlier read could see a half-sorted list.
    physics::WaitForRay(ray);
    const auto& hits = ray.hits.hits;
    // A negative n turns into a huge unsigned number, so one compare refuses both ends: with 3
    // hits, 0 to 2 pass, while 3 and -1 (4294967295) give null.
    if (static_cast<std::uint32_t>(n) >= static_cast<std::uint32_t>(hits.size())) return nullptr;
    // Points into the ray's own array, so it holds only until the ray is released, which empties
    // that array.
    return &hits[n];
}

// A missing hit reads as 0, which is also a valid coordinate; the hit count tells the two apart.
// The axis is 0 for x, 1 for y and 2 for z.
float Component(std::uintptr_t handle, std::int32_t n, bool normal, int axis) {
    const RayHit* hit = Hit(handle, n);
    if (hit == nullptr) return 0.0f;
    return (normal ? hit->normal : hit->point)[axis];
}

// Without hit n the caller's three floats keep their old values, unlike the single-component
// reads, which return 0.
void Write(std::uintptr_t handle, float* out, std::int32_t n, bool normal) {
    const RayHit* hit = Hit(handle, n);
    if (hit == nullptr) return;
    const btVector3& v = normal ? hit->normal : hit->point;
    out[0] = v.x();
    out[1] = v.y();
    out[2] = v.z();
}

}  // namespace

// A null world record makes CreateRay use the current world. A group from 1 to 32 selects one mask
// bit, so 3 gives 1 << 2 = 4; a number outside that range matches every group.
std::uintptr_t MakeRayEx(float* from, float* to, std::int32_t group, std::uintptr_t world) {
    return Handle(physics::CreateRay(Read(from), Read(to), group, FromHandle<scene::WorldRecord>(world)));
}

std::uintptr_t MakeRay(float fromX, float fromY, float fromZ, float toX, float toY, float toZ, std::int32_t group,
                       std::uintptr_t world) {
    return Handle(physics::CreateRay(btVector3(fromX, fromY, fromZ), btVector3(toX, toY, toZ), group,
                                     FromHandle<scene::WorldRecord>(world)));
}

// Takes no world or group: the world comes from the entity, and its pose is stored when the ray is
// made, so moving the entity before the cast does not move the tested shape.
std::uintptr_t MakeRayForEntEx(float* from, float* to, std::uintptr_t entity) {
    return Handle(physics::CreateEntRay(Read(from), Read(to), FromHandle<scene::EntityRecord>(entity)));
}

std::uintptr_t MakeRayForEnt(float fromX, float fromY, float fromZ, float toX, float toY, float toZ,
                             std::uintptr_t entity) {
    return Handle(physics::CreateEntRay(btVector3(fromX, fromY, fromZ), btVector3(toX, toY, toZ),
                                        FromHandle<scene::EntityRecord>(entity)));
}

// The ray starts at the viewport point taken at depth 0 and ends at the same point taken at the
// given depth. Its world is that of the viewport's camera.
std::uintptr_t MakeRayFromViewport(float x, float y, float depth, std::uintptr_t viewport, std::int32_t group) {
    return Handle(physics::CreateViewportRay(x, y, depth, FromHandle<scene::ViewportRecord>(viewport), group));
}

// The entity stands before depth here, and the viewport comes last.
std::uintptr_t MakeRayFromViewportForEnt(float x, float y, std::uintptr_t entity, float depth,
                                         std::uintptr_t viewport) {
    return Handle(physics::CreateViewportEntRay(x, y, FromHandle<scene::EntityRecord>(entity), depth,
                                                FromHandle<scene::ViewportRecord>(viewport)));
}

// The one read that never blocks, so a caller can poll it and fetch the hits once it returns 1.
std::int32_t IsRayReady(std::uintptr_t ray) { return physics::IsRayReady(*FromHandle<RayRecord>(ray)) ? 1 : 0; }

std::int32_t GetRayHitCount(std::uintptr_t handle) {
    RayRecord& ray = *FromHandle<RayRecord>(handle);
    physics::WaitForRay(ray);
    return ray.hits.hits.size();
}

// Can be 0 even for a valid n: the hit keeps a counted link, not the entity, and the link yields
// null once the body is gone.
std::uintptr_t GetRayHitEnt(std::uintptr_t ray, std::int32_t n) {
    const RayHit* hit = Hit(ray, n);
    return hit != nullptr ? ToHandle(physics::RayHitEntity(*hit)) : 0;
}

std::uintptr_t GetRayHitSurface(std::uintptr_t ray, std::int32_t n) {
    const RayHit* hit = Hit(ray, n);
    if (hit == nullptr) return 0;
    const geometry::MeshEntity* mesh = geometry::AsMesh(physics::RayHitEntity(*hit));
    // The part is tested for a negative value before the unsigned cast below, which would turn -1
    // into a huge surface index. Hits on entities that are not meshes or have no mesh data end
    // here with 0 too.
    if (mesh == nullptr || mesh->meshData == nullptr || hit->part < 0) return 0;
    return ToHandle(geometry::MeshSurfaceAt(*mesh->meshData, static_cast<std::uint32_t>(hit->part)));
}

// Returns 0 both for a missing hit and for triangle index 0, so n should be checked against the
// hit count first.
std::int32_t GetRayHitTriangle(std::uintptr_t ray, std::int32_t n) {
    const RayHit* hit = Hit(ray, n);
    return hit != nullptr ? hit->triangle : 0;
}

void GetRayHitPosEx(std::uintptr_t ray, float* out, std::int32_t n) { Write(ray, out, n, false); }
float GetRayHitPosX(std::uintptr_t ray, std::int32_t n) { return Component(ray, n, false, 0); }
float GetRayHitPosY(std::uintptr_t ray, std::int32_t n) { return Component(ray, n, false, 1); }
float GetRayHitPosZ(std::uintptr_t ray, std::int32_t n) { return Component(ray, n, false, 2); }
void GetRayHitNormEx(std::uintptr_t ray, float* out, std::int32_t n) { Write(ray, out, n, true); }
float GetRayHitNormX(std::uintptr_t ray, std::int32_t n) { return Component(ray, n, true, 0); }
float GetRayHitNormY(std::uintptr_t ray, std::int32_t n) { return Component(ray, n, true, 1); }
float GetRayHitNormZ(std::uintptr_t ray, std::int32_t n) { return Component(ray, n, true, 2); }

// A ray still waiting is dropped without a cast. One being cast loses its handle now, and its
// record is pooled when that cast ends.
void KillRay(std::uintptr_t ray) { physics::ReleaseRay(*FromHandle<RayRecord>(ray)); }

// The handle only has to be a live ray.
void KillAllRays(std::uintptr_t) { physics::ReleaseAllRays(); }

}  // namespace orv::cmd
