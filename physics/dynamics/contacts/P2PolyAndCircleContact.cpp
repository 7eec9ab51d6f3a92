/*
 * Binds a polygon as fixture A and a circle as fixture B to the general polygon-circle collision,
 * whose result goes into this contact's manifold.
 */
#include "physics/dynamics/contacts/P2PolyAndCircleContact.h"

#include "physics/collision/P2Collision.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/common/P2Settings.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/contacts/P2ContactShapes.h"

namespace physics {

void P2PolyAndCircleContact::reset(P2Fixture* fixtureA, P2Fixture* fixtureB) {
    P2Contact::reset(fixtureA, fixtureB);
    P2Settings::p2Assert(fixtureA->getType() == P2Shape::e_polygonShape);
    P2Settings::p2Assert(fixtureB->getType() == P2Shape::e_circleShape);
}

// The shape types are checked again here on each call, so a fixture whose shape was swapped since
// reset throws instead of being misread.
void P2PolyAndCircleContact::evaluate() {
    P2Collision::collidePolygonAndCircle(
        *m_manifold, p2ShapeAs<P2PolygonShape>(m_fixtureA, P2Shape::e_polygonShape),
        m_fixtureA->getBody()->m_xf, p2ShapeAs<P2CircleShape>(m_fixtureB, P2Shape::e_circleShape),
        m_fixtureB->getBody()->m_xf);
}

}  // namespace physics
