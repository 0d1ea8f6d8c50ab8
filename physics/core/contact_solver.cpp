#include "physics/core/contact_solver.h"

#include <atomic>

#include "physics/core/executor_ports.h"

namespace orv::physics {
namespace {

std::atomic<std::int32_t> g_feedbackBodies{0};

}  // namespace

void CountContactFeedbackBody(bool added) { g_feedbackBodies.fetch_add(added ? 1 : -1, std::memory_order_relaxed); }

std::int32_t ContactFeedbackBodyCount() { return g_feedbackBodies.load(std::memory_order_relaxed); }

void xrSequentialImpulseSolver::convertContacts(btPersistentManifold** manifolds, int count,
                                                const btContactSolverInfo& info) {
    auto* hook = GetExecutorPorts().onContactManifold;
    if (hook != nullptr && ContactFeedbackBodyCount() > 0) {
        for (int i = 0; i < count; ++i) {
            btPersistentManifold& manifold = *manifolds[i];
            auto* object0 = const_cast<btCollisionObject*>(manifold.getBody0());
            auto* object1 = const_cast<btCollisionObject*>(manifold.getBody1());
            // The solver bodies the base conversion takes for the pair (made here first, found there
            // again); a pair of two bodies that cannot move gives no constraints and no contacts.
            const int a = getOrInitSolverBody(*object0, info.m_timeStep);
            const int b = getOrInitSolverBody(*object1, info.m_timeStep);
            if (m_tmpSolverBodyPool[a].m_invMass.fuzzyZero() && m_tmpSolverBodyPool[b].m_invMass.fuzzyZero()) continue;
            if (manifold.getNumContacts() != 0) hook(manifold);
        }
    }
    btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
}

}  // namespace orv::physics
