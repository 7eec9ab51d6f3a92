/*
 * Advances one group of connected bodies through a step: forces become velocities, constraints
 * correct the velocities, positions follow, and position passes remove what error is left. The
 * caller runs initialize, then for each group clear, the add methods and one of solve or solveTOI.
 * Both hand the gathered contacts to the shared contact solver first, and both end by reporting
 * impulses to the listener. Bodies moved on the way have stale transforms until synchronizeStale
 * brings them up to date, so joints and callers must not read them before that.
 */
#include "physics/dynamics/P2Island.h"

#include <stdexcept>
#include <string>

#include <cmath>

#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2ContactListener.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/contacts/P2Contact.h"
#include "physics/dynamics/contacts/P2ContactSolver.h"
#include "physics/dynamics/joints/P2Joint.h"

namespace physics {

// The vectors grow to the capacities and do not shrink, so an island reused at each step soon
// stops allocating. Their size says nothing about how much is in use: the counts do, and entries
// past them are leftovers of earlier groups.
void P2Island::initialize(int bodyCapacity, int contactCapacity, int jointCapacity,
                          P2ContactListener* listener, P2ContactSolver* contactSolver) {
    // A capacity below 0 grows nothing; one past kMaxCapacity is refused before it is allocated.
    for (int capacity : {bodyCapacity, contactCapacity, jointCapacity})
        if (capacity > kMaxCapacity)
            throw std::length_error("an island's capacity is at most " + std::to_string(kMaxCapacity) + ", not " +
                                    std::to_string(capacity));
    m_bodyCapacity = bodyCapacity;
    m_contactCapacity = contactCapacity;
    m_jointCapacity = jointCapacity;
    clear();
    // What a script handed the island before is let go: the island is set up anew.
    m_heldListener.reset();
    m_heldSolver.reset();
    m_listener = listener;
    m_contactSolver = contactSolver;
    if (static_cast<int>(m_bodies.size()) < bodyCapacity)
        m_bodies.resize(static_cast<std::size_t>(bodyCapacity));
    if (static_cast<int>(m_contacts.size()) < contactCapacity) {
        m_contacts.resize(static_cast<std::size_t>(contactCapacity));
    }
    if (static_cast<int>(m_joints.size()) < jointCapacity)
        m_joints.resize(static_cast<std::size_t>(jointCapacity));
}

void P2Island::integratePositions(const P2TimeStep& step) {
    for (int i = 0; i < m_bodyCount; ++i) {
        P2Body* b = m_bodies[static_cast<std::size_t>(i)];
        if (b->getType() == P2Body::p2_staticBody) continue;
        const double translationX = step.dt * b->m_linearVelocity.x;
        const double translationY = step.dt * b->m_linearVelocity.y;
        // A body that would move too far in one step is slowed, not just stopped short, so its
        // velocity still matches its motion. With a limit of 2 and a dt of 0.1, a speed of 50
        // would cover 5; it becomes 2 * 10 = 20, which covers 2.
        if (translationX * translationX + translationY * translationY >
            P2Settings::p2_maxTranslationSquared) {
            b->m_linearVelocity.normalize();
            b->m_linearVelocity.x *= P2Settings::p2_maxTranslation * step.inv_dt;
            b->m_linearVelocity.y *= P2Settings::p2_maxTranslation * step.inv_dt;
        }
        const double rotation = step.dt * b->m_angularVelocity;
        if (rotation * rotation > P2Settings::p2_maxRotationSquared) {
            b->m_angularVelocity = b->m_angularVelocity < 0.0 ? -P2Settings::p2_maxRotation * step.inv_dt
                                                              : P2Settings::p2_maxRotation * step.inv_dt;
        }
        // The start of the sweep has to be saved before the position changes, or the sweep would
        // have no length and the motion of this step would be lost.
        b->m_sweep.c0 = b->m_sweep.c;
        b->m_sweep.a0 = b->m_sweep.a;
        b->rememberStartRotation();
        b->m_sweep.c.x += step.dt * b->m_linearVelocity.x;
        b->m_sweep.c.y += step.dt * b->m_linearVelocity.y;
        b->m_sweep.a += step.dt * b->m_angularVelocity;
        // Brought up to date when first read (see synchronizeStale): the position passes
        // usually move the body again before anything looks at its transform.
        b->markTransformStale();
    }
}

void P2Island::synchronizeStale() {
    for (int i = 0; i < m_bodyCount; ++i)
        m_bodies[static_cast<std::size_t>(i)]->synchronizeTransformIfStale();
}

void P2Island::solve(const P2TimeStep& step, const P2Vec2& gravity, bool allowSleep) {
    for (int i = 0; i < m_bodyCount; ++i) {
        P2Body* b = m_bodies[static_cast<std::size_t>(i)];
        if (b->getType() != P2Body::p2_dynamicBody) continue;
        if (b->isIgnoringGravity()) {
            b->m_linearVelocity.x += step.dt * (b->m_invMass * b->m_force.x);
            b->m_linearVelocity.y += step.dt * (b->m_invMass * b->m_force.y);
        } else {
            b->m_linearVelocity.x += step.dt * (gravity.x + b->m_invMass * b->m_force.x);
            b->m_linearVelocity.y += step.dt * (gravity.y + b->m_invMass * b->m_force.y);
        }
        b->m_angularVelocity += step.dt * b->m_invI * b->m_torque;
        // The clamp keeps strong damping from turning a body round. At dt 0.1 a damping of 0.5
        // leaves a factor of 0.95, while a damping of 20 would give -1 and is held at 0, which
        // stops the body.
        b->m_linearVelocity.multiply(P2Math::clamp(1.0 - step.dt * b->m_linearDamping, 0.0, 1.0));
        b->m_angularVelocity *= P2Math::clamp(1.0 - step.dt * b->m_angularDamping, 0.0, 1.0);
    }
    m_contactSolver->load(step, m_contacts.data(), m_contactCount);
    P2ContactSolver& contactSolver = *m_contactSolver;
    contactSolver.initVelocityConstraints(step);
    for (int i = 0; i < m_jointCount; ++i)
        m_joints[static_cast<std::size_t>(i)]->initVelocityConstraints(step);
    // Each pass solves joints before contacts, so contacts have the last word on the velocities.
    // solveTOI goes the other way round.
    for (int i = 0; i < step.velocityIterations; ++i) {
        for (int j = 0; j < m_jointCount; ++j)
            m_joints[static_cast<std::size_t>(j)]->solveVelocityConstraints(step);
        contactSolver.solveVelocityConstraints();
    }
    for (int i = 0; i < m_jointCount; ++i)
        m_joints[static_cast<std::size_t>(i)]->finalizeVelocityConstraints();
    contactSolver.finalizeVelocityConstraints();

    integratePositions(step);
    solvePositions(step.positionIterations, P2Settings::p2_contactBaumgarte);
    report();

    if (allowSleep) {
        double minSleepTime = P2Math::MAX_VALUE;
        const double linTolSqr = P2Settings::p2_linearSleepTolerance * P2Settings::p2_linearSleepTolerance;
        const double angTolSqr = P2Settings::p2_angularSleepTolerance * P2Settings::p2_angularSleepTolerance;
        for (int i = 0; i < m_bodyCount; ++i) {
            P2Body* b = m_bodies[static_cast<std::size_t>(i)];
            if (b->getType() == P2Body::p2_staticBody) continue;
            // One body that is too fast or may not sleep sets the minimum to 0, and nothing later
            // in the loop can raise it, so it keeps its whole island awake.
            if ((b->m_flags & P2Body::e_allowSleepFlag) == 0 ||
                b->m_angularVelocity * b->m_angularVelocity > angTolSqr ||
                P2Math::dot(b->m_linearVelocity, b->m_linearVelocity) > linTolSqr) {
                b->m_sleepTime = 0.0;
                minSleepTime = 0.0;
            } else {
                b->m_sleepTime += step.dt;
                minSleepTime = P2Math::min(minSleepTime, b->m_sleepTime);
            }
        }
        // The island sleeps as a whole, by its least rested body: with a threshold of 0.5, sleep
        // times of 0.8 and 0.3 give 0.3 and all stay awake. Static bodies have no part in the
        // minimum.
        if (minSleepTime >= P2Settings::p2_timeToSleep) {
            for (int i = 0; i < m_bodyCount; ++i) m_bodies[static_cast<std::size_t>(i)]->setAwake(false);
        }
    }
}

// Unlike solve, this calls neither the contact solver's initVelocityConstraints nor its finalizing
// step, and it leaves sleep times alone. Joints are still initialized, since their velocity passes
// follow.
void P2Island::solveTOI(const P2TimeStep& subStep) {
    m_contactSolver->load(subStep, m_contacts.data(), m_contactCount);
    P2ContactSolver& contactSolver = *m_contactSolver;
    for (int i = 0; i < m_jointCount; ++i)
        m_joints[static_cast<std::size_t>(i)]->initVelocityConstraints(subStep);
    for (int i = 0; i < subStep.velocityIterations; ++i) {
        contactSolver.solveVelocityConstraints();
        for (int j = 0; j < m_jointCount; ++j) {
            m_joints[static_cast<std::size_t>(j)]->solveVelocityConstraints(subStep);
        }
    }
    integratePositions(subStep);
    const double k_toiBaumgarte = 0.75;
    solvePositions(subStep.positionIterations, k_toiBaumgarte);
    report();
}

void P2Island::solvePositions(int iterations, double contactBaumgarte) {
    for (int i = 0; i < iterations; ++i) {
        const bool contactsOkay = m_contactSolver->solvePositionConstraints(contactBaumgarte);
        // The contact pass may just have moved bodies, and the joints need transforms that match.
        // Without joints the refresh can wait until the loop is over.
        if (m_jointCount > 0) synchronizeStale();
        bool jointsOkay = true;
        for (int j = 0; j < m_jointCount; ++j) {
            // Joints keep the island's usual correction factor, in time-of-impact passes too.
            const bool jointOkay = m_joints[static_cast<std::size_t>(j)]->solvePositionConstraints(
                P2Settings::p2_contactBaumgarte);
            // The joint is solved before the results are joined; solving it inside the && would
            // skip the joints after the first one out of tolerance.
            jointsOkay = jointsOkay && jointOkay;
        }
        if (contactsOkay && jointsOkay) break;
    }
    synchronizeStale();
}

P2ContactImpulse P2Island::s_impulse;

// Contact i is paired with the solver's constraint i, so the contact array must keep the order it
// had when it was loaded. The impulse arrays only grow: after a contact with two points, one with
// a single point leaves an old value in the second slot, and a listener must go by the contact's
// own point count.
void P2Island::report() {
    if (m_listener == nullptr) return;
    for (int i = 0; i < m_contactCount; ++i) {
        P2Contact* c = m_contacts[static_cast<std::size_t>(i)];
        const P2ContactConstraint& cc = m_contactSolver->m_constraints[static_cast<std::size_t>(i)];
        const auto count = static_cast<std::size_t>(cc.pointCount);
        if (s_impulse.normalImpulses.size() < count) s_impulse.normalImpulses.resize(count);
        if (s_impulse.tangentImpulses.size() < count) s_impulse.tangentImpulses.resize(count);
        for (std::size_t j = 0; j < count; ++j) {
            s_impulse.normalImpulses[j] = cc.points[j].normalImpulse;
            s_impulse.tangentImpulses[j] = cc.points[j].tangentImpulse;
        }
        m_listener->postSolve(c, s_impulse);
    }
}

void P2Island::addBody(P2Body* body) {
    // The index holds for the latest island only: a static body can be added to several islands in
    // one step, and each overwrites it.
    body->m_islandIndex = m_bodyCount;
    if (m_bodyCount >= static_cast<int>(m_bodies.size()))
        m_bodies.resize(static_cast<std::size_t>(m_bodyCount) + 1);
    m_bodies[static_cast<std::size_t>(m_bodyCount++)] = body;
}

void P2Island::addContact(P2Contact* contact) {
    // The capacity given to initialize is no limit here, as the vector grows by one when full. A
    // caller that wants a cap, as the time-of-impact pass does, has to compare the counts itself.
    if (m_contactCount >= static_cast<int>(m_contacts.size())) {
        m_contacts.resize(static_cast<std::size_t>(m_contactCount) + 1);
    }
    m_contacts[static_cast<std::size_t>(m_contactCount++)] = contact;
}

void P2Island::addJoint(P2Joint* joint) {
    if (m_jointCount >= static_cast<int>(m_joints.size()))
        m_joints.resize(static_cast<std::size_t>(m_jointCount) + 1);
    m_joints[static_cast<std::size_t>(m_jointCount++)] = joint;
}

}  // namespace physics
