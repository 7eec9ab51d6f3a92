#pragma once

#include "physics/common/math/P2Mat22.h"
#include "physics/dynamics/joints/P2Joint.h"
#include "physics/dynamics/joints/P2JointDef.h"

namespace physics {

/// Definition of a friction joint (force in mass x physics units / s^2, torque likewise x units).
class P2FrictionJointDef : public P2JointDef {
public:
    P2FrictionJointDef() { type = 9; }
    P2Vec2 localAnchorA;
    P2Vec2 localAnchorB;
    double maxForce = 0.0;
    double maxTorque = 0.0;

    /// Links bA and bB at one world anchor; the maximum force and torque stay as they are.
    void initialize(P2Body* bA, P2Body* bB, const P2Vec2& anchor);
};

/// Resists relative sliding and turning of two bodies with a bounded force and torque.
class P2FrictionJoint : public P2Joint {
public:
    P2Vec2 m_localAnchorA;
    P2Vec2 m_localAnchorB;
    /// Inverse of the linear row's effective-mass matrix.
    P2Mat22 m_linearMass;
    double m_angularMass = 0.0;
    P2Vec2 m_linearImpulse;
    double m_angularImpulse = 0.0;
    double m_maxForce = 0.0;
    double m_maxTorque = 0.0;

    explicit P2FrictionJoint(const P2FrictionJointDef& def);

    P2Vec2 getAnchorA() const override;
    P2Vec2 getAnchorB() const override;
    P2Vec2 getReactionForce(double inv_dt) const override;
    double getReactionTorque(double inv_dt) const override { return inv_dt * m_angularImpulse; }
    void initVelocityConstraints(const P2TimeStep& step) override;
    void solveVelocityConstraints(const P2TimeStep& step) override;
    /// Friction has no position error: always true.
    bool solvePositionConstraints(double) override { return true; }

    void setMaxForce(double force) { m_maxForce = force; }
    double getMaxForce() const { return m_maxForce; }
    void setMaxTorque(double torque) { m_maxTorque = torque; }
    double getMaxTorque() const { return m_maxTorque; }
};

}  // namespace physics
