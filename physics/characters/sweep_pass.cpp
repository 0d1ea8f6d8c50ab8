#include "physics/characters/sweep_pass.h"

#include <mutex>
#include <vector>

#include "host/app/loop/physics_glue.h"
#include "physics/bodies/motion_state.h"
#include "physics/bodies/rigid_body.h"
#include "physics/characters/sweep_moves.h"
#include "physics/core/physics_locks.h"
#include "scene/transforms/transform_commits.h"

namespace orv::physics {
namespace {

// Moves the body to the new target before the sweep, as the step would find it.
void MoveBody(EntSweepContext& context) {
    btRigidBody& body = *context.body;
    body.translate(context.target - body.getWorldTransform().getOrigin());
    body.activate(false);
}

// The response as the sweep runs it: 1 and 2 as they are, any other value the default slide (0).
std::uint8_t SweepModeOf(std::int32_t response) {
    return static_cast<std::uint8_t>(response == 1 || response == 2 ? response : 0);
}

// A sweep a pass took: the context and what the sweep uses of it, copied with the movement lock
// held when the pass began (the main thread may change the context's request and settings while
// the sweep runs): the target, the maximum slope, the response (0 slide with the slope limit, 1
// slide without it, 2 stop) and whether the entity still had its physics.
struct TakenSweep {
    btVector3 target{0, 0, 0};
    EntSweepContext* context = nullptr;
    float maxSlope = 0.0f;
    std::uint8_t mode = 0;
    bool movesBody = false;
};

// The sweeps of the running pass, in list order, at the front. Kept from pass to pass (the pass
// runs within an executor run, under the step lock), so that a pass allocates nothing once the
// vector has held as many.
std::vector<TakenSweep>& TakenSweeps() {
    static std::vector<TakenSweep> taken;
    return taken;
}

void RunSweep(EntSweepContext& context, SweepScratch& scratch, std::uint8_t mode) {
    switch (mode) {
        case 1:
            SweepEntSlide(context, scratch, false);
            break;
        case 2:
            SweepEntStop(context, scratch);
            break;
        default:
            SweepEntSlide(context, scratch, true);
            break;
    }
}

}  // namespace

void RunSweepPass() {
    std::unique_lock movement(MovementLock());
    auto& list = SweepList();
    const std::uint32_t pass = SweepPassNumber()++;
    SweepRun& run = CurrentSweepRun();
    const std::uint32_t runNumber = ++run.number;
    // Every context of this pass leaves the list at once: resets applied, requested sweeps marked
    // running (they carry the run's number) with what they sweep with copied out. A running context
    // is never freed by the main thread (an entity killed meanwhile only marks it), so the sweeps
    // below need no list link and no lock. Contexts queued after this point, the running ones
    // included, carry the next pass's number. The taken ones are kept in list order. They are the
    // front of the list, which is cut after them at once. Only the context's request line is read
    // here; the sweep reads the others.
    std::vector<TakenSweep>& taken = TakenSweeps();
    std::size_t count = 0;
    auto* node = list.first;
    while (node != nullptr) {
        auto* context = node->owner;
        if (context->passStamp != pass) break;
        node = node->next;
        context->link.next = context->link.prev = nullptr;
        context->flags &= ~kSweepListed;
        if ((context->flags & kSweepResetRequested) != 0) {
            context->flags &= ~kSweepResetRequested;
            context->result = context->target = context->resetPosition;
            context->world = context->resetWorld;
        }
        if ((context->flags & kSweepDestroyRequested) != 0) {
            FreeSweepContext(context);
        } else if ((context->flags & kSweepRequested) != 0) {
            context->flags &= ~kSweepRequested;
            context->sweepRun = runNumber;
            if (count == taken.size()) taken.resize(count * 2 + 64);
            TakenSweep& sweep = taken[count++];
            sweep.target = context->requestedTarget;
            sweep.context = context;
            sweep.maxSlope = context->maxSlope;
            sweep.mode = SweepModeOf(context->responseMode);
            sweep.movesBody = context->hasEntity;
        }
    }
    CutListFrontBefore(list, node);
    if (count == 0) return;
    run.running = true;
    movement.unlock();
    // In list order, each body moved just before its own sweep, as one context at a time would.
    SweepScratch scratch;
    for (std::size_t i = 0; i < count; ++i) {
        const TakenSweep& sweep = taken[i];
        EntSweepContext& context = *sweep.context;
        scratch.start = context.target;
        context.target = sweep.target;
        if (sweep.movesBody) MoveBody(context);
        scratch.maxSlope = sweep.maxSlope;
        RunSweep(context, scratch, sweep.mode);
    }
    movement.lock();
    run.running = false;
    EntSweepContext* doomed = run.doomed;
    run.doomed = nullptr;
    while (doomed != nullptr) {
        EntSweepContext* context = doomed;
        doomed = context->doomedNext;
        // Requested again during its sweep and then killed, it waits in the list for a pass that
        // must not find it.
        if ((context->flags & kSweepListed) != 0) UnlinkListNode(list, &context->link, false);
        FreeSweepContext(context);
    }
}

bool FinishWaitingEnts(std::uint32_t published) {
    auto& waiting = WaitingEnts();
    // In list order, each from the front. Placing an entity during the hand-over requests no sweep,
    // so the list changes only here meanwhile.
    while (auto* first = waiting.first) {
        auto* context = first->owner;
        if (host::PhysicsFrameNotOlderThan(context->requestStamp, published)) return true;
        TakeFirstListNode(waiting);
        context->waiting = false;
        // A context leaves the waiting list before it loses its entity.
        const btVector3& r = context->result;
        scene::SetEntPosition(*context->entity, {r.x(), r.y(), r.z()}, true);
    }
    return false;
}

void FillCharacterPorts(CharacterPorts& ports) {
    ports.createSweepContext = [](scene::EntityRecord& entity, xrMotionState& motion, btConvexShape& shape) {
        ConstructEntSweepContext(entity, motion, shape);
    };
    ports.destroySweepContext = [](scene::EntityRecord& entity) { DestroyEntSweepContext(entity); };
    ports.requestSweep = RequestEntSweep;
    ports.resetSweep = ResetEntSweep;
    ports.finishWaitingEnts = [](std::uint32_t published) { return FinishWaitingEnts(published); };
}

void FillCharacterExecutorPorts(ExecutorPorts& ports) {
    ports.runSweepPass = [] { RunSweepPass(); };
}

}  // namespace orv::physics
