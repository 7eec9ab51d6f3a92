/*
 * Keeps length1 + ratio * length2 within a constant rope length, and each side within its own
 * maximum. These are three one-sided limits: a rope can pull a body towards its ground anchor but
 * cannot push it away. initVelocityConstraints decides which limits are taut and computes their
 * effective masses; the velocity and position passes rely on those results without deciding again.
 * The position pass recomputes the rope directions, because the bodies have moved by then.
 */
#include "physics/dynamics/joints/P2PulleyJoint.h"

#include <limits>

#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/joints/P2JointMath.h"

namespace physics {

using namespace jointmath;

// Read when a definition is initialised and when a joint is built, so a later change leaves maxima
// already stored as they are.
double P2PulleyJoint::p2_minPulleyLength = 2.0;

namespace {
// Normalises u in place when longer than the linear slop, else zeroes it; returns the length.
double normalizeRope(P2Vec2& u) {
    // The length is taken before u is scaled: (3, 4) becomes (0.6, 0.8) and 5 is returned. A
    // zeroed direction makes every impulse along it vanish, which avoids dividing by a tiny
    // length.
    const double length = u.length();
    if (length > P2Settings::p2_linearSlop) {
        u.multiply(1.0 / length);
    } else {
        u.setZero();
    }
    return length;
}

// The state of a rope that is slack or taut; a slack rope drops its impulse.
int ropeState(bool slack, double& impulse) {
    if (!slack) return P2Joint::e_atUpperLimit;
    // Without this, a rope that goes slack would have its old pull reapplied by warm starting.
    impulse = 0.0;
    return P2Joint::e_inactiveLimit;
}

// Adds the velocity impulse P at offset r to a body.
void pushBody(P2Body& body, const P2Vec2& r, const P2Vec2& P) {
    body.m_linearVelocity.add(body.m_invMass * P);
    body.m_angularVelocity += body.m_invI * cross(r, P);
}

// Moves a body's sweep by the position impulse P at offset r, without its transform.
void moveSweep(P2Body& body, const P2Vec2& r, const P2Vec2& P) {
    // Callers must synchronise the transform afterwards, since anchor offsets are computed from
    // its rotation.
    body.m_sweep.c.add(body.m_invMass * P);
    body.m_sweep.a += body.m_invI * cross(r, P);
}

// Velocity pass of one side's length limit (u: the unit rope direction, mass: the side's
// effective mass, accumulated: its limit impulse).
void solveSideLimit(P2Body& body, const P2Vec2& r, const P2Vec2& u, double mass, double& accumulated) {
    // Cdot is negative while the rope lengthens. With mass 2 and an outward speed of 3, the
    // impulse is 6 and the body is pulled by -6u. If a later pass finds an inward speed of 4, it
    // asks for -8, but the total stops at 0, so only -6 is applied and the rope never pushes.
    const double Cdot = -dot(u, anchorVelocity(body, r));
    double impulse = -mass * Cdot;
    const double old = accumulated;
    accumulated = P2Math::max(0.0, old + impulse);
    impulse = accumulated - old;
    pushBody(body, r, -impulse * u);
}

// Position pass of one side's length limit; refreshes u and returns the side's overlength.
double correctSideLength(P2Body& body, const P2Vec2& localAnchor, const P2Vec2& groundAnchor, P2Vec2& u,
                         double maxLength, double mass) {
    const P2Vec2 r = anchorOffset(body, localAnchor);
    u = body.m_sweep.c + r - groundAnchor;
    const double length = normalizeRope(u);
    double C = maxLength - length;
    const double error = -C;
    // An overlong side gives a negative C. The slop leaves a small error standing, and the lower
    // bound caps one correction: with a slop of 0.1 and a cap of 0.3, -0.5 becomes -0.4 and then
    // -0.3. A side with length to spare clamps to 0 and does not move.
    C = P2Math::clamp(C + P2Settings::p2_linearSlop, -P2Settings::p2_maxLinearCorrection, 0.0);
    const double impulse = -mass * C;
    moveSweep(body, r, -impulse * u);
    body.synchronizeTransform();
    return error;
}
}  // namespace

void P2PulleyJointDef::initialize(P2Body* bA, P2Body* bB, const P2Vec2& gaA, const P2Vec2& gaB,
                                  const P2Vec2& anchorA, const P2Vec2& anchorB, double r) {
    bodyA = bA;
    bodyB = bB;
    groundAnchorA = gaA;
    groundAnchorB = gaB;
    localAnchorA = P2Math::mulXTValue(bA->getTransform(), anchorA);
    localAnchorB = P2Math::mulXTValue(bB->getTransform(), anchorB);
    lengthA = (anchorA - gaA).length();
    lengthB = (anchorB - gaB).length();
    ratio = r;
    // Each maximum is the rope left when the other side is at its minimum length. Lengths 6 and 4
    // with ratio 2 give C = 14; a minimum of 2 then allows side A 14 - 2 * 2 = 10 and side B (14 -
    // 2) / 2 = 6.
    const double C = lengthA + r * lengthB;
    maxLengthA = C - r * P2PulleyJoint::p2_minPulleyLength;
    maxLengthB = (C - P2PulleyJoint::p2_minPulleyLength) / r;
}

// Body A must already belong to a world, whose ground body is used here. Ground anchors are stored
// as offsets from that body's position, and the getters add the position back; its rotation plays
// no part.
P2PulleyJoint::P2PulleyJoint(const P2PulleyJointDef& def)
    : P2Joint(def),
      m_ground(def.bodyA->m_world->m_groundBody),
      m_groundAnchor1(def.groundAnchorA - m_ground->m_xf.position),
      m_groundAnchor2(def.groundAnchorB - m_ground->m_xf.position),
      m_localAnchor1(def.localAnchorA),
      m_localAnchor2(def.localAnchorB),
      m_constant(def.lengthA + def.ratio * def.lengthB),
      m_ratio(def.ratio) {
    // The smaller bound wins, so a definition cannot let one side take the rope that the other
    // side's minimum length needs.
    m_maxLength1 = P2Math::min(def.maxLengthA, m_constant - m_ratio * p2_minPulleyLength);
    // Without a ratio side 2 does not share the rope, so only its own maximum bounds it.
    const double ropeLimit2 = m_ratio != 0.0 ? (m_constant - p2_minPulleyLength) / m_ratio
                                             : std::numeric_limits<double>::infinity();
    m_maxLength2 = P2Math::min(def.maxLengthB, ropeLimit2);
}

P2Vec2 P2PulleyJoint::getAnchorA() const {
    return m_bodyA->getWorldPoint(m_localAnchor1);
}
P2Vec2 P2PulleyJoint::getAnchorB() const {
    return m_bodyB->getWorldPoint(m_localAnchor2);
}
P2Vec2 P2PulleyJoint::getReactionForce(double inv_dt) const {
    return P2Vec2(inv_dt * m_impulse * m_u2.x, inv_dt * m_impulse * m_u2.y);
}
P2Vec2 P2PulleyJoint::getGroundAnchorA() const {
    return m_ground->m_xf.position + m_groundAnchor1;
}
P2Vec2 P2PulleyJoint::getGroundAnchorB() const {
    return m_ground->m_xf.position + m_groundAnchor2;
}
double P2PulleyJoint::getLength1() const {
    return (getAnchorA() - getGroundAnchorA()).length();
}
double P2PulleyJoint::getLength2() const {
    return (getAnchorB() - getGroundAnchorB()).length();
}

void P2PulleyJoint::initVelocityConstraints(const P2TimeStep& step) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    const P2Vec2 rA = anchorOffset(a, m_localAnchor1);
    const P2Vec2 rB = anchorOffset(b, m_localAnchor2);
    m_u1 = a.m_sweep.c + rA - getGroundAnchorA();
    m_u2 = b.m_sweep.c + rB - getGroundAnchorB();
    const double length1 = normalizeRope(m_u1);
    const double length2 = normalizeRope(m_u2);

    // A positive C is spare rope: a constant of 14 with ratio 2 and lengths 5 and 4 leaves 1, so
    // the rope is slack. Exactly zero counts as taut, as does a side exactly at its maximum.
    const double C = m_constant - length1 - m_ratio * length2;
    m_state = ropeState(C > 0.0, m_impulse);
    m_limitState1 = ropeState(length1 < m_maxLength1, m_limitImpulse1);
    m_limitState2 = ropeState(length2 < m_maxLength2, m_limitImpulse2);

    const double crA = cross(rA, m_u1);
    const double crB = cross(rB, m_u2);
    m_limitMass1 = a.m_invMass + a.m_invI * crA * crA;
    m_limitMass2 = b.m_invMass + b.m_invI * crB * crB;
    // This needs the two side sums before they are inverted below. Sums of 1 and 0.5 with ratio 2
    // give 1 + 4 * 0.5 = 3, so m_pulleyMass ends as 1/3.
    m_pulleyMass = m_limitMass1 + m_ratio * m_ratio * m_limitMass2;
    // A side that cannot move (a static body, or a rope too short to give a direction) has no
    // finite effective mass: it takes no impulse rather than an infinite one.
    m_limitMass1 = invertPositive(m_limitMass1);
    m_limitMass2 = invertPositive(m_limitMass2);
    m_pulleyMass = invertPositive(m_pulleyMass);

    if (step.warmStarting) {
        m_impulse *= step.dtRatio;
        m_limitImpulse1 *= step.dtRatio;
        m_limitImpulse2 *= step.dtRatio;
        // The directions point from ground anchor to body, so the minus signs pull inwards; side 2
        // feels the shared rope's impulse multiplied by the ratio.
        pushBody(a, rA, -(m_impulse + m_limitImpulse1) * m_u1);
        pushBody(b, rB, (-m_ratio * m_impulse - m_limitImpulse2) * m_u2);
    } else {
        m_impulse = 0.0;
        m_limitImpulse1 = 0.0;
        m_limitImpulse2 = 0.0;
    }
}

void P2PulleyJoint::solveVelocityConstraints(const P2TimeStep&) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    const P2Vec2 rA = anchorOffset(a, m_localAnchor1);
    const P2Vec2 rB = anchorOffset(b, m_localAnchor2);
    // The shared rope is solved first, so the side limits below work on the velocities it leaves.
    if (m_state == e_atUpperLimit) {
        const double Cdot = -dot(m_u1, anchorVelocity(a, rA)) - m_ratio * dot(m_u2, anchorVelocity(b, rB));
        double impulse = m_pulleyMass * -Cdot;
        const double old = m_impulse;
        m_impulse = P2Math::max(0.0, old + impulse);
        impulse = m_impulse - old;
        pushBody(a, rA, -impulse * m_u1);
        pushBody(b, rB, -m_ratio * impulse * m_u2);
    }
    if (m_limitState1 == e_atUpperLimit) solveSideLimit(a, rA, m_u1, m_limitMass1, m_limitImpulse1);
    if (m_limitState2 == e_atUpperLimit) solveSideLimit(b, rB, m_u2, m_limitMass2, m_limitImpulse2);
}

bool P2PulleyJoint::solvePositionConstraints(double) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    const P2Vec2 sA = getGroundAnchorA();
    const P2Vec2 sB = getGroundAnchorB();
    const double slop = P2Settings::p2_linearSlop, maxCorrection = P2Settings::p2_maxLinearCorrection;
    double linearError = 0.0;
    if (m_state == e_atUpperLimit) {
        const P2Vec2 rA = anchorOffset(a, m_localAnchor1);
        const P2Vec2 rB = anchorOffset(b, m_localAnchor2);
        m_u1 = a.m_sweep.c + rA - sA;
        m_u2 = b.m_sweep.c + rB - sB;
        const double length1 = normalizeRope(m_u1);
        const double length2 = normalizeRope(m_u2);
        double C = m_constant - length1 - m_ratio * length2;
        // Starting from zero and taking the larger value keeps spare rope from counting as a
        // negative error.
        linearError = P2Math::max(linearError, -C);
        C = P2Math::clamp(C + slop, -maxCorrection, 0.0);
        const double impulse = -m_pulleyMass * C;
        moveSweep(a, rA, -impulse * m_u1);
        moveSweep(b, rB, -m_ratio * impulse * m_u2);
        // Both transforms must be current before the side corrections, which compute their anchor
        // offsets afresh.
        a.synchronizeTransform();
        b.synchronizeTransform();
    }
    if (m_limitState1 == e_atUpperLimit) {
        linearError = P2Math::max(linearError,
                                  correctSideLength(a, m_localAnchor1, sA, m_u1, m_maxLength1, m_limitMass1));
    }
    if (m_limitState2 == e_atUpperLimit) {
        linearError = P2Math::max(linearError,
                                  correctSideLength(b, m_localAnchor2, sB, m_u2, m_maxLength2, m_limitMass2));
    }
    // The error is the largest overlength found before each correction; limits that were slack at
    // set-up are not measured.
    return linearError < P2Settings::p2_linearSlop;
}

}  // namespace physics
