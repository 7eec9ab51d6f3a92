/*
 * Keeps a pair of fixtures in step with its bodies. reset binds the pair and clears earlier state;
 * after that, update swaps the two manifolds, refills the current one through the subclass's
 * evaluate, carries impulses over and tells the listener what changed. The touching flag carries
 * the outcome from one update to the next. computeTOI works apart from this on a static input that
 * contacts share, so two calls must not overlap.
 */
#include "physics/dynamics/contacts/P2Contact.h"

#include "physics/collision/P2TOIInput.h"
#include "physics/collision/P2TimeOfImpact.h"
#include "physics/collision/P2WorldManifold.h"
#include "physics/collision/shapes/P2Shape.h"
#include "physics/common/P2Settings.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2ContactListener.h"
#include "physics/dynamics/P2Fixture.h"

namespace physics {

P2TOIInput P2Contact::s_input;

P2Contact::P2Contact() : m_manifold(&m_manifoldStore[0]), m_oldManifold(&m_manifoldStore[1]) {}

P2Contact::~P2Contact() {
    P2ContactListener::releaseKey(this);
}

void P2Contact::getWorldManifold(P2WorldManifold& worldManifold) const {
    worldManifold.initialize(*m_manifold, m_fixtureA->getBody()->getTransform(),
                             m_fixtureA->getShape()->m_radius, m_fixtureB->getBody()->getTransform(),
                             m_fixtureB->getShape()->m_radius);
}

void P2Contact::computeContinuous() {
    const P2Body* bodyA = m_fixtureA->getBody();
    const P2Body* bodyB = m_fixtureB->getBody();
    // One bullet or one non-dynamic body on either side is enough; two dynamic bodies that are not
    // bullets give false.
    const bool continuous = bodyA->getType() != P2Body::p2_dynamicBody || bodyA->isBullet() ||
                            bodyB->getType() != P2Body::p2_dynamicBody || bodyB->isBullet();
    setFlag(e_continuousFlag, continuous);
}

void P2Contact::reset(P2Fixture* fixtureA, P2Fixture* fixtureB) {
    // Assigning the whole word drops flags left by an earlier pair, touching included, so the new
    // pair's first touch is reported as a begin.
    m_flags = e_enabledFlag;
    if (fixtureA == nullptr || fixtureB == nullptr) {
        m_fixtureA = nullptr;
        m_fixtureB = nullptr;
        return;
    }
    if (fixtureA->isSensor() || fixtureB->isSensor()) m_flags |= e_sensorFlag;
    m_fixtureA = fixtureA;
    m_fixtureB = fixtureB;
    m_fixtureSerials[0] = fixtureA->m_serial;
    m_fixtureSerials[1] = fixtureB->m_serial;
    computeContinuous();
    // The next update makes this manifold the old one, so the zero count keeps a former pair's
    // impulses from being matched to the new pair's points.
    m_manifold->m_pointCount = 0;
    m_prev = nullptr;
    m_next = nullptr;
    m_nodeA = P2ContactEdge();
    m_nodeB = P2ContactEdge();
}

void P2Contact::update(P2ContactListener& listener) {
    P2Manifold* tManifold = m_oldManifold;
    m_oldManifold = m_manifold;
    m_manifold = tManifold;
    m_flags |= e_enabledFlag;
    bool touching = false;
    // Must be read before the flag is rewritten below: comparing it with the new result decides
    // waking and the begin or end call.
    const bool wasTouching = isTouching();
    P2Body* bodyA = m_fixtureA->m_body;
    P2Body* bodyB = m_fixtureB->m_body;
    const bool aabbOverlap = m_fixtureA->m_aabb.testOverlap(m_fixtureB->m_aabb);
    if (m_flags & e_sensorFlag) {
        if (aabbOverlap) {
            touching = P2Shape::testOverlap(*m_fixtureA->getShape(), bodyA->getTransform(),
                                            *m_fixtureB->getShape(), bodyB->getTransform());
        }
        m_manifold->m_pointCount = 0;
    } else {
        computeContinuous();
        if (aabbOverlap) {
            evaluate();
            touching = m_manifold->m_pointCount > 0;
            for (int i = 0; i < m_manifold->m_pointCount; ++i) {
                P2ManifoldPoint& mp2 = m_manifold->m_points[i];
                mp2.m_normalImpulse = 0.0;
                mp2.m_tangentImpulse = 0.0;
                // Points match by id key, not by index: with old keys 7 and 9 and a new key 9, the
                // new point takes the impulses of old point 1. A key with no match keeps zero.
                const std::int32_t id2 = mp2.m_id.get_key();
                for (int j = 0; j < m_oldManifold->m_pointCount; ++j) {
                    const P2ManifoldPoint& mp1 = m_oldManifold->m_points[j];
                    if (mp1.m_id.get_key() == id2) {
                        mp2.m_normalImpulse = mp1.m_normalImpulse;
                        mp2.m_tangentImpulse = mp1.m_tangentImpulse;
                        break;
                    }
                }
            }
        } else {
            m_manifold->m_pointCount = 0;
        }
        if (touching != wasTouching) {
            bodyA->setAwake(true);
            bodyB->setAwake(true);
        }
    }
    // Set ahead of the callbacks, so isTouching already gives the new state inside them.
    setFlag(e_touchingFlag, touching);
    if (!wasTouching && touching) listener.beginContact(this);
    if (wasTouching && !touching) listener.endContact(this);
    if ((m_flags & e_sensorFlag) == 0) listener.preSolve(this, *m_oldManifold);
}

double P2Contact::computeTOI(const P2Sweep& sweepA, const P2Sweep& sweepB) {
    s_input.proxyA.set(*m_fixtureA->getShape());
    s_input.proxyB.set(*m_fixtureB->getShape());
    s_input.sweepA = sweepA;
    s_input.sweepB = sweepB;
    s_input.tolerance = P2Settings::p2_linearSlop;
    // The proxies point into the two shapes, which may go before the next call: they are let go
    // however the search ends.
    struct ForgetShapes {
        ~ForgetShapes() {
            s_input.proxyA = P2DistanceProxy();
            s_input.proxyB = P2DistanceProxy();
        }
    } forget;
    return P2TimeOfImpact::timeOfImpact(s_input);
}

}  // namespace physics
