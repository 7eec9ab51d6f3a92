#pragma once

#include "physics/common/math/P2Mat33.h"
#include "physics/common/math/P2Vec3.h"
#include "physics/dynamics/joints/P2Joint.h"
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
class P2PrismaticJoint : public P2Joint {
public:
    P2Vec2 m_localAnchor1;
    P2Vec2 m_localAnchor2;
    P2Vec2 m_localXAxis1;
    P2Vec2 m_localYAxis1;
    double m_refAngle = 0.0;
    P2Vec2 m_axis;
    P2Vec2 m_perp;
    double m_s1 = 0.0, m_s2 = 0.0;
    double m_a1 = 0.0, m_a2 = 0.0;
    P2Mat33 m_K;
    /// Accumulated impulses: x perpendicular, y angular, z limit.
    P2Vec3 m_impulse;
    double m_motorMass = 0.0;
    double m_motorImpulse = 0.0;
    double m_lowerTranslation = 0.0;
    double m_upperTranslation = 0.0;
    double m_maxMotorForce = 0.0;
    double m_motorSpeed = 0.0;
    bool m_enableLimit = false;
    bool m_enableMotor = false;
    int m_limitState = e_inactiveLimit;

    explicit P2PrismaticJoint(const P2PrismaticJointDef& def);

    P2Vec2 getAnchorA() const override;
    P2Vec2 getAnchorB() const override;
    P2Vec2 getReactionForce(double inv_dt) const override;
    double getReactionTorque(double inv_dt) const override { return inv_dt * m_impulse.y; }
    void initVelocityConstraints(const P2TimeStep& step) override;
    void solveVelocityConstraints(const P2TimeStep& step) override;
    bool solvePositionConstraints(double baumgarte) override;

    /// Anchor B's offset from anchor A along the axis (physics units).
    double getJointTranslation() const;
    double getJointSpeed() const;
    bool isLimitEnabled() const { return m_enableLimit; }
    double getLowerLimit() const { return m_lowerTranslation; }
    double getUpperLimit() const { return m_upperTranslation; }
    bool isMotorEnabled() const { return m_enableMotor; }
    double getMotorSpeed() const { return m_motorSpeed; }
    /// The accumulated motor impulse of the last step (not divided by its length).
    double getMotorForce() const { return m_motorImpulse; }
    // These setters wake both bodies first.
    void enableLimit(bool flag);
    void setLimits(double lower, double upper);
    void enableMotor(bool flag);
    void setMotorSpeed(double speed);
    void setMaxMotorForce(double force);

private:
    void wakeBodies();
};

}  // namespace physics
