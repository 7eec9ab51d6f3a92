#pragma once

#include "physics/common/math/P2Mat33.h"
#include "physics/common/math/P2Vec3.h"
#include "physics/dynamics/joints/P2Joint.h"
#include "physics/dynamics/joints/P2JointDef.h"

namespace physics {

/// Definition of a weld joint (angle in radians).
class P2WeldJointDef : public P2JointDef {
public:
    P2WeldJointDef() { type = 8; }
    P2Vec2 localAnchorA;
    P2Vec2 localAnchorB;
    /// Body B's angle minus body A's angle to be held.
    double referenceAngle = 0.0;

    /// Welds bA and bB at one world anchor in their present relative angle.
    void initialize(P2Body* bA, P2Body* bB, const P2Vec2& anchor);
};

/// Glues two bodies together: a point of B held on a point of A at a fixed relative angle.
class P2WeldJoint : public P2Joint {
public:
    P2Vec2 m_localAnchorA;
    P2Vec2 m_localAnchorB;
    double m_referenceAngle = 0.0;
    /// Accumulated impulses: x and y of the point rows, z of the angle row.
    P2Vec3 m_impulse;
    P2Mat33 m_mass;

    explicit P2WeldJoint(const P2WeldJointDef& def);

    P2Vec2 getAnchorA() const override;
    P2Vec2 getAnchorB() const override;
    P2Vec2 getReactionForce(double inv_dt) const override;
    double getReactionTorque(double inv_dt) const override { return inv_dt * m_impulse.z; }
    void initVelocityConstraints(const P2TimeStep& step) override;
    void solveVelocityConstraints(const P2TimeStep& step) override;
    bool solvePositionConstraints(double baumgarte) override;
};

}  // namespace physics
