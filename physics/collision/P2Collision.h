#pragma once

#include "physics/collision/ClipVertex.h"
#include "physics/common/P2IndexList.h"
#include "physics/common/math/P2Vec2.h"

namespace physics {

class P2AABB;
class P2CircleShape;
class P2Manifold;
class P2PolygonShape;
class P2Transform;

/// Narrow-phase colliders for circles and polygons; they fill manifolds in the shapes' frames.
/// Not re-entrant: intermediate results live in class-wide scratch objects.
class P2Collision {
public:
    /// Number of clip vertices an incident edge and each clip step holds.
    static constexpr int kClipCapacity = 2;

    // Working objects of the polygon collider, shared by every call and rewritten by each before
    // it reads them: the incident edge and the two clips' output, the edges the two separating
    // axis searches found, and the reference face's direction, normal and midpoint in its own
    // frame, then its normal, direction, negated direction and end points in the world.
    static ClipVertex s_incidentEdge[kClipCapacity];
    static ClipVertex s_clipPoints1[kClipCapacity];
    static ClipVertex s_clipPoints2[kClipCapacity];
    static P2IndexList<1> s_edgeAO;
    static P2IndexList<1> s_edgeBO;
    static P2Vec2 s_localTangent;
    static P2Vec2 s_localNormal;
    static P2Vec2 s_planePoint;
    static P2Vec2 s_normal;
    static P2Vec2 s_tangent;
    static P2Vec2 s_tangent2;
    static P2Vec2 s_v11;
    static P2Vec2 s_v12;

    static void collideCircles(P2Manifold& manifold, const P2CircleShape& circle1, const P2Transform& xf1,
                               const P2CircleShape& circle2, const P2Transform& xf2);
    /// In a face region the polygon's face normal is normalised again in place.
    static void collidePolygonAndCircle(P2Manifold& manifold, P2PolygonShape& polygon,
                                        const P2Transform& xf1, const P2CircleShape& circle,
                                        const P2Transform& xf2);
    static void collidePolygons(P2Manifold& manifold, const P2PolygonShape& polyA, const P2Transform& xfA,
                                const P2PolygonShape& polyB, const P2Transform& xfB);
    /// Largest separation of poly2 from poly1's edges; the edge's index goes into edgeIndex[0].
    static double findMaxSeparation(int* edgeIndex, const P2PolygonShape& poly1, const P2Transform& xf1,
                                    const P2PolygonShape& poly2, const P2Transform& xf2);
    static double edgeSeparation(const P2PolygonShape& poly1, const P2Transform& xf1, int edge1,
                                 const P2PolygonShape& poly2, const P2Transform& xf2);
    /// Writes poly2's incident edge into c[0], c[1].
    static void findIncidentEdge(ClipVertex* c, const P2PolygonShape& poly1, const P2Transform& xf1,
                                 int edge1, const P2PolygonShape& poly2, const P2Transform& xf2);
    /// Keeps the part of segment vIn with normal.p - offset <= 0; writes at most outCapacity
    /// vertices into vOut and returns how many.
    static int clipSegmentToLine(ClipVertex* vOut, const ClipVertex* vIn, const P2Vec2& normal, double offset,
                                 int outCapacity = kClipCapacity);
    /// Touching boxes overlap.
    static bool testOverlap(const P2AABB& a, const P2AABB& b);
};

}  // namespace physics
