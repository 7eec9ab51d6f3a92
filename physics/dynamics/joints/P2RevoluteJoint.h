#pragma once

#include "physics/common/math/P2Mat22.h"
#include "physics/common/math/P2Mat33.h"
#include "physics/common/math/P2Vec3.h"
#include "physics/dynamics/joints/P2Joint.h"
#include "physics/dynamics/joints/P2JointDef.h"

namespace physics {

/// Definition of a revolute joint (angles in radians, speeds in radians per second).
class P2RevoluteJointDef : public P2JointDef {
public:
    P2RevoluteJointDef() { type = 1; }
    P2Vec2 localAnchorA;
    P2Vec2 localAnchorB;
    /// Body B's angle minus body A's at which the joint angle is 0.
    double referenceAngle = 0.0;
    bool enableLimit = false;
    double lowerAngle = 0.0;
    double upperAngle = 0.0;
    bool enableMotor = false;
    double motorSpeed = 0.0;
    double maxMotorTorque = 0.0;

    /// Links bA and bB at one world anchor; the reference angle becomes their present angle
    /// difference.
    void initialize(P2Body* bA, P2Body* bB, const P2Vec2& anchor);
};

/// Pins a point of body B to a point of body A (a hinge), with an optional angle limit and motor.
class P2RevoluteJoint : public P2Joint {
public:
    // The velocity passes' fields first and together (fewer cache lines per joint).
    /// Anchor offsets from the centres of mass at the step's start (world orientation).
    P2Vec2 m_rA;
    P2Vec2 m_rB;
    /// Accumulated impulses: x and y of the point constraint, z of the limit.
    P2Vec3 m_impulse;
    double m_motorImpulse = 0.0;
    /// Effective mass of the point and angle rows.
    P2Mat33 m_mass;
    /// 1 / (iA + iB), or 0 when neither body can turn.
    double m_motorMass = 0.0;
    int m_limitState = e_inactiveLimit;
    bool m_enableMotor = false;
    bool m_enableLimit = false;
    double m_motorSpeed = 0.0;
    double m_maxMotorTorque = 0.0;
    P2Vec2 m_localAnchor1;
    P2Vec2 m_localAnchor2;
    double m_referenceAngle = 0.0;
    double m_lowerAngle = 0.0;
    double m_upperAngle = 0.0;
    // Work fields of the solver passes, overwritten before use: the position pass's
    // effective-mass matrix and its three terms (the bodies' masses, A's and B's turning), the
    // velocity pass's solutions (3x3, 2x2 without the limit, 2x2 with the limit impulse dropped).
    P2Mat22 K;
    P2Mat22 K1;
    P2Mat22 K2;
    P2Mat22 K3;
    P2Vec3 impulse3;
    P2Vec2 impulse2;
    P2Vec2 reduced;
    /// The position pass's solution, shared by every revolute joint.
    static P2Vec2 tImpulse;

    explicit P2RevoluteJoint(const P2RevoluteJointDef& def);

    P2Vec2 getAnchorA() const override;
    P2Vec2 getAnchorB() const override;
    P2Vec2 getReactionForce(double inv_dt) const override;
    /// The limit's torque only (not the motor's).
    double getReactionTorque(double inv_dt) const override { return inv_dt * m_impulse.z; }
    void initVelocityConstraints(const P2TimeStep& step) override;
    void solveVelocityConstraints(const P2TimeStep& step) override;
    /// The velocity pass called on its own (outside a step): the anchor offsets are taken from
    /// the bodies as they are now. Within a step the bodies do not move between
    /// `initVelocityConstraints` and the velocity passes, so the offsets it kept are the same.
    void solveVelocityConstraintsAlone(const P2TimeStep& step);
    bool solvePositionConstraints(double baumgarte) override;

    /// aB - aA - reference angle (radians).
    double getJointAngle() const;
    /// wB - wA (radians per second).
    double getJointSpeed() const;
    bool isLimitEnabled() const { return m_enableLimit; }
    void enableLimit(bool flag) { m_enableLimit = flag; }
    double getLowerLimit() const { return m_lowerAngle; }
    double getUpperLimit() const { return m_upperAngle; }
    /// Not checked for order.
    void setLimits(double lower, double upper) {
        m_lowerAngle = lower;
        m_upperAngle = upper;
    }
    /// Wakes both bodies, then answers the flag.
    bool isMotorEnabled();
    void enableMotor(bool flag) { m_enableMotor = flag; }
    /// Wakes both bodies.
    void setMotorSpeed(double speed);
    double getMotorSpeed() const { return m_motorSpeed; }
    void setMaxMotorTorque(double torque) { m_maxMotorTorque = torque; }
    /// The configured largest torque, not the torque applied in the last step.
    double getMotorTorque() const { return m_maxMotorTorque; }
};

}  // namespace physics
