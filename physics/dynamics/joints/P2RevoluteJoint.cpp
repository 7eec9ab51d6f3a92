/*
 * Holds two bodies together at one anchor point by means of impulses, and can drive their relative
 * angle with a motor or keep it between two limits. For each step initVelocityConstraints stores
 * offsets, masses and the limit state and sets up the running impulse totals. It must come first,
 * because solveVelocityConstraints reads all of these while it corrects velocities and adds to the
 * totals. solvePositionConstraints works on the sweep centres and angles instead and leaves the
 * totals alone.
 */
#include "physics/dynamics/joints/P2RevoluteJoint.h"

#include <cmath>

#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/joints/P2JointMath.h"

namespace physics {

using namespace jointmath;

P2Vec2 P2RevoluteJoint::tImpulse;

// Both bodies must be given, as their transforms are read at once. The present pose becomes joint
// angle 0: bodies at angles 0.5 and 0.8 give a reference angle of 0.3.
void P2RevoluteJointDef::initialize(P2Body* bA, P2Body* bB, const P2Vec2& anchor) {
    bodyA = bA;
    bodyB = bB;
    localAnchorA = P2Math::mulXTValue(bA->getTransform(), anchor);
    localAnchorB = P2Math::mulXTValue(bB->getTransform(), anchor);
    referenceAngle = bB->getAngle() - bA->getAngle();
}

P2RevoluteJoint::P2RevoluteJoint(const P2RevoluteJointDef& def)
    : P2Joint(def),
      m_enableMotor(def.enableMotor),
      m_enableLimit(def.enableLimit),
      m_motorSpeed(def.motorSpeed),
      m_maxMotorTorque(def.maxMotorTorque),
      m_localAnchor1(def.localAnchorA),
      m_localAnchor2(def.localAnchorB),
      m_referenceAngle(def.referenceAngle),
      m_lowerAngle(def.lowerAngle),
      m_upperAngle(def.upperAngle) {}

P2Vec2 P2RevoluteJoint::getAnchorA() const {
    return m_bodyA->getWorldPoint(m_localAnchor1);
}
P2Vec2 P2RevoluteJoint::getAnchorB() const {
    return m_bodyB->getWorldPoint(m_localAnchor2);
}
P2Vec2 P2RevoluteJoint::getReactionForce(double inv_dt) const {
    return P2Vec2(inv_dt * m_impulse.x, inv_dt * m_impulse.y);
}

double P2RevoluteJoint::getJointAngle() const {
    return m_bodyB->m_sweep.a - m_bodyA->m_sweep.a - m_referenceAngle;
}
double P2RevoluteJoint::getJointSpeed() const {
    return m_bodyB->m_angularVelocity - m_bodyA->m_angularVelocity;
}
bool P2RevoluteJoint::isMotorEnabled() {
    m_bodyA->setAwake(true);
    m_bodyB->setAwake(true);
    return m_enableMotor;
}
void P2RevoluteJoint::setMotorSpeed(double speed) {
    m_bodyA->setAwake(true);
    m_bodyB->setAwake(true);
    m_motorSpeed = speed;
}

void P2RevoluteJoint::initVelocityConstraints(const P2TimeStep& step) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    m_rA = anchorOffset(a, m_localAnchor1);
    m_rB = anchorOffset(b, m_localAnchor2);
    const P2Vec2& rA = m_rA;
    const P2Vec2& rB = m_rB;
    pointAngleMass(m_mass, a, b, rA, rB);
    m_motorMass = invertPositive(a.m_invI + b.m_invI);
    if (!m_enableMotor) m_motorImpulse = 0.0;
    m_limitState = limitState(m_enableLimit, b.m_sweep.a - a.m_sweep.a - m_referenceAngle, m_lowerAngle,
                              m_upperAngle, 2.0 * P2Settings::p2_angularSlop, m_limitState, m_impulse.z);
    if (step.warmStarting) {
        // An impulse is force times time, so one carried over from a step of another length is
        // rescaled: a ratio of 0.5 turns 2 into 1.
        m_impulse.x *= step.dtRatio;
        m_impulse.y *= step.dtRatio;
        m_motorImpulse *= step.dtRatio;
        applyVelocityImpulse(a, b, rA, rB, P2Vec2(m_impulse.x, m_impulse.y), m_motorImpulse + m_impulse.z);
    } else {
        m_impulse.setZero();
        m_motorImpulse = 0.0;
    }
}

// The effective masses and the limit state stay as the last initVelocityConstraints left them, so
// that must have run before.
void P2RevoluteJoint::solveVelocityConstraintsAlone(const P2TimeStep& step) {
    m_rA = anchorOffset(*m_bodyA, m_localAnchor1);
    m_rB = anchorOffset(*m_bodyB, m_localAnchor2);
    solveVelocityConstraints(step);
}

void P2RevoluteJoint::solveVelocityConstraints(const P2TimeStep& step) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    const double iA = a.m_invI, iB = b.m_invI;
    // Equal limits hold the angle fixed, so a motor would only work against them.
    if (m_enableMotor && m_limitState != e_equalLimits) {
        const double Cdot = b.m_angularVelocity - a.m_angularVelocity - m_motorSpeed;
        double impulse = -m_motorMass * Cdot;
        const double old = m_motorImpulse;
        const double maxImpulse = step.dt * m_maxMotorTorque;
        // The running total is clamped, not the single correction, and the difference is applied.
        // With dt 0.02 and torque 50 the bound is 1: an old total of 0.9 and a correction of 0.3
        // give 1, so 0.1 is applied.
        m_motorImpulse = P2Math::clamp(old + impulse, -maxImpulse, maxImpulse);
        impulse = m_motorImpulse - old;
        a.m_angularVelocity -= iA * impulse;
        b.m_angularVelocity += iB * impulse;
    }
    // The bodies do not move during the velocity passes: the offsets of the step's start hold.
    const P2Vec2& rA = m_rA;
    const P2Vec2& rB = m_rB;
    const P2Vec2 Cdot1 = anchorVelocity(b, rB) - anchorVelocity(a, rA);
    if (m_enableLimit && m_limitState != e_inactiveLimit) {
        const double Cdot2 = b.m_angularVelocity - a.m_angularVelocity;
        // Solved in locals; the work fields take the results (stores only).
        P2Vec3 impulse;
        m_mass.solve33(impulse, -Cdot1.x, -Cdot1.y, -Cdot2);
        if (m_limitState == e_equalLimits) {
            m_impulse.add(impulse);
        } else {
            // A limit may push but not pull, so the total z must not end below 0 at the lower
            // limit or above 0 at the upper. With z at 0.4 and a solution of -0.6 at the lower
            // limit the sum is -0.2, so -0.4 is applied and the total ends at 0.
            const double newImpulse = m_impulse.z + impulse.z;
            const bool pushesPastLimit = m_limitState == e_atLowerLimit ? newImpulse < 0.0 : newImpulse > 0.0;
            if (pushesPastLimit) {
                P2Vec2 solved;
                // The 3x3 solution relied on a limit impulse that is not applied, so the point
                // rows are solved again without the angle row.
                m_mass.solve22(solved, -Cdot1.x, -Cdot1.y);
                reduced = solved;
                impulse.set(solved.x, solved.y, -m_impulse.z);
                m_impulse.x += solved.x;
                m_impulse.y += solved.y;
                m_impulse.z = 0.0;
            } else {
                // What is applied is also accumulated, so warm starting and the reaction see it.
                m_impulse.add(impulse);
            }
        }
        impulse3 = impulse;
        applyVelocityImpulse(a, b, rA, rB, P2Vec2(impulse.x, impulse.y), impulse.z);
    } else {
        P2Vec2 impulse;
        m_mass.solve22(impulse, -Cdot1.x, -Cdot1.y);
        impulse2 = impulse;
        m_impulse.x += impulse.x;
        m_impulse.y += impulse.y;
        applyVelocityImpulse(a, b, rA, rB, impulse, 0.0);
    }
}

// Corrects the angle limit first, then the point with the offsets of the turned bodies. Each error
// is measured before its own correction, so a pass that repairs a large error still returns false.
bool P2RevoluteJoint::solvePositionConstraints(double) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    const double mA = a.m_invMass, mB = b.m_invMass, iA = a.m_invI, iB = b.m_invI;
    double angularError = 0.0;
    if (m_enableLimit && m_limitState != e_inactiveLimit) {
        const double angle = b.m_sweep.a - a.m_sweep.a - m_referenceAngle;
        double limitImpulse = 0.0;
        if (m_limitState == e_equalLimits) {
            const double C = P2Math::clamp(angle - m_lowerAngle, -P2Settings::p2_maxAngularCorrection,
                                           P2Settings::p2_maxAngularCorrection);
            limitImpulse = -m_motorMass * C;
            angularError = std::fabs(C);
        } else if (m_limitState == e_atLowerLimit) {
            double C = angle - m_lowerAngle;
            angularError = -C;
            // Adding the slop leaves a small overshoot uncorrected, and the upper bound 0 prevents
            // a pull towards the limit. With limit 0, slop 0.03 and angle -0.05, C becomes -0.02
            // while angularError keeps 0.05. On the allowed side angularError is negative and
            // passes the final test.
            C = P2Math::clamp(C + P2Settings::p2_angularSlop, -P2Settings::p2_maxAngularCorrection, 0.0);
            limitImpulse = -m_motorMass * C;
        } else {
            double C = angle - m_upperAngle;
            angularError = C;
            C = P2Math::clamp(C - P2Settings::p2_angularSlop, 0.0, P2Settings::p2_maxAngularCorrection);
            limitImpulse = -m_motorMass * C;
        }
        a.m_sweep.a -= iA * limitImpulse;
        b.m_sweep.a += iB * limitImpulse;
        a.synchronizeTransform();
        b.synchronizeTransform();
    }
    const P2Vec2 rA = anchorOffset(a, m_localAnchor1);
    const P2Vec2 rB = anchorOffset(b, m_localAnchor2);
    P2Vec2 C = b.m_sweep.c + rB - a.m_sweep.c - rA;
    const double positionError = C.length();
    const double k_allowedStretch = 10.0 * P2Settings::p2_linearSlop;
    const double k = mA + mB;
    // Two bodies that cannot move have no centres to pull together.
    if (C.lengthSquared() > k_allowedStretch * k_allowedStretch && k > 0.0) {
        // A large gap is first halved by moving the centres without turning. With both inverse
        // masses 1 and C (1, 0) the impulse is (-0.5, 0): A moves by 0.25, B by -0.25, and 0.5 is
        // left for the matrix solve.
        const P2Vec2 impulse(-C.x / k, -C.y / k);
        a.m_sweep.c.x -= 0.5 * mA * impulse.x;
        a.m_sweep.c.y -= 0.5 * mA * impulse.y;
        b.m_sweep.c.x += 0.5 * mB * impulse.x;
        b.m_sweep.c.y += 0.5 * mB * impulse.y;
        C = b.m_sweep.c + rB - a.m_sweep.c - rA;
    }
    // K = K1 + K2 + K3: the masses, A's turning, B's turning.
    K1.col1.set(k, 0.0);
    K1.col2.set(0.0, k);
    K2.col1.set(iA * rA.y * rA.y, -iA * rA.x * rA.y);
    K2.col2.set(-iA * rA.x * rA.y, iA * rA.x * rA.x);
    K3.col1.set(iB * rB.y * rB.y, -iB * rB.x * rB.y);
    K3.col2.set(-iB * rB.x * rB.y, iB * rB.x * rB.x);
    K.setM(K1);
    K.addM(K2);
    K.addM(K3);
    P2Vec2 impulse;
    K.solve(impulse, -C.x, -C.y);
    tImpulse = impulse;
    applyPositionImpulse(a, b, rA, rB, impulse, 0.0);
    return positionError <= P2Settings::p2_linearSlop && angularError <= P2Settings::p2_angularSlop;
}

}  // namespace physics
