#pragma once

#include "physics/dynamics/joints/P2Joint.h"
#include "physics/dynamics/joints/P2JointDef.h"

namespace physics {

/// Definition of a pulley joint (points in world or body coordinates as named, physics units).
class P2PulleyJointDef : public P2JointDef {
public:
    /// Pulleys let their bodies collide by default.
    P2PulleyJointDef() {
        type = 4;
        collideConnected = true;
    }
    /// World points of the two pulley wheels.
    P2Vec2 groundAnchorA{-1.0, 1.0};
    P2Vec2 groundAnchorB{1.0, 1.0};
    /// Rope ends in the bodies' frames.
    P2Vec2 localAnchorA{-1.0, 0.0};
    P2Vec2 localAnchorB{1.0, 0.0};
    double lengthA = 0.0;
    double maxLengthA = 0.0;
    double lengthB = 0.0;
    double maxLengthB = 0.0;
    /// Block-and-tackle ratio.
    double ratio = 1.0;

    /// Hangs bA and bB from the wheels gaA and gaB by rope ends at anchorA and anchorB (world
    /// points); lengths and maximum lengths follow from the present positions.
    void initialize(P2Body* bA, P2Body* bB, const P2Vec2& gaA, const P2Vec2& gaB, const P2Vec2& anchorA,
                    const P2Vec2& anchorB, double r);
};

/// Hangs two bodies from two fixed wheels on one rope: length1 + ratio * length2 <= constant,
/// each side also no longer than its maximum.
class P2PulleyJoint : public P2Joint {
public:
    /// Shortest rope a side keeps when the maximum lengths are worked out (physics units).
    static double p2_minPulleyLength;

    P2Body* m_ground = nullptr;
    P2Vec2 m_groundAnchor1;
    P2Vec2 m_groundAnchor2;
    P2Vec2 m_localAnchor1;
    P2Vec2 m_localAnchor2;
    P2Vec2 m_u1;
    P2Vec2 m_u2;
    double m_constant = 0.0;
    double m_ratio = 0.0;
    double m_maxLength1 = 0.0;
    double m_maxLength2 = 0.0;
    double m_pulleyMass = 0.0;
    double m_limitMass1 = 0.0;
    double m_limitMass2 = 0.0;
    double m_impulse = 0.0;
    double m_limitImpulse1 = 0.0;
    double m_limitImpulse2 = 0.0;
    int m_state = e_inactiveLimit;
    int m_limitState1 = e_inactiveLimit;
    int m_limitState2 = e_inactiveLimit;

    explicit P2PulleyJoint(const P2PulleyJointDef& def);

    P2Vec2 getAnchorA() const override;
    P2Vec2 getAnchorB() const override;
    P2Vec2 getReactionForce(double inv_dt) const override;
    double getReactionTorque(double) const override { return 0.0; }
    void initVelocityConstraints(const P2TimeStep& step) override;
    void solveVelocityConstraints(const P2TimeStep& step) override;
    bool solvePositionConstraints(double baumgarte) override;

    P2Vec2 getGroundAnchorA() const override;
    P2Vec2 getGroundAnchorB() const override;
    /// Present rope length of side A / side B (physics units).
    double getLength1() const;
    double getLength2() const;
    double getRatio() const { return m_ratio; }
};

}  // namespace physics
