#include "physics/dynamics/joints/P2PrismaticJoint.h"

#include <cmath>

#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/joints/P2JointMath.h"

namespace physics {

using namespace jointmath;

void P2PrismaticJointDef::initialize(P2Body* bA, P2Body* bB, const P2Vec2& anchor, const P2Vec2& axis) {
    bodyA = bA;
    bodyB = bB;
    localAnchorA = P2Math::mulXTValue(bA->getTransform(), anchor);
    localAnchorB = P2Math::mulXTValue(bB->getTransform(), anchor);
    localAxisA = bA->getLocalVector(axis);
    referenceAngle = bB->getAngle() - bA->getAngle();
}

P2PrismaticJoint::P2PrismaticJoint(const P2PrismaticJointDef& def)
    : P2Joint(def),
      m_localAnchor1(def.localAnchorA),
      m_localAnchor2(def.localAnchorB),
      m_localXAxis1(def.localAxisA),
      m_refAngle(def.referenceAngle),
      m_lowerTranslation(def.lowerTranslation),
      m_upperTranslation(def.upperTranslation),
      m_maxMotorForce(def.maxMotorForce),
      m_motorSpeed(def.motorSpeed),
      m_enableLimit(def.enableLimit),
      m_enableMotor(def.enableMotor) {
    // The solver's effective masses assume a unit axis; a longer one makes it diverge.
    m_localXAxis1.normalize();
    m_localYAxis1.set(-m_localXAxis1.y, m_localXAxis1.x);
}

P2Vec2 P2PrismaticJoint::getAnchorA() const {
    return m_bodyA->getWorldPoint(m_localAnchor1);
}
P2Vec2 P2PrismaticJoint::getAnchorB() const {
    return m_bodyB->getWorldPoint(m_localAnchor2);
}
P2Vec2 P2PrismaticJoint::getReactionForce(double inv_dt) const {
    const double f = m_motorImpulse + m_impulse.z;
    return P2Vec2(inv_dt * (m_impulse.x * m_perp.x + f * m_axis.x), inv_dt * (m_impulse.x * m_perp.y + f * m_axis.y));
}

double P2PrismaticJoint::getJointTranslation() const {
    return axisTranslation(*m_bodyA, *m_bodyB, m_localAnchor1, m_localAnchor2, m_localXAxis1);
}

double P2PrismaticJoint::getJointSpeed() const {
    return axisSpeed(*m_bodyA, *m_bodyB, m_localAnchor1, m_localAnchor2, m_localXAxis1);
}

void P2PrismaticJoint::wakeBodies() {
    m_bodyA->setAwake(true);
    m_bodyB->setAwake(true);
}
void P2PrismaticJoint::enableLimit(bool flag) {
    wakeBodies();
    m_enableLimit = flag;
}
void P2PrismaticJoint::setLimits(double lower, double upper) {
    wakeBodies();
    m_lowerTranslation = lower;
    m_upperTranslation = upper;
}
void P2PrismaticJoint::enableMotor(bool flag) {
    wakeBodies();
    m_enableMotor = flag;
}
void P2PrismaticJoint::setMotorSpeed(double speed) {
    wakeBodies();
    m_motorSpeed = speed;
}
void P2PrismaticJoint::setMaxMotorForce(double force) {
    wakeBodies();
    m_maxMotorForce = force;
}

void P2PrismaticJoint::initVelocityConstraints(const P2TimeStep& step) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    m_localCenterA = a.m_sweep.localCenter;
    m_localCenterB = b.m_sweep.localCenter;
    const P2Vec2 rA = rotate(a.m_xf.R, m_localAnchor1 - m_localCenterA);
    const P2Vec2 rB = rotate(b.m_xf.R, m_localAnchor2 - m_localCenterB);
    const P2Vec2 d = (b.m_sweep.c + rB) - (a.m_sweep.c + rA);
    m_invMassA = a.m_invMass;
    m_invIA = a.m_invI;
    m_invMassB = b.m_invMass;
    m_invIB = b.m_invI;
    const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;

    m_axis = rotate(a.m_xf.R, m_localXAxis1);
    m_a1 = cross(d + rA, m_axis);
    m_a2 = cross(rB, m_axis);
    m_motorMass = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
    if (m_motorMass > P2Math::MIN_VALUE) m_motorMass = 1.0 / m_motorMass;

    m_perp = rotate(a.m_xf.R, m_localYAxis1);
    m_s1 = cross(d + rA, m_perp);
    m_s2 = cross(rB, m_perp);

    const double k11 = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
    const double k12 = iA * m_s1 + iB * m_s2;
    const double k13 = iA * m_s1 * m_a1 + iB * m_s2 * m_a2;
    const double k22 = iA + iB;
    const double k23 = iA * m_a1 + iB * m_a2;
    const double k33 = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
    m_K.col1.set(k11, k12, k13);
    m_K.col2.set(k12, k22, k23);
    m_K.col3.set(k13, k23, k33);

    m_limitState = limitState(m_enableLimit, dot(m_axis, d), m_lowerTranslation, m_upperTranslation,
                              2.0 * P2Settings::p2_linearSlop, m_limitState, m_impulse.z);
    if (!m_enableMotor) m_motorImpulse = 0.0;

    if (step.warmStarting) {
        m_impulse.x *= step.dtRatio;
        m_impulse.y *= step.dtRatio;
        m_motorImpulse *= step.dtRatio;
        const double f = m_motorImpulse + m_impulse.z;
        const P2Vec2 P(m_impulse.x * m_perp.x + f * m_axis.x, m_impulse.x * m_perp.y + f * m_axis.y);
        const double LA = m_impulse.x * m_s1 + m_impulse.y + f * m_a1;
        const double LB = m_impulse.x * m_s2 + m_impulse.y + f * m_a2;
        a.m_linearVelocity.x -= mA * P.x;
        a.m_linearVelocity.y -= mA * P.y;
        a.m_angularVelocity -= iA * LA;
        b.m_linearVelocity.x += mB * P.x;
        b.m_linearVelocity.y += mB * P.y;
        b.m_angularVelocity += iB * LB;
    } else {
        m_impulse.setZero();
        m_motorImpulse = 0.0;
    }
}

void P2PrismaticJoint::solveVelocityConstraints(const P2TimeStep& step) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    P2Vec2& vA = a.m_linearVelocity;
    P2Vec2& vB = b.m_linearVelocity;
    double wA = a.m_angularVelocity;
    double wB = b.m_angularVelocity;
    const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;
    auto apply = [&](const P2Vec2& P, double LA, double LB) {
        vA.x -= mA * P.x;
        vA.y -= mA * P.y;
        wA -= iA * LA;
        vB.x += mB * P.x;
        vB.y += mB * P.y;
        wB += iB * LB;
    };

    if (m_enableMotor && m_limitState != e_equalLimits) {
        const double Cdot = dot(m_axis, vB - vA) + m_a2 * wB - m_a1 * wA;
        double impulse = m_motorMass * (m_motorSpeed - Cdot);
        const double old = m_motorImpulse;
        const double maxImpulse = step.dt * m_maxMotorForce;
        m_motorImpulse = P2Math::clamp(old + impulse, -maxImpulse, maxImpulse);
        impulse = m_motorImpulse - old;
        apply(impulse * m_axis, impulse * m_a1, impulse * m_a2);
    }

    const double Cdot1X = dot(m_perp, vB - vA) + m_s2 * wB - m_s1 * wA;
    const double Cdot1Y = wB - wA;
    if (m_enableLimit && m_limitState != e_inactiveLimit) {
        const double Cdot2 = dot(m_axis, vB - vA) + m_a2 * wB - m_a1 * wA;
        const P2Vec3 f1 = m_impulse;
        P2Vec3 df;
        m_K.solve33(df, -Cdot1X, -Cdot1Y, -Cdot2);
        m_impulse.add(df);
        if (m_limitState == e_atLowerLimit) {
            m_impulse.z = P2Math::max(m_impulse.z, 0.0);
        } else if (m_limitState == e_atUpperLimit) {
            m_impulse.z = P2Math::min(m_impulse.z, 0.0);
        }
        const double dz = m_impulse.z - f1.z;
        P2Vec2 f2r;
        m_K.solve22(f2r, -Cdot1X - dz * m_K.col3.x, -Cdot1Y - dz * m_K.col3.y);
        m_impulse.x = f2r.x + f1.x;
        m_impulse.y = f2r.y + f1.y;
        df.set(m_impulse.x - f1.x, m_impulse.y - f1.y, m_impulse.z - f1.z);
        const P2Vec2 P(df.x * m_perp.x + df.z * m_axis.x, df.x * m_perp.y + df.z * m_axis.y);
        apply(P, df.x * m_s1 + df.y + df.z * m_a1, df.x * m_s2 + df.y + df.z * m_a2);
    } else {
        P2Vec2 df;
        m_K.solve22(df, -Cdot1X, -Cdot1Y);
        m_impulse.x += df.x;
        m_impulse.y += df.y;
        apply(df.x * m_perp, df.x * m_s1 + df.y, df.x * m_s2 + df.y);
    }
    a.m_angularVelocity = wA;
    b.m_angularVelocity = wB;
}

bool P2PrismaticJoint::solvePositionConstraints(double) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;
    double linearError = 0.0;
    bool active = false;
    double C2 = 0.0;
    // The transforms match the sweeps here (the island brings them up to date first).
    const P2Mat22& RA = a.m_xf.R;
    const P2Mat22& RB = b.m_xf.R;
    const P2Vec2 rA = rotate(RA, m_localAnchor1 - m_localCenterA);
    const P2Vec2 rB = rotate(RB, m_localAnchor2 - m_localCenterB);
    const P2Vec2 d = (b.m_sweep.c + rB) - (a.m_sweep.c + rA);

    if (m_enableLimit) {
        m_axis = rotate(RA, m_localXAxis1);
        m_a1 = cross(d + rA, m_axis);
        m_a2 = cross(rB, m_axis);
        active = translationLimitError(dot(m_axis, d), m_lowerTranslation, m_upperTranslation,
                                       P2Settings::p2_linearSlop, P2Settings::p2_maxLinearCorrection, C2,
                                       linearError);
    }
    m_perp = rotate(RA, m_localYAxis1);
    m_s1 = cross(d + rA, m_perp);
    m_s2 = cross(rB, m_perp);

    const double C1X = dot(m_perp, d);
    const double C1Y = b.m_sweep.a - a.m_sweep.a - m_refAngle;
    linearError = P2Math::max(linearError, std::fabs(C1X));
    const double angularError = std::fabs(C1Y);

    P2Vec3 impulse;
    if (active) {
        const double k11 = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
        const double k12 = iA * m_s1 + iB * m_s2;
        const double k13 = iA * m_s1 * m_a1 + iB * m_s2 * m_a2;
        const double k22 = iA + iB;
        const double k23 = iA * m_a1 + iB * m_a2;
        const double k33 = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
        m_K.col1.set(k11, k12, k13);
        m_K.col2.set(k12, k22, k23);
        m_K.col3.set(k13, k23, k33);
        m_K.solve33(impulse, -C1X, -C1Y, -C2);
    } else {
        const double k11 = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
        const double k12 = iA * m_s1 + iB * m_s2;
        const double k22 = iA + iB;
        m_K.col1.set(k11, k12, 0.0);
        m_K.col2.set(k12, k22, 0.0);
        P2Vec2 impulse1;
        m_K.solve22(impulse1, -C1X, -C1Y);
        impulse.set(impulse1.x, impulse1.y, 0.0);
    }
    const P2Vec2 P(impulse.x * m_perp.x + impulse.z * m_axis.x, impulse.x * m_perp.y + impulse.z * m_axis.y);
    const double LA = impulse.x * m_s1 + impulse.y + impulse.z * m_a1;
    const double LB = impulse.x * m_s2 + impulse.y + impulse.z * m_a2;
    applyPositionImpulse(a, b, mA, mB, iA, iB, P, LA, LB);
    return linearError <= P2Settings::p2_linearSlop && angularError <= P2Settings::p2_angularSlop;
}

}  // namespace physics
