#pragma once

// Small helpers shared by the joint solvers (included by the joints' .cpp files only).

#include <cmath>

#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/joints/P2Joint.h"

namespace physics::jointmath {

inline double cross(const P2Vec2& a, const P2Vec2& b) {
    return a.x * b.y - a.y * b.x;
}
/// cross(s, a) of a number and a vector: (-s a.y, s a.x).
inline P2Vec2 cross(double s, const P2Vec2& a) {
    return P2Vec2(-s * a.y, s * a.x);
}
inline double dot(const P2Vec2& a, const P2Vec2& b) {
    return a.x * b.x + a.y * b.y;
}
inline P2Vec2 rotate(const P2Mat22& R, const P2Vec2& v) {
    return P2Vec2(R.col1.x * v.x + R.col2.x * v.y, R.col1.y * v.x + R.col2.y * v.y);
}
/// Offset of a body-local anchor from the body's centre of mass, in world orientation.
inline P2Vec2 anchorOffset(const P2Body& b, const P2Vec2& localAnchor) {
    return rotate(b.m_xf.R, localAnchor - b.m_sweep.localCenter);
}
/// 1/v for a positive v, else 0: an effective mass is only inverted when positive.
inline double invertPositive(double v) {
    return v > 0.0 ? 1.0 / v : 0.0;
}
/// Velocity of the anchor at offset r on body b.
inline P2Vec2 anchorVelocity(const P2Body& b, const P2Vec2& r) {
    return b.m_linearVelocity + cross(b.m_angularVelocity, r);
}

/// Applies the velocity impulse P (at offsets rA, rB) with angular part L: -P on A, +P on B.
inline void applyVelocityImpulse(P2Body& a, P2Body& b, const P2Vec2& rA, const P2Vec2& rB, const P2Vec2& P,
                                 double L) {
    a.m_linearVelocity.x -= a.m_invMass * P.x;
    a.m_linearVelocity.y -= a.m_invMass * P.y;
    a.m_angularVelocity -= a.m_invI * (cross(rA, P) + L);
    b.m_linearVelocity.x += b.m_invMass * P.x;
    b.m_linearVelocity.y += b.m_invMass * P.y;
    b.m_angularVelocity += b.m_invI * (cross(rB, P) + L);
}

/// Applies the position impulse P with angular part L to the sweeps and brings both
/// transforms up to date.
inline void applyPositionImpulse(P2Body& a, P2Body& b, const P2Vec2& rA, const P2Vec2& rB, const P2Vec2& P,
                                 double L) {
    a.m_sweep.c.x -= a.m_invMass * P.x;
    a.m_sweep.c.y -= a.m_invMass * P.y;
    a.m_sweep.a -= a.m_invI * (cross(rA, P) + L);
    b.m_sweep.c.x += b.m_invMass * P.x;
    b.m_sweep.c.y += b.m_invMass * P.y;
    b.m_sweep.a += b.m_invI * (cross(rB, P) + L);
    a.synchronizeTransform();
    b.synchronizeTransform();
}

/// Moves the sweeps by the position impulse P with separate angular parts LA and LB, with the
/// given inverse masses, and brings both transforms up to date.
inline void applyPositionImpulse(P2Body& a, P2Body& b, double mA, double mB, double iA, double iB,
                                 const P2Vec2& P, double LA, double LB) {
    a.m_sweep.c.x -= mA * P.x;
    a.m_sweep.c.y -= mA * P.y;
    a.m_sweep.a -= iA * LA;
    b.m_sweep.c.x += mB * P.x;
    b.m_sweep.c.y += mB * P.y;
    b.m_sweep.a += iB * LB;
    a.synchronizeTransform();
    b.synchronizeTransform();
}

/// Links a prismatic or line joint definition's bodies at one world anchor moving along a
/// world axis (kept unnormalised).
template <typename AxisJointDef>
void initializeAxisDef(AxisJointDef& def, P2Body* bA, P2Body* bB, const P2Vec2& anchor, const P2Vec2& axis) {
    def.bodyA = bA;
    def.bodyB = bB;
    def.localAnchorA = P2Math::mulXTValue(bA->getTransform(), anchor);
    def.localAnchorB = P2Math::mulXTValue(bB->getTransform(), anchor);
    def.localAxisA = bA->getLocalVector(axis);
}

/// The limit state of `value` against [lower, upper] (limits closer than `equalWithin` count
/// as one). The limit impulse is cleared when a limit is entered, left or switched off, so an
/// impulse never outlives the state that made it.
inline int limitState(bool enabled, double value, double lower, double upper, double equalWithin, int state,
                      double& limitImpulse) {
    if (enabled && std::fabs(upper - lower) < equalWithin) return P2Joint::e_equalLimits;
    int next = P2Joint::e_inactiveLimit;
    if (enabled && value <= lower) {
        next = P2Joint::e_atLowerLimit;
    } else if (enabled && value >= upper) {
        next = P2Joint::e_atUpperLimit;
    }
    if (next == P2Joint::e_inactiveLimit || next != state) limitImpulse = 0.0;
    return next;
}

/// The symmetric 3x3 effective mass of a point constraint plus an angle row (revolute, weld).
template <typename Mat33>
inline void pointAngleMass(Mat33& K, const P2Body& a, const P2Body& b, const P2Vec2& rA, const P2Vec2& rB) {
    const double mA = a.m_invMass, mB = b.m_invMass, iA = a.m_invI, iB = b.m_invI;
    const double m = mA + mB;
    K.col1.x = m + iA * rA.y * rA.y + iB * rB.y * rB.y;
    K.col2.x = -iA * rA.x * rA.y - iB * rB.x * rB.y;
    K.col3.x = -iA * rA.y - iB * rB.y;
    K.col1.y = K.col2.x;
    K.col2.y = m + iA * rA.x * rA.x + iB * rB.x * rB.x;
    K.col3.y = iA * rA.x + iB * rB.x;
    K.col1.z = K.col3.x;
    K.col2.z = K.col3.y;
    K.col3.z = iA + iB;
}

}  // namespace physics::jointmath
