/*
 * Turns the touching contacts of an island into constraints and removes their approach speed and
 * overlap by sequential impulses. load copies each contact's geometry, friction, restitution and
 * stored impulses into m_constraints; initVelocityConstraints then applies the stored impulses or
 * clears them, solveVelocityConstraints corrects the bodies' velocities one contact after another,
 * and finalizeVelocityConstraints hands the totals back to the manifolds for the next load.
 * solvePositionConstraints works apart from these, moving the bodies' sweeps instead of their
 * velocities. The constraints hold plain pointers to bodies and manifolds, so those must outlive
 * the passes.
 */
#include "physics/dynamics/contacts/P2ContactSolver.h"

#include "physics/dynamics/contacts/P2PositionSolverManifold.h"

#include <cmath>

#include "physics/collision/P2Manifold.h"
#include "physics/collision/P2WorldManifold.h"
#include "physics/collision/shapes/P2Shape.h"
#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/contacts/P2Contact.h"

namespace physics {

// Being static, these two allow only one solver to work at a time; a second one on another thread
// would overwrite the normal and points in mid-use.
P2WorldManifold P2ContactSolver::s_worldManifold;
P2PositionSolverManifold P2ContactSolver::s_psm;

namespace {

// With b of unit length this is the squared lever arm of a push along b applied at offset a. For a
// = (3, 4) and b = (0, 1) the arm is 3 and the result 9.
inline double squaredCross(const P2Vec2& a, const P2Vec2& b) {
    const double c = P2Math::crossVV(a, b);
    return c * c;
}

/// Velocity of B's contact point relative to A's.
inline P2Vec2 relativeVelocity(const P2Vec2& vA, double wA, const P2Vec2& vB, double wB,
                               const P2ContactConstraintPoint& ccp) {
    // Each point moves with its body's linear velocity plus w x r, which in the plane is (-w *
    // r.y, w * r.x).
    return P2Vec2(vB.x - wB * ccp.rB.y - vA.x + wA * ccp.rA.y, vB.y + wB * ccp.rB.x - vA.y - wA * ccp.rA.x);
}

/// The velocities of a contact's two bodies, as the velocity passes read and change them.
struct BodyVelocities {
    // The velocities are references, so applyImpulse changes whatever they are bound to: the
    // body's own fields in initVelocityConstraints, but local copies of the angular velocities in
    // solveVelocityConstraints, which must then be stored back.
    P2Vec2& vA;
    double& wA;
    double invMassA, invIA;
    P2Vec2& vB;
    double& wB;
    double invMassB, invIB;

    /// Velocity of B's contact point relative to A's.
    P2Vec2 relativeVelocity(const P2ContactConstraintPoint& ccp) const {
        return physics::relativeVelocity(vA, wA, vB, wB, ccp);
    }
    /// Impulse (PX, PY) at the contact point: pushes B along it and A against it.
    void applyImpulse(const P2ContactConstraintPoint& ccp, double PX, double PY) {
        vA.x -= invMassA * PX;
        vA.y -= invMassA * PY;
        wA -= invIA * (ccp.rA.x * PY - ccp.rA.y * PX);
        vB.x += invMassB * PX;
        vB.y += invMassB * PY;
        wB += invIB * (ccp.rB.x * PY - ccp.rB.y * PX);
    }
};
}  // namespace

// Checks the whole list before load touches the solver, so a refused list leaves the previous
// constraints as they were. A count of zero passes and leaves the later passes nothing to do.
void P2ContactSolver::initialize(const P2TimeStep& step, P2Contact* const* contacts, int contactCount) {
    if (contactCount < 0) throw std::invalid_argument("a contact count cannot be negative");
    for (int i = 0; i < contactCount; ++i) {
        const P2Contact* c = contacts[i];
        if (c == nullptr) throw std::invalid_argument("an object is required where null was passed");
        if (!c->m_fixtureA || !c->m_fixtureB || !c->m_fixtureA->m_body || !c->m_fixtureB->m_body)
            throw std::invalid_argument("the contact has no fixtures");
    }
    load(step, contacts, contactCount);
}

void P2ContactSolver::load(const P2TimeStep& step, P2Contact* const* contacts, int contactCount) {
    m_step.set(step);
    m_step.dtRatio = step.dtRatio;
    m_constraintCount = contactCount;
    // The vector only grows here. Entries from m_constraintCount onwards are left over from larger
    // islands, so loops must stop at the count and not at the vector's size.
    if (static_cast<int>(m_constraints.size()) < m_constraintCount) {
        m_constraints.resize(static_cast<std::size_t>(m_constraintCount));
    }
    for (int i = 0; i < contactCount; ++i) {
        P2Contact* contact = contacts[i];
        P2Fixture* fixtureA = contact->m_fixtureA;
        P2Fixture* fixtureB = contact->m_fixtureB;
        const double radiusA = fixtureA->m_shape->m_radius;
        const double radiusB = fixtureB->m_shape->m_radius;
        P2Body* bodyA = fixtureA->m_body;
        P2Body* bodyB = fixtureB->m_body;
        P2Manifold* manifold = contact->getManifold();
        const double friction = P2Settings::p2MixFriction(fixtureA->getFriction(), fixtureB->getFriction());
        const double restitution =
            P2Settings::p2MixRestitution(fixtureA->getRestitution(), fixtureB->getRestitution());
        const P2Vec2 vA = bodyA->m_linearVelocity;
        const P2Vec2 vB = bodyB->m_linearVelocity;
        const double wA = bodyA->m_angularVelocity;
        const double wB = bodyB->m_angularVelocity;
        P2Settings::p2Assert(manifold->m_pointCount > 0);
        // The shared world manifold is rewritten for each contact, so the normal is copied out and
        // the points are turned into lever arms before the loop moves on.
        s_worldManifold.initialize(*manifold, bodyA->m_xf, radiusA, bodyB->m_xf, radiusB);
        const P2Vec2 n = s_worldManifold.m_normal;

        P2ContactConstraint& cc = m_constraints[static_cast<std::size_t>(i)];
        cc.bodyA = bodyA;
        cc.bodyB = bodyB;
        cc.manifold = manifold;
        cc.contact = contact;
        cc.contactSerial = contact->m_serial;
        cc.normal = n;
        cc.pointCount = manifold->m_pointCount;
        cc.friction = friction;
        cc.restitution = restitution;
        cc.localPlaneNormal = manifold->m_localPlaneNormal;
        cc.localPoint = manifold->m_localPoint;
        cc.radius = radiusA + radiusB;
        cc.type = manifold->m_type;

        const double invMassA = bodyA->m_invMass, invMassB = bodyB->m_invMass;
        const double invIA = bodyA->m_invI, invIB = bodyB->m_invI;
        const double massA = bodyA->m_mass, massB = bodyB->m_mass;
        // The pair's inverse mass along a direction, from the squared lever arms across it.
        const auto inverseMassAlong = [&](double rA2, double rB2) {
            return invMassA + invMassB + invIA * rA2 + invIB * rB2;
        };
        for (int k = 0; k < cc.pointCount; ++k) {
            const P2ManifoldPoint& cp = manifold->m_points[k];
            P2ContactConstraintPoint& ccp = cc.points[k];
            ccp.normalImpulse = cp.m_normalImpulse;
            ccp.tangentImpulse = cp.m_tangentImpulse;
            ccp.localPoint = cp.m_localPoint;
            const P2Vec2& wp = s_worldManifold.m_points[k];
            ccp.rA = wp - bodyA->m_sweep.c;
            ccp.rB = wp - bodyB->m_sweep.c;
            const double rnA = squaredCross(ccp.rA, n);
            const double rnB = squaredCross(ccp.rB, n);
            // The effective mass is the impulse needed per unit of velocity change at this point.
            // Two bodies of inverse mass 1 hit through their centres give 1 / (1 + 1) = 0.5. The
            // sum must not be zero, so at least one body has to be movable along the normal.
            ccp.normalMass = 1.0 / inverseMassAlong(rnA, rnB);
            // Weighted by mass to match solvePositionConstraints, which uses mass times inverse
            // mass in place of the inverse mass. That product is 1 for an ordinary moving body and
            // 0 for one with no inverse mass, so a head-on pair gives 1 / 2 and each body takes
            // half of the correction.
            const double kEqualized =
                massA * invMassA + massB * invMassB + massA * invIA * rnA + massB * invIB * rnB;
            ccp.equalizedMass = 1.0 / kEqualized;
            // The velocity passes build the tangent with the same turn of the normal. The two must
            // agree, or the stored tangent impulse would push the wrong way.
            const P2Vec2 tangent(n.y, -n.x);
            ccp.tangentMass =
                1.0 / inverseMassAlong(squaredCross(ccp.rA, tangent), squaredCross(ccp.rB, tangent));
            ccp.velocityBias = 0.0;
            const P2Vec2 dv = relativeVelocity(vA, wA, vB, wB, ccp);
            const double vRel = n.x * dv.x + n.y * dv.y;
            // A negative vRel means the points approach. With restitution 0.5 and vRel = -4,
            // beyond the threshold, the bias is 2, the separating speed the solver aims for.
            // Slower approaches keep a bias of 0, so resting contacts do not jitter. The
            // velocities must be those from before warm starting, which is why this is worked out
            // here.
            if (vRel < -P2Settings::p2_velocityThreshold) ccp.velocityBias += -cc.restitution * vRel;
        }
        // Two points on one pair influence each other: a push at one changes the normal speed at
        // the other by k12. K gathers these effects so that both impulses can be solved together.
        if (cc.pointCount == 2) {
            const P2ContactConstraintPoint& ccp1 = cc.points[0];
            const P2ContactConstraintPoint& ccp2 = cc.points[1];
            const double rn1A = P2Math::crossVV(ccp1.rA, n);
            const double rn1B = P2Math::crossVV(ccp1.rB, n);
            const double rn2A = P2Math::crossVV(ccp2.rA, n);
            const double rn2B = P2Math::crossVV(ccp2.rB, n);
            const double k11 = invMassA + invMassB + invIA * rn1A * rn1A + invIB * rn1B * rn1B;
            const double k22 = invMassA + invMassB + invIA * rn2A * rn2A + invIB * rn2B * rn2B;
            const double k12 = invMassA + invMassB + invIA * rn1A * rn2A + invIB * rn1B * rn2B;
            const double k_maxConditionNumber = 100.0;
            // Inverts K only while it is well conditioned. With k11 = k22 = 2 and k12 = 0 the test
            // is 4 < 400 and passes; with k12 = 2 the determinant is 0 and it fails.
            if (k11 * k11 < k_maxConditionNumber * (k11 * k22 - k12 * k12)) {
                cc.K.col1.set(k11, k12);
                cc.K.col2.set(k12, k22);
                cc.K.getInverse(cc.normalMass);
            } else {
                // The points are nearly redundant, so the first one carries the contact alone.
                // Only the constraint's count drops; the manifold keeps both points.
                cc.pointCount = 1;
            }
        }
    }
}

void P2ContactSolver::initVelocityConstraints(const P2TimeStep& step) {
    for (int i = 0; i < m_constraintCount; ++i) {
        P2ContactConstraint& c = m_constraints[static_cast<std::size_t>(i)];
        P2Body* bodyA = c.bodyA;
        P2Body* bodyB = c.bodyB;
        BodyVelocities bodies{
            bodyA->m_linearVelocity, bodyA->m_angularVelocity, bodyA->m_invMass, bodyA->m_invI,
            bodyB->m_linearVelocity, bodyB->m_angularVelocity, bodyB->m_invMass, bodyB->m_invI};
        const double normalX = c.normal.x, normalY = c.normal.y;
        const double tangentX = normalY, tangentY = -normalX;
        if (step.warmStarting) {
            for (int j = 0; j < c.pointCount; ++j) {
                P2ContactConstraintPoint& ccp = c.points[j];
                // An impulse is force times time, so it is rescaled when the step length changes:
                // at a ratio of 0.5 a stored 4 starts as 2. The scaled value stays in the
                // accumulator because the later clamps work on the total the bodies have really
                // received.
                ccp.normalImpulse *= step.dtRatio;
                ccp.tangentImpulse *= step.dtRatio;
                const double PX = ccp.normalImpulse * normalX + ccp.tangentImpulse * tangentX;
                const double PY = ccp.normalImpulse * normalY + ccp.tangentImpulse * tangentY;
                bodies.applyImpulse(ccp, PX, PY);
            }
        } else {
            // Nothing is applied to the bodies here, so the impulses load copied in must go;
            // otherwise the solver would take back pushes that never happened.
            for (int j = 0; j < c.pointCount; ++j) {
                c.points[j].normalImpulse = 0.0;
                c.points[j].tangentImpulse = 0.0;
            }
        }
    }
}

// One pass over the constraints in order. Each contact sees the velocities its predecessors left,
// so repeated passes converge on a common solution.
void P2ContactSolver::solveVelocityConstraints() {
    for (int i = 0; i < m_constraintCount; ++i) {
        P2ContactConstraint& c = m_constraints[static_cast<std::size_t>(i)];
        P2Body* bodyA = c.bodyA;
        P2Body* bodyB = c.bodyB;
        double wA = bodyA->m_angularVelocity;
        double wB = bodyB->m_angularVelocity;
        P2Vec2& vA = bodyA->m_linearVelocity;
        P2Vec2& vB = bodyB->m_linearVelocity;
        const double invMassA = bodyA->m_invMass, invIA = bodyA->m_invI;
        const double invMassB = bodyB->m_invMass, invIB = bodyB->m_invI;
        BodyVelocities bodies{vA, wA, invMassA, invIA, vB, wB, invMassB, invIB};
        const double normalX = c.normal.x, normalY = c.normal.y;
        const double tangentX = normalY, tangentY = -normalX;
        const double friction = c.friction;

        // Friction goes first, limited by the normal impulse known so far, and the normal part
        // follows so that non-penetration has the last word within the contact.
        for (int j = 0; j < c.pointCount; ++j) {
            P2ContactConstraintPoint& ccp = c.points[j];
            const P2Vec2 dv = bodies.relativeVelocity(ccp);
            const double vt = dv.x * tangentX + dv.y * tangentY;
            double lambda = ccp.tangentMass * -vt;
            const double maxFriction = friction * ccp.normalImpulse;
            // The clamp holds the accumulated impulse, not this pass's share. With a limit of 5, a
            // total of 4 and a wanted 3, the total becomes 5 and only 1 is applied.
            const double newImpulse = P2Math::clamp(ccp.tangentImpulse + lambda, -maxFriction, maxFriction);
            lambda = newImpulse - ccp.tangentImpulse;
            bodies.applyImpulse(ccp, lambda * tangentX, lambda * tangentY);
            ccp.tangentImpulse = newImpulse;
        }

        if (c.pointCount == 1) {
            P2ContactConstraintPoint& ccp = c.points[0];
            const P2Vec2 dv = bodies.relativeVelocity(ccp);
            const double vn = dv.x * normalX + dv.y * normalY;
            double lambda = -ccp.normalMass * (vn - ccp.velocityBias);
            double newImpulse = ccp.normalImpulse + lambda;
            // The total may not pull the bodies together, but a single pass may take back earlier
            // push: with 3 accumulated and a lambda of -5, the total becomes 0 and -3 is applied.
            newImpulse = newImpulse > 0.0 ? newImpulse : 0.0;
            lambda = newImpulse - ccp.normalImpulse;
            bodies.applyImpulse(ccp, lambda * normalX, lambda * normalY);
            ccp.normalImpulse = newImpulse;
        } else {
            P2ContactConstraintPoint& cp1 = c.points[0];
            P2ContactConstraintPoint& cp2 = c.points[1];
            const double aX = cp1.normalImpulse;
            const double aY = cp2.normalImpulse;
            const P2Vec2 dv1 = bodies.relativeVelocity(cp1);
            const P2Vec2 dv2 = bodies.relativeVelocity(cp2);
            const double vn1 = dv1.x * normalX + dv1.y * normalY;
            const double vn2 = dv2.x * normalX + dv2.y * normalY;
            // b is the normal velocity left after taking out the bias and the accumulated impulses
            // a, so x below is a total and not an increment. With K = 2 on the diagonal, a = (1,
            // 1) and vn = (-2, -2), b is (-4, -4) and x comes out as (2, 2).
            double bX = vn1 - cp1.velocityBias;
            double bY = vn2 - cp2.velocityBias;
            const P2Mat22& tMat = c.K;
            bX -= tMat.col1.x * aX + tMat.col2.x * aY;
            bY -= tMat.col1.y * aX + tMat.col2.y * aY;
            const P2Mat22& M = c.normalMass;
            // Looks for impulses x >= 0 with leftover velocities K x + b >= 0, where a point that
            // pushes has no leftover velocity. The four cases try each combination of pushing and
            // idle points, and the first consistent one wins.
            double xX = 0.0, xY = 0.0;
            bool solved = false;
            // Case 1: both points active.
            xX = -(M.col1.x * bX + M.col2.x * bY);
            xY = -(M.col1.y * bX + M.col2.y * bY);
            if (xX >= 0.0 && xY >= 0.0) solved = true;
            if (!solved) {
                // Case 2: only the first point.
                xX = -cp1.normalMass * bX;
                xY = 0.0;
                // The idle second point must not be approaching once the first has pushed: its
                // velocity is the coupling term times xX, plus bY.
                const double vn2b = tMat.col1.y * xX + bY;
                if (xX >= 0.0 && vn2b >= 0.0) solved = true;
            }
            if (!solved) {
                // Case 3: only the second point.
                xX = 0.0;
                xY = -cp2.normalMass * bY;
                const double vn1b = tMat.col2.x * xY + bX;
                if (xY >= 0.0 && vn1b >= 0.0) solved = true;
            }
            if (!solved) {
                // Case 4: neither point.
                xX = 0.0;
                xY = 0.0;
                if (bX >= 0.0 && bY >= 0.0) solved = true;
            }
            // When no case fits, usually through rounding, this contact's normal impulses and
            // velocities stay as they are for this pass.
            if (solved) {
                // The bodies already carry a, so only the difference is applied, and for both
                // points at once because they were solved together.
                const double dX = xX - aX;
                const double dY = xY - aY;
                const double P1X = dX * normalX, P1Y = dX * normalY;
                const double P2X = dY * normalX, P2Y = dY * normalY;
                vA.x -= invMassA * (P1X + P2X);
                vA.y -= invMassA * (P1Y + P2Y);
                wA -= invIA * (cp1.rA.x * P1Y - cp1.rA.y * P1X + cp2.rA.x * P2Y - cp2.rA.y * P2X);
                vB.x += invMassB * (P1X + P2X);
                vB.y += invMassB * (P1Y + P2Y);
                wB += invIB * (cp1.rB.x * P1Y - cp1.rB.y * P1X + cp2.rB.x * P2Y - cp2.rB.y * P2X);
                cp1.normalImpulse = xX;
                cp2.normalImpulse = xY;
            }
        }
        // The linear velocities were changed in place through references; the angular ones were
        // local copies and are stored only now.
        bodyA->m_angularVelocity = wA;
        bodyB->m_angularVelocity = wB;
    }
}

// Must run after the last velocity pass, since load reads these manifold fields to warm start. A
// second point dropped by load is not written.
void P2ContactSolver::finalizeVelocityConstraints() {
    for (int i = 0; i < m_constraintCount; ++i) {
        P2ContactConstraint& c = m_constraints[static_cast<std::size_t>(i)];
        P2Manifold* m = c.manifold;
        for (int j = 0; j < c.pointCount; ++j) {
            m->m_points[j].m_normalImpulse = c.points[j].normalImpulse;
            m->m_points[j].m_tangentImpulse = c.points[j].tangentImpulse;
        }
    }
}

bool P2ContactSolver::solvePositionConstraints(double baumgarte) {
    double minSeparation = 0.0;
    for (int i = 0; i < m_constraintCount; ++i) {
        P2ContactConstraint& c = m_constraints[static_cast<std::size_t>(i)];
        P2Body* bodyA = c.bodyA;
        P2Body* bodyB = c.bodyB;
        const double invMassA = bodyA->m_mass * bodyA->m_invMass;
        const double invIA = bodyA->m_mass * bodyA->m_invI;
        const double invMassB = bodyB->m_mass * bodyB->m_invMass;
        const double invIB = bodyB->m_mass * bodyB->m_invI;
        // Transforms follow their sweeps lazily: a transform is a function of the sweep alone,
        // so bringing it up to date just before it is read gives the same values as updating
        // it after every point, with fewer sines and cosines.
        bodyA->synchronizeTransformIfStale();
        bodyB->synchronizeTransformIfStale();
        // Normal, points and separations are taken once per constraint from the current
        // transforms, hence the synchronisation just before. The second point's separation
        // therefore does not reflect the first point's correction, though its lever arms do use
        // the moved centres.
        s_psm.initialize(c);
        const P2Vec2 normal = s_psm.m_normal;
        for (int j = 0; j < c.pointCount; ++j) {
            const P2ContactConstraintPoint& ccp = c.points[j];
            const P2Vec2& point = s_psm.m_points[j];
            const double separation = s_psm.m_separations[j];
            const double rAX = point.x - bodyA->m_sweep.c.x;
            const double rAY = point.y - bodyA->m_sweep.c.y;
            const double rBX = point.x - bodyB->m_sweep.c.x;
            const double rBY = point.y - bodyB->m_sweep.c.y;
            minSeparation = minSeparation < separation ? minSeparation : separation;
            // Corrects only a fraction of the overlap beyond the slop, and never pulls bodies
            // together. With baumgarte 0.2 and slop 0.005, a separation of -0.055 gives C = -0.01,
            // while anything from -0.005 up gives 0. The lower bound keeps deep overlaps from
            // being thrown apart in one pass.
            const double C = P2Math::clamp(baumgarte * (separation + P2Settings::p2_linearSlop),
                                           -P2Settings::p2_maxLinearCorrection, 0.0);
            const double impulse = -ccp.equalizedMass * C;
            // No correction leaves both sweeps, and so both transforms, exactly as they are.
            if (impulse == 0.0) continue;
            const double PX = impulse * normal.x;
            const double PY = impulse * normal.y;
            bodyA->m_sweep.c.x -= invMassA * PX;
            bodyA->m_sweep.c.y -= invMassA * PY;
            bodyA->m_sweep.a -= invIA * (rAX * PY - rAY * PX);
            bodyA->markTransformStale();
            bodyB->m_sweep.c.x += invMassB * PX;
            bodyB->m_sweep.c.y += invMassB * PY;
            bodyB->m_sweep.a += invIB * (rBX * PY - rBY * PX);
            bodyB->markTransformStale();
        }
    }
    // The last corrections may have left transforms behind their sweeps, and callers expect them
    // to match on return.
    for (int i = 0; i < m_constraintCount; ++i) {
        P2ContactConstraint& c = m_constraints[static_cast<std::size_t>(i)];
        c.bodyA->synchronizeTransformIfStale();
        c.bodyB->synchronizeTransformIfStale();
    }
    // The correction fades out at one slop of overlap, so the test allows a little more; asking
    // for 0 would rarely succeed. The separations were measured before this pass's own moves, and
    // with no constraints the start value of 0 passes.
    return minSeparation > -1.5 * P2Settings::p2_linearSlop;
}

}  // namespace physics
