/*
 * Fills the manifold of a circle pair: both shapes, with their bodies' transforms, go to the
 * shared circle test, which writes into whichever manifold P2Contact::update has just made
 * current.
 */
#include "physics/dynamics/contacts/P2CircleContact.h"

#include "physics/collision/P2Collision.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/contacts/P2ContactShapes.h"

namespace physics {

void P2CircleContact::evaluate() {
    P2Collision::collideCircles(*m_manifold, p2ShapeAs<P2CircleShape>(m_fixtureA, P2Shape::e_circleShape),
                                m_fixtureA->getBody()->m_xf,
                                p2ShapeAs<P2CircleShape>(m_fixtureB, P2Shape::e_circleShape),
                                m_fixtureB->getBody()->m_xf);
}

}  // namespace physics
