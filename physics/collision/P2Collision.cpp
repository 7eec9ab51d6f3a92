#include "physics/collision/P2Collision.h"
#include "physics/collision/ClipVertex.h"

#include "physics/collision/P2AABB.h"
#include "physics/collision/P2Manifold.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/common/math/P2Math.h"

namespace physics {

namespace {
ClipVertex s_incidentEdge[P2Collision::kClipCapacity];
ClipVertex s_clipPoints1[P2Collision::kClipCapacity];
ClipVertex s_clipPoints2[P2Collision::kClipCapacity];
int s_edgeAO[1];
int s_edgeBO[1];

inline const P2Vec2& at(const std::vector<P2Vec2>& v, int i) {
    return v[static_cast<std::size_t>(i)];
}
}  // namespace

int P2Collision::clipSegmentToLine(ClipVertex* vOut, const ClipVertex* vIn, const P2Vec2& normal,
                                   double offset, int outCapacity) {
    int numOut = 0;
    const double distance0 = P2Math::dot(normal, vIn[0].v) - offset;
    const double distance1 = P2Math::dot(normal, vIn[1].v) - offset;
    if (distance0 <= 0.0 && numOut < outCapacity) vOut[numOut++].set(vIn[0]);
    if (distance1 <= 0.0 && numOut < outCapacity) vOut[numOut++].set(vIn[1]);
    if (distance0 * distance1 < 0.0 && numOut < outCapacity) {
        const double interp = distance0 / (distance0 - distance1);
        ClipVertex& cv = vOut[numOut];
        cv.v.x = vIn[0].v.x + interp * (vIn[1].v.x - vIn[0].v.x);
        cv.v.y = vIn[0].v.y + interp * (vIn[1].v.y - vIn[0].v.y);
        cv.id.set(distance0 > 0.0 ? vIn[0].id : vIn[1].id);
        ++numOut;
    }
    return numOut;
}

double P2Collision::edgeSeparation(const P2PolygonShape& poly1, const P2Transform& xf1, int edge1,
                                   const P2PolygonShape& poly2, const P2Transform& xf2) {
    const P2Vec2 normalWorld = P2Math::mulMV(xf1.R, at(poly1.m_normals, edge1));
    const P2Vec2 normal2 = P2Math::mulTMV(xf2.R, normalWorld);
    int index = 0;
    double minDot = P2Math::MAX_VALUE;
    for (int i = 0; i < poly2.m_vertexCount; ++i) {
        const double d = P2Math::dot(at(poly2.m_vertices, i), normal2);
        if (d < minDot) {
            minDot = d;
            index = i;
        }
    }
    const P2Vec2 v1 = P2Math::mulX(xf1, at(poly1.m_vertices, edge1));
    const P2Vec2 v2 = P2Math::mulX(xf2, at(poly2.m_vertices, index));
    return P2Math::dot(v2 - v1, normalWorld);
}

double P2Collision::findMaxSeparation(int* edgeIndex, const P2PolygonShape& poly1, const P2Transform& xf1,
                                      const P2PolygonShape& poly2, const P2Transform& xf2) {
    const int count1 = poly1.m_vertexCount;
    const P2Vec2 d = P2Math::mulX(xf2, poly2.m_centroid) - P2Math::mulX(xf1, poly1.m_centroid);
    const P2Vec2 dLocal1 = P2Math::mulTMV(xf1.R, d);
    int edge = 0;
    double maxDot = -P2Math::MAX_VALUE;
    for (int i = 0; i < count1; ++i) {
        const double dot = P2Math::dot(at(poly1.m_normals, i), dLocal1);
        if (dot > maxDot) {
            maxDot = dot;
            edge = i;
        }
    }
    double s = edgeSeparation(poly1, xf1, edge, poly2, xf2);
    const int prevEdge = edge - 1 >= 0 ? edge - 1 : count1 - 1;
    const double sPrev = edgeSeparation(poly1, xf1, prevEdge, poly2, xf2);
    const int nextEdge = edge + 1 < count1 ? edge + 1 : 0;
    const double sNext = edgeSeparation(poly1, xf1, nextEdge, poly2, xf2);
    int bestEdge;
    double bestSeparation;
    int increment;
    if (sPrev > s && sPrev > sNext) {
        increment = -1;
        bestEdge = prevEdge;
        bestSeparation = sPrev;
    } else if (sNext > s) {
        increment = 1;
        bestEdge = nextEdge;
        bestSeparation = sNext;
    } else {
        edgeIndex[0] = edge;
        return s;
    }
    while (true) {
        if (increment == -1) {
            edge = bestEdge - 1 >= 0 ? bestEdge - 1 : count1 - 1;
        } else {
            edge = bestEdge + 1 < count1 ? bestEdge + 1 : 0;
        }
        s = edgeSeparation(poly1, xf1, edge, poly2, xf2);
        if (s > bestSeparation) {
            bestEdge = edge;
            bestSeparation = s;
        } else {
            break;
        }
    }
    edgeIndex[0] = bestEdge;
    return bestSeparation;
}

void P2Collision::findIncidentEdge(ClipVertex* c, const P2PolygonShape& poly1, const P2Transform& xf1,
                                   int edge1, const P2PolygonShape& poly2, const P2Transform& xf2) {
    const P2Vec2 normal1 = P2Math::mulMV(xf1.R, at(poly1.m_normals, edge1));
    const P2Vec2 normal2 = P2Math::mulTMV(xf2.R, normal1);
    int i1 = 0;
    double minDot = P2Math::MAX_VALUE;
    for (int i = 0; i < poly2.m_vertexCount; ++i) {
        const double dot = P2Math::dot(normal2, at(poly2.m_normals, i));
        if (dot < minDot) {
            minDot = dot;
            i1 = i;
        }
    }
    const int i2 = i1 + 1 < poly2.m_vertexCount ? i1 + 1 : 0;
    c[0].v = P2Math::mulX(xf2, at(poly2.m_vertices, i1));
    c[0].id.features.set_referenceEdge(edge1);
    c[0].id.features.set_incidentEdge(i1);
    c[0].id.features.set_incidentVertex(0);
    c[1].v = P2Math::mulX(xf2, at(poly2.m_vertices, i2));
    c[1].id.features.set_referenceEdge(edge1);
    c[1].id.features.set_incidentEdge(i2);
    c[1].id.features.set_incidentVertex(1);
}

void P2Collision::collidePolygons(P2Manifold& manifold, const P2PolygonShape& polyA, const P2Transform& xfA,
                                  const P2PolygonShape& polyB, const P2Transform& xfB) {
    manifold.m_pointCount = 0;
    if (polyA.m_vertexCount < 1 || polyB.m_vertexCount < 1) return;
    const double totalRadius = polyA.m_radius + polyB.m_radius;
    s_edgeAO[0] = 0;
    const double separationA = findMaxSeparation(s_edgeAO, polyA, xfA, polyB, xfB);
    const int edgeA = s_edgeAO[0];
    if (separationA > totalRadius) return;
    s_edgeBO[0] = 0;
    const double separationB = findMaxSeparation(s_edgeBO, polyB, xfB, polyA, xfA);
    const int edgeB = s_edgeBO[0];
    if (separationB > totalRadius) return;

    // The reference face is on A unless B's face separates clearly more (flip: the roles swap).
    constexpr double k_relativeTol = 0.98;
    constexpr double k_absoluteTol = 0.001;
    const int flip = separationB > k_relativeTol * separationA + k_absoluteTol ? 1 : 0;
    const P2PolygonShape* poly1 = flip ? &polyB : &polyA;
    const P2PolygonShape* poly2 = flip ? &polyA : &polyB;
    const P2Transform* xf1 = flip ? &xfB : &xfA;
    const P2Transform* xf2 = flip ? &xfA : &xfB;
    const int edge1 = flip ? edgeB : edgeA;
    manifold.m_type = flip ? P2Manifold::e_faceB : P2Manifold::e_faceA;
    findIncidentEdge(s_incidentEdge, *poly1, *xf1, edge1, *poly2, *xf2);
    const int count1 = poly1->m_vertexCount;
    const P2Vec2& localV11 = at(poly1->m_vertices, edge1);
    const P2Vec2& localV12 = edge1 + 1 < count1 ? at(poly1->m_vertices, edge1 + 1) : at(poly1->m_vertices, 0);

    P2Vec2 localTangent = localV12 - localV11;
    localTangent.normalize();
    const P2Vec2 localNormal(localTangent.y, -localTangent.x);
    const P2Vec2 planePoint(0.5 * (localV11.x + localV12.x), 0.5 * (localV11.y + localV12.y));
    const P2Vec2 tangent = P2Math::mulMV(xf1->R, localTangent);
    const P2Vec2 tangent2(-tangent.x, -tangent.y);
    const P2Vec2 normal(tangent.y, -tangent.x);
    const P2Vec2 v11 = P2Math::mulX(*xf1, localV11);
    const P2Vec2 v12 = P2Math::mulX(*xf1, localV12);
    const double frontOffset = P2Math::dot(normal, v11);
    const double sideOffset1 = -P2Math::dot(tangent, v11) + totalRadius;
    const double sideOffset2 = P2Math::dot(tangent, v12) + totalRadius;

    if (clipSegmentToLine(s_clipPoints1, s_incidentEdge, tangent2, sideOffset1) < 2) return;
    if (clipSegmentToLine(s_clipPoints2, s_clipPoints1, tangent, sideOffset2) < 2) return;

    manifold.m_localPlaneNormal = localNormal;
    manifold.m_localPoint = planePoint;
    int pointCount = 0;
    for (int i = 0; i < P2Settings::p2_maxManifoldPoints && i < kClipCapacity; ++i) {
        const double separation = P2Math::dot(normal, s_clipPoints2[i].v) - frontOffset;
        if (separation <= totalRadius) {
            P2ManifoldPoint& cp = manifold.m_points[pointCount];
            cp.m_localPoint = P2Math::mulXTValue(*xf2, s_clipPoints2[i].v);
            cp.m_id.set(s_clipPoints2[i].id);
            cp.m_id.features.set_flip(flip);
            ++pointCount;
        }
    }
    manifold.m_pointCount = pointCount;
}

void P2Collision::collideCircles(P2Manifold& manifold, const P2CircleShape& circle1, const P2Transform& xf1,
                                 const P2CircleShape& circle2, const P2Transform& xf2) {
    manifold.m_pointCount = 0;
    const P2Vec2 p1 = P2Math::mulX(xf1, circle1.m_p);
    const P2Vec2 p2 = P2Math::mulX(xf2, circle2.m_p);
    const double dX = p2.x - p1.x, dY = p2.y - p1.y;
    const double distSqr = dX * dX + dY * dY;
    const double radius = circle1.m_radius + circle2.m_radius;
    if (distSqr > radius * radius) return;
    manifold.m_type = P2Manifold::e_circles;
    manifold.m_localPoint = circle1.m_p;
    manifold.m_localPlaneNormal.setZero();
    manifold.m_pointCount = 1;
    manifold.m_points[0].m_localPoint = circle2.m_p;
    manifold.m_points[0].m_id.set_key(0);
}

void P2Collision::collidePolygonAndCircle(P2Manifold& manifold, const P2PolygonShape& polygon,
                                          const P2Transform& xf1, const P2CircleShape& circle,
                                          const P2Transform& xf2) {
    manifold.m_pointCount = 0;
    const P2Vec2 c = P2Math::mulX(xf2, circle.m_p);
    const P2Vec2 cLocal = P2Math::mulXTValue(xf1, c);
    int normalIndex = 0;
    double separation = -P2Math::MAX_VALUE;
    const double radius = polygon.m_radius + circle.m_radius;
    const int vertexCount = polygon.m_vertexCount;
    if (vertexCount < 1) return;
    for (int i = 0; i < vertexCount; ++i) {
        const double s = P2Math::dot(at(polygon.m_normals, i), cLocal - at(polygon.m_vertices, i));
        if (s > radius) return;
        if (s > separation) {
            separation = s;
            normalIndex = i;
        }
    }
    const int vertIndex1 = normalIndex;
    const int vertIndex2 = vertIndex1 + 1 < vertexCount ? vertIndex1 + 1 : 0;
    const P2Vec2& v1 = at(polygon.m_vertices, vertIndex1);
    const P2Vec2& v2 = at(polygon.m_vertices, vertIndex2);

    if (separation < P2Math::MIN_VALUE) {
        manifold.m_pointCount = 1;
        manifold.m_type = P2Manifold::e_faceA;
        manifold.m_localPlaneNormal = at(polygon.m_normals, normalIndex);
        manifold.m_localPoint.set(0.5 * (v1.x + v2.x), 0.5 * (v1.y + v2.y));
        manifold.m_points[0].m_localPoint = circle.m_p;
        manifold.m_points[0].m_id.set_key(0);
        return;
    }
    const double u1 = (cLocal.x - v1.x) * (v2.x - v1.x) + (cLocal.y - v1.y) * (v2.y - v1.y);
    const double u2 = (cLocal.x - v2.x) * (v1.x - v2.x) + (cLocal.y - v2.y) * (v1.y - v2.y);
    if (u1 <= 0.0) {
        if (P2Math::distanceSquared(cLocal, v1) > radius * radius) return;
        manifold.m_localPlaneNormal.set(cLocal.x - v1.x, cLocal.y - v1.y);
        manifold.m_localPlaneNormal.normalize();
        manifold.m_localPoint = v1;
    } else if (u2 <= 0.0) {
        if (P2Math::distanceSquared(cLocal, v2) > radius * radius) return;
        manifold.m_localPlaneNormal.set(cLocal.x - v2.x, cLocal.y - v2.y);
        manifold.m_localPlaneNormal.normalize();
        manifold.m_localPoint = v2;
    } else {
        const P2Vec2 faceCenter(0.5 * (v1.x + v2.x), 0.5 * (v1.y + v2.y));
        separation = P2Math::dot(cLocal - faceCenter, at(polygon.m_normals, vertIndex1));
        if (separation > radius) return;
        manifold.m_localPlaneNormal = at(polygon.m_normals, vertIndex1);
        manifold.m_localPlaneNormal.normalize();
        manifold.m_localPoint = faceCenter;
    }
    manifold.m_pointCount = 1;
    manifold.m_type = P2Manifold::e_faceA;
    manifold.m_points[0].m_localPoint = circle.m_p;
    manifold.m_points[0].m_id.set_key(0);
}

bool P2Collision::testOverlap(const P2AABB& a, const P2AABB& b) {
    const double d1X = b.lowerBound.x - a.upperBound.x, d1Y = b.lowerBound.y - a.upperBound.y;
    const double d2X = a.lowerBound.x - b.upperBound.x, d2Y = a.lowerBound.y - b.upperBound.y;
    if (d1X > 0.0 || d1Y > 0.0) return false;
    if (d2X > 0.0 || d2Y > 0.0) return false;
    return true;
}

}  // namespace physics
