#include "physics/characters/sweep_pass.h"

#include <mutex>

#include "physics/bodies/motion_state.h"
#include "physics/bodies/rigid_body.h"
#include "physics/characters/sweep_moves.h"
#include "physics/core/physics_locks.h"
#include "scene/transforms.h"

namespace orv::physics {
namespace {

// Moves the body to the new target before the sweep, as the step would find it.
void MoveBody(EntSweepContext& context) {
    btRigidBody& body = *context.body;
    body.translate(context.target - body.getWorldTransform().getOrigin());
    body.activate(false);
}

void RunSweep(EntSweepContext& context, std::int32_t mode) {
    switch (mode) {
        case 1:
            SweepEntSlide(context, false);
            break;
        case 2:
            SweepEntStop(context);
            break;
        default:
            SweepEntSlide(context, true);
            break;
    }
}

}  // namespace

void RunSweepPass() {
    std::unique_lock movement(MovementLock());
    IntrusiveList& list = SweepList();
    const std::uint32_t pass = SweepPassNumber()++;
    // The list is read again from its head after every sweep: while the lock was released the main
    // thread may have freed any other context (an entity killed meanwhile) or queued new ones,
    // which are appended behind those of this pass and carry the next pass's number.
    for (;;) {
        ListNode* first = list.first;
        if (first == nullptr) break;
        auto* context = first->OwnerAs<EntSweepContext>();
        if (context->passStamp != pass) break;
        UnlinkListNode(list, &context->link, false);
        context->flags &= ~kSweepListed;
        if ((context->flags & kSweepResetRequested) != 0) {
            context->flags &= ~kSweepResetRequested;
            context->result = context->start = context->target = context->resetPosition;
        }
        if ((context->flags & kSweepRequested) != 0) {
            context->flags &= ~kSweepRequested;
            context->flags |= kSweepRunning;
            context->start = context->target;
            context->target = context->requestedTarget;
            if (context->entity != nullptr) MoveBody(*context);
            // The settings the main thread may change while the sweep runs are taken now.
            const std::int32_t mode = context->responseMode;
            context->sweepMaxSlope = context->maxSlope;
            movement.unlock();
            RunSweep(*context, mode);
            movement.lock();
            context->flags &= ~kSweepRunning;
        }
        if ((context->flags & kSweepDestroyRequested) != 0) FreeSweepContext(context);
    }
}

bool PeekWaitingEnt(scene::EntityRecord*& entity, bool& hasContext, std::uint32_t& stamp) {
    ListNode* first = WaitingEnts().first;
    if (first == nullptr) return false;
    entity = first->OwnerAs<scene::EntityRecord>();
    const auto* context = static_cast<const EntSweepContext*>(entity->body.sweepContext);
    hasContext = context != nullptr;
    stamp = context != nullptr ? context->requestStamp : 0;
    return true;
}

void FinishWaitingEnt(scene::EntityRecord& entity) {
    UnlinkListNode(WaitingEnts(), &entity.bodyPushLink, false);
    entity.flags &= ~scene::kEntBodyPushQueued;
    const auto* context = static_cast<const EntSweepContext*>(entity.body.sweepContext);
    if (context == nullptr) return;
    const btVector3& r = context->result;
    scene::SetEntPosition(entity, {r.x(), r.y(), r.z()}, true);
}

void FillCharacterPorts(CharacterPorts& ports) {
    ports.createSweepContext = [](scene::EntityRecord& entity, xrMotionState& motion, btConvexShape& shape) {
        ConstructEntSweepContext(entity, motion, shape);
    };
    ports.destroySweepContext = [](scene::EntityRecord& entity) { DestroyEntSweepContext(entity); };
    ports.requestSweep = [](scene::EntityRecord& entity, const render::Vector3& target) {
        RequestEntSweep(entity, btVector3(target.x, target.y, target.z));
    };
    ports.peekWaitingEnt = [](scene::EntityRecord*& entity, bool& hasContext, std::uint32_t& stamp) {
        return PeekWaitingEnt(entity, hasContext, stamp);
    };
    ports.finishWaitingEnt = [](scene::EntityRecord& entity) { FinishWaitingEnt(entity); };
}

void FillCharacterExecutorPorts(ExecutorPorts& ports) {
    ports.runSweepPass = [] { RunSweepPass(); };
}

}  // namespace orv::physics
