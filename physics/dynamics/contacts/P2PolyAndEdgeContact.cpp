/*
 * Collides a polygon with an edge by the separating axis method, working in the edge's frame.
 * p2CollidePolyAndEdge moves the polygon into that frame, decides which side of the edge it is on
 * and which normals the neighbouring edges permit, then compares the best edge axis with the best
 * polygon axis. The winner supplies a reference face, against which the other shape's facing side
 * is clipped to give the contact points. The working values are mostly static and carried between
 * the helpers through them, so one collision must finish before another starts.
 */
#include "physics/dynamics/contacts/P2PolyAndEdgeContact.h"

#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/contacts/P2ContactShapes.h"
#include "physics/dynamics/contacts/P2EdgeContactMath.h"

namespace physics {

P2Transform P2PolyAndEdgeContact::m_xf;
P2Vec2 P2PolyAndEdgeContact::m_centroidB;
P2Vec2 P2PolyAndEdgeContact::m_normal0;
P2Vec2 P2PolyAndEdgeContact::m_normal1;
P2Vec2 P2PolyAndEdgeContact::m_normal2;
P2Vec2 P2PolyAndEdgeContact::m_normal;
P2Vec2 P2PolyAndEdgeContact::m_lowerLimit;
P2Vec2 P2PolyAndEdgeContact::m_upperLimit;
P2Vec2 P2PolyAndEdgeContact::edge0;
P2Vec2 P2PolyAndEdgeContact::edge1;
P2Vec2 P2PolyAndEdgeContact::edge2;
P2PolyAndEdgeContact::TempPolygon P2PolyAndEdgeContact::m_polygonB;
P2PolyAndEdgeContact::EPAxis P2PolyAndEdgeContact::edgeAxis;
P2PolyAndEdgeContact::EPAxis P2PolyAndEdgeContact::polygonAxis;
P2PolyAndEdgeContact::ReferenceFace P2PolyAndEdgeContact::rf;
P2PolyAndEdgeContact::EdgeClipVertex P2PolyAndEdgeContact::ie[2];
P2PolyAndEdgeContact::EdgeClipVertex P2PolyAndEdgeContact::clipPoints1[2];
P2PolyAndEdgeContact::EdgeClipVertex P2PolyAndEdgeContact::clipPoints2[2];
P2Vec2 P2PolyAndEdgeContact::n;
P2Vec2 P2PolyAndEdgeContact::perp;
P2Vec2 P2PolyAndEdgeContact::temp;
P2Mat22 P2PolyAndEdgeContact::mat;
P2Vec2 P2PolyAndEdgeContact::temp2;

// Accepts the pair in either order and passes the edge on as fixture A, which evaluate relies on.
// A null first fixture takes the second branch, where the type check fails.
void P2PolyAndEdgeContact::reset(P2Fixture* fixtureA, P2Fixture* fixtureB) {
    if (fixtureA != nullptr && fixtureA->getType() == P2Shape::e_polygonShape) {
        P2Contact::reset(fixtureB, fixtureA);
        P2Settings::p2Assert(fixtureA->getType() == P2Shape::e_polygonShape);
        P2Settings::p2Assert(fixtureB != nullptr && fixtureB->getType() == P2Shape::e_edgeShape);
    } else {
        P2Contact::reset(fixtureA, fixtureB);
        P2Settings::p2Assert(fixtureA != nullptr && fixtureA->getType() == P2Shape::e_edgeShape);
        P2Settings::p2Assert(fixtureB != nullptr && fixtureB->getType() == P2Shape::e_polygonShape);
    }
}

void P2PolyAndEdgeContact::evaluate() {
    p2CollidePolyAndEdge(
        *m_manifold, p2ShapeAs<P2EdgeShape>(m_fixtureA, P2Shape::e_edgeShape), m_fixtureA->getBody()->m_xf,
        p2ShapeAs<P2PolygonShape>(m_fixtureB, P2Shape::e_polygonShape), m_fixtureB->getBody()->m_xf);
}

void P2PolyAndEdgeContact::p2CollidePolyAndEdge(P2Manifold& manifold, const P2EdgeShape& edgeA,
                                                const P2Transform& xfA, const P2PolygonShape& polygonB,
                                                const P2Transform& xfB) {
    manifold.m_pointCount = 0;
    multiplyTransformsInverse(xfA, xfB, m_xf);
    m_centroidB = P2Math::mulX(m_xf, *polygonB.m_centroid);
    m_edge = &edgeA;
    // The four vertex pointers are followed whatever the flags say, so m_v0 and m_v3 must point at
    // a vertex even on an edge without neighbours.
    m_v0 = *edgeA.m_v0;
    m_v1 = *edgeA.m_v1;
    m_v2 = *edgeA.m_v2;
    m_v3 = *edgeA.m_v3;
    const bool hasVertex0 = edgeA.m_hasVertex0;
    const bool hasVertex3 = edgeA.m_hasVertex3;

    // Each direction is worked out in a local and handed to its shared vector as it is made.
    P2Vec2 e1 = m_v2 - m_v1;
    e1.normalize();
    edge1 = e1;
    // The front is the right-hand side going from v1 to v2. For an edge from (0, 0) to (4, 0) the
    // normal is (0, -1), and a centroid at (2, -1) has offset 1, so it is in front.
    m_normal1.set(e1.y, -e1.x);
    const double offset1 = P2Math::dot(m_normal1, m_centroidB - m_v1);
    double offset0 = 0.0, offset2 = 0.0;
    bool convex1 = false, convex2 = false;
    if (hasVertex0) {
        P2Vec2 e0 = m_v1 - m_v0;
        e0.normalize();
        edge0 = e0;
        m_normal0.set(e0.y, -e0.x);
        // A left turn at v1 makes the corner bulge towards the front. Directions (1, 0) then (0,
        // 1) give a cross product of 1, so convex. A straight join counts as convex here but not
        // at v2, where the test is strict.
        convex1 = P2Math::crossVV(e0, e1) >= 0.0;
        offset0 = P2Math::dot(m_normal0, m_centroidB - m_v0);
    }
    if (hasVertex3) {
        P2Vec2 e2 = m_v3 - m_v2;
        e2.normalize();
        edge2 = e2;
        m_normal2.set(e2.y, -e2.x);
        convex2 = P2Math::crossVV(e1, e2) > 0.0;
        offset2 = P2Math::dot(m_normal2, m_centroidB - m_v2);
    }
    // Without a neighbour, its normal here is still that of an earlier collision. The branches
    // below use N0 only with vertex 0 and N2 only with vertex 3.
    const P2Vec2 N0 = m_normal0, N1 = m_normal1, N2 = m_normal2;
    // Sets the side of the edge the polygon is pushed towards, and the two limits that
    // computePolygonSeparation holds reversed polygon normals against: the upper one towards v2 in
    // front, towards v1 behind.
    auto choose = [this, &N1](bool front, const P2Vec2& fl, const P2Vec2& fu, const P2Vec2& bl,
                              const P2Vec2& bu) {
        m_front = front;
        if (front) {
            m_normal = N1;
            m_lowerLimit = fl;
            m_upperLimit = fu;
        } else {
            m_normal = -N1;
            m_lowerLimit = bl;
            m_upperLimit = bu;
        }
    };
    const bool o0 = offset0 >= 0.0, o1 = offset1 >= 0.0, o2 = offset2 >= 0.0;
    // At a convex corner, being in front of either edge is enough to count as front; at a concave
    // one the centroid must be in front of both. The limits open up to the neighbour's normal on
    // the bulging side and stay at the edge's own normal on the hollow side, so the polygon does
    // not catch on inner corners.
    if (hasVertex0 && hasVertex3) {
        if (convex1 && convex2) {
            choose(o0 || o1 || o2, N0, N2, -N1, -N1);
        } else if (convex1) {
            choose(o0 || (o1 && o2), N0, N1, -N2, -N1);
        } else if (convex2) {
            choose(o2 || (o0 && o1), N1, N2, -N1, -N0);
        } else {
            choose(o0 && o1 && o2, N1, N1, -N2, -N0);
        }
    } else if (hasVertex0) {
        if (convex1) {
            choose(o0 || o1, N0, -N1, N1, -N1);
        } else {
            choose(o0 && o1, N1, -N1, N1, -N0);
        }
    } else if (hasVertex3) {
        if (convex2) {
            choose(o1 || o2, -N1, N2, -N1, N1);
        } else {
            choose(o1 && o2, -N1, N1, -N2, N1);
        }
    } else {
        // A free end takes the opposite of the chosen normal as its limit. The later test then
        // yields n.normal + 1, which is never below zero for unit vectors, so no direction is
        // rejected there.
        choose(o1, -N1, -N1, N1, N1);
    }

    // A polygon beyond the working capacity gets no contact rather than an overrun.
    if (polygonB.m_vertexCount > kMaxPolygonVertices || polygonB.m_vertexCount < 1) return;
    m_polygonB.count = polygonB.m_vertexCount;
    for (int i = 0; i < m_polygonB.count; ++i) {
        m_polygonB.vertices[i] = P2Math::mulX(m_xf, polygonB.m_vertices[static_cast<std::size_t>(i)]);
        m_polygonB.normals[i] = P2Math::mulMV(m_xf.R, polygonB.m_normals[static_cast<std::size_t>(i)]);
    }
    // Each normal passes through `temp`; what the loop leaves there is the last one.
    temp = m_polygonB.normals[m_polygonB.count - 1];
    // Both shapes carry a thin skin, so they count as touching while their cores are up to two
    // skin widths apart.
    m_radius = P2Settings::p2_polygonRadius + P2Settings::p2_polygonRadius;

    computeEdgeSeparation(edgeAxis);
    if (edgeAxis.type == Type::UNKNOWN) return;
    // One axis with a gap wider than the skins proves the shapes apart, so the polygon's faces
    // need no test.
    if (edgeAxis.separation > m_radius) return;
    computePolygonSeparation(polygonAxis);
    if (polygonAxis.type != Type::UNKNOWN && polygonAxis.separation > m_radius) return;

    // The polygon axis has to win by a margin, which keeps the reference face from flipping
    // between steps when both are nearly equal. For an edge separation of -0.01 the bar is
    // -0.0088: a polygon separation of -0.009 loses and -0.008 wins.
    constexpr double k_relativeTol = 0.98;
    constexpr double k_absoluteTol = 0.001;
    const EPAxis* primaryAxis = &edgeAxis;
    if (polygonAxis.type != Type::UNKNOWN &&
        polygonAxis.separation > k_relativeTol * edgeAxis.separation + k_absoluteTol) {
        primaryAxis = &polygonAxis;
    }
    if (primaryAxis->type == Type::EDGE_A) {
        manifold.m_type = P2Manifold::e_faceA;
        // The incident side is the polygon face looking most directly against the normal, the one
        // with the smallest dot product. Its second vertex wraps round: in a polygon of 4, face 3
        // runs from vertex 3 to vertex 0.
        int bestIndex = 0;
        double bestValue = P2Math::dot(m_normal, m_polygonB.normals[0]);
        for (int i = 1; i < m_polygonB.count; ++i) {
            const double value = P2Math::dot(m_normal, m_polygonB.normals[i]);
            if (value < bestValue) {
                bestValue = value;
                bestIndex = i;
            }
        }
        const int i1 = bestIndex;
        const int i2 = i1 + 1 < m_polygonB.count ? i1 + 1 : 0;
        ie[0].v = m_polygonB.vertices[i1];
        ie[0].id.indexA = 0;
        ie[0].id.indexB = i1;
        ie[0].id.typeA = P2ContactID::FACE;
        ie[0].id.typeB = P2ContactID::VERTEX;
        ie[1].v = m_polygonB.vertices[i2];
        ie[1].id.indexA = 0;
        ie[1].id.indexB = i2;
        ie[1].id.typeA = P2ContactID::FACE;
        ie[1].id.typeB = P2ContactID::VERTEX;
        // Behind the edge the face is taken from v2 to v1 with its normal reversed, so that the
        // side planes below still point outwards.
        if (m_front) {
            rf.i1 = 0;
            rf.i2 = 1;
            rf.v1 = m_v1;
            rf.v2 = m_v2;
            rf.normal = m_normal1;
        } else {
            rf.i1 = 1;
            rf.i2 = 0;
            rf.v1 = m_v2;
            rf.v2 = m_v1;
            rf.normal = -m_normal1;
        }
    } else {
        // The roles swap: the polygon face is the reference and the whole edge is the segment to
        // clip.
        manifold.m_type = P2Manifold::e_faceB;
        ie[0].v = m_v1;
        ie[0].id.indexA = 0;
        ie[0].id.indexB = primaryAxis->index;
        ie[0].id.typeA = P2ContactID::VERTEX;
        ie[0].id.typeB = P2ContactID::FACE;
        ie[1].v = m_v2;
        ie[1].id.indexA = 0;
        ie[1].id.indexB = primaryAxis->index;
        ie[1].id.typeA = P2ContactID::VERTEX;
        ie[1].id.typeB = P2ContactID::FACE;
        rf.i1 = primaryAxis->index;
        rf.i2 = rf.i1 + 1 < m_polygonB.count ? rf.i1 + 1 : 0;
        rf.v1 = m_polygonB.vertices[rf.i1];
        rf.v2 = m_polygonB.vertices[rf.i2];
        rf.normal = m_polygonB.normals[rf.i1];
    }
    // The side planes close off the ends of the reference face. For v1 = (0, 0), v2 = (4, 0) and
    // normal (0, -1) they are (-1, 0) with offset 0 and (1, 0) with offset 4, which keeps 0 <= x
    // <= 4.
    rf.sideNormal1.set(rf.normal.y, -rf.normal.x);
    rf.sideNormal2 = -rf.sideNormal1;
    rf.sideOffset1 = P2Math::dot(rf.sideNormal1, rf.v1);
    rf.sideOffset2 = P2Math::dot(rf.sideNormal2, rf.v2);

    int np = clipSegmentToLine(clipPoints1, ie, rf.sideNormal1, rf.sideOffset1, rf.i1);
    // Losing a point means the incident segment misses the face's span, or just touches its end;
    // the count is still 0, so no contact is reported.
    if (np < P2Settings::p2_maxManifoldPoints) return;
    np = clipSegmentToLine(clipPoints2, clipPoints1, rf.sideNormal2, rf.sideOffset2, rf.i2);
    if (np < P2Settings::p2_maxManifoldPoints) return;

    if (primaryAxis->type == Type::EDGE_A) {
        manifold.m_localPlaneNormal = rf.normal;
        manifold.m_localPoint = rf.v1;
    } else {
        // Read from the shape itself, because the manifold wants the reference plane in the
        // polygon's own frame and m_polygonB holds edge-frame copies.
        manifold.m_localPlaneNormal = polygonB.m_normals[static_cast<std::size_t>(rf.i1)];
        manifold.m_localPoint = polygonB.m_vertices[static_cast<std::size_t>(rf.i1)];
    }
    int pointCount = 0;
    for (int i = 0; i < P2Settings::p2_maxManifoldPoints; ++i) {
        const double separation = P2Math::dot(rf.normal, clipPoints2[i].v - rf.v1);
        if (separation <= m_radius) {
            P2ManifoldPoint& cp = manifold.m_points[pointCount];
            if (primaryAxis->type == Type::EDGE_A) {
                // The manifold keeps each point in the frame of the incident shape. With the edge
                // as reference that is the polygon, so the point is moved back; otherwise it is
                // already in the edge's frame.
                cp.m_localPoint = P2Math::mulXTValue(m_xf, clipPoints2[i].v);
                cp.m_id.set(clipPoints2[i].id);
            } else {
                cp.m_localPoint = clipPoints2[i].v;
                // The clip ids name the edge first. Here the polygon is the reference, so the two
                // halves are exchanged.
                cp.m_id.typeA = clipPoints2[i].id.typeB;
                cp.m_id.typeB = clipPoints2[i].id.typeA;
                cp.m_id.indexA = clipPoints2[i].id.indexB;
                cp.m_id.indexB = clipPoints2[i].id.indexA;
            }
            ++pointCount;
        }
    }
    manifold.m_pointCount = pointCount;
}

// The separation is the height of the polygon's lowest vertex above the edge line along m_normal,
// negative when it has crossed. With normal (0, -1), v1 at the origin and vertices between y = -1
// and y = -3 it is 1.
void P2PolyAndEdgeContact::computeEdgeSeparation(EPAxis& axis) const {
    axis.type = Type::EDGE_A;
    axis.index = m_front ? 0 : 1;
    axis.separation = P2Math::MAX_VALUE;
    for (int i = 0; i < m_polygonB.count; ++i) {
        const double s = P2Math::dot(m_normal, m_polygonB.vertices[i] - m_v1);
        if (s < axis.separation) axis.separation = s;
    }
}

// For each polygon face, s is the distance in front of it of the nearer edge vertex: 2 and 3 give
// 2. The largest s over the permitted faces wins, and if none is permitted the type stays UNKNOWN
// and the caller falls back on the edge axis.
void P2PolyAndEdgeContact::computePolygonSeparation(EPAxis& axis) const {
    axis.type = Type::UNKNOWN;
    axis.index = -1;
    axis.separation = -P2Math::MAX_VALUE;
    const P2Vec2 perpendicular(-m_normal.y, m_normal.x);
    perp = perpendicular;
    // Each reversed normal passes through the shared `n`; it is handed over where the search
    // ends, with the value the search left in it.
    for (int i = 0; i < m_polygonB.count; ++i) {
        const P2Vec2 n = -m_polygonB.normals[i];
        const double s1 = P2Math::dot(n, m_polygonB.vertices[i] - m_v1);
        const double s2 = P2Math::dot(n, m_polygonB.vertices[i] - m_v2);
        const double s = P2Math::min(s1, s2);
        // A gap this wide already rules out contact, so the search stops without consulting the
        // limits.
        if (s > m_radius) {
            axis.type = Type::EDGE_B;
            axis.index = i;
            axis.separation = s;
            P2PolyAndEdgeContact::n = n;
            return;
        }
        // Skips faces whose reversed normal leans past the limit on its side. With the limit equal
        // to m_normal = (0, -1), n = (0.6, -0.8) gives d = (0.6, 0.2) and a product of -0.2, so it
        // is dropped for any slop under 0.2.
        P2Vec2 d;
        if (P2Math::dot(n, perpendicular) >= 0.0) {
            d = n - m_upperLimit;
        } else {
            d = n - m_lowerLimit;
        }
        if (P2Math::dot(d, m_normal) < -P2Settings::p2_angularSlop) continue;
        if (s > axis.separation) {
            axis.type = Type::EDGE_B;
            axis.index = i;
            axis.separation = s;
        }
    }
    if (m_polygonB.count > 0) n = -m_polygonB.normals[m_polygonB.count - 1];
}

// Keeps the part of the segment where normal.v <= offset and returns how many points that leaves.
// vOut and vIn must be different arrays, since vOut[0] is written before vIn is last read.
int P2PolyAndEdgeContact::clipSegmentToLine(EdgeClipVertex* vOut, const EdgeClipVertex* vIn, const P2Vec2& normal,
                                            double offset, int vertexIndexA) {
    int numOut = 0;
    const double distance0 = P2Math::dot(normal, vIn[0].v) - offset;
    const double distance1 = P2Math::dot(normal, vIn[1].v) - offset;
    if (distance0 <= 0.0) vOut[numOut++].set(vIn[0]);
    if (distance1 <= 0.0) vOut[numOut++].set(vIn[1]);
    // Strictly opposite signs mean one end was kept and one cut, and rule out a zero divisor.
    // Distances -1 and 3 give interp = 0.25, a quarter of the way along.
    if (distance0 * distance1 < 0.0 && numOut < 2) {
        const double interp = distance0 / (distance0 - distance1);
        EdgeClipVertex& cv = vOut[numOut];
        cv.v.x = vIn[0].v.x + interp * (vIn[1].v.x - vIn[0].v.x);
        cv.v.y = vIn[0].v.y + interp * (vIn[1].v.y - vIn[0].v.y);
        // A cut point is identified by the reference vertex that cut it, so its id differs from
        // that of an original end.
        cv.id.indexA = vertexIndexA;
        cv.id.indexB = vIn[0].id.indexB;
        cv.id.typeA = P2ContactID::VERTEX;
        cv.id.typeB = P2ContactID::FACE;
        ++numOut;
    }
    return numOut;
}

// The rotation and transform products live in P2EdgeContactMath, shared with the other edge collider.
void P2PolyAndEdgeContact::multiplyRotationVector(const P2Mat22& R, const P2Vec2& v, P2Vec2& out) {
    P2EdgeContactMath::multiplyRotationVector(R, v, out);
}

void P2PolyAndEdgeContact::multiplyRotationVectorInverse(const P2Mat22& R, const P2Vec2& v, P2Vec2& out) {
    P2EdgeContactMath::multiplyRotationVectorInverse(R, v, out);
}

void P2PolyAndEdgeContact::multiplyTransformVector(const P2Transform& xf, const P2Vec2& v, P2Vec2& out) {
    P2EdgeContactMath::multiplyTransformVector(xf, v, out);
}

void P2PolyAndEdgeContact::multiplyRotationsInverse(const P2Mat22& A, const P2Mat22& B, P2Mat22& out) {
    P2EdgeContactMath::multiplyRotationsInverse(A, B, out);
}

void P2PolyAndEdgeContact::multiplyTransformsInverse(const P2Transform& A, const P2Transform& B,
                                                     P2Transform& out) {
    P2EdgeContactMath::multiplyTransformsInverse(A, B, out, mat, temp2);
}

}  // namespace physics
