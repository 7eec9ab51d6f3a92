#pragma once

#include <cstdint>

#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Mat22.h"
#include "physics/common/math/P2Vec2.h"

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
    /// The contact that `manifold` is in and that contact's serial when the solver took it: a
    /// holder outside the physics tells by them whether the manifold is still that contact's (the
    /// solver never reads them).
    const P2Contact* contact = nullptr;
    std::uint64_t contactSerial = 0;
};

}  // namespace physics
