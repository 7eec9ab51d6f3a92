/*
 * Collides a line segment with a circle by finding which part of the segment lies nearest to the
 * circle's centre: its first vertex, its second, or its interior. evaluate passes the fixtures'
 * shapes and transforms to p2CollideEdgeAndCircle, which works in the edge's frame and fills the
 * manifold with at most one point. Where a neighbouring edge is known, a vertex hit belonging to
 * that edge's face is dropped, so a chain of edges does not report it twice.
 */
#include "physics/dynamics/contacts/P2EdgeAndCircleContact.h"

#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/contacts/P2ContactShapes.h"
#include "physics/dynamics/contacts/P2EdgeContactMath.h"

namespace physics {

P2Vec2 P2EdgeAndCircleContact::q;
P2Vec2 P2EdgeAndCircleContact::p;
P2Vec2 P2EdgeAndCircleContact::e;
P2Vec2 P2EdgeAndCircleContact::temp1;
P2Vec2 P2EdgeAndCircleContact::temp2;
P2Mat22 P2EdgeAndCircleContact::mat;

void P2EdgeAndCircleContact::evaluate() {
    p2CollideEdgeAndCircle(
        *m_manifold, p2ShapeAs<P2EdgeShape>(m_fixtureA, P2Shape::e_edgeShape), m_fixtureA->getBody()->m_xf,
        p2ShapeAs<P2CircleShape>(m_fixtureB, P2Shape::e_circleShape), m_fixtureB->getBody()->m_xf);
}

namespace {
// Treats the vertex as the centre of a circle, so no plane normal applies and it is zeroed. indexA
// tells the two end vertices apart in the contact id.
void circleManifold(P2Manifold& manifold, const P2Vec2& p, int indexA, const P2CircleShape& circleB) {
    manifold.m_pointCount = 1;
    manifold.m_type = P2Manifold::e_circles;
    manifold.m_localPlaneNormal.setZero();
    manifold.m_localPoint = p;
    P2ManifoldPoint& mp = manifold.m_points[0];
    mp.m_id.set_key(0);
    mp.m_id.indexA = indexA;
    mp.m_id.indexB = 0;
    mp.m_id.typeA = P2ContactID::VERTEX;
    mp.m_id.typeB = P2ContactID::VERTEX;
    mp.m_localPoint = circleB.m_p;
}
}  // namespace

void P2EdgeAndCircleContact::p2CollideEdgeAndCircle(P2Manifold& manifold, const P2EdgeShape& edgeA,
                                                    const P2Transform& xfA, const P2CircleShape& circleB,
                                                    const P2Transform& xfB) {
    // Cleared first, so each early return below means no contact.
    manifold.m_pointCount = 0;
    temp1 = P2Math::mulX(xfB, circleB.m_p);
    q = P2Math::mulXTValue(xfA, temp1);
    const P2Vec2& Q = q;
    m_edge = &edgeA;
    const P2Vec2& A = *edgeA.m_v1;
    const P2Vec2& B = *edgeA.m_v2;
    e = B - A;
    // u and v weigh the projection of Q between A and B and add up to e.e. For A = (0, 0), B = (4,
    // 0) and Q = (1, 2) they are 12 and 4, so the nearest point is (12 A + 4 B) / 16 = (1, 0).
    const double u = P2Math::dot(e, B - Q);
    const double v = P2Math::dot(e, Q - A);
    const double radius = edgeA.m_radius + circleB.m_radius;

    if (v <= 0.0) {
        p = A;
        const P2Vec2 d = Q - A;
        if (P2Math::dot(d, d) > radius * radius) return;
        if (edgeA.m_hasVertex0) {
            const P2Vec2 ePrev = A - *edgeA.m_v0;
            const double uPrev = P2Math::dot(ePrev, A - Q);
            // The centre projects behind A, onto the previous edge's interior. With v0 = (-4, 0),
            // A = (0, 0) and Q = (-1, 0.5) the product is 4, and that edge makes the contact.
            if (uPrev > 0.0) return;
        }
        circleManifold(manifold, A, 0, circleB);
        return;
    }
    if (u <= 0.0) {
        p = B;
        const P2Vec2 d = Q - B;
        if (P2Math::dot(d, d) > radius * radius) return;
        if (edgeA.m_hasVertex3) {
            const P2Vec2 eNext = *edgeA.m_v3 - B;
            const double vNext = P2Math::dot(eNext, Q - B);
            if (vNext > 0.0) return;
        }
        circleManifold(manifold, B, 1, circleB);
        return;
    }
    // An edge of zero length has v = 0 and has already left through the first vertex branch.
    const double den = P2Math::dot(e, e);
    P2Settings::p2Assert(den > 0.0);
    const double inv = 1.0 / den;
    p = P2Vec2((u * A.x + v * B.x) * inv, (u * A.y + v * B.y) * inv);
    const P2Vec2 d = Q - p;
    if (P2Math::dot(d, d) > radius * radius) return;
    P2Vec2 n(-e.y, e.x);
    // Turned towards the circle, so the edge collides from both sides.
    if (P2Math::dot(n, Q - A) < 0.0) n.negativeSelf();
    n.normalize();
    manifold.m_pointCount = 1;
    manifold.m_type = P2Manifold::e_faceA;
    manifold.m_localPlaneNormal = n;
    manifold.m_localPoint = A;
    P2ManifoldPoint& mp = manifold.m_points[0];
    mp.m_id.set_key(0);
    mp.m_id.indexA = 0;
    mp.m_id.indexB = 0;
    mp.m_id.typeA = P2ContactID::FACE;
    mp.m_id.typeB = P2ContactID::VERTEX;
    mp.m_localPoint = circleB.m_p;
}

// The rotation and transform products live in P2EdgeContactMath, shared with the other edge collider.
void P2EdgeAndCircleContact::multiplyRotationVector(const P2Mat22& R, const P2Vec2& v, P2Vec2& out) {
    P2EdgeContactMath::multiplyRotationVector(R, v, out);
}

void P2EdgeAndCircleContact::multiplyRotationVectorInverse(const P2Mat22& R, const P2Vec2& v, P2Vec2& out) {
    P2EdgeContactMath::multiplyRotationVectorInverse(R, v, out);
}

void P2EdgeAndCircleContact::multiplyTransformVector(const P2Transform& xf, const P2Vec2& v, P2Vec2& out) {
    P2EdgeContactMath::multiplyTransformVector(xf, v, out);
}

void P2EdgeAndCircleContact::multiplyRotationsInverse(const P2Mat22& A, const P2Mat22& B, P2Mat22& out) {
    P2EdgeContactMath::multiplyRotationsInverse(A, B, out);
}

void P2EdgeAndCircleContact::multiplyTransformsInverse(const P2Transform& A, const P2Transform& B,
                                                       P2Transform& out) {
    P2EdgeContactMath::multiplyTransformsInverse(A, B, out, mat, temp2);
}

}  // namespace physics
