/*
 * Solves two rows for a pair of bodies: one cancels speed across the line, the other holds an
 * engaged limit along it, while a motor shares that axis. In a step, initVelocityConstraints must
 * come first, since it rebuilds m_K and rescales the stored impulses; solveVelocityConstraints
 * then adds to those impulses, and solvePositionConstraints moves the bodies to remove drift. The
 * directions, lever arms and limit state are inherited, and both passes read them.
 */
#include "physics/dynamics/joints/P2LineJoint.h"

#include <cmath>

#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/joints/P2JointMath.h"

namespace physics {

using namespace jointmath;

void P2LineJointDef::initialize(P2Body* bA, P2Body* bB, const P2Vec2& anchor, const P2Vec2& axis) {
    initializeAxisDef(*this, bA, bB, anchor, axis);
}

P2LineJoint::P2LineJoint(const P2LineJointDef& def)
    : P2AxisJoint(def, def.localAnchorA, def.localAnchorB, def.localAxisA, def.enableLimit,
                  def.lowerTranslation, def.upperTranslation, def.enableMotor, def.maxMotorForce,
                  def.motorSpeed) {}

P2Vec2 P2LineJoint::getReactionForce(double inv_dt) const {
    const double f = m_motorImpulse + m_impulse.y;
    return P2Vec2(inv_dt * (m_impulse.x * m_perp.x + f * m_axis.x),
                  inv_dt * (m_impulse.x * m_perp.y + f * m_axis.y));
}

void P2LineJoint::initVelocityConstraints(const P2TimeStep& step) {
    // The axes come first because computeMass reads the lever arms; the limit impulse is handed
    // over along with them.
    initAxes(m_impulse.y);
    computeMass();

    if (step.warmStarting) {
        // Impulses grow with step length, so last step's values are rescaled before reuse: 4 with
        // a dtRatio of 0.5 restarts at 2.
        m_impulse.x *= step.dtRatio;
        m_impulse.y *= step.dtRatio;
        m_motorImpulse *= step.dtRatio;
        const double f = m_motorImpulse + m_impulse.y;
        const P2Vec2 P(m_impulse.x * m_perp.x + f * m_axis.x, m_impulse.x * m_perp.y + f * m_axis.y);
        applyImpulse(P, m_impulse.x * m_s1 + f * m_a1, m_impulse.x * m_s2 + f * m_a2);
    } else {
        m_impulse.setZero();
        m_motorImpulse = 0.0;
    }
}

void P2LineJoint::solveVelocityConstraints(const P2TimeStep& step) {
    solveMotor(step);
    const double Cdot1 = perpendicularSpeed();
    if (m_enableLimit && m_limitState != e_inactiveLimit) {
        const double Cdot2 = axialSpeed();
        const P2Vec2 f1 = m_impulse;
        P2Vec2 df;
        m_K.solve(df, -Cdot1, -Cdot2);
        m_impulse.add(df);
        // A lower limit may only push with a positive impulse and an upper one with a negative;
        // equal limits match neither case and may push both ways.
        if (m_limitState == e_atLowerLimit) {
            m_impulse.y = P2Math::max(m_impulse.y, 0.0);
        } else if (m_limitState == e_atUpperLimit) {
            m_impulse.y = P2Math::min(m_impulse.y, 0.0);
        }
        // Clamping y invalidates the x solved with it, so x is solved again for the change in y
        // that remains. With m_K rows (2, 1) and (1, 2), no old impulse, Cdot1 = 0 and Cdot2 = 3,
        // the joint solve gives (1, -2); a lower limit clamps y to 0 and x returns to 0.
        const double b1 = -Cdot1 - (m_impulse.y - f1.y) * m_K.col2.x;
        m_impulse.x = m_K.col1.x != 0.0 ? b1 / m_K.col1.x + f1.x : f1.x;
        df = m_impulse - f1;
        const P2Vec2 P(df.x * m_perp.x + df.y * m_axis.x, df.x * m_perp.y + df.y * m_axis.y);
        applyImpulse(P, df.x * m_s1 + df.y * m_a1, df.x * m_s2 + df.y * m_a2);
    } else {
        const double df = m_K.col1.x != 0.0 ? -Cdot1 / m_K.col1.x : 0.0;
        m_impulse.x += df;
        applyImpulse(df * m_perp, df * m_s1, df * m_s2);
    }
}

void P2LineJoint::computeMass() {
    const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;
    // Inverse masses add directly and inverse inertias by squared lever arm: mA = iA = 0, mB = 1,
    // iB = 0.5 and m_s2 = 2 give k11 = 3.
    const double k11 = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
    const double k12 = iA * m_s1 * m_a1 + iB * m_s2 * m_a2;
    const double k22 = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
    m_K.col1.set(k11, k12);
    m_K.col2.set(k12, k22);
}

bool P2LineJoint::solvePositionConstraints(double) {
    const PositionErrors e = positionErrors();
    const double C1 = e.perpendicular;
    P2Vec2 impulse;
    if (e.limited) {
        computeMass();
        m_K.solve(impulse, -C1, -e.axial);
    } else {
        const double k11 = m_invMassA + m_invMassB + m_invIA * m_s1 * m_s1 + m_invIB * m_s2 * m_s2;
        // A zero k11 means neither body can yield across the line, so the impulse stays zero.
        if (k11 != 0.0) impulse.set(-C1 / k11, 0.0);
    }
    const P2Vec2 P(impulse.x * m_perp.x + impulse.y * m_axis.x, impulse.x * m_perp.y + impulse.y * m_axis.y);
    applyPositionImpulse(P, impulse.x * m_s1 + impulse.y * m_a1, impulse.x * m_s2 + impulse.y * m_a2);
    // The line leaves the angle free: only the linear error counts.
    return e.linearError <= P2Settings::p2_linearSlop;
}

}  // namespace physics
