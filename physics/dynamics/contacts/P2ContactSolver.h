#pragma once

#include <vector>

#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Mat22.h"
#include "physics/common/math/P2Vec2.h"
#include "physics/dynamics/P2TimeStep.h"

namespace physics {

class P2Body;
class P2Contact;
class P2Manifold;

/// Solver data of one contact point.
class P2ContactConstraintPoint {
public:
    P2Vec2 localPoint;
    /// Contact point relative to the centres of mass (world axes).
    P2Vec2 rA;
    P2Vec2 rB;
    double normalImpulse = 0.0;
    double tangentImpulse = 0.0;
    double normalMass = 0.0;
    double tangentMass = 0.0;
    double equalizedMass = 0.0;
    double velocityBias = 0.0;
};

/// Solver data of one touching contact.
class P2ContactConstraint {
public:
    P2ContactConstraintPoint points[P2Settings::p2_maxManifoldPoints];
    P2Vec2 localPlaneNormal;
    P2Vec2 localPoint;
    /// World normal from body A towards body B.
    P2Vec2 normal;
    P2Mat22 normalMass;
    P2Mat22 K;
    P2Body* bodyA = nullptr;
    P2Body* bodyB = nullptr;
    int type = 0;
    double radius = 0.0;
    double friction = 0.0;
    double restitution = 0.0;
    int pointCount = 0;
    P2Manifold* manifold = nullptr;
};

/// World normal, points and separations of one constraint at the bodies' current transforms.
class P2PositionSolverManifold {
public:
    P2Vec2 m_normal;
    P2Vec2 m_points[P2Settings::p2_maxManifoldPoints];
    double m_separations[P2Settings::p2_maxManifoldPoints] = {0.0, 0.0};

    void initialize(const P2ContactConstraint& cc);
};

/// Sequential-impulse contact solver with warm starting, friction, restitution, a two-point
/// block solver and position correction. Reused for every island.
class P2ContactSolver {
public:
    P2TimeStep m_step;
    std::vector<P2ContactConstraint> m_constraints;
    int m_constraintCount = 0;

    void initialize(const P2TimeStep& step, P2Contact* const* contacts, int contactCount);
    void initVelocityConstraints(const P2TimeStep& step);
    void solveVelocityConstraints();
    void finalizeVelocityConstraints();
    /// One position pass; true when the worst separation is above -1.5 linear slops.
    bool solvePositionConstraints(double baumgarte);
};

}  // namespace physics
