/*
 * Holds two bodies at one shared point and a fixed relative angle by solving all three rows as one
 * 3x3 system. Each step first builds the matrix and sets up m_impulse, then runs velocity passes
 * that add to it. Position passes correct the bodies' placement and leave that total alone.
 */
#include "physics/dynamics/joints/P2WeldJoint.h"

#include <cmath>

#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/joints/P2JointMath.h"

namespace physics {

using namespace jointmath;

// The present pose becomes the one to hold, so place both bodies before calling this.
void P2WeldJointDef::initialize(P2Body* bA, P2Body* bB, const P2Vec2& anchor) {
    bodyA = bA;
    bodyB = bB;
    localAnchorA = P2Math::mulXTValue(bA->getTransform(), anchor);
    localAnchorB = P2Math::mulXTValue(bB->getTransform(), anchor);
    referenceAngle = bB->getAngle() - bA->getAngle();
}

P2WeldJoint::P2WeldJoint(const P2WeldJointDef& def)
    : P2Joint(def),
      m_localAnchorA(def.localAnchorA),
      m_localAnchorB(def.localAnchorB),
      m_referenceAngle(def.referenceAngle) {}

P2Vec2 P2WeldJoint::getAnchorA() const {
    return m_bodyA->getWorldPoint(m_localAnchorA);
}
P2Vec2 P2WeldJoint::getAnchorB() const {
    return m_bodyB->getWorldPoint(m_localAnchorB);
}
P2Vec2 P2WeldJoint::getReactionForce(double inv_dt) const {
    return P2Vec2(inv_dt * m_impulse.x, inv_dt * m_impulse.y);
}

void P2WeldJoint::initVelocityConstraints(const P2TimeStep& step) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    const P2Vec2 rA = anchorOffset(a, m_localAnchorA);
    const P2Vec2 rB = anchorOffset(b, m_localAnchorB);
    pointAngleMass(m_mass, a, b, rA, rB);
    if (step.warmStarting) {
        m_impulse.multiply(step.dtRatio);
        applyVelocityImpulse(a, b, rA, rB, P2Vec2(m_impulse.x, m_impulse.y), m_impulse.z);
    } else {
        m_impulse.setZero();
    }
}

// No row has a bound, so each solution is applied in full without clamping. The matrix must
// already have been built by initVelocityConstraints.
void P2WeldJoint::solveVelocityConstraints(const P2TimeStep&) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    const P2Vec2 rA = anchorOffset(a, m_localAnchorA);
    const P2Vec2 rB = anchorOffset(b, m_localAnchorB);
    const P2Vec2 Cdot1 = anchorVelocity(b, rB) - anchorVelocity(a, rA);
    const double Cdot2 = b.m_angularVelocity - a.m_angularVelocity;
    P2Vec3 impulse;
    m_mass.solve33(impulse, -Cdot1.x, -Cdot1.y, -Cdot2);
    m_impulse.add(impulse);
    applyVelocityImpulse(a, b, rA, rB, P2Vec2(impulse.x, impulse.y), impulse.z);
}

bool P2WeldJoint::solvePositionConstraints(double) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    const P2Vec2 rA = anchorOffset(a, m_localAnchorA);
    const P2Vec2 rB = anchorOffset(b, m_localAnchorB);
    const P2Vec2 C1 = b.m_sweep.c + rB - a.m_sweep.c - rA;
    // Not wrapped: a relative angle one full turn away from the reference counts as an error of
    // about 6.28.
    const double C2 = b.m_sweep.a - a.m_sweep.a - m_referenceAngle;
    const double positionError = C1.length();
    const double angularError = std::fabs(C2);
    // Earlier position passes may have moved the bodies, so the matrix is rebuilt from the present
    // offsets. This overwrites the velocity passes' matrix, which initVelocityConstraints builds
    // anew for the next step.
    pointAngleMass(m_mass, a, b, rA, rB);
    P2Vec3 impulse;
    m_mass.solve33(impulse, -C1.x, -C1.y, -C2);
    applyPositionImpulse(a, b, rA, rB, P2Vec2(impulse.x, impulse.y), impulse.z);
    return positionError <= P2Settings::p2_linearSlop && angularError <= P2Settings::p2_angularSlop;
}

}  // namespace physics
