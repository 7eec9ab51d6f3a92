#pragma once

#include "physics/common/math/P2Mat33.h"
#include "physics/common/math/P2Vec3.h"
#include "physics/dynamics/joints/P2AxisJoint.h"
#include "physics/dynamics/joints/P2JointDef.h"

namespace physics {

/// Definition of a prismatic joint (translations in physics units, angle in radians).
class P2PrismaticJointDef : public P2JointDef {
public:
    P2PrismaticJointDef() { type = 2; }
    P2Vec2 localAnchorA;
    P2Vec2 localAnchorB;
    /// Slide axis in body A's frame (not normalised).
    P2Vec2 localAxisA{1.0, 0.0};
    double referenceAngle = 0.0;
    bool enableLimit = false;
    double lowerTranslation = 0.0;
    double upperTranslation = 0.0;
    bool enableMotor = false;
    double maxMotorForce = 0.0;
    /// Physics units per second along the axis.
    double motorSpeed = 0.0;

    /// Links bA and bB at one world anchor sliding along a world axis (kept unnormalised).
    void initialize(P2Body* bA, P2Body* bB, const P2Vec2& anchor, const P2Vec2& axis);
};

/// Lets body B slide along an axis fixed in body A without turning, with an optional
/// translation limit and motor.
class P2PrismaticJoint : public P2AxisJoint {
public:
    double m_refAngle = 0.0;
    P2Mat33 m_K;
    /// Accumulated impulses: x perpendicular, y angular, z limit.
    P2Vec3 m_impulse;

    explicit P2PrismaticJoint(const P2PrismaticJointDef& def);

    P2Vec2 getReactionForce(double inv_dt) const override;
    double getReactionTorque(double inv_dt) const override { return inv_dt * m_impulse.y; }
    void initVelocityConstraints(const P2TimeStep& step) override;
    void solveVelocityConstraints(const P2TimeStep& step) override;
    bool solvePositionConstraints(double baumgarte) override;

private:
    /// m_K from the present lever arms (perpendicular, angle and axis rows).
    void computeMass();
};

}  // namespace physics
