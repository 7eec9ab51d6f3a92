/*
 * Slows the relative motion of two bodies at a shared anchor, with a limited force against sliding
 * and a limited torque against turning. initVelocityConstraints builds the effective masses for
 * the current pose and reapplies last step's impulses; solveVelocityConstraints then drives both
 * relative velocities towards zero. The limits apply to the impulses accumulated over the step,
 * not to single passes. Only velocities are handled, so any drift that has already happened stays.
 */
#include "physics/dynamics/joints/P2FrictionJoint.h"

#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/joints/P2JointMath.h"

namespace physics {

using namespace jointmath;

void P2FrictionJointDef::initialize(P2Body* bA, P2Body* bB, const P2Vec2& anchor) {
    bodyA = bA;
    bodyB = bB;
    localAnchorA = P2Math::mulXTValue(bA->getTransform(), anchor);
    localAnchorB = P2Math::mulXTValue(bB->getTransform(), anchor);
}

P2FrictionJoint::P2FrictionJoint(const P2FrictionJointDef& def)
    : P2Joint(def),
      m_localAnchorA(def.localAnchorA),
      m_localAnchorB(def.localAnchorB),
      m_maxForce(def.maxForce),
      m_maxTorque(def.maxTorque) {
    m_linearMass.setZero();
}

P2Vec2 P2FrictionJoint::getAnchorA() const {
    return m_bodyA->getWorldPoint(m_localAnchorA);
}
P2Vec2 P2FrictionJoint::getAnchorB() const {
    return m_bodyB->getWorldPoint(m_localAnchorB);
}
P2Vec2 P2FrictionJoint::getReactionForce(double inv_dt) const {
    return P2Vec2(inv_dt * m_linearImpulse.x, inv_dt * m_linearImpulse.y);
}

void P2FrictionJoint::initVelocityConstraints(const P2TimeStep& step) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    const P2Vec2 rA = anchorOffset(a, m_localAnchorA);
    const P2Vec2 rB = anchorOffset(b, m_localAnchorB);
    const double mA = a.m_invMass, mB = b.m_invMass, iA = a.m_invI, iB = b.m_invI;
    // K maps an impulse at the anchor to the change in relative anchor velocity it causes,
    // including the spin it gives each body. With mA + mB = 1, iA = 0.5, rA = (0, 2) and iB = 0,
    // col1.x is 1 + 0.5 * 4 = 3 while col2.y stays 1: a push along x also turns A, so it takes
    // only a third of the impulse per unit of speed.
    P2Mat22 K;
    K.col1.x = mA + mB;
    K.col2.x = 0.0;
    K.col1.y = 0.0;
    K.col2.y = mA + mB;
    K.col1.x += iA * rA.y * rA.y;
    K.col2.x += -iA * rA.x * rA.y;
    K.col1.y += -iA * rA.x * rA.y;
    K.col2.y += iA * rA.x * rA.x;
    K.col1.x += iB * rB.y * rB.y;
    K.col2.x += -iB * rB.x * rB.y;
    K.col1.y += -iB * rB.x * rB.y;
    K.col2.y += iB * rB.x * rB.x;
    K.getInverse(m_linearMass);
    m_angularMass = invertPositive(iA + iB);
    // Without warm starting the totals must be cleared, since the limits in the velocity pass are
    // checked against them.
    if (step.warmStarting) {
        m_linearImpulse.multiply(step.dtRatio);
        m_angularImpulse *= step.dtRatio;
        applyVelocityImpulse(a, b, rA, rB, m_linearImpulse, m_angularImpulse);
    } else {
        m_linearImpulse.setZero();
        m_angularImpulse = 0.0;
    }
}

// Solves turning before sliding, so the anchor velocities in the second block are read after the
// angular correction.
void P2FrictionJoint::solveVelocityConstraints(const P2TimeStep& step) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    const P2Vec2 rA = anchorOffset(a, m_localAnchorA);
    const P2Vec2 rB = anchorOffset(b, m_localAnchorB);
    {
        const double Cdot = b.m_angularVelocity - a.m_angularVelocity;
        double impulse = -m_angularMass * Cdot;
        const double old = m_angularImpulse;
        const double maxImpulse = step.dt * m_maxTorque;
        // The running total is clamped and only the difference is applied, so a later pass can
        // take back what an earlier one overdid. With old = 0.8, a wanted impulse of 0.5 and a
        // limit of 1, the total becomes 1 and 0.2 is applied.
        m_angularImpulse = P2Math::clamp(old + impulse, -maxImpulse, maxImpulse);
        impulse = m_angularImpulse - old;
        a.m_angularVelocity -= a.m_invI * impulse;
        b.m_angularVelocity += b.m_invI * impulse;
    }
    {
        const P2Vec2 Cdot = anchorVelocity(b, rB) - anchorVelocity(a, rA);
        const P2Vec2 impulseV = m_linearMass.multiplyV(-Cdot);
        const P2Vec2 old = m_linearImpulse;
        m_linearImpulse.add(impulseV);
        const double maxImpulse = step.dt * m_maxForce;
        // The limit is on the vector's length, so friction is equally strong in every direction:
        // with a limit of 5, a total of (6, 8) has length 10 and is scaled to (3, 4). A limit of 0
        // brings the total to zero.
        if (m_linearImpulse.lengthSquared() > maxImpulse * maxImpulse) {
            m_linearImpulse.normalize();
            m_linearImpulse.multiply(maxImpulse);
        }
        applyVelocityImpulse(a, b, rA, rB, m_linearImpulse - old, 0.0);
    }
}

}  // namespace physics
