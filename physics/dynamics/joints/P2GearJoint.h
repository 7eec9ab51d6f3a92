#pragma once

#include "physics/dynamics/joints/P2Jacobian.h"
#include "physics/dynamics/joints/P2Joint.h"
#include "physics/dynamics/joints/P2JointDef.h"

namespace physics {

class P2PrismaticJoint;
class P2RevoluteJoint;

/// Definition of a gear joint: two revolute or prismatic joints, each fixing a moving body
/// (its body B) to a ground (its body A). bodyA and bodyB are set to those two moving bodies.
class P2GearJointDef : public P2JointDef {
public:
    P2GearJointDef() { type = 6; }
    P2Joint* joint1 = nullptr;
    P2Joint* joint2 = nullptr;
    double ratio = 1.0;
};

/// Couples two joints so that coordinate1 + ratio * coordinate2 stays constant (an angle in
/// radians or a translation in physics units each).
class P2GearJoint : public P2Joint {
public:
    P2Body* m_ground1 = nullptr;
    P2Body* m_ground2 = nullptr;
    P2RevoluteJoint* m_revolute1 = nullptr;
    P2PrismaticJoint* m_prismatic1 = nullptr;
    P2RevoluteJoint* m_revolute2 = nullptr;
    P2PrismaticJoint* m_prismatic2 = nullptr;
    P2Vec2 m_groundAnchor1;
    P2Vec2 m_groundAnchor2;
    P2Vec2 m_localAnchor1;
    P2Vec2 m_localAnchor2;
    P2Jacobian m_J;
    double m_constant = 0.0;
    double m_ratio = 0.0;
    double m_mass = 0.0;
    double m_impulse = 0.0;

    /// Throws std::invalid_argument when joint1 or joint2 is missing, P2InvalidCast ("Invalid
    /// Cast") when one is neither a revolute nor a prismatic joint.
    explicit P2GearJoint(const P2GearJointDef& def);

    P2Vec2 getAnchorA() const override;
    P2Vec2 getAnchorB() const override;
    P2Vec2 getReactionForce(double inv_dt) const override;
    double getReactionTorque(double inv_dt) const override;
    void initVelocityConstraints(const P2TimeStep& step) override;
    void solveVelocityConstraints(const P2TimeStep& step) override;
    /// Always true: the gear never holds the position passes back.
    bool solvePositionConstraints(double baumgarte) override;

    double getRatio() const { return m_ratio; }
    /// Stores the ratio only: the constant kept since construction stays.
    void setRatio(double ratio) { m_ratio = ratio; }

private:
    double coordinate1() const;
    double coordinate2() const;
};

}  // namespace physics
