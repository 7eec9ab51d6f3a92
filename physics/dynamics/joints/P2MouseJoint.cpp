/*
 * Pulls one anchor of body B towards the target through a damped spring written as a soft velocity
 * constraint. initVelocityConstraints turns frequency and damping into m_gamma and m_beta, stores
 * the position error and reapplies the old impulse; solveVelocityConstraints then refines that
 * impulse under the force cap. A target changed between the two calls counts from the next set-up.
 */
#include "physics/dynamics/joints/P2MouseJoint.h"

#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/joints/P2JointMath.h"

namespace physics {

using namespace jointmath;

P2MouseJoint::P2MouseJoint(const P2MouseJointDef& def)
    : P2Joint(def),
      m_localAnchor(P2Math::mulXTValue(def.bodyB->getTransform(), def.target)),
      m_target(std::make_shared<P2Vec2>(def.target)),
      m_maxForce(def.maxForce),
      m_frequencyHz(def.frequencyHz),
      m_dampingRatio(def.dampingRatio) {}

P2Vec2 P2MouseJoint::getAnchorB() const {
    return m_bodyB->getWorldPoint(m_localAnchor);
}
P2Vec2 P2MouseJoint::getReactionForce(double inv_dt) const {
    return P2Vec2(inv_dt * m_impulse.x, inv_dt * m_impulse.y);
}
void P2MouseJoint::setTarget(const P2Vec2& target) {
    // A fresh vector replaces the old one, so a vector shared earlier with a caller is not
    // overwritten.
    setTarget(std::make_shared<P2Vec2>(target));
}
void P2MouseJoint::setTarget(std::shared_ptr<P2Vec2> target) {
    if (!m_bodyB->isAwake()) m_bodyB->setAwake(true);
    m_target = std::move(target);
}

void P2MouseJoint::initVelocityConstraints(const P2TimeStep& step) {
    P2Body& b = *m_bodyB;
    const double mass = b.getMass();
    const double omega = 2.0 * P2Settings::p2_pi * m_frequencyHz;
    const double d = 2.0 * mass * m_dampingRatio * omega;
    const double k = mass * omega * omega;
    // Both factors come from damping d and stiffness k: dt = 0.1, d = 2 and k = 10 give m_gamma =
    // 1 / 0.3, about 3.33, and m_beta = 0.1 * 10 * 3.33, also about 3.33. A zero frequency leaves
    // both at 0, so there is no pull towards the target, only resistance to the anchor's speed.
    m_gamma = step.dt * (d + step.dt * k);
    if (m_gamma != 0.0) m_gamma = 1.0 / m_gamma;
    m_beta = step.dt * k * m_gamma;

    const P2Vec2 r = anchorOffset(b, m_localAnchor);
    const double mB = b.m_invMass, iB = b.m_invI;
    K1.col1.set(mB, 0.0);
    K1.col2.set(0.0, mB);
    K2.col1.set(iB * r.y * r.y, -iB * r.x * r.y);
    K2.col2.set(-iB * r.x * r.y, iB * r.x * r.x);
    K.setM(K1);
    K.addM(K2);
    K.col1.x += m_gamma;
    K.col2.y += m_gamma;
    K.getInverse(m_mass);
    m_C = b.m_sweep.c + r - *m_target;
    b.m_angularVelocity *= 0.98;
    m_impulse.multiply(step.dtRatio);
    b.m_linearVelocity.add(mB * m_impulse);
    b.m_angularVelocity += iB * cross(r, m_impulse);
}

void P2MouseJoint::solveVelocityConstraints(const P2TimeStep& step) {
    P2Body& b = *m_bodyB;
    const P2Vec2 r = anchorOffset(b, m_localAnchor);
    const P2Vec2 Cdot = anchorVelocity(b, r);
    P2Vec2 impulse = m_mass.multiplyV(-(Cdot + m_beta * m_C + m_gamma * m_impulse));
    const P2Vec2 old = m_impulse;
    m_impulse.add(impulse);
    const double maxImpulse = step.dt * m_maxForce;
    // The cap applies to the accumulated impulse, not to one pass: with a maximum of 5, (6, 8)
    // shrinks to (3, 4), and only the difference from the old value is applied. The strict
    // comparison also keeps a zero length out of the division.
    if (m_impulse.lengthSquared() > maxImpulse * maxImpulse) m_impulse.multiply(maxImpulse / m_impulse.length());
    impulse = m_impulse - old;
    b.m_linearVelocity.add(b.m_invMass * impulse);
    b.m_angularVelocity += b.m_invI * cross(r, impulse);
}

}  // namespace physics
