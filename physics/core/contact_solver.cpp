#include "physics/core/contact_solver.h"

#include "physics/core/executor_ports.h"

namespace orv::physics {

void xrSequentialImpulseSolver::convertContacts(btPersistentManifold** manifolds, int count,
                                                const btContactSolverInfo& info) {
    auto* hook = GetExecutorPorts().onContactPoint;
    if (hook != nullptr) {
        for (int i = 0; i < count; ++i) {
            btPersistentManifold& manifold = *manifolds[i];
            auto* object0 = const_cast<btCollisionObject*>(manifold.getBody0());
            auto* object1 = const_cast<btCollisionObject*>(manifold.getBody1());
            // The solver bodies the base conversion takes for the pair (made here first, found there
            // again); a pair of two bodies that cannot move gives no constraints and no contacts.
            const int a = getOrInitSolverBody(*object0, info.m_timeStep);
            const int b = getOrInitSolverBody(*object1, info.m_timeStep);
            if (m_tmpSolverBodyPool[a].m_invMass.fuzzyZero() && m_tmpSolverBodyPool[b].m_invMass.fuzzyZero()) continue;
            const btScalar threshold = manifold.getContactProcessingThreshold();
            for (int j = 0; j < manifold.getNumContacts(); ++j) {
                const btManifoldPoint& point = manifold.getContactPoint(j);
                if (point.getDistance() <= threshold) hook(*object0, *object1, point);
            }
        }
    }
    btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
}

}  // namespace orv::physics
