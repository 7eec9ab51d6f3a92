/*
 * Keeps the distance between one anchor on each body at a set length, either rigidly or as a
 * damped spring. Each step, initVelocityConstraints finds the unit direction m_u and the effective
 * mass, and the velocity passes then apply impulses along m_u from those values, so it has to run
 * first. With a positive frequency, m_gamma and m_bias soften the velocity row and the position
 * pass does nothing. With zero frequency both are 0, and the position pass removes the remaining
 * length error by moving the bodies.
 */
#include "physics/dynamics/joints/P2DistanceJoint.h"

#include <cmath>

#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/joints/P2JointMath.h"

namespace physics {

using namespace jointmath;

void P2DistanceJointDef::initialize(P2Body* bA, P2Body* bB, const P2Vec2& anchorA, const P2Vec2& anchorB) {
    bodyA = bA;
    bodyB = bB;
    localAnchorA = P2Math::mulXTValue(bA->getTransform(), anchorA);
    localAnchorB = P2Math::mulXTValue(bB->getTransform(), anchorB);
    const double dX = anchorB.x - anchorA.x, dY = anchorB.y - anchorA.y;
    length = std::sqrt(dX * dX + dY * dY);
    frequencyHz = 0.0;
    dampingRatio = 0.0;
}

P2DistanceJoint::P2DistanceJoint(const P2DistanceJointDef& def)
    : P2Joint(def),
      m_localAnchor1(def.localAnchorA),
      m_localAnchor2(def.localAnchorB),
      m_frequencyHz(def.frequencyHz),
      m_dampingRatio(def.dampingRatio),
      m_length(def.length) {}

P2Vec2 P2DistanceJoint::getAnchorA() const {
    return m_bodyA->getWorldPoint(m_localAnchor1);
}
P2Vec2 P2DistanceJoint::getAnchorB() const {
    return m_bodyB->getWorldPoint(m_localAnchor2);
}
P2Vec2 P2DistanceJoint::getReactionForce(double inv_dt) const {
    return P2Vec2(inv_dt * m_impulse * m_u.x, inv_dt * m_impulse * m_u.y);
}

void P2DistanceJoint::initVelocityConstraints(const P2TimeStep& step) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    const P2Vec2 rA = anchorOffset(a, m_localAnchor1);
    const P2Vec2 rB = anchorOffset(b, m_localAnchor2);
    m_u = b.m_sweep.c + rB - a.m_sweep.c - rA;
    const double length = m_u.length();
    // Anchors this close give no reliable direction, and dividing by a near-zero length would blow
    // up. A zero m_u makes the lever terms zero too, so impulses along it change no velocity this
    // step.
    if (length > P2Settings::p2_linearSlop) {
        m_u.multiply(1.0 / length);
    } else {
        m_u.setZero();
    }
    const double crA = cross(rA, m_u);
    const double crB = cross(rB, m_u);
    const double invMass = a.m_invMass + a.m_invI * crA * crA + b.m_invMass + b.m_invI * crB * crB;
    // Two bodies with no inverse mass or inertia give 0 here; the zero mass then yields zero
    // impulses instead of a division by zero.
    m_mass = invMass != 0.0 ? 1.0 / invMass : 0.0;
    if (m_frequencyHz > 0.0) {
        const double C = length - m_length;
        const double omega = 2.0 * P2Settings::p2_pi * m_frequencyHz;
        const double d = 2.0 * m_mass * m_dampingRatio * omega;
        const double k = m_mass * omega * omega;
        // Turns the spring into a softness and a bias for this step length. With m_mass 1, omega
        // 10, damping ratio 0.5 and dt 0.1: d = 10, k = 100, m_gamma = 1 / (0.1 * (10 + 10)) =
        // 0.5. A stretch C of 1 gives m_bias = 0.1 * 100 * 0.5 = 5, and m_mass drops to 1 / 1.5. d
        // and k use the rigid mass, so m_mass may only be replaced after them.
        m_gamma = step.dt * (d + step.dt * k);
        m_gamma = m_gamma != 0.0 ? 1.0 / m_gamma : 0.0;
        m_bias = C * step.dt * k * m_gamma;
        m_mass = invMass + m_gamma;
        m_mass = m_mass != 0.0 ? 1.0 / m_mass : 0.0;
    } else {
        // A joint made rigid again must not keep the spring's softness.
        m_gamma = 0.0;
        m_bias = 0.0;
    }
    if (step.warmStarting) {
        // An impulse is force times time, so last step's value is rescaled to the new step length
        // before it is reused as the starting guess.
        m_impulse *= step.dtRatio;
        applyVelocityImpulse(a, b, rA, rB, m_impulse * m_u, 0.0);
    } else {
        m_impulse = 0.0;
    }
}

void P2DistanceJoint::solveVelocityConstraints(const P2TimeStep&) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    const P2Vec2 rA = anchorOffset(a, m_localAnchor1);
    const P2Vec2 rB = anchorOffset(b, m_localAnchor2);
    const double Cdot = dot(m_u, anchorVelocity(b, rB) - anchorVelocity(a, rA));
    // The m_gamma term feeds the total impulse so far back into the row, so the spring yields more
    // the harder it already pulls. When rigid, both extra terms are 0 and only Cdot is cancelled.
    const double impulse = -m_mass * (Cdot + m_bias + m_gamma * m_impulse);
    m_impulse += impulse;
    applyVelocityImpulse(a, b, rA, rB, impulse * m_u, 0.0);
}

bool P2DistanceJoint::solvePositionConstraints(double) {
    // The spring is meant to stretch, so its length error is left to the velocity bias and never
    // holds the position passes back.
    if (m_frequencyHz > 0.0) return true;
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    const P2Vec2 rA = anchorOffset(a, m_localAnchor1);
    const P2Vec2 rB = anchorOffset(b, m_localAnchor2);
    P2Vec2 d = b.m_sweep.c + rB - a.m_sweep.c - rA;
    const double length = d.length();
    // Limiting the correction per pass keeps a badly stretched joint from jumping; the rest is
    // left to later passes.
    double C = P2Math::clamp(length - m_length, -P2Settings::p2_maxLinearCorrection,
                             P2Settings::p2_maxLinearCorrection);
    // Coincident anchors give no direction to push along: nothing is applied this pass.
    if (length == 0.0) return std::fabs(C) < P2Settings::p2_linearSlop;
    d.multiply(1.0 / length);
    const double impulse = -m_mass * C;
    m_u = d;
    applyPositionImpulse(a, b, rA, rB, impulse * m_u, 0.0);
    return std::fabs(C) < P2Settings::p2_linearSlop;
}

}  // namespace physics
