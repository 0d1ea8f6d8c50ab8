#pragma once
// The solver every world shares: the library's sequential impulse solver, which also hands each
// contact point it turns into a contact constraint to the contact hook (executor_ports.h), during
// the step, with the manifold's two bodies. The library's own callbacks do not give these calls:
// the contact-added callback fires only for objects flagged for custom material callbacks and once
// per new point, and the contact-processed callback misses pairs such as a sphere on a sphere.
#include <btBulletDynamicsCommon.h>

namespace orv::physics {

class xrSequentialImpulseSolver : public btSequentialImpulseConstraintSolver {
 protected:
    void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override;
};

}  // namespace orv::physics
