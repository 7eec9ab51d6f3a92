/*
 * Collides two polygon fixtures: it takes both shapes as polygons and passes them, with their
 * bodies' current transforms, to the shared collider, which works on this contact's manifold in
 * place.
 */
#include "physics/dynamics/contacts/P2PolygonContact.h"

#include "physics/collision/P2Collision.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/contacts/P2ContactShapes.h"

namespace physics {

void P2PolygonContact::evaluate() {
    P2Collision::collidePolygons(*m_manifold, p2ShapeAs<P2PolygonShape>(m_fixtureA, P2Shape::e_polygonShape),
                                 m_fixtureA->getBody()->m_xf,
                                 p2ShapeAs<P2PolygonShape>(m_fixtureB, P2Shape::e_polygonShape),
                                 m_fixtureB->getBody()->m_xf);
}

}  // namespace physics
