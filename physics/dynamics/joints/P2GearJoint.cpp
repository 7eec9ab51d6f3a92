/*
 * Ties the motion of two revolute or prismatic joints together, so that the first coordinate plus
 * the ratio times the second keeps the value it had at construction. The constructor checks both
 * joints, takes their moving bodies as its own two bodies and records that constant. Each step,
 * initVelocityConstraints rebuilds the Jacobian row m_J and its effective mass, which both the
 * velocity and the position passes then use. The grounds get no impulse. The coupled joints are
 * held by plain pointer and read in every position pass, so they must outlive the gear.
 */
#include "physics/dynamics/joints/P2GearJoint.h"

#include <stdexcept>
#include <string>

#include "physics/common/P2UserData.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/joints/P2JointMath.h"
#include "physics/dynamics/joints/P2PrismaticJoint.h"
#include "physics/dynamics/joints/P2RevoluteJoint.h"

namespace physics {

using namespace jointmath;

namespace {
// One coupled side: the joint as revolute or prismatic, its anchors, and its coordinate.
struct GearSide {
    // readSide sets exactly one of these two pointers; the other stays null, and the solver
    // branches on that.
    P2RevoluteJoint* revolute = nullptr;
    P2PrismaticJoint* prismatic = nullptr;
    P2Vec2 groundAnchor;
    P2Vec2 localAnchor;
    double coordinate = 0.0;
};

// The joint's type says which kind it is taken as; a joint that is not of that class (its type
// written by name, or neither kind) cannot be taken as one.
void checkJoint(const P2Joint* joint, const char* name) {
    if (joint == nullptr) throw std::invalid_argument(std::string("P2GearJoint: ") + name + " is missing");
    // A type other than revolute has to be a prismatic joint by class, so any further kind of
    // joint fails here.
    const bool fits = joint->m_type == P2Joint::e_revoluteJoint
                          ? dynamic_cast<const P2RevoluteJoint*>(joint) != nullptr
                          : dynamic_cast<const P2PrismaticJoint*>(joint) != nullptr;
    if (!fits) throw P2InvalidCast();
}

// Refuses a definition without two fitting joints before anything else reads it.
const P2GearJointDef& checked(const P2GearJointDef& def) {
    checkJoint(def.joint1, "joint1");
    checkJoint(def.joint2, "joint2");
    return def;
}

// The casts are unchecked here, so this may only be given a joint that checkJoint has accepted.
GearSide readSide(P2Joint* joint) {
    GearSide side;
    if (joint->m_type == P2Joint::e_revoluteJoint) {
        side.revolute = static_cast<P2RevoluteJoint*>(joint);
        side.groundAnchor = side.revolute->m_localAnchor1;
        side.localAnchor = side.revolute->m_localAnchor2;
        side.coordinate = side.revolute->getJointAngle();
    } else {
        side.prismatic = static_cast<P2PrismaticJoint*>(joint);
        side.groundAnchor = side.prismatic->m_localAnchor1;
        side.localAnchor = side.prismatic->m_localAnchor2;
        side.coordinate = side.prismatic->getJointTranslation();
    }
    return side;
}
}  // namespace

// checked runs inside the base initialiser, so a bad joint throws before the body reads either
// one. The bodies the base took from the definition are then replaced by body B of each coupled
// joint.
P2GearJoint::P2GearJoint(const P2GearJointDef& def) : P2Joint(checked(def)), m_ratio(def.ratio) {
    const GearSide side1 = readSide(def.joint1);
    const GearSide side2 = readSide(def.joint2);
    m_ground1 = def.joint1->getBodyA();
    m_bodyA = def.joint1->getBodyB();
    m_revolute1 = side1.revolute;
    m_prismatic1 = side1.prismatic;
    m_groundAnchor1 = side1.groundAnchor;
    m_localAnchor1 = side1.localAnchor;
    m_ground2 = def.joint2->getBodyA();
    m_bodyB = def.joint2->getBodyB();
    m_revolute2 = side2.revolute;
    m_prismatic2 = side2.prismatic;
    m_groundAnchor2 = side2.groundAnchor;
    m_localAnchor2 = side2.localAnchor;
    // For example, an angle of 0.5 with ratio 2 and a translation of 3 gives 0.5 + 2 * 3 = 6.5,
    // the sum held from then on.
    m_constant = side1.coordinate + m_ratio * side2.coordinate;
}

P2Vec2 P2GearJoint::getAnchorA() const {
    return m_bodyA->getWorldPoint(m_localAnchor1);
}
P2Vec2 P2GearJoint::getAnchorB() const {
    return m_bodyB->getWorldPoint(m_localAnchor2);
}
P2Vec2 P2GearJoint::getReactionForce(double inv_dt) const {
    return P2Vec2(inv_dt * m_impulse * m_J.linearB.x, inv_dt * m_impulse * m_J.linearB.y);
}
// Subtracts the moment of the linear impulse about the anchor, leaving the pure torque. For a
// revolute second joint linearB is zero, so the result is inv_dt * m_impulse * -m_ratio.
double P2GearJoint::getReactionTorque(double inv_dt) const {
    const P2Vec2 r = anchorOffset(*m_bodyB, m_localAnchor2);
    const P2Vec2 P = m_impulse * m_J.linearB;
    return inv_dt * (m_impulse * m_J.angularB - cross(r, P));
}

double P2GearJoint::coordinate1() const {
    return m_revolute1 ? m_revolute1->getJointAngle() : m_prismatic1->getJointTranslation();
}
double P2GearJoint::coordinate2() const {
    return m_revolute2 ? m_revolute2->getJointAngle() : m_prismatic2->getJointTranslation();
}

// Fills m_J with the rate of change of m_constant minus the coupled sum, hence the minus signs. A
// revolute side adds only a rotation term; a prismatic side adds its axis and the lever arm about
// the body's centre. K sums each term squared times its inverse mass or inertia, with the second
// side scaled by the ratio squared.
void P2GearJoint::initVelocityConstraints(const P2TimeStep& step) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    const double mA = a.m_invMass, mB = b.m_invMass, iA = a.m_invI, iB = b.m_invI;
    double K = 0.0;
    m_J.setZero();
    if (m_revolute1) {
        m_J.angularA = -1.0;
        K += iA;
    } else {
        // The sliding axis is stored in the ground body's frame, so the ground's rotation turns it
        // into world space.
        const P2Vec2 ug = rotate(m_ground1->m_xf.R, m_prismatic1->m_localXAxis1);
        const P2Vec2 r = anchorOffset(a, m_localAnchor1);
        const double crug = cross(r, ug);
        m_J.linearA = -ug;
        m_J.angularA = -crug;
        K += mA + iA * crug * crug;
    }
    if (m_revolute2) {
        m_J.angularB = -m_ratio;
        K += m_ratio * m_ratio * iB;
    } else {
        const P2Vec2 ug = rotate(m_ground2->m_xf.R, m_prismatic2->m_localXAxis1);
        const P2Vec2 r = anchorOffset(b, m_localAnchor2);
        const double crug = cross(r, ug);
        m_J.linearB = -m_ratio * ug;
        m_J.angularB = -m_ratio * crug;
        K += m_ratio * m_ratio * (mB + iB * crug * crug);
    }
    m_mass = invertPositive(K);
    if (step.warmStarting) {
        a.m_linearVelocity.add(mA * m_impulse * m_J.linearA);
        a.m_angularVelocity += iA * m_impulse * m_J.angularA;
        b.m_linearVelocity.add(mB * m_impulse * m_J.linearB);
        b.m_angularVelocity += iB * m_impulse * m_J.angularB;
    } else {
        m_impulse = 0.0;
    }
}

void P2GearJoint::solveVelocityConstraints(const P2TimeStep&) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    // Cdot is the speed at which the coupled sum drifts, with its sign reversed; the impulse
    // cancels it on both bodies at once. There is no clamp, since the gear can push either way.
    const double Cdot = m_J.compute(a.m_linearVelocity, a.m_angularVelocity, b.m_linearVelocity, b.m_angularVelocity);
    const double impulse = -m_mass * Cdot;
    m_impulse += impulse;
    a.m_linearVelocity.add(a.m_invMass * impulse * m_J.linearA);
    a.m_angularVelocity += a.m_invI * impulse * m_J.angularA;
    b.m_linearVelocity.add(b.m_invMass * impulse * m_J.linearB);
    b.m_angularVelocity += b.m_invI * impulse * m_J.angularB;
}

// Moves the bodies directly to bring the sum back to m_constant, using the row and mass from
// initVelocityConstraints. With two revolute joints, ratio 1 and both inverse inertias 1, m_mass
// is 0.5. A sum 0.2 too high gives C = -0.2 and impulse 0.1, and each angle falls by 0.1, which
// removes the error.
bool P2GearJoint::solvePositionConstraints(double) {
    P2Body& a = *m_bodyA;
    P2Body& b = *m_bodyB;
    const double C = m_constant - (coordinate1() + m_ratio * coordinate2());
    const double impulse = -m_mass * C;
    a.m_sweep.c.add(a.m_invMass * impulse * m_J.linearA);
    a.m_sweep.a += a.m_invI * impulse * m_J.angularA;
    b.m_sweep.c.add(b.m_invMass * impulse * m_J.linearB);
    b.m_sweep.a += b.m_invI * impulse * m_J.angularB;
    // The sweeps were changed directly, so the transforms have to be brought up to date before
    // anything else reads them.
    a.synchronizeTransform();
    b.synchronizeTransform();
    return true;
}

}  // namespace physics
