#include "physics/bodies/motion_state.h"

#include <cstring>
#include <mutex>

#include "physics/bodies/body_link.h"
#include "physics/bodies/collision_shapes.h"
#include "physics/bodies/copy_back.h"
#include "physics/bodies/rigid_body.h"
#include "physics/core/block_pool.h"
#include "physics/core/contact_solver.h"
#include "physics/core/physics_locks.h"
#include "physics/core/physics_world.h"
#include "render/math/rotation.h"
#include "scene/transforms/transform_commits.h"

namespace orv::physics {
namespace {

IntrusiveList<scene::EntityRecord> g_physicsMoved;

btVector3 ReadVector(const unsigned char* payload, int index) {
    float v[4];
    std::memcpy(v, payload + 16 * index, sizeof v);
    return btVector3(v[0], v[1], v[2]);
}

void WriteVectors(unsigned char* out, const btVector3& a) {
    const float v[4] = {a.x(), a.y(), a.z(), 0.0f};
    std::memcpy(out, v, sizeof v);
}

// The three rotation rows equal in every bit: the nine elements of the two bases, which the matrix
// of each transform holds as they are.
bool SameBasis(const btMatrix3x3& a, const btMatrix3x3& b) {
    return std::memcmp(a[0].m_floats, b[0].m_floats, 3 * sizeof(float)) == 0 &&
           std::memcmp(a[1].m_floats, b[1].m_floats, 3 * sizeof(float)) == 0 &&
           std::memcmp(a[2].m_floats, b[2].m_floats, 3 * sizeof(float)) == 0;
}

}  // namespace

IntrusiveList<scene::EntityRecord>& PhysicsMovedEnts() { return g_physicsMoved; }

void PrefetchMotionStateTargets(btRigidBody* const* bodies, int next, int count) {
    // Three bodies ahead, in three stages, so that each stage reads only a pointer asked for one
    // body earlier: the body (what the library reads of it, and its motion state pointer), then
    // the motion state, then the entity. Every body in a world is an entity body.
    if (next + 2 < count) {
        const auto& body = static_cast<const xrRigidBody&>(*bodies[next + 2]);
        __builtin_prefetch(&body.getInterpolationWorldTransform().getBasis()[0]);
        __builtin_prefetch(&body.getInterpolationAngularVelocity());
        __builtin_prefetch(&body.motionState);
    }
    if (next + 1 < count) {
        const xrMotionState* motion = static_cast<const xrRigidBody*>(bodies[next + 1])->motionState;
        __builtin_prefetch(&motion->m_graphicsWorldTrans.getBasis()[0], 1);
        __builtin_prefetch(&motion->m_graphicsWorldTrans.getOrigin(), 1);
        __builtin_prefetch(&motion->entity);
    }
    if (next < count) {
        const scene::EntityRecord* entity = static_cast<const xrRigidBody*>(bodies[next])->motionState->entity;
        if (entity == nullptr) return;
        __builtin_prefetch(&entity->physicsMovedLink, 1);
        __builtin_prefetch(&entity->node);
        __builtin_prefetch(&entity->physicsBuffer.transforms[0], 1);
        __builtin_prefetch(&entity->physicsBuffer.transforms[1], 1);
        __builtin_prefetch(&entity->physicsBuffer.current, 1);
    }
}

void QueuePhysicsMovedEnt(scene::EntityRecord* entity) {
    // A queued entity's ancestors were queued before it, so the walk up stops there.
    if (entity == nullptr || entity->physicsMovedQueued) return;
    QueuePhysicsMovedEnt(entity->Parent());
    entity->physicsMovedQueued = true;
    AppendListNode(g_physicsMoved, entity->physicsMovedLink, entity);
}

xrMotionState::xrMotionState(const btTransform& start)
    : btDefaultMotionState(start),
      link(new BodyLink),
      contacts(Counters().tickCounter.load(std::memory_order_acquire)) {}

xrMotionState::~xrMotionState() {
    {
        std::lock_guard transforms(EntityTransformLock());
        link->motionState.store(nullptr, std::memory_order_release);
        link->entity.store(nullptr, std::memory_order_release);
        ReleaseBodyLink(link);
        SetFeedback(false);
    }
    DeletePooled(PoolOf<xrRigidBody>(), body);
    {
        std::lock_guard lock(ContactLock());
        contacts.lists[0].Clear();
        contacts.lists[1].Clear();
    }
    // QueuedBody's destructor leaves the pending-body list and returns the queued commands.
}

void xrMotionState::SetFeedback(bool on) {
    if (on != feedback) CountContactFeedbackBody(on);
    feedback = on;
}

void xrMotionState::setWorldTransform(const btTransform& transform) {
    // Entity transform lock held by the caller (the world's synchronizeMotionStates, or the body
    // build).
    if (entity != nullptr) {
        scene::PhysicsDoubleBuffer& buffer = entity->physicsBuffer;
        const std::uint32_t index = (buffer.current.load(std::memory_order_relaxed) - 1) & 1;
        const std::uint32_t w = (index - 1) & 1;
        // The last entry may be marked as having the rows of the entry this write replaces:
        // it takes that entry's rotations when they are filled, and is read back itself
        // otherwise.
        if (buffer.readback[index] == scene::kReadbackLikeOther) {
            if (buffer.readback[w] == scene::kReadbackNone || buffer.readback[w] == scene::kReadbackLikeOther)
                buffer.readback[index] = scene::kReadbackNone;
            else
                CopyEntryRotations(buffer, w, index);
        }
        render::Matrix4x4& m = buffer.transforms[w];
        // The library's column-vector basis read as column-major is the row-vector matrix with
        // the origin in the last row, which is the entry's position.
        transform.getOpenGLMatrix(m.m);
        // Each entry's rotation is MatrixToEuler of its matrix's rotation rows, so a body that
        // did not turn since the last step takes the last entry's rotation as it is, or, while
        // that is not filled, the mark that it has the last entry's rows. The last entry's
        // matrix is the graphics transform this call replaces, unless something else wrote
        // that since.
        // An entity without a parent sets its rotation normalised, which is formed here
        // together with the rotation, from the elements the readback has in hand; a child's
        // copy-back reads the matrix alone.
        // Without a physics thread the copy-back runs on this thread and reads back the
        // entry it applies itself: an entry that no copy-back applies (one of several steps
        // between two copy-backs) then costs no readback.
        const bool lastValid = buffer.valid[index].load(std::memory_order_relaxed) != 0;
        if (entity->Parent() != nullptr) {
            buffer.readback[w] = scene::kReadbackNone;
        } else if (lastValid && graphicsIsLastEntry &&
                   SameBasis(m_graphicsWorldTrans.getBasis(), transform.getBasis())) {
            if (buffer.readback[index] == scene::kReadbackNone)
                buffer.readback[w] = scene::kReadbackLikeOther;
            else
                CopyEntryRotations(buffer, index, w);
        } else if (!PhysicsThreadExists()) {
            buffer.readback[w] = scene::kReadbackNone;
        } else {
            ReadBackEntryRotations(buffer, w);
        }
        if (!lastValid) {
            buffer.transforms[index] = m;
            buffer.normalised[index] = buffer.normalised[w];
            buffer.readback[index] = buffer.readback[w];
            buffer.valid[index].store(1, std::memory_order_release);
        }
        buffer.valid[w].store(1, std::memory_order_release);
        buffer.current.store(index, std::memory_order_release);
        QueuePhysicsMovedEnt(entity);
    }
    graphicsIsLastEntry = entity != nullptr;
    // The centre of mass offset stays the identity the motion state was made with, so the graphics
    // transform is the body's own; copying it spares the library's product with the identity.
    m_graphicsWorldTrans = transform;
}

void xrMotionState::PostAddToWorld(const btVector3& scale) {
    postedScaling = SafeLocalScaling(scale);
    unsigned char payload[16];
    WriteVectors(payload, scale);
    Post(kBodyAddToWorld, payload, 12);
}

void xrMotionState::PostScale(const btVector3& scale) {
    postedScaling = SafeLocalScaling(scale);
    unsigned char payload[16];
    WriteVectors(payload, scale);
    Post(kBodyScale, payload, 12);
}

void xrMotionState::PostRemoveFromWorld() { Post(kBodyRemoveFromWorld, nullptr, 0); }

void xrMotionState::PostAddToWorldOf(xrDiscreteDynamicsWorld* target) {
    Post(kBodyAddToWorldOf, &target, sizeof target);
}

void xrMotionState::PostRefresh() { Post(kBodyRefresh, nullptr, 0); }

void xrMotionState::PostMass(float mass, const btVector3& inertia) {
    std::lock_guard command(CommandLock());
    Post(kBodyMass, &mass, sizeof mass);
    unsigned char payload[16];
    WriteVectors(payload, inertia);
    Post(kBodyMassProps, payload, sizeof payload);
}

void xrMotionState::Detach() {
    std::lock_guard command(CommandLock());
    if (entity != nullptr) {
        std::lock_guard transforms(EntityTransformLock());
        if (entity->physicsMovedQueued) {
            UnlinkListNode(g_physicsMoved, &entity->physicsMovedLink, false);
            entity->physicsMovedQueued = false;
        }
        entity->physicsBuffer.valid[0].store(0, std::memory_order_release);
        entity->physicsBuffer.valid[1].store(0, std::memory_order_release);
        entity = nullptr;
        link->entity.store(nullptr, std::memory_order_release);
    }
    flags |= kBodyDestroyRequested;
    Post(kBodyDestroy, nullptr, 0);
}

void xrMotionState::RunCommand(const PhysicsCommand& command, BodyPassState& state) {
    xrRigidBody& b = *body;
    switch (command.code) {
        case kBodyAddToWorld:
            flags &= ~kBodyNotYetAdded;
            if (world != nullptr && b.world == nullptr) {
                b.setActivationState(ACTIVE_TAG);
                world->addRigidBody(&b, static_cast<int>(groupBit), static_cast<int>(mask));
                b.setActivationState(ACTIVE_TAG);
                b.activate(true);
                b.SetWorld(world);
            }
            [[fallthrough]];
        case kBodyScale:
            b.ScaleShape(SafeLocalScaling(ReadVector(command.payload, 0)));
            break;
        case kBodyRemoveFromWorld:
            if (b.world != nullptr) b.world->removeRigidBody(&b);
            b.SetWorld(nullptr);
            world = nullptr;
            break;
        case kBodyAddToWorldOf: {
            xrDiscreteDynamicsWorld* target = nullptr;
            std::memcpy(&target, command.payload, sizeof target);
            if (b.world == nullptr && target != nullptr) {
                b.SetWorld(target);
                // Re-added bodies keep their collision filter, not the library's default one.
                target->addRigidBody(&b, static_cast<int>(groupBit), static_cast<int>(mask));
                world = target;
            }
            break;
        }
        case kBodyForce:
            b.activate(false);
            b.applyForce(ReadVector(command.payload, 0), ReadVector(command.payload, 1));
            break;
        case kBodyCentralForce:
            b.activate(false);
            b.applyCentralForce(ReadVector(command.payload, 0));
            break;
        case kBodyImpulse:
            b.activate(false);
            b.applyImpulse(ReadVector(command.payload, 0), ReadVector(command.payload, 1));
            break;
        case kBodyCentralImpulse:
            b.activate(false);
            b.applyCentralImpulse(ReadVector(command.payload, 0));
            break;
        case kBodyTorque:
            b.activate(false);
            b.applyTorque(ReadVector(command.payload, 0));
            break;
        case kBodyTorqueImpulse:
            b.activate(false);
            b.applyTorqueImpulse(ReadVector(command.payload, 0));
            break;
        case kBodyClearForces:
            b.activate(false);
            b.clearForces();
            break;
        case kBodyRefresh:
            b.activate(true);
            break;
        case kBodyMass:
            std::memcpy(&state.mass, command.payload, sizeof state.mass);
            break;
        case kBodyMassProps:
            b.setMassProps(state.mass, ReadVector(command.payload, 0));
            b.activate(true);
            if (b.world != nullptr) {
                b.world->removeRigidBody(&b);
                b.world->addRigidBody(&b, static_cast<int>(groupBit), static_cast<int>(mask));
            }
            break;
        default:
            break;
    }
}

btTransform EntityBodyTransform(scene::EntityRecord& entity) {
    render::Vector3 position{};
    render::EulerAngles rotation{};
    scene::GetEntPosition(entity, position, true);
    scene::GetEntRotation(entity, rotation, true);
    render::Matrix4x4 m;
    render::MatrixRotationEuler(m, rotation);
    m.m[12] = position.x;
    m.m[13] = position.y;
    m.m[14] = position.z;
    btTransform transform;
    transform.setFromOpenGLMatrix(m.m);
    return transform;
}

}  // namespace orv::physics
