#pragma once

#include "physics/common/math/P2Mat22.h"
#include "physics/dynamics/joints/P2AxisJoint.h"
#include "physics/dynamics/joints/P2JointDef.h"

namespace physics {

/// Definition of a line joint (translations in physics units).
class P2LineJointDef : public P2JointDef {
public:
    P2LineJointDef() { type = 7; }
    P2Vec2 localAnchorA;
    P2Vec2 localAnchorB;
    /// Line direction in body A's frame (not normalised).
    P2Vec2 localAxisA{1.0, 0.0};
    bool enableLimit = false;
    double lowerTranslation = 0.0;
    double upperTranslation = 0.0;
    bool enableMotor = false;
    double maxMotorForce = 0.0;
    /// Physics units per second along the line.
    double motorSpeed = 0.0;

    /// Links bA and bB at one world anchor moving along a world axis (kept unnormalised).
    void initialize(P2Body* bA, P2Body* bB, const P2Vec2& anchor, const P2Vec2& axis);
};

/// Lets body B move along a line fixed in body A, both free to turn, with an optional
/// translation limit and motor.
class P2LineJoint : public P2AxisJoint {
public:
    P2Mat22 m_K;
    /// Accumulated impulses: x perpendicular, y limit.
    P2Vec2 m_impulse;

    explicit P2LineJoint(const P2LineJointDef& def);

    P2Vec2 getReactionForce(double inv_dt) const override;
    /// The limit impulse times inv_dt.
    double getReactionTorque(double inv_dt) const override { return inv_dt * m_impulse.y; }
    void initVelocityConstraints(const P2TimeStep& step) override;
    void solveVelocityConstraints(const P2TimeStep& step) override;
    bool solvePositionConstraints(double baumgarte) override;

    double getMaxMotorForce() const { return m_maxMotorForce; }

private:
    /// m_K from the present lever arms (perpendicular and axis rows).
    void computeMass();
};

}  // namespace physics
