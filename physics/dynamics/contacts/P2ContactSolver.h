#pragma once

#include "physics/collision/P2WorldManifold.h"
#include "physics/common/P2StorageLife.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/contacts/P2ContactConstraint.h"
#include "physics/dynamics/contacts/P2PositionSolverManifold.h"

namespace physics {

class P2Contact;

/// Sequential-impulse contact solver with warm starting, friction, restitution, a two-point
/// block solver and position correction. Reused for every island.
class P2ContactSolver {
public:
    /// Shared by every solver and rewritten at each use: the world normal and points of the
    /// manifold `initialize` reads, and those of the constraint the position pass corrects.
    static P2WorldManifold s_worldManifold;
    static P2PositionSolverManifold s_psm;

    P2TimeStep m_step;
    /// Grows to the largest island solved so far; its life moves on when it does.
    P2LivedVector<P2ContactConstraint> m_constraints;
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
