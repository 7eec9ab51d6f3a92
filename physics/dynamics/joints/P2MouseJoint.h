#pragma once

#include <memory>

#include "physics/common/math/P2Mat22.h"
#include "physics/dynamics/joints/P2Joint.h"
#include "physics/dynamics/joints/P2JointDef.h"

namespace physics {

/// Definition of a mouse joint: body B is grabbed at the world point `target`.
class P2MouseJointDef : public P2JointDef {
public:
    P2MouseJointDef() { type = 5; }
    P2Vec2 target;
    /// Largest force the joint may apply; 0 makes it inert.
    double maxForce = 0.0;
    double frequencyHz = 5.0;
    double dampingRatio = 0.7;
};

/// Drags a point of body B towards a moving world target with a soft, force-limited spring.
/// Body A takes no part.
class P2MouseJoint : public P2Joint {
public:
    /// Work matrices of the velocity set-up, overwritten before use: the soft effective-mass
    /// matrix and its linear and rotational parts.
    P2Mat22 K;
    P2Mat22 K1;
    P2Mat22 K2;
    P2Vec2 m_localAnchor;
    /// The target (world point): the joint's own vector, or one it shares with the code that
    /// set it (later changes of that vector move the target). Never null.
    std::shared_ptr<P2Vec2> m_target;
    P2Vec2 m_impulse;
    /// Inverse of the soft effective-mass matrix, set each step.
    P2Mat22 m_mass;
    P2Vec2 m_C;
    double m_maxForce = 0.0;
    double m_frequencyHz = 0.0;
    double m_dampingRatio = 0.0;
    double m_beta = 0.0;
    double m_gamma = 0.0;

    explicit P2MouseJoint(const P2MouseJointDef& def);

    /// The target.
    P2Vec2 getAnchorA() const override { return *m_target; }
    P2Vec2 getAnchorB() const override;
    P2Vec2 getReactionForce(double inv_dt) const override;
    double getReactionTorque(double) const override { return 0.0; }
    void initVelocityConstraints(const P2TimeStep& step) override;
    void solveVelocityConstraints(const P2TimeStep& step) override;
    /// No position pass: always true.
    bool solvePositionConstraints(double) override { return true; }

    const P2Vec2& getTarget() const { return *m_target; }
    /// Wakes body B when it sleeps, then moves the target (world point) to a vector of the
    /// joint's own.
    void setTarget(const P2Vec2& target);
    /// Wakes body B when it sleeps, then shares `target` (not null) as the target.
    void setTarget(std::shared_ptr<P2Vec2> target);
    double getMaxForce() const { return m_maxForce; }
    void setMaxForce(double force) { m_maxForce = force; }
    double getFrequency() const { return m_frequencyHz; }
    void setFrequency(double hz) { m_frequencyHz = hz; }
    double getDampingRatio() const { return m_dampingRatio; }
    void setDampingRatio(double ratio) { m_dampingRatio = ratio; }
};

}  // namespace physics
