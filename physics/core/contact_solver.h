#pragma once
// The solver every world shares: the library's sequential impulse solver, which also hands each
// contact point it turns into a contact constraint to the contact hook (executor_ports.h), during
// the step, with the manifold's two bodies. The library's own callbacks do not give these calls:
// the contact-added callback fires only for objects flagged for custom material callbacks and once
// per new point, and the contact-processed callback misses pairs such as a sphere on a sphere.
#include <btBulletDynamicsCommon.h>

#include <cstdint>

namespace orv::physics {

// The bodies whose entities record their contacts. While there are none, no contact point can be
// recorded, and the solver hands none to the hook: a step then pays nothing for contacts.
void CountContactFeedbackBody(bool added);
std::int32_t ContactFeedbackBodyCount();

class xrSequentialImpulseSolver : public btSequentialImpulseConstraintSolver {
 protected:
    void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override;
};

}  // namespace orv::physics
