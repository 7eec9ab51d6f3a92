#pragma once

#include <vector>

#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/contacts/P2ContactConstraint.h"

namespace physics {

class P2Contact;

/// Sequential-impulse contact solver with warm starting, friction, restitution, a two-point
/// block solver and position correction. Reused for every island.
class P2ContactSolver {
public:
    P2TimeStep m_step;
    std::vector<P2ContactConstraint> m_constraints;
    int m_constraintCount = 0;

    /// Makes the constraints of the contacts; refuses a contact without fixtures.
    void initialize(const P2TimeStep& step, P2Contact* const* contacts, int contactCount);
    /// initialize for an island, whose contacts are the world's and have their fixtures.
    void load(const P2TimeStep& step, P2Contact* const* contacts, int contactCount);
    void initVelocityConstraints(const P2TimeStep& step);
    void solveVelocityConstraints();
    void finalizeVelocityConstraints();
    /// One position pass; true when the worst separation is above -1.5 linear slops.
    bool solvePositionConstraints(double baumgarte);
};

}  // namespace physics
