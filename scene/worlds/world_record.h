#pragma once
// Worlds: separate sets of top-level entities with their own time scale, gravity, default light,
// z-group records and, once an entity in one gets a rigid body, their own physics world. The
// program always has a current world, in which new entities are made, and a default world.
#include <array>
#include <atomic>
#include <cstdint>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"
#include "render/math/math_types.h"
#include "scene/graph/scene_node.h"

namespace orv::physics {
class xrDiscreteDynamicsWorld;
}

namespace orv::scene {

struct EntityRecord;
struct WorldRecord;

// The node (its owner is this link) a viewport keeps in its 2D world's viewport list, with the world it names;
// releasing the world clears `world`, so no viewport is left naming a freed world.
struct ViewportWorldLink {
    ListNode<ViewportWorldLink> link;
    WorldRecord* world = nullptr;
};

struct WorldRecord {
    host::ObjectHeader header{host::HandleType::World3D, this};  // tag 17 and self
    SceneRoot root;
    ListNode<WorldRecord> worldLink;             // in the world list
    ListNode<WorldRecord> physicsLink;           // in the list of worlds with a physics world
    IntrusiveList<ViewportWorldLink> viewports;  // ViewportWorldLink nodes
    EntityRecord* defaultLight = nullptr;
    physics::xrDiscreteDynamicsWorld* physicsWorld = nullptr;  // the physics code's own object
    std::uint32_t physicsUsers = 0;
    render::Vector3 gravity{0.0f, -10.0f, 0.0f};
    // A second world owned by this one (the shadow casters' world), destroyed with it, and on the
    // companion the world that owns it.
    WorldRecord* companion = nullptr;
    WorldRecord* companionOwner = nullptr;
    std::array<IntrusiveList<EntityRecord>, kZGroupCount> renderLists{};

    WorldRecord();
    WorldRecord(const WorldRecord&) = delete;
    WorldRecord& operator=(const WorldRecord&) = delete;
};

// The world of the entity's top-level ancestor.
WorldRecord* WorldRecordOf(const EntityRecord& entity);

// A new world, made current and default when there is none, with its default light (when lights
// exist); null when memory runs out.
WorldRecord* InitWorld();
// Destroys the world's default light, viewport links, entities and companion, and takes it out of
// the world list; the record stays allocated.
void ReleaseWorld(WorldRecord& world);
void DeleteWorld(WorldRecord* world, bool del);
// Clears the default world, then deletes every world (the last DX window, shutdown).
void DeleteAllWorlds();
// The KillWorld core: the default world and companion worlds are kept.
void KillWorld(WorldRecord& world);
// Clears the default-light pointer of any world whose default light the entity is.
void ForgetDefaultLight(const EntityRecord& light);
// Makes `companion` the companion world of `owner` (the shadow casters' world).
void AttachCompanionWorld(WorldRecord& owner, WorldRecord& companion);

std::uint32_t WorldCount();
WorldRecord* GetWorldAt(std::uint32_t index);
WorldRecord* CurrentWorld();
void SetCurrentWorld(WorldRecord& world);
WorldRecord* DefaultWorld();

// Physics. The flags cross to the physics thread, so they are atomics read with acquire and
// written with release: a thread told to stop finishes before a new acquisition goes on; the
// started flag is the new thread's hand-shake; busy is set while the thread runs a step.
struct PhysicsThreadFlags {
    std::atomic<bool> stopping{false};
    std::atomic<bool> started{false};
    std::atomic<bool> busy{false};
};
PhysicsThreadFlags& PhysicsFlags();
// Whether the physics thread runs (it was started and has not been told to stop).
bool PhysicsThreadRunning();
// Number of worlds that have a physics world, and the list of them.
std::uint32_t PhysicsWorldCount();
// Waits while the physics thread is stopping (shutdown and the last DX window).
void WaitForPhysicsThreadStop();

// Makes sure the world has a physics world and counts one more user; false (with the count
// restored) when the shared objects, the thread or the physics world cannot be made.
bool AcquireWorldPhysics(WorldRecord& world);
// Counts one user less; the last user's release frees the physics world, and the last physics
// world's release stops the physics thread or frees the shared objects.
void ReleaseWorldPhysics(WorldRecord& world);
// Steps every physics world once by dt. The list lock is held while the walk moves on and released
// around each step; a world released meanwhile moves the cursor past itself.
void StepPhysicsWorlds(float dt);

}  // namespace orv::scene
