#pragma once

#include "physics/dynamics/joints/P2Joint.h"
#include "physics/dynamics/joints/P2JointDef.h"

namespace physics {

/// Definition of a distance joint: two body-local anchors kept `length` apart, optionally soft.
class P2DistanceJointDef : public P2JointDef {
public:
    P2DistanceJointDef() { type = 3; }
    P2Vec2 localAnchorA;
    P2Vec2 localAnchorB;
    /// Rest length (physics units).
    double length = 1.0;
    /// Spring frequency in hertz; 0 makes the joint rigid.
    double frequencyHz = 0.0;
    /// 0 no damping, 1 critical.
    double dampingRatio = 0.0;

    /// Links bA and bB at two world anchors; the length becomes their distance and the joint
    /// rigid again (frequency and damping 0).
    void initialize(P2Body* bA, P2Body* bB, const P2Vec2& anchorA, const P2Vec2& anchorB);
};

/// Keeps two anchors at a fixed distance (a rod), or pulls them towards it as a spring-damper.
class P2DistanceJoint : public P2Joint {
public:
    P2Vec2 m_localAnchor1;
    P2Vec2 m_localAnchor2;
    /// Unit direction from anchor A to anchor B, refreshed each step.
    P2Vec2 m_u;
    double m_frequencyHz = 0.0;
    double m_dampingRatio = 0.0;
    double m_gamma = 0.0;
    double m_bias = 0.0;
    double m_impulse = 0.0;
    double m_mass = 0.0;
    double m_length = 0.0;

    explicit P2DistanceJoint(const P2DistanceJointDef& def);

    P2Vec2 getAnchorA() const override;
    P2Vec2 getAnchorB() const override;
    P2Vec2 getReactionForce(double inv_dt) const override;
    double getReactionTorque(double) const override { return 0.0; }
    void initVelocityConstraints(const P2TimeStep& step) override;
    void solveVelocityConstraints(const P2TimeStep& step) override;
    bool solvePositionConstraints(double baumgarte) override;

    double getLength() const { return m_length; }
    void setLength(double length) { m_length = length; }
    double getFrequency() const { return m_frequencyHz; }
    void setFrequency(double hz) { m_frequencyHz = hz; }
    double getDampingRatio() const { return m_dampingRatio; }
    void setDampingRatio(double ratio) { m_dampingRatio = ratio; }
};

}  // namespace physics
