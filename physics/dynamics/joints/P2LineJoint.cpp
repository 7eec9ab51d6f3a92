#include "physics/dynamics/joints/P2LineJoint.h"

#include <cmath>

#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/joints/P2JointMath.h"

namespace physics {

using namespace jointmath;

void P2LineJointDef::initialize(P2Body* bA, P2Body* bB, const P2Vec2& anchor, const P2Vec2& axis) {
    bodyA = bA;
    bodyB = bB;
    localAnchorA = P2Math::mulXTValue(bA->getTransform(), anchor);
    localAnchorB = P2Math::mulXTValue(bB->getTransform(), anchor);
    localAxisA = bA->getLocalVector(axis);
}

P2LineJoint::P2LineJoint(const P2LineJointDef& def)
    : P2Joint(def),
      m_localAnchor1(def.localAnchorA),
      m_localAnchor2(def.localAnchorB),
      m_localXAxis1(def.localAxisA),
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

P2Vec2 P2LineJoint::getAnchorA() const {
    return m_bodyA->getWorldPoint(m_localAnchor1);
}
P2Vec2 P2LineJoint::getAnchorB() const {
    return m_bodyB->getWorldPoint(m_localAnchor2);
}
P2Vec2 P2LineJoint::getReactionForce(double inv_dt) const {
    const double f = m_motorImpulse + m_impulse.y;
    return P2Vec2(inv_dt * (m_impulse.x * m_perp.x + f * m_axis.x), inv_dt * (m_impulse.x * m_perp.y + f * m_axis.y));
}

double P2LineJoint::getJointTranslation() const {
    return axisTranslation(*m_bodyA, *m_bodyB, m_localAnchor1, m_localAnchor2, m_localXAxis1);
}

double P2LineJoint::getJointSpeed() const {
    return axisSpeed(*m_bodyA, *m_bodyB, m_localAnchor1, m_localAnchor2, m_localXAxis1);
}

void P2LineJoint::wakeBodies() {
    m_bodyA->setAwake(true);
    m_bodyB->setAwake(true);
}
void P2LineJoint::enableLimit(bool flag) {
    wakeBodies();
    m_enableLimit = flag;
}
void P2LineJoint::setLimits(double lower, double upper) {
    wakeBodies();
    m_lowerTranslation = lower;
    m_upperTranslation = upper;
}
void P2LineJoint::enableMotor(bool flag) {
    wakeBodies();
    m_enableMotor = flag;
}
void P2LineJoint::setMotorSpeed(double speed) {
    wakeBodies();
    m_motorSpeed = speed;
}
void P2LineJoint::setMaxMotorForce(double force) {
    wakeBodies();
    m_maxMotorForce = force;
}

void P2LineJoint::initVelocityConstraints(const P2TimeStep& step) {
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
    const double s = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
    m_motorMass = s > P2Math::MIN_VALUE ? 1.0 / s : 0.0;

    m_perp = rotate(a.m_xf.R, m_localYAxis1);
    m_s1 = cross(d + rA, m_perp);
    m_s2 = cross(rB, m_perp);

    const double k11 = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
    const double k12 = iA * m_s1 * m_a1 + iB * m_s2 * m_a2;
    const double k22 = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
    m_K.col1.set(k11, k12);
    m_K.col2.set(k12, k22);

    m_limitState = limitState(m_enableLimit, dot(m_axis, d), m_lowerTranslation, m_upperTranslation,
                              2.0 * P2Settings::p2_linearSlop, m_limitState, m_impulse.y);
    if (!m_enableMotor) m_motorImpulse = 0.0;

    if (step.warmStarting) {
        m_impulse.x *= step.dtRatio;
        m_impulse.y *= step.dtRatio;
        m_motorImpulse *= step.dtRatio;
        const double f = m_motorImpulse + m_impulse.y;
        const P2Vec2 P(m_impulse.x * m_perp.x + f * m_axis.x, m_impulse.x * m_perp.y + f * m_axis.y);
        const double LA = m_impulse.x * m_s1 + f * m_a1;
        const double LB = m_impulse.x * m_s2 + f * m_a2;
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

void P2LineJoint::solveVelocityConstraints(const P2TimeStep& step) {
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

    const double Cdot1 = dot(m_perp, vB - vA) + m_s2 * wB - m_s1 * wA;
    if (m_enableLimit && m_limitState != e_inactiveLimit) {
        const double Cdot2 = dot(m_axis, vB - vA) + m_a2 * wB - m_a1 * wA;
        const P2Vec2 f1 = m_impulse;
        P2Vec2 df;
        m_K.solve(df, -Cdot1, -Cdot2);
        m_impulse.add(df);
        if (m_limitState == e_atLowerLimit) {
            m_impulse.y = P2Math::max(m_impulse.y, 0.0);
        } else if (m_limitState == e_atUpperLimit) {
            m_impulse.y = P2Math::min(m_impulse.y, 0.0);
        }
        const double b1 = -Cdot1 - (m_impulse.y - f1.y) * m_K.col2.x;
        m_impulse.x = m_K.col1.x != 0.0 ? b1 / m_K.col1.x + f1.x : f1.x;
        df = m_impulse - f1;
        const P2Vec2 P(df.x * m_perp.x + df.y * m_axis.x, df.x * m_perp.y + df.y * m_axis.y);
        apply(P, df.x * m_s1 + df.y * m_a1, df.x * m_s2 + df.y * m_a2);
    } else {
        const double df = m_K.col1.x != 0.0 ? -Cdot1 / m_K.col1.x : 0.0;
        m_impulse.x += df;
        apply(df * m_perp, df * m_s1, df * m_s2);
    }
    a.m_angularVelocity = wA;
    b.m_angularVelocity = wB;
}

bool P2LineJoint::solvePositionConstraints(double) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;
    double linearError = 0.0;
    const double angularError = 0.0;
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

    const double C1 = dot(m_perp, d);
    linearError = P2Math::max(linearError, std::fabs(C1));

    P2Vec2 impulse;
    const double k11 = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
    if (active) {
        const double k12 = iA * m_s1 * m_a1 + iB * m_s2 * m_a2;
        const double k22 = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
        m_K.col1.set(k11, k12);
        m_K.col2.set(k12, k22);
        m_K.solve(impulse, -C1, -C2);
    } else if (k11 != 0.0) {
        impulse.set(-C1 / k11, 0.0);
    }
    const P2Vec2 P(impulse.x * m_perp.x + impulse.y * m_axis.x, impulse.x * m_perp.y + impulse.y * m_axis.y);
    const double LA = impulse.x * m_s1 + impulse.y * m_a1;
    const double LB = impulse.x * m_s2 + impulse.y * m_a2;
    applyPositionImpulse(a, b, mA, mB, iA, iB, P, LA, LB);
    return linearError <= P2Settings::p2_linearSlop && angularError <= P2Settings::p2_angularSlop;
}

}  // namespace physics
