#include "physics/core/contact_solver.h"

#include <atomic>
#include <mutex>

#include "physics/core/executor_ports.h"
#include "physics/core/physics_locks.h"

namespace orv::physics {
namespace {

std::atomic<std::int32_t> g_feedbackBodies{0};

}  // namespace

void CountContactFeedbackBody(bool added) { g_feedbackBodies.fetch_add(added ? 1 : -1, std::memory_order_relaxed); }

std::int32_t ContactFeedbackBodyCount() { return g_feedbackBodies.load(std::memory_order_relaxed); }

void xrSequentialImpulseSolver::convertContacts(btPersistentManifold** manifolds, int count,
                                                const btContactSolverInfo& info) {
    auto* hook = GetExecutorPorts().onContactManifold;
    if (hook == nullptr || ContactFeedbackBodyCount() <= 0) {
        btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
        return;
    }
    // One pass, each manifold converted and then handed to the hook while its points are still in
    // the cache. The conversion adds one contact constraint per point within the manifold's
    // processing threshold, and none for a pair of two bodies that cannot move; the hook records
    // exactly those points, so a manifold that added no constraint has nothing to record. The
    // conversion writes only the points' friction directions and flags, which the hook does not read.
    // The hook's two locks are taken once around the pass, as the motion-state callbacks of a step
    // take the transform lock once: each manifold's takes are then nested ones, which only count.
    std::lock_guard transforms(EntityTransformLock());
    std::lock_guard contacts(ContactLock());
    for (int i = 0; i < count; ++i) {
        btPersistentManifold& manifold = *manifolds[i];
        const int before = m_tmpSolverContactConstraintPool.size();
        convertContact(&manifold, info);
        if (m_tmpSolverContactConstraintPool.size() != before) hook(manifold);
    }
}

}  // namespace orv::physics
