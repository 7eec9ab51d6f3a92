/*
 * Solves three rows for a pair of bodies: no speed across the axis, no relative turning, and an
 * engaged limit along the axis, with a motor on that same axis. The set-up call rebuilds m_K and
 * rescales the stored impulses, the velocity pass accumulates into them, and the position pass
 * corrects the sweeps directly. The position pass overwrites m_K, so a velocity pass needs a new
 * set-up before it.
 */
#include "physics/dynamics/joints/P2PrismaticJoint.h"

#include <cmath>

#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/joints/P2JointMath.h"

namespace physics {

using namespace jointmath;

void P2PrismaticJointDef::initialize(P2Body* bA, P2Body* bB, const P2Vec2& anchor, const P2Vec2& axis) {
    initializeAxisDef(*this, bA, bB, anchor, axis);
    // The present relative angle becomes the one the joint holds, so the angular error starts at
    // zero.
    referenceAngle = bB->getAngle() - bA->getAngle();
}

P2PrismaticJoint::P2PrismaticJoint(const P2PrismaticJointDef& def)
    : P2AxisJoint(def, def.localAnchorA, def.localAnchorB, def.localAxisA, def.enableLimit,
                  def.lowerTranslation, def.upperTranslation, def.enableMotor, def.maxMotorForce,
                  def.motorSpeed),
      m_refAngle(def.referenceAngle) {}

P2Vec2 P2PrismaticJoint::getReactionForce(double inv_dt) const {
    // Motor and limit both act along the axis and are summed; the angular impulse y is left to the
    // reaction torque.
    const double f = m_motorImpulse + m_impulse.z;
    return P2Vec2(inv_dt * (m_impulse.x * m_perp.x + f * m_axis.x),
                  inv_dt * (m_impulse.x * m_perp.y + f * m_axis.y));
}

void P2PrismaticJoint::initVelocityConstraints(const P2TimeStep& step) {
    initAxes(m_impulse.z);
    computeMass();

    if (step.warmStarting) {
        m_impulse.x *= step.dtRatio;
        m_impulse.y *= step.dtRatio;
        m_motorImpulse *= step.dtRatio;
        const double f = m_motorImpulse + m_impulse.z;
        const P2Vec2 P(m_impulse.x * m_perp.x + f * m_axis.x, m_impulse.x * m_perp.y + f * m_axis.y);
        // The angular impulse y has no linear part, so it joins the angular terms directly,
        // without a lever arm.
        applyImpulse(P, m_impulse.x * m_s1 + m_impulse.y + f * m_a1,
                     m_impulse.x * m_s2 + m_impulse.y + f * m_a2);
    } else {
        m_impulse.setZero();
        m_motorImpulse = 0.0;
    }
}

void P2PrismaticJoint::solveVelocityConstraints(const P2TimeStep& step) {
    // The motor runs before the speeds are read, so the rows below correct whatever it adds.
    solveMotor(step);
    const double Cdot1X = perpendicularSpeed();
    const double Cdot1Y = m_bodyB->m_angularVelocity - m_bodyA->m_angularVelocity;
    if (m_enableLimit && m_limitState != e_inactiveLimit) {
        const double Cdot2 = axialSpeed();
        const P2Vec3 f1 = m_impulse;
        P2Vec3 df;
        m_K.solve33(df, -Cdot1X, -Cdot1Y, -Cdot2);
        m_impulse.add(df);
        if (m_limitState == e_atLowerLimit) {
            m_impulse.z = P2Math::max(m_impulse.z, 0.0);
        } else if (m_limitState == e_atUpperLimit) {
            m_impulse.z = P2Math::min(m_impulse.z, 0.0);
        }
        // The clamp can change z after the three rows were solved together, so x and y are solved
        // again for the real change. If z was 2 and the solve asks for -5, a lower limit stops z
        // at 0; dz is then -2, and the coupling terms in col3 are weighted by -2 instead of -5.
        const double dz = m_impulse.z - f1.z;
        P2Vec2 f2r;
        m_K.solve22(f2r, -Cdot1X - dz * m_K.col3.x, -Cdot1Y - dz * m_K.col3.y);
        m_impulse.x = f2r.x + f1.x;
        m_impulse.y = f2r.y + f1.y;
        df.set(m_impulse.x - f1.x, m_impulse.y - f1.y, m_impulse.z - f1.z);
        const P2Vec2 P(df.x * m_perp.x + df.z * m_axis.x, df.x * m_perp.y + df.z * m_axis.y);
        applyImpulse(P, df.x * m_s1 + df.y + df.z * m_a1, df.x * m_s2 + df.y + df.z * m_a2);
    } else {
        P2Vec2 df;
        m_K.solve22(df, -Cdot1X, -Cdot1Y);
        m_impulse.x += df.x;
        m_impulse.y += df.y;
        applyImpulse(df.x * m_perp, df.x * m_s1 + df.y, df.x * m_s2 + df.y);
    }
}

void P2PrismaticJoint::computeMass() {
    // The matrix is symmetric, and its off-diagonal terms exist only through rotation. With mA =
    // iA = 0, mB = 1, iB = 0.5, m_s2 = 2 and m_a2 = 1, the columns are (3, 1, 1), (1, 0.5, 0.5)
    // and (1, 0.5, 1.5).
    const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;
    const double k11 = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
    const double k12 = iA * m_s1 + iB * m_s2;
    const double k13 = iA * m_s1 * m_a1 + iB * m_s2 * m_a2;
    const double k22 = iA + iB;
    const double k23 = iA * m_a1 + iB * m_a2;
    const double k33 = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
    m_K.col1.set(k11, k12, k13);
    m_K.col2.set(k12, k22, k23);
    m_K.col3.set(k13, k23, k33);
}

bool P2PrismaticJoint::solvePositionConstraints(double) {
    const PositionErrors e = positionErrors();
    const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;
    const double C1X = e.perpendicular;
    const double C1Y = m_bodyB->m_sweep.a - m_bodyA->m_sweep.a - m_refAngle;
    const double angularError = std::fabs(C1Y);

    P2Vec3 impulse;
    if (e.limited) {
        computeMass();
        m_K.solve33(impulse, -C1X, -C1Y, -e.axial);
    } else {
        // Without a limit to correct, only the perpendicular and angle rows are needed. col3 keeps
        // its old content, which the two-row solve does not use; computeMass restores the whole
        // matrix at the next set-up.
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
    applyPositionImpulse(P, impulse.x * m_s1 + impulse.y + impulse.z * m_a1,
                         impulse.x * m_s2 + impulse.y + impulse.z * m_a2);
    // Both errors were measured before this correction, so true means the joint was already within
    // tolerance when the call began.
    return e.linearError <= P2Settings::p2_linearSlop && angularError <= P2Settings::p2_angularSlop;
}

}  // namespace physics
