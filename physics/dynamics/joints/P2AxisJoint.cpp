/*
 * Holds the common part of a joint along an axis fixed in body A: the anchors and axes, a
 * translation limit, a motor and the measures of velocity and position error. For velocities,
 * initAxes must run first, because it caches the masses, axes and lever arms that the speed
 * methods, solveMotor and applyImpulse read. For positions, positionErrors recomputes the
 * directions it needs from the moved bodies, but still relies on the local centres and inverse
 * masses that initAxes stored.
 */
#include "physics/dynamics/joints/P2AxisJoint.h"

#include <cmath>

#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/joints/P2JointMath.h"

namespace physics {

using namespace jointmath;

namespace {
// Position error of a translation limit: sets C (clamped correction) and linearError and
// returns true when a limit acts on the translation.
bool translationLimitError(double translation, double lower, double upper, double slop, double maxCorrection,
                           double& C, double& linearError) {
    if (std::fabs(upper - lower) < 2.0 * slop) {
        C = P2Math::clamp(translation, -maxCorrection, maxCorrection);
        linearError = std::fabs(translation);
        return true;
    }
    if (translation <= lower) {
        // One slop of violation is left uncorrected, while linearError reports the full amount.
        // With lower 0, slop 0.005 and translation -0.1, C is -0.095; at -0.003 the sum is +0.002
        // and clamps to 0.
        C = P2Math::clamp(translation - lower + slop, -maxCorrection, 0.0);
        linearError = lower - translation;
        return true;
    }
    if (translation >= upper) {
        // Minus the slop, mirroring the lower limit: a correction that pulled the body inside
        // the range would keep the velocity pass from ever seeing the limit (a body pressed
        // against it then hovers just inside while its speed grows every step).
        C = P2Math::clamp(translation - upper - slop, 0.0, maxCorrection);
        linearError = translation - upper;
        return true;
    }
    // Inside the range C and linearError keep what the caller put there, so both must be
    // initialised before the call.
    return false;
}
}  // namespace

P2AxisJoint::P2AxisJoint(const P2JointDef& def, const P2Vec2& localAnchorA, const P2Vec2& localAnchorB,
                         const P2Vec2& localAxisA, bool enableLimit, double lower, double upper,
                         bool enableMotor, double maxMotorForce, double motorSpeed)
    : P2Joint(def),
      m_localAnchor1(localAnchorA),
      m_localAnchor2(localAnchorB),
      m_localXAxis1(localAxisA),
      m_lowerTranslation(lower),
      m_upperTranslation(upper),
      m_maxMotorForce(maxMotorForce),
      m_motorSpeed(motorSpeed),
      m_enableLimit(enableLimit),
      m_enableMotor(enableMotor) {
    // Normalise before deriving the Y axis, so that both are unit length and projections on them
    // are plain distances. The Y axis is a quarter turn on: (1, 0) gives (0, 1).
    m_localXAxis1.normalize();
    m_localYAxis1.set(-m_localXAxis1.y, m_localXAxis1.x);
}

P2Vec2 P2AxisJoint::getAnchorA() const {
    return m_bodyA->getWorldPoint(m_localAnchor1);
}
P2Vec2 P2AxisJoint::getAnchorB() const {
    return m_bodyB->getWorldPoint(m_localAnchor2);
}

double P2AxisJoint::getJointTranslation() const {
    const P2Body& a = *m_bodyA;
    const P2Body& b = *m_bodyB;
    return dot(b.getWorldPoint(m_localAnchor2) - a.getWorldPoint(m_localAnchor1),
               a.getWorldVector(m_localXAxis1));
}
// Rate of change of getJointTranslation by the product rule: the first term comes from the axis
// turning with body A, the second from the anchors' relative velocity.
double P2AxisJoint::getJointSpeed() const {
    const P2Body& a = *m_bodyA;
    const P2Body& b = *m_bodyB;
    const P2Vec2 rA = anchorOffset(a, m_localAnchor1);
    const P2Vec2 rB = anchorOffset(b, m_localAnchor2);
    const P2Vec2 d = (b.m_sweep.c + rB) - (a.m_sweep.c + rA);
    const P2Vec2 axis = a.getWorldVector(m_localXAxis1);
    return dot(d, cross(a.m_angularVelocity, axis)) +
           dot(axis, anchorVelocity(b, rB) - anchorVelocity(a, rA));
}

void P2AxisJoint::wakeBodies() {
    m_bodyA->setAwake(true);
    m_bodyB->setAwake(true);
}
void P2AxisJoint::enableLimit(bool flag) {
    wakeBodies();
    m_enableLimit = flag;
}
void P2AxisJoint::setLimits(double lower, double upper) {
    wakeBodies();
    m_lowerTranslation = lower;
    m_upperTranslation = upper;
}
void P2AxisJoint::enableMotor(bool flag) {
    wakeBodies();
    m_enableMotor = flag;
}
void P2AxisJoint::setMotorSpeed(double speed) {
    wakeBodies();
    m_motorSpeed = speed;
}
void P2AxisJoint::setMaxMotorForce(double force) {
    wakeBodies();
    m_maxMotorForce = force;
}

void P2AxisJoint::initAxes(double& limitImpulse) {
    const P2Body& a = *m_bodyA;
    const P2Body& b = *m_bodyB;
    m_localCenterA = a.m_sweep.localCenter;
    m_localCenterB = b.m_sweep.localCenter;
    // Anchors are stored relative to the body origin, but impulses turn a body about its centre of
    // mass, so the arms start there.
    const P2Vec2 rA = rotate(a.m_xf.R, m_localAnchor1 - m_localCenterA);
    const P2Vec2 rB = rotate(b.m_xf.R, m_localAnchor2 - m_localCenterB);
    const P2Vec2 d = (b.m_sweep.c + rB) - (a.m_sweep.c + rA);
    m_invMassA = a.m_invMass;
    m_invIA = a.m_invI;
    m_invMassB = b.m_invMass;
    m_invIB = b.m_invI;
    const double mA = m_invMassA, mB = m_invMassB, iA = m_invIA, iB = m_invIB;

    m_axis = rotate(a.m_xf.R, m_localXAxis1);
    // The arm for A runs from its centre to B's anchor, hence d + rA and not rA alone. With rA (1,
    // 0), d (2, 0) and perpendicular (0, 1), m_s1 is 3.
    m_a1 = cross(d + rA, m_axis);
    m_a2 = cross(rB, m_axis);
    const double s = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
    // Two bodies that can neither move nor turn give s = 0; a zero mass then makes the motor's
    // impulse zero instead of dividing by zero.
    m_motorMass = s > P2Math::MIN_VALUE ? 1.0 / s : 0.0;

    m_perp = rotate(a.m_xf.R, m_localYAxis1);
    m_s1 = cross(d + rA, m_perp);
    m_s2 = cross(rB, m_perp);

    m_limitState = limitState(m_enableLimit, dot(m_axis, d), m_lowerTranslation, m_upperTranslation,
                              2.0 * P2Settings::p2_linearSlop, m_limitState, limitImpulse);
    // Drops the accumulated impulse, so a motor switched on later starts from zero.
    if (!m_enableMotor) m_motorImpulse = 0.0;
}

// P acts on B and its opposite on A; LA and LB are the matching angular impulses about each
// centre.
void P2AxisJoint::applyImpulse(const P2Vec2& P, double LA, double LB) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    a.m_linearVelocity.x -= m_invMassA * P.x;
    a.m_linearVelocity.y -= m_invMassA * P.y;
    a.m_angularVelocity -= m_invIA * LA;
    b.m_linearVelocity.x += m_invMassB * P.x;
    b.m_linearVelocity.y += m_invMassB * P.y;
    b.m_angularVelocity += m_invIB * LB;
}

// Equals getJointSpeed when the cached axis is current: the turning of the axis is already
// contained in m_a1 through d.
double P2AxisJoint::axialSpeed() const {
    const P2Body& a = *m_bodyA;
    const P2Body& b = *m_bodyB;
    return dot(m_axis, b.m_linearVelocity - a.m_linearVelocity) + m_a2 * b.m_angularVelocity -
           m_a1 * a.m_angularVelocity;
}
double P2AxisJoint::perpendicularSpeed() const {
    const P2Body& a = *m_bodyA;
    const P2Body& b = *m_bodyB;
    return dot(m_perp, b.m_linearVelocity - a.m_linearVelocity) + m_s2 * b.m_angularVelocity -
           m_s1 * a.m_angularVelocity;
}

void P2AxisJoint::solveMotor(const P2TimeStep& step) {
    if (!m_enableMotor || m_limitState == e_equalLimits) return;
    double impulse = m_motorMass * (m_motorSpeed - axialSpeed());
    const double old = m_motorImpulse;
    const double maxImpulse = step.dt * m_maxMotorForce;
    // The clamp bounds the accumulated impulse, not this increment, so later iterations can take
    // back earlier excess. With a maximum of 5, 4 accumulated and 3 wanted, the total becomes 5
    // and only 1 is applied.
    m_motorImpulse = P2Math::clamp(old + impulse, -maxImpulse, maxImpulse);
    impulse = m_motorImpulse - old;
    applyImpulse(impulse * m_axis, impulse * m_a1, impulse * m_a2);
}

P2AxisJoint::PositionErrors P2AxisJoint::positionErrors() {
    const P2Body& a = *m_bodyA;
    const P2Body& b = *m_bodyB;
    PositionErrors e;
    // The transforms match the sweeps here (the island brings them up to date first).
    const P2Mat22& RA = a.m_xf.R;
    const P2Vec2 rA = rotate(RA, m_localAnchor1 - m_localCenterA);
    const P2Vec2 rB = rotate(b.m_xf.R, m_localAnchor2 - m_localCenterB);
    const P2Vec2 d = (b.m_sweep.c + rB) - (a.m_sweep.c + rA);
    // The axial terms are refreshed only when the limit is on; otherwise m_axis, m_a1 and m_a2
    // keep their earlier values.
    if (m_enableLimit) {
        m_axis = rotate(RA, m_localXAxis1);
        m_a1 = cross(d + rA, m_axis);
        m_a2 = cross(rB, m_axis);
        e.limited = translationLimitError(dot(m_axis, d), m_lowerTranslation, m_upperTranslation,
                                          P2Settings::p2_linearSlop, P2Settings::p2_maxLinearCorrection,
                                          e.axial, e.linearError);
    }
    m_perp = rotate(RA, m_localYAxis1);
    m_s1 = cross(d + rA, m_perp);
    m_s2 = cross(rB, m_perp);
    e.perpendicular = dot(m_perp, d);
    // Reports the worse of the limit error and the sideways drift, so one number covers both.
    e.linearError = P2Math::max(e.linearError, std::fabs(e.perpendicular));
    return e;
}

void P2AxisJoint::applyPositionImpulse(const P2Vec2& P, double LA, double LB) {
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // namespace's function.
    jointmath::applyPositionImpulse(*m_bodyA, *m_bodyB, m_invMassA, m_invMassB, m_invIA, m_invIB, P, LA, LB);
}

}  // namespace physics
